// Notifications delivered per second with 100 registered mediators of which 5 are interested in
// the name sent (the other 95 listen to names of their own). "items" counts notifications sent.
//
//     build-reg/bench/registry/bench_registry --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"
#include "core/MvcFacade.h"

namespace {

const std::string kNote = "UPDATE_MAIN_USER_MONEY";

class CountingMediator : public MVC::AbsractMediator {
public:
    CountingMediator(const std::string& name, std::vector<std::string> interests)
        : AbsractMediator(name), interests_(std::move(interests)) {}
    std::vector<std::string> ListNotificationInterests() override { return interests_; }
    void HandleNotification(const mvc::Notification& n) override {
        if (n.Name() == kNote) {
            if (const int64_t* v = n.BodyAs<int64_t>()) sum += *v;
            ++handled;
        }
    }
    int64_t sum = 0;
    int64_t handled = 0;

private:
    std::vector<std::string> interests_;
};

struct Registry {
    mvc::Facade facade;
    std::vector<CountingMediator*> interested;
    Registry() {
        for (int i = 0; i < 100; ++i) {
            std::vector<std::string> names{"OTHER_NOTE_" + std::to_string(i), "SHARED_OTHER_NOTE"};
            if (i % 20 == 0) names.push_back(kNote);
            auto m = std::make_shared<CountingMediator>("Mediator" + std::to_string(i), std::move(names));
            if (i % 20 == 0) interested.push_back(m.get());
            facade.RegisterMediator(m);
        }
    }
};

void BM_SendWithBody(benchmark::State& state) {
    Registry reg;
    int64_t value = 0;
    for (auto _ : state)
        reg.facade.SendNotification(kNote, ++value);
    state.SetItemsProcessed(state.iterations());
    if (reg.interested.size() != 5 || reg.interested[0]->handled != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("delivery count is wrong");
}
BENCHMARK(BM_SendWithBody);

void BM_SendWithoutBody(benchmark::State& state) {
    Registry reg;
    for (auto _ : state)
        reg.facade.SendNotification(kNote);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendWithoutBody);

// From a mediator, as the client's code sends (through its hot-fix hook and its facade).
void BM_SendFromMediator(benchmark::State& state) {
    Registry reg;
    CountingMediator* sender = reg.interested[1];
    int64_t value = 0;
    for (auto _ : state)
        sender->SendNotification(kNote, std::any(++value));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendFromMediator);

// A name nobody listens to: the cost of the lookup alone.
void BM_SendUnheard(benchmark::State& state) {
    Registry reg;
    for (auto _ : state)
        reg.facade.SendNotification("NOBODY_LISTENS_TO_THIS");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendUnheard);

}  // namespace

BENCHMARK_MAIN();

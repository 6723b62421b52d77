#include "core/AppAlert.h"

#include <utility>

#include "engine/Debug.h"

namespace {

void showOn(AlertService* service, const std::string& mess, AppAlert::Callback onComplete,
            AppAlert::Callback onClose) {
    if (service) {
        service->show(mess, std::move(onComplete), std::move(onClose));
        return;
    }
    engine::Debug::LogError(mess);
    if (onComplete) onComplete();
}

void rewardOn(AlertService* service, const std::string& mess, std::int64_t points, std::int64_t jades) {
    if (service) {
        service->reward(mess, points, jades);
        return;
    }
    engine::Debug::LogError(mess + " (" + std::to_string(points) + " coins, " + std::to_string(jades) +
                            " gems)");
}

AppAlert::Box show2On(AlertService* service, const std::string& mess, AppAlert::Callback onYes,
                      AppAlert::Callback onNo, AppAlert::Callback onClose) {
    if (!service) return {};
    return service->show2(mess, std::move(onYes), std::move(onNo), std::move(onClose));
}

// The service a presenter makes, over the one installed before it.
class PresenterService final : public AlertService {
public:
    AppAlert::Presenter presenter;
    AlertService* below = nullptr;

    void show(const std::string& mess, Callback onComplete, Callback onClose) override {
        // Copied: the call may install another presenter.
        if (auto fn = presenter.show) return fn(mess, std::move(onComplete), std::move(onClose));
        showOn(below, mess, std::move(onComplete), std::move(onClose));
    }
    void reward(const std::string& mess, std::int64_t points, std::int64_t jades) override {
        if (auto fn = presenter.reward) return fn(mess, points, jades);
        rewardOn(below, mess, points, jades);
    }
    Box show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose) override {
        return show2On(below, mess, std::move(onYes), std::move(onNo), std::move(onClose));
    }
};

PresenterService& presenterService() {
    static PresenterService service;
    return service;
}

}  // namespace

void AppAlert::setPresenter(Presenter presenter) {
    PresenterService& mine = presenterService();
    const bool active = services::get<AlertService>() == &mine;
    if (!presenter.show && !presenter.reward) {
        if (active) services::set<AlertService>(mine.below);
        mine.below = nullptr;
    } else if (!active) {
        mine.below = services::get<AlertService>();
        services::set<AlertService>(&mine);
    }
    mine.presenter = std::move(presenter);
}

bool AppAlert::installed() {
    return services::get<AlertService>() != nullptr;
}

void AppAlert::show(const std::string& mess, Callback onComplete, Callback onClose) {
    showOn(services::get<AlertService>(), mess, std::move(onComplete), std::move(onClose));
}

void AppAlert::reward(const std::string& mess, std::int64_t points, std::int64_t jades) {
    rewardOn(services::get<AlertService>(), mess, points, jades);
}

AppAlert::Box AppAlert::show2(const std::string& mess, Callback onYes, Callback onNo, Callback onClose) {
    return show2On(services::get<AlertService>(), mess, std::move(onYes), std::move(onNo),
                   std::move(onClose));
}

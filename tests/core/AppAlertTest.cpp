/*
 * Pins down where AppAlert sends a box: OK and reward boxes go to the presenter if it handles that
 * kind, otherwise to the installed AlertService, and with neither to the error log. Yes/no boxes
 * skip the presenter. The fixture starts each test without a service and collects error lines;
 * `askForEach` sends one box of each kind, and the tests compare the lists that result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppAlert.h"
#include "core/ScopedService.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

namespace {

// Writes down every box it is asked for, named by kind.
struct Recorder : AlertService {
    std::vector<std::string> boxes;
    // Kept by the recorder so that the handle from `show2` stays unexpired for as long as the
    // recorder lives.
    std::shared_ptr<int> open = std::make_shared<int>(0);

    void show(const std::string& mess, Callback onComplete, Callback) override {
        boxes.push_back("ok:" + mess);
        // Answers OK at once, which is why `askForEach` counts 1 with this service.
        if (onComplete) onComplete();
    }
    void reward(const std::string& mess, std::int64_t points, std::int64_t jades) override {
        boxes.push_back("reward:" + mess + ":" + std::to_string(points) + ":" + std::to_string(jades));
    }
    Box show2(const std::string& mess, Callback, Callback, Callback) override {
        boxes.push_back("yesno:" + mess);
        return open;
    }
};

class AppAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        engine::Application::setDebugBuild(true);
        // The sink writes into this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            if (type == engine::LogType::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        AppAlert::setPresenter({});
        engine::Debug::setSink({});
        engine::Engine::reset();
    }

    // One box of each kind; answers how many OK answers ran.
    static int askForEach() {
        // The callback holds a reference to this local, so an answer counts only if it comes
        // before the method returns. The yes/no callbacks do nothing, so the result is at most 1.
        int ok = 0;
        AppAlert::show("lost", [&] { ++ok; });
        AppAlert::reward("won", 250, 7);
        AppAlert::show2(
            "sure?", [] {}, [] {});
        return ok;
    }

    std::vector<std::string> errors;
    // Leaves the service slot empty at the start. Services installed in a test body are destroyed
    // before this member.
    services::ScopedService<AlertService> none{nullptr};
};

TEST_F(AppAlertTest, WithoutAServiceTheTextGoesToTheErrorLogAndOkIsAnswered) {
    EXPECT_FALSE(AppAlert::installed());
    EXPECT_EQ(askForEach(), 1) << "nobody can see the box: it counts as answered";
    // Three boxes give two lines: the reward's 250 and 7 are written into its text, and the yes/no
    // box logs nothing.
    EXPECT_EQ(errors, (std::vector<std::string>{"lost", "won (250 coins, 7 gems)"}));
    EXPECT_TRUE(AppAlert::show2("sure?", {}, {}).expired()) << "the yes/no box opens nothing";
}

TEST_F(AppAlertTest, EveryKindOfBoxReachesTheInstalledService) {
    // Declared before its registration, so it is destroyed after it.
    Recorder boxes;
    services::ScopedService<AlertService> installed(&boxes);
    EXPECT_TRUE(AppAlert::installed());
    EXPECT_EQ(askForEach(), 1);
    EXPECT_EQ(boxes.boxes, (std::vector<std::string>{"ok:lost", "reward:won:250:7", "yesno:sure?"}));
    EXPECT_FALSE(AppAlert::show2("again?", {}, {}).expired()) << "the service's handle comes back";
    EXPECT_TRUE(errors.empty());
}

TEST_F(AppAlertTest, APresenterTakesTheOkAndRewardBoxesUntilItIsCleared) {
    Recorder below;
    services::ScopedService<AlertService> installed(&below);
    std::vector<std::string> presented;
    AppAlert::setPresenter(
        {[&](const std::string& mess, AppAlert::Callback, AppAlert::Callback) {
             presented.push_back(mess);
             // A presenter may replace itself while it runs.
             AppAlert::setPresenter({[&](const std::string& m, AppAlert::Callback, AppAlert::Callback) {
                                         presented.push_back("2:" + m);
                                     },
                                     {}});
         },
         [&](const std::string& mess, std::int64_t, std::int64_t) { presented.push_back(mess); }});
    EXPECT_EQ(askForEach(), 0) << "the presenter answers the OK box itself";
    EXPECT_EQ(presented, (std::vector<std::string>{"lost"}));
    EXPECT_EQ(below.boxes, (std::vector<std::string>{"reward:won:250:7", "yesno:sure?"}))
        << "the second presenter has no reward box; the yes/no box is never a presenter's";

    AppAlert::show("next");
    EXPECT_EQ(presented.back(), "2:next");

    AppAlert::setPresenter({});
    // Setting and clearing presenters has left the registered service in place.
    EXPECT_EQ(services::get<AlertService>(), &below);
    AppAlert::show("back");
    EXPECT_EQ(below.boxes.back(), "ok:back");

    // Without a service below, a presenter's missing box falls back to the error log.
    services::set<AlertService>(nullptr);
    AppAlert::setPresenter(
        {{}, [&](const std::string& mess, std::int64_t, std::int64_t) { presented.push_back(mess); }});
    AppAlert::show("logged");
    // The list holds this one line, so the earlier steps of the test logged no errors.
    EXPECT_EQ(errors, std::vector<std::string>{"logged"});
    AppAlert::setPresenter({});
    EXPECT_FALSE(AppAlert::installed());
}

// The login-road tests and the headless player set their presenter before the boot installs the
// real boxes: those must still answer what the presenter leaves out.
TEST_F(AppAlertTest, AServiceInstalledAfterThePresenterStillAnswersTheRest) {
    std::vector<std::string> presented;
    AppAlert::setPresenter(
        {[&](const std::string& mess, AppAlert::Callback, AppAlert::Callback) { presented.push_back(mess); },
         {}});
    Recorder later;
    services::ScopedService<AlertService> installed(&later);
    AppAlert::show("ok box");
    AppAlert::reward("won", 1, 2);
    AppAlert::show2("sure?", {}, {});
    EXPECT_EQ(presented, std::vector<std::string>{"ok box"});
    EXPECT_EQ(later.boxes, (std::vector<std::string>{"reward:won:1:2", "yesno:sure?"}));
    // The presenter refers to `presented`, which is gone by the time TearDown runs, so it is
    // cleared here first.
    AppAlert::setPresenter({});
}

}  // namespace

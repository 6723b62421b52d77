/*
 * Drives pause, focus, key and frame events through the engine and checks how the application
 * singletons answer: scheduled reminders, the local clock and the exit question. The base fixture
 * gives each test an empty folder, a reset engine, an unloaded text table and a stopped clock, so
 * delays come out as exact numbers. The exit tests add a fake alert service whose boxes the test
 * answers by hand. Texts have to be on disk before the pause that reads them, and singletons are
 * fetched after the reset in SetUp.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ActiveLocalNotificationPush.h"
#include "core/AlertService.h"
#include "core/AppGlobal.h"
#include "core/DataMonitor.h"
#include "core/DateUtil.h"
#include "core/Exit.h"
#include "core/PathUtil.h"
#include "core/ScopedService.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/LocalNotifications.h"
#include "engine/NativeAnalytics.h"
#include "script/State.h"

namespace fs = std::filesystem;
using engine::Engine;
using engine::LocalNotifications;

namespace {

constexpr int64_t kHour = 3600000;
constexpr int64_t kMarch13 = 1710259200000;  // 2024-03-13 00:00 UTC+8

class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs and tests apart. The removal below clears
        // what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / ("appstate-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        engine::Application::setPaths(root.string());
        Engine::reset();
        LocalNotifications::reset();
        // The text table is a module of the one shared Lua state: load it afresh.
        script::State::shared().run("package.loaded['Language'] = nil LANGUAGE = nil", "reset");
        // A fixed zone makes the expected hours independent of the machine; the clock then stands
        // at 10:00 on March 13 in that zone.
        DateUtil::setDeviceZoneOffset(8 * 3600);
        setNow(kMarch13 + 10 * kHour);
    }
    void TearDown() override {
        Engine::reset();
        LocalNotifications::reset();
        // An empty function and nullopt give the clock and zone back to the system, so the stopped
        // time does not leak into later tests.
        DateUtil::setDeviceClock({});
        DateUtil::setDeviceZoneOffset(std::nullopt);
        engine::Debug::setSink({});
        fs::remove_all(root);
    }
    static fs::path textsPath() {
        return fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / "Language.lua";
    }
    void writeTexts(const std::string& lua) {
        fs::create_directories(textsPath().parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the client can read the file.
        std::ofstream(textsPath()) << lua;
    }
    // The text table the client ships.
    void installShippedTexts() {
        fs::create_directories(textsPath().parent_path());
        // Without an overwrite option copy_file throws when the target exists. It works here
        // because SetUp removed the root, and it cannot follow writeTexts in the same test.
        fs::copy_file(fs::path(SLOT_SOURCE_DIR) / "content" / "common" / "luascript" / "Language.lua",
                      textsPath());
    }
    static void setNow(int64_t ms) {
        // The value is captured by copy, so the function stays valid after this call; time stands
        // still until the next setNow.
        DateUtil::setDeviceClock([ms] { return ms; });
    }
    fs::path root;
};

TEST_F(AppStateTest, PausingSchedulesTheDailyRemindersFromTheTextTable) {
    installShippedTexts();
    struct Case {
        int hourPaused;
        // The 12:00 reminder is tomorrow's in each row, even for a pause at midnight: 24 hours to
        // the next midnight plus 12 gives 36. A pause at 13 leaves 11 hours of the day, so
        // tomorrow's 12:00 is 11 + 12 = 23 hours away and tomorrow's 18:00 is 11 + 18 = 29.
        int64_t after12, after18, after20;  // hours from the pause to the first reminder
    } cases[] = {
        {10, 26, 8, 10},                     // 18:00 and 20:00 today
        {12, 24, 30, 8},                     // from noon on 18:00 is tomorrow's
        {13, 23, 29, 7},  {18, 18, 24, 26},  // from 18:00 on 20:00 is tomorrow's too
        {19, 17, 23, 25}, {0, 36, 18, 20},
    };
    AppGlobal* app = AppGlobal::Instance();
    ASSERT_NE(app, nullptr);
    for (auto& c : cases) {
        // Starting each row with an empty schedule makes the count of three below the result of
        // this pause alone.
        LocalNotifications::reset();
        setNow(kMarch13 + c.hourPaused * kHour);
        Engine::setPause(true);
        EXPECT_TRUE(app->AppPause);
        auto& s = LocalNotifications::scheduled();
        ASSERT_EQ(s.size(), 3u) << c.hourPaused;
        struct Expect {
            int id;
            int64_t delay;
            const char *title, *message;
        } expects[] = {
            {ActiveLocalNotificationPush::CLOCK_12, c.after12 * kHour, "Lunch break bonus",
             "Your free coins are waiting. Come and spin!"},
            {ActiveLocalNotificationPush::CLOCK_18, c.after18 * kHour, "Evening spins",
             "The reels are warmed up. Take a few spins before dinner!"},
            {ActiveLocalNotificationPush::CLOCK_20, c.after20 * kHour, "Night bonus",
             "Collect today's rewards before midnight!"},
        };
        for (auto& e : expects) {
            const engine::LocalNotification& n = s.at(e.id);
            EXPECT_EQ(n.delayMs, e.delay) << "paused at " << c.hourPaused << ", id " << e.id;
            EXPECT_EQ(n.repeatMs, DateUtil::DAY_MILLISECONDS);
            EXPECT_EQ(n.title, e.title);
            EXPECT_EQ(n.message, e.message);
            EXPECT_EQ(n.bigIcon, "app_icon");
        }
        Engine::setPause(false);
    }
}

TEST_F(AppStateTest, AReminderWithoutATitleIsLeftOut) {
    // A message alone is not enough: PUSH_CLOCK_18 has no matching title entry, so two of the
    // three reminders remain.
    writeTexts(R"(LANGUAGE = {
        PUSH_CLOCK_12_TITLE = "Lunch break", PUSH_CLOCK_12 = "Free coins",
        PUSH_CLOCK_18 = "no title for this one",
        PUSH_CLOCK_20_TITLE = "Night bonus", PUSH_CLOCK_20 = "",
    })");
    AppGlobal::Instance();
    Engine::setPause(true);
    auto& s = LocalNotifications::scheduled();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s.count(ActiveLocalNotificationPush::CLOCK_18), 0u);
    EXPECT_EQ(s.at(ActiveLocalNotificationPush::CLOCK_20).message, "");  // an empty text is still sent
}

TEST_F(AppStateTest, NoTextTableSchedulesNothing) {
    AppGlobal::Instance();
    // The fresh root holds no Language.lua and SetUp dropped the table an earlier test loaded, so
    // the pause finds no titles.
    Engine::setPause(true);
    EXPECT_TRUE(LocalNotifications::scheduled().empty());
}

TEST_F(AppStateTest, ResumingClearsWhatIsShownAndKeepsTheSchedules) {
    installShippedTexts();
    AppGlobal* app = AppGlobal::Instance();
    // SetUp does not reset these counters. Resetting them here limits the counts to the one pause
    // and resume below.
    engine::NativeAnalytics::reset();
    Engine::setPause(true);
    Engine::setPause(false);
    EXPECT_FALSE(app->AppPause);
    EXPECT_EQ(engine::NativeAnalytics::stops(), 1);
    EXPECT_EQ(engine::NativeAnalytics::resumes(), 1);
    EXPECT_EQ(LocalNotifications::clearShownCalls(), 1);
    EXPECT_EQ(LocalNotifications::scheduled().size(), 3u);

    // Resuming clears the reminders already shown; it takes this call to drop the scheduled ones.
    ActiveLocalNotificationPush::ClearThePush();
    EXPECT_TRUE(LocalNotifications::scheduled().empty());
}

TEST_F(AppStateTest, FocusAndPauseBeforeTheSingletonExistAreKept) {
    installShippedTexts();
    Engine::setFocus(false);
    Engine::setPause(true);
    // FindObjectOfType looks without creating, unlike Instance(), so this proves that both events
    // came before the singleton. It therefore has to take the state from the engine when it is
    // made.
    ASSERT_EQ(Engine::FindObjectOfType<AppGlobal>(), nullptr);

    AppGlobal* app = AppGlobal::Instance();
    EXPECT_FALSE(app->AppFocusStatus);
    EXPECT_TRUE(app->AppPause);
    EXPECT_EQ(LocalNotifications::scheduled().size(), 3u);  // the pause under way still leaves its reminders

    Engine::setPause(false);
    Engine::setFocus(true);
    EXPECT_TRUE(app->AppFocusStatus);
    EXPECT_FALSE(app->AppPause);
}

TEST_F(AppStateTest, AFreshSingletonStartsFocusedAndRunning) {
    AppGlobal* app = AppGlobal::Instance();
    EXPECT_EQ(app->gameObject()->name(), "(singleton)AppGlobal");
    EXPECT_TRUE(app->AppFocusStatus);
    EXPECT_FALSE(app->AppPause);
    EXPECT_EQ(app->nowGameListPageIndex, 0);
    EXPECT_TRUE(LocalNotifications::scheduled().empty());
}

TEST_F(AppStateTest, RegainingFocusResetsTheLocalClockButNotTheServerOffset) {
    setNow(1000);
    TimeUtil* clock = TimeUtil::Instance();
    // At device time 1000 the server says 5000, which fixes the offset at 4000. After focus
    // returns at 90000, ServerTime must be 90000 + 4000 = 94000.
    clock->setServerTime(5000);
    double lastTime = clock->lastTime;
    AppGlobal::Instance();

    setNow(90000);
    Engine::setFocus(false);
    // Losing focus leaves the local clock alone: it still reads 1000 although the device is at
    // 90000.
    EXPECT_EQ(clock->serverTime, 1000);
    Engine::setFocus(true);
    EXPECT_EQ(clock->serverTime, 90000);
    EXPECT_EQ(clock->timeDifference, 4000);
    EXPECT_EQ(clock->ServerTime(), 94000);
    EXPECT_EQ(clock->lastTime, lastTime);
}

// A stand-in for the presentation layer's yes/no box: it records each box and,
// like the real one, disposes the box before running the answer.
struct FakeBoxes : AlertService {
    struct Box {
        std::string mess;
        Callback yes, no, close;
        // The fake holds the strong reference. Resetting it makes the handle kept by Exit expire,
        // which is how a disposed box is recognised.
        std::shared_ptr<int> alive = std::make_shared<int>(0);
    };
    std::vector<Box> boxes;

    void show(const std::string&, Callback, Callback) override {}
    void reward(const std::string&, std::int64_t, std::int64_t) override {}
    // The return type needs its qualifier because the nested Box above hides the one of
    // AlertService.
    AlertService::Box show2(const std::string& mess, Callback yes, Callback no, Callback close) override {
        boxes.push_back({mess, std::move(yes), std::move(no), std::move(close)});
        return boxes.back().alive;
    }
    static void answer(Box& b, Callback Box::*which) {
        // The order matters. The box is gone before the callback runs, so the callback may ask
        // again. The callback is moved to a local first, so clearing the fields does not destroy
        // it, and b is not touched after the call because a new box could reallocate the vector.
        b.alive.reset();
        auto fn = std::move(b.*which);
        b.yes = b.no = b.close = nullptr;
        if (fn) fn();
    }
};

class ExitTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        exit = Exit::Instance();
        Engine::step();
    }
    void pressBack() {
        engine::Input::pressKey(engine::KeyCode::Escape);
        // Two frames run after the key event, so Exit has dealt with the press by the time a test
        // looks.
        Engine::step();
        Engine::step();
    }
    // Declared before the scoped service, which points at it: members are destroyed in reverse
    // order, so the fake outlives its registration.
    FakeBoxes fake;
    services::ScopedService<AlertService> boxes{&fake};
    Exit* exit = nullptr;
};

TEST_F(ExitTest, BackAsksOnceAndNoAllowsAskingAgain) {
    pressBack();
    // The first box is still unanswered, so this press must not open a second one.
    pressBack();
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].mess, "Are you sure you want to exit the application?");
    EXPECT_FALSE(exit->_aleart.expired());

    FakeBoxes::answer(fake.boxes[0], &FakeBoxes::Box::no);
    EXPECT_TRUE(exit->_aleart.expired());
    pressBack();
    ASSERT_EQ(fake.boxes.size(), 2u);

    // Closing the box counts like "no": the next press asks again and no quit is requested.
    FakeBoxes::answer(fake.boxes[1], &FakeBoxes::Box::close);
    pressBack();
    ASSERT_EQ(fake.boxes.size(), 3u);
    EXPECT_FALSE(Engine::quitRequested());

    FakeBoxes::answer(fake.boxes[2], &FakeBoxes::Box::yes);
    EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(ExitTest, ABoxDisposedWithoutAnAnswerDoesNotBlockTheBackKey) {
    // No callback runs in this test, so the expired handle is the one sign that the box is gone. A
    // flag cleared in the callbacks would block the key for good.
    pressBack();
    ASSERT_EQ(fake.boxes.size(), 1u);
    fake.boxes[0].alive.reset();  // e.g. every window torn down at logout
    pressBack();
    EXPECT_EQ(fake.boxes.size(), 2u);
}

TEST_F(ExitTest, WithoutABoxTheBackKeyDoesNothing) {
    // Replaces the service that the fixture registered; the fake still exists but must receive
    // nothing.
    services::set<AlertService>(nullptr);
    pressBack();
    EXPECT_TRUE(exit->_aleart.expired());
    EXPECT_FALSE(Engine::quitRequested());
    EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(AppStateTest, UsageEventsHaveNoEffect) {
    DataMonitor* monitor = DataMonitor::Instance();
    ASSERT_NE(monitor, nullptr);
    std::vector<std::string> logs;
    engine::Application::setDebugBuild(true);
    engine::Debug::setSink([&](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    // Counted once the monitor exists, so a difference later can come just from the calls below.
    size_t objects = Engine::allObjects().size();
    monitor->Init();
    monitor->SendMonitor2Server(MonitorType::MT_Launch, {{"user", std::string("42")}, {"coins", 1000}}, true,
                                true, true);
    monitor->SendMonitor2Server(MonitorType::MT_BUY_COINS_MAC_CAN, {});
    monitor->SendMonitor2Server(MonitorType::MT_HallGameClick);
    monitor->SendDataTalkingData(MonitorType::MT_Guider, "step1");
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(Engine::allObjects().size(), objects);
    EXPECT_TRUE(LocalNotifications::scheduled().empty());
    // This one does leave a trace, a single log line with its own name, so it has to come after
    // the check that the log is empty.
    monitor->SendZkData(MonitorType::MT_Play, {});
    EXPECT_EQ(logs, std::vector<std::string>{"SendZkData"});
}

}  // namespace

/*
 * Checks that Engine::reset() gives the next run in a process the state a fresh process would
 * have, while folders, the stored device id and frame hooks stay. One test drives a table of
 * change and probe pairs through the same cycle: change, reset, probe, reset, change again. The
 * other looks at what outlives the reset. Engine and Application are used through static calls, so
 * their state is shared between tests; the fixture therefore resets before and after each one and
 * keeps its files in a folder of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

struct FixedCounter : Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

class EngineResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps runs that execute side by side out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("engine-reset-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Application::setPaths(dir.string(), (dir / "embed").string(), (dir / "app").string());
        Engine::reset();
    }
    void TearDown() override {
        Engine::reset();
        fs::remove_all(dir);
    }
    fs::path dir;
};

// One value a run may change, and how a fresh process has it.
struct RunValue {
    const char* name;
    std::function<void()> change;
    // May drive the engine to find out, by loading a scene or stepping frames, so calling it can
    // itself leave state behind.
    std::function<bool()> isDefault;
};

TEST_F(EngineResetTest, WhatARunChangesIsBackToItsDefaultInTheNext) {
    // Both reference values are read before the table runs, because they depend on the build and
    // on the stored id rather than on a constant.
    const bool debugDefault = Application::isDebugBuild();
    const std::string storedId = Application::deviceUniqueIdentifier();
    int heard = 0;
    const std::vector<RunValue> values = {
        {"objects", [] { GameObject::New("left over")->AddComponent<FixedCounter>(); },
         [] { return Engine::allObjects().empty() && !Engine::FindObjectOfType<FixedCounter>(); }},
        {"scenes",
         [] {
             Engine::registerScene("s", [] { GameObject::New("from s"); });
             Engine::LoadScene("s");
         },
         [] { return !Engine::hasScene("s") && Engine::activeSceneName().empty(); }},
        {"scene listeners", [&] { Engine::addSceneLoadedListener([&](const std::string&) { ++heard; }); },
         [&] {
             // The count restarts with each probe, so only a listener that is still registered
             // when "probe" loads can raise it.
             heard = 0;
             Engine::registerScene("probe", {});
             Engine::LoadScene("probe");
             return heard == 0;
         }},
        {"an unfinished asynchronous load",
         [] {
             Engine::registerScene("slow", [] { GameObject::New("from slow"); });
             Engine::LoadSceneAsync("slow");
         },
         [] {
             // Five frames give a load that survived the reset time to finish; it would then show
             // up as an active scene and an object.
             Engine::runFrames(5);
             return Engine::activeSceneName().empty() && Engine::allObjects().empty();
         }},
        {"the fixed-step remainder", [] { Engine::step(0.019f); },
         [] {
             // One step of 0.019 s is just short of the 0.02 s fixed step. With a remainder left
             // over, 0.019 + 0.019 = 0.038 would run one FixedUpdate; from a clean start the
             // counter stays at 0.
             auto* counter = GameObject::New("c")->AddComponent<FixedCounter>();
             Engine::step(0.019f);
             return counter->fixed == 0;
         }},
        {"the clock", [] { Engine::advance(1.5); },
         [] {
             return Time::time() == 0 && Time::unscaledTime() == 0 && Time::deltaTime() == 0 &&
                    Time::unscaledDeltaTime() == 0 && Time::frameCount() == 0;
         }},
        {"the time scale", [] { Time::setTimeScale(0.25f); }, [] { return Time::timeScale() == 1; }},
        {"the frame rate", [] { Engine::setTargetFrameRate(30); },
         [] { return Engine::targetFrameRate() == Engine::kTargetFrameRate; }},
        {"focus and pause",
         [] {
             Engine::setFocus(false);
             Engine::setPause(true);
         },
         [] { return Engine::focused() && !Engine::paused(); }},
        {"a quit", [] { Engine::quit(); }, [] { return !Engine::quitRequested(); }},
        {"the platform", [] { Application::setPlatform(RuntimePlatform::Android); },
         [] {
             return Application::platform() == RuntimePlatform::LinuxPlayer &&
                    !Application::isMobilePlatform();
         }},
        {"the version", [] { Application::setVersion("9.9.9"); },
         [] { return Application::version() == "1.0.0"; }},
        {"the debug-build flag", [&] { Application::setDebugBuild(!debugDefault); },
         [&] { return Application::isDebugBuild() == debugDefault; }},
        {"the reachability", [] { Application::setInternetReachability(NetworkReachability::NotReachable); },
         [] {
             return Application::internetReachability() == NetworkReachability::ReachableViaLocalAreaNetwork;
         }},
        {"the device id", [] { Application::setDeviceUniqueIdentifier("set by the run"); },
         [&] { return Application::deviceUniqueIdentifier() == storedId; }},
    };
    for (const RunValue& v : values) {
        SCOPED_TRACE(v.name);
        v.change();
        // Without this check a change that had no effect would pass the test after the reset for
        // the wrong reason.
        ASSERT_FALSE(v.isDefault()) << "the change did not take";
        Engine::reset();
        EXPECT_TRUE(v.isDefault());
        // The probe may have registered scenes, made objects or moved the clock, so its traces go
        // before the second change.
        Engine::reset();
        v.change();  // a new run can set it again
        EXPECT_FALSE(v.isDefault());
        Engine::reset();
    }
}

TEST_F(EngineResetTest, FoldersAndFrameHooksOutliveARun) {
    int resets = 0, frames = 0;
    const Engine::HookId onReset = Engine::addFrameHook(FramePhase::OnReset, [&] { ++resets; });
    const Engine::HookId perFrame = Engine::addFrameHook(FramePhase::BeforeUpdate, [&] { ++frames; });
    const std::string id = Application::deviceUniqueIdentifier();
    Engine::reset();
    EXPECT_EQ(resets, 1);
    Engine::step();
    EXPECT_EQ(frames, 1);
    // Where the installation lives stays: the next run finds what this one kept there.
    EXPECT_EQ(Application::persistentDataPath(), dir.string());
    EXPECT_EQ(Application::streamingAssetsPath(), (dir / "embed").string());
    EXPECT_EQ(Application::dataPath(), (dir / "app").string());
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    // Hooks survive reset() and these capture locals by reference. Left in place, the OnReset one
    // would run in TearDown, after the counter it increments is gone.
    Engine::removeFrameHook(onReset);
    Engine::removeFrameHook(perFrame);
}

}  // namespace

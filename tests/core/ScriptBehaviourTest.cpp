/*
 * Checks when a script behaviour runs Lua functions and when its C++ CS hooks, and how two
 * singleton bases and a text table answer lookups. C++ hooks append to a file-wide vector, Lua
 * functions to a global table and log messages to the fixture's list, so a test compares recorded
 * sequences. A script must be written before its component is added, because AddComponent loads
 * it. The Lua state is shared by all tests here, so SetUp clears the globals that scripts leave
 * behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ComponentSingleton.h"
#include "core/PathUtil.h"
#include "core/ScriptBehaviour.h"
#include "core/ScriptHost.h"
#include "core/Singleton.h"
#include "core/XLanguage.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

namespace fs = std::filesystem;
using engine::Engine;
using engine::GameObject;

namespace {

// Lives outside the fixture because the components have no pointer to it; SetUp empties it before
// each test.
std::vector<std::string> hooks;

struct Scripted : ScriptBehaviour {
    // The script name is set during construction so that it is already there when AddComponent
    // loads the script and runs Awake.
    explicit Scripted(std::string patch) { luaPatch = std::move(patch); }
    void CSAwake() override { hooks.push_back("CSAwake"); }
    void CSStart() override { hooks.push_back("CSStart"); }
    void CSUpdate() override { hooks.push_back("CSUpdate"); }
    void CSLateUpdate() override { hooks.push_back("CSLateUpdate"); }
    void CSReset() override { hooks.push_back("CSReset"); }
    void CSOnDisable() override { hooks.push_back("CSOnDisable"); }
    void CSOnDestroy() override { hooks.push_back("CSOnDestroy"); }
};

class ScriptBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("sb-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        engine::Application::setPaths(root.string());
        // The reset comes before both clears, so whatever it may record about leftover objects is
        // not counted in the new test.
        Engine::reset();
        hooks.clear();
        logs.clear();
        engine::Application::setDebugBuild(true);
        // The sink captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        engine::Debug::setSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        // Scripts define their entry functions as globals of the one shared state: start clean.
        script::State::shared().run(
            "calls = {} runs = nil Awake = nil Start = nil Update = nil OnDestory = nil "
            "OnDestroy = nil LateUpdate = nil",
            "reset");
    }
    void TearDown() override {
        Engine::reset();
        engine::Debug::setSink({});
        fs::remove_all(root);
    }
    void writeScript(const std::string& rel, const std::string& text) {
        fs::path p = fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Reads the Lua array from index 1 and stops at the first missing entry. It needs the table
    // that SetUp creates.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        auto t = script::State::shared().globals().get<script::Ref>("calls").value();
        for (int i = 1;; ++i) {
            auto v = t.get<std::string>(i);
            if (!v) break;
            out.push_back(*v);
        }
        return out;
    }
    fs::path root;
    std::vector<std::string> logs;
};

TEST_F(ScriptBehaviourTest, ScriptFunctionsReplaceHooksAndDotsBecomeFolders) {
    writeScript("route/a/b.lua", R"(
        -- The file runs once, in its script's environment: later objects find its functions there.
        function Awake() table.insert(calls, "Awake") end
        function Update() table.insert(calls, "Update") end
        function LateUpdate() table.insert(calls, "LateUpdate-not-looked-up") end
        function OnDestroy() table.insert(calls, "OnDestroy-wrong-name") end
        function OnDestory() table.insert(calls, "OnDestory") end
    )");
    auto* go = GameObject::New("obj");
    auto* s = go->AddComponent<Scripted>("route.a.b");
    ASSERT_TRUE(s->luaExist);
    EXPECT_EQ(ScriptHost::getFilePath("route.a.b"),
              PathUtil::GetHotUpdatePath() + "/LuaScript/route/a/b.lua");
    Engine::step();
    Engine::DestroyImmediate(go);
    // Awake ran inside AddComponent, Update in the step and OnDestory in the destruction. The
    // script also defines LateUpdate and OnDestroy, but neither is recorded, because those names
    // are not looked up.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Awake", "Update", "OnDestory"}));
    // Start has no script function, late update never takes one by name, and CSOnDestroy always runs.
    EXPECT_EQ(hooks, (std::vector<std::string>{"CSStart", "CSLateUpdate", "CSOnDisable", "CSOnDestroy"}));
}

TEST_F(ScriptBehaviourTest, LateUpdateRunsWhatTheScriptAssignsToItsHost) {
    writeScript("late.lua", "function Start() end");
    auto* s = GameObject::New("obj")->AddComponent<Scripted>("late");
    // A chunk run in the object's environment reaches it as self.
    ASSERT_TRUE(
        ScriptHost::env().run("self.luaUse.luaLateUpdate = function() table.insert(calls, 'late') end",
                              "assign", s->luaUse->scriptEnv));
    EXPECT_EQ(s->luaUse->scriptEnv.get<script::Ref>("self").has_value(), true);
    // The function was assigned after loading and before the first frame, so both frames call it
    // and the hook never runs in its place.
    Engine::runFrames(2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"late", "late"}));
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "CSLateUpdate"), 0);
}

// An empty name and a name without a file are treated alike: both objects use their hooks, which
// gives a count of 2, and nothing is logged.
TEST_F(ScriptBehaviourTest, NoScriptMeansHooks) {
    GameObject::New("a")->AddComponent<Scripted>("");
    GameObject::New("b")->AddComponent<Scripted>("does.not.exist");
    Engine::step();
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "CSAwake"), 2);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "CSUpdate"), 2);
    EXPECT_TRUE(logs.empty());
}

TEST_F(ScriptBehaviourTest, FailingScriptLeavesTheObjectScriptless) {
    // Update is defined before the error is raised. The single CSUpdate counted below shows that a
    // half-run file contributes no functions.
    writeScript("broken.lua", "function Update() end\nerror('bad script')");
    auto* s = GameObject::New("a")->AddComponent<Scripted>("broken");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->luaExist);
    EXPECT_FALSE(logs.empty());  // the error stopped at the engine's boundary and was logged
    Engine::step();
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "CSUpdate"), 1);
    Engine::DestroyImmediate(s->gameObject());
    EXPECT_EQ(hooks.back(), "CSOnDestroy");
}

TEST_F(ScriptBehaviourTest, ErrorInsideAScriptFunctionIsContained) {
    writeScript("throws.lua", "function Update() error('update failed') end");
    GameObject::New("a")->AddComponent<Scripted>("throws");
    Engine::runFrames(3);
    // The file itself loads, so Update stays the chosen function. It raises in each of the three
    // frames, which gives at least three messages, and CSUpdate does not step in for it.
    EXPECT_GE(logs.size(), 3u);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "CSUpdate"), 0);
}

TEST_F(ScriptBehaviourTest, SameScriptRunsOnceAndTheSecondObjectSeesItsGlobals) {
    writeScript("shared.lua", R"(
        runs = (runs or 0) + 1
        function Start() table.insert(calls, "Start" .. runs) end
    )");
    // The first AddComponent runs the file and sets runs to 1; the second reuses the result. Start
    // reads runs only when called, after both objects exist, so a second run in the same
    // environment would show as Start2.
    auto* a = GameObject::New("a")->AddComponent<Scripted>("shared");
    auto* b = GameObject::New("b")->AddComponent<Scripted>("shared");
    Engine::step();
    EXPECT_TRUE(a->luaExist && b->luaExist);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Start1", "Start1"}));
}

TEST_F(ScriptBehaviourTest, ResetTicksTheCollectorAtMostOncePerInterval) {
    auto* s = GameObject::New("a")->AddComponent<Scripted>("");
    // This value is static and shared by all behaviours, so the test sets its own starting point.
    ScriptBehaviour::lastCollectionTime = 0;
    Engine::advance(1.5);
    s->Reset();
    float first = ScriptBehaviour::lastCollectionTime;
    EXPECT_NEAR(first, 1.5, 0.02);
    Engine::advance(0.5);
    // The first Reset, at about 1.5, moved the stored time. This one comes 0.5 later, inside the
    // interval, and leaves it alone, yet CSReset runs both times.
    s->Reset();
    EXPECT_EQ(ScriptBehaviour::lastCollectionTime, first);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "CSReset"), 2);
}

// The declared type name becomes part of the created object's name, so MVC.Manager gives
// "(singleton)MVC.Manager".
struct Manager : Singleton<Manager> {
    ENGINE_TYPE_NAME("MVC.Manager")
    int awakes = 0;
    void CSAwake() override { ++awakes; }
};

TEST_F(ScriptBehaviourTest, SingletonIsMadeOnceNamedAndKeptAcrossScenes) {
    Engine::registerScene("next", [] {});
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->awakes, 1);
    EXPECT_EQ(m->gameObject()->name(), "(singleton)MVC.Manager");
    EXPECT_TRUE(m->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(Manager::Instance(), m);
    Engine::LoadScene("next");
    EXPECT_EQ(Manager::Instance(), m);
    Engine::DestroyImmediate(m->gameObject());
    EXPECT_EQ(Manager::Instance(), nullptr);  // quitting for the rest of the run
    // The call that returned null also created no replacement object.
    EXPECT_TRUE(Engine::FindObjectsOfType<Manager>().empty());
    Engine::reset();  // a new run
    EXPECT_NE(Manager::Instance(), nullptr);
}

TEST_F(ScriptBehaviourTest, SingletonTakesOneOfThoseInTheSceneAndMakesNothing) {
    auto* a = GameObject::New("a")->AddComponent<Manager>();
    auto* b = GameObject::New("b")->AddComponent<Manager>();
    Manager* got = Manager::Instance();
    // Either component is accepted, since the test does not fix which one the search finds first.
    EXPECT_TRUE(got == a || got == b);
    EXPECT_EQ(Engine::FindObjectsOfType<Manager>().size(), 2u);
    // Only an object that Instance creates itself is kept across scenes; one found in the scene
    // keeps its ordinary lifetime.
    EXPECT_FALSE(got->gameObject()->dontDestroyOnLoad());
}

struct Bridge : ComponentSingleton<Bridge> {
    ENGINE_TYPE_NAME("Bridge")
    static inline int inits = 0;
    void Init() override { ++inits; }
};

TEST_F(ScriptBehaviourTest, ComponentSingletonDestroysDuplicatesAndInitialisesOnce) {
    Bridge::inits = 0;
    auto* first = GameObject::New("bridge")->AddComponent<Bridge>();
    auto* second = GameObject::New("dup")->AddComponent<Bridge>();
    EXPECT_NE(first, nullptr);
    // The duplicate is destroyed while it is being added, so AddComponent returns null, and its
    // Init is never called.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Bridge::inits, 1);
    EXPECT_EQ(Bridge::Instance(), first);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Another instance of Bridge is already exist! Destroying self...");
}

TEST_F(ScriptBehaviourTest, ComponentSingletonMakesATemporaryOne) {
    Bridge::inits = 0;
    Bridge* b = Bridge::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Bridge::getIsTemporaryInstance());
    EXPECT_EQ(b->gameObject()->name(), "Temp Instance of Bridge");
    // A temporary instance is initialised just as one placed in the scene is.
    EXPECT_EQ(Bridge::inits, 1);
    EXPECT_EQ(logs.front(), "No instance of Bridge, a temporary one is created.");
}

TEST_F(ScriptBehaviourTest, TextTableAnswersTextsOrEmpty) {
    EXPECT_EQ(XLanguage::GetLanguage("HELLO"), "");  // no script file: empty texts
    // Separates the lookup without a file from those with one, so nothing kept from the first can
    // answer the later ones. A missing key gives the same empty text as a missing file.
    Engine::reset();
    writeScript("Language.lua", R"(LANGUAGE = { HELLO = "Hello", LOGIN_ERROR1 = "Login failed" })");
    EXPECT_EQ(XLanguage::GetLanguage("HELLO"), "Hello");
    EXPECT_EQ(XLanguage::GetLanguage("LOGIN_ERROR1"), "Login failed");
    EXPECT_EQ(XLanguage::GetLanguage("MISSING"), "");
}

}  // namespace

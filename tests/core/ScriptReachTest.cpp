/*
 * Exercises the boundary between Lua and C++ in both directions: mediators and commands written in
 * Lua, replacements of C++ methods, behaviour scripts, event lists and module loading. SetUp
 * resets the engine and then initialises the registry, through which most notifications travel.
 * Tests run Lua chunks that record into globals, trigger the C++ side and read those globals back.
 * Globals outlive an engine reset, so TearDown and some tests set them to nil.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/AbsractCommand.h"
#include "core/AbsractMediator.h"
#include "core/AppReg.h"
#include "core/PathUtil.h"
#include "core/ScriptBehaviour.h"
#include "core/ScriptHost.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "script/Hotfix.h"
#include "script/State.h"

namespace fs = std::filesystem;
using engine::Engine;
using engine::GameObject;

namespace {

// Adds nothing but the script name, so the movement and records seen in the tests come from Lua.
struct Mover : ScriptBehaviour {
    explicit Mover(std::string patch) { luaPatch = std::move(patch); }
};

// Scripts as the content delivers them: files in the hot-update folder, run through the registry
// and behaviours of a fresh engine.
class ScriptReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("reach-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        engine::Application::setPaths(root.string());
        engine::Application::setDebugBuild(true);
        Engine::reset();
        // Installed after the reset, so messages from the reset itself do not reach the test's
        // list.
        engine::Debug::setSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        // Fetched after the reset, so the pointer belongs to the run that the test uses.
        reg = MVC::AppReg::Instance();
        reg->init();
    }
    void TearDown() override {
        Engine::reset();
        lua().run("received = nil moved = nil seen = nil", "=clean");
        engine::Debug::setSink({});
        fs::remove_all(root);
    }
    static script::State& lua() { return ScriptHost::env(); }
    void writeScript(const std::string& rel, const std::string& text) {
        fs::path p = fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // ASSERT_TRUE needs a void function and leaves only this one, so a test continues after a
    // failed chunk.
    void run(const std::string& code) {
        script::Result<void> r = lua().run(code, "=test");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    // Expects the chunk to fail and hands back the error text for the caller to search. EXPECT is
    // used because a function returning a string cannot hold a fatal assertion.
    std::string fail(const std::string& code) {
        script::Result<void> r = lua().run(code, "=test");
        EXPECT_FALSE(r.ok()) << code;
        return r.error();
    }
    fs::path root;
    std::vector<std::string> logs;
    MVC::AppReg* reg = nullptr;
};

TEST_F(ScriptReachTest, AMediatorWrittenInLuaHearsWhatCppSends) {
    run(R"(
        received = {}
        local reg = MVC.AppReg.Instance
        local m = reg:RegisterMediator("ScoreMediator", {
            ListNotificationInterests = function(self) return { "SCORE_CHANGED" } end,
            HandleNotification = function(self, note)
                table.insert(received, note.Name .. "=" .. tostring(note.Body))
                self.mediator:SendNotification("SCORE_SEEN", note.Body + 1)
            end,
        })
        assert(m:MediatorName() == "ScoreMediator")
        assert(reg:RetrieveMediator("ScoreMediator") == m)
        assert(reg:RegisterMediator("ScoreMediator", {}) == m, "registered once")
        reg:RegisterCommand("SCORE_SEEN", { Execute = function(self, note) table.insert(received, "cmd " .. note.Body) end })
    )");
    // The handler records SCORE_CHANGED=41 and sends SCORE_SEEN with 41 + 1, whose command records
    // "cmd 42". All of this ends before SendNotification returns. The next notification is not
    // among the mediator's interests and adds nothing.
    reg->facade().SendNotification("SCORE_CHANGED", std::int64_t{41});
    reg->facade().SendNotification("SOMETHING_ELSE", std::int64_t{1});
    auto received = lua().globals().get<std::vector<std::string>>("received").value();
    EXPECT_EQ(received, (std::vector<std::string>{"SCORE_CHANGED=41", "cmd 42"}));
    // The command was registered last, so its prefixed name closes the list.
    EXPECT_EQ(reg->MvcNameList().back(), "common:SCORE_SEEN");

    run(R"(
        local reg = MVC.AppReg.Instance
        assert(reg:RemoveMediator("ScoreMediator"))
        assert(not reg:RemoveMediator("ScoreMediator"))
        assert(reg:RetrieveMediator("ScoreMediator") == nil)
        reg:RemoveCommand("SCORE_SEEN")
    )");
    // With the mediator gone nobody handles this, so the two earlier entries remain the only ones.
    // The Lua chunk above also shows that a second removal returns false and not an error.
    reg->facade().SendNotification("SCORE_CHANGED", std::int64_t{1});
    EXPECT_EQ(lua().globals().get<std::vector<std::string>>("received").value().size(), 2u);
    EXPECT_NE(fail("MVC.AppReg.Instance:RegisterMediator('X', 5)").find("a table expected"),
              std::string::npos);
}

struct Payload {
    int value = 0;
};

// Hears one notification and keeps its body.
struct Listener : MVC::AbsractMediator {
    using AbsractMediator::AbsractMediator;
    std::vector<std::string> ListNotificationInterests() override { return {"PAYLOAD"}; }
    // Copies the std::any itself, so the test can later ask which C++ type arrived.
    void HandleNotification(const mvc::Notification& n) override { bodies.push_back(n.Body()); }
    std::vector<std::any> bodies;
};

struct Ping : MVC::AbsractCommand {
    // Commands are registered by type and the test never holds the object, so the count has to be
    // static.
    static inline int runs = 0;
    void Execute(const mvc::Notification&) override { ++runs; }
};

TEST_F(ScriptReachTest, WrappingTheOriginalHandsBodiesAndCommandTypesOnUnchanged) {
    auto* listener = reg->RegisterMediator<Listener>();
    // Both replacements only forward to the original through its base_ name. Any change to a body
    // or a command type would therefore come from the passage through Lua.
    run(R"(
        hotfix("MVC.AbsractMediator", "SendNotification", function(self, name, body)
            self:base_SendNotification(name, body)
        end)
        hotfix("MVC.AppReg", "RegisterCommand", function(self, name, type)
            seen = type.name
            self:base_RegisterCommand(name, type)
        end)
    )");
    listener->SendNotification("PAYLOAD", Payload{7});
    listener->SendNotification("PAYLOAD", std::vector<std::string>{"a", "b"});
    ASSERT_EQ(listener->bodies.size(), 2u);
    // A pointer any_cast gives null unless the stored type matches exactly, so a body rebuilt from
    // a Lua value of another type would be caught here.
    const auto* payload = std::any_cast<Payload>(&listener->bodies[0]);
    ASSERT_NE(payload, nullptr) << "the body keeps its C++ type through the script";
    EXPECT_EQ(payload->value, 7);
    const auto* list = std::any_cast<std::vector<std::string>>(&listener->bodies[1]);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (std::vector<std::string>{"a", "b"}));

    Ping::runs = 0;
    // The template call also passes through the replaced RegisterCommand. The type reaches Lua as
    // a value with a name and must still be usable to create Ping when the notification comes.
    reg->RegisterCommand<Ping>("PING");
    reg->facade().SendNotification("PING");
    EXPECT_EQ(Ping::runs, 1);
    EXPECT_NE(lua().globals().get<std::string>("seen").value_or("").find("Ping"), std::string::npos);
    // TearDown makes no such call, so each test that installs replacements ends with one.
    script::clearHotfixes();
}

TEST_F(ScriptReachTest, AReplacementOfTheRegistryWrapsItsOriginal) {
    run(R"(
        hotfix("MVC.AppReg", "ToString", function(self) return "patched " .. self:base_ToString() end)
    )");
    const std::string text = reg->ToString();
    // rfind starting at 0 tests for a prefix: "patched " comes from the replacement and the rest
    // from the original method.
    EXPECT_EQ(text.rfind("patched AppReg: facede = ", 0), 0u) << text;
    script::clearHotfixes();
}

TEST_F(ScriptReachTest, AFailingReplacementIsLoggedInAReleaseBuildToo) {
    // SetUp turns the debug build on again for the next test.
    engine::Application::setDebugBuild(false);
    run(R"(
        hotfix("MVC.AppReg", "ToString", function(self)
            local text = self:base_ToString()
            error("broken fix")
        end)
    )");
    logs.clear();
    // The original runs and yields its text, but the error comes before any return, so that text
    // is lost.
    EXPECT_EQ(reg->ToString(), "") << "the method gives its empty value";
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("hot-fix MVC.AppReg.ToString failed: "), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("broken fix"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("stack traceback"), std::string::npos) << logs[0];
    // The debug log itself stays silent in a release build.
    engine::Debug::LogError("not written");
    // The count stays at one, so the failed replacement reached the sink by a way that does not
    // depend on the debug build, while LogError does.
    EXPECT_EQ(logs.size(), 1u);
    script::clearHotfixes();
}

TEST_F(ScriptReachTest, EachObjectOfABehaviourScriptIsSelfInItsOwnEntries) {
    run("moved = {}");
    writeScript("fx/Mover.lua", R"(
        local speed = 2
        function Awake() table.insert(moved, "awake " .. self.gameObject.name) end
        function Update()
            self.transform:Translate(speed, 0, 0)
            local p = self.transform.localPosition
            table.insert(moved, ("%s %d"):format(self.gameObject.name, p.x))
        end
    )");
    auto* a = GameObject::New("a")->AddComponent<Mover>("fx.Mover");
    auto* b = GameObject::New("b")->AddComponent<Mover>("fx.Mover");
    ASSERT_TRUE(a->luaExist && b->luaExist);
    Engine::step();
    Engine::step();
    // Each step adds speed, 2, to the object's own x: 2 after the first step and 4 after the
    // second. If self were mixed up between the objects, one would move further than the other.
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 4);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 4);
    auto moved = lua().globals().get<std::vector<std::string>>("moved").value();
    // Both awake entries come first because Awake runs in AddComponent; within each step the
    // objects update in order of creation.
    EXPECT_EQ(moved, (std::vector<std::string>{"awake a", "awake b", "a 2", "b 2", "a 4", "b 4"}));
    // Each object's own environment holds it as self, as a chunk run there sees.
    ASSERT_TRUE(lua().run("seen = self.gameObject.name", "=env", b->luaUse->scriptEnv));
    // The chunk ran in b's environment, so its assignment to seen landed there and is read from
    // there.
    EXPECT_EQ(b->luaUse->scriptEnv.get<std::string>("seen"), "b");
}

TEST_F(ScriptReachTest, AScriptListensToTheRegistrysFrames) {
    run(R"(
        ticks = 0
        tick = function(sender, e) ticks = ticks + 1 end
        local reg = MVC.AppReg.Instance
        reg.onUpdate:Add(tick)
        reg.onUpdate:Add(tick)   -- once
    )");
    // Adding the same function twice leaves one entry, so three frames below give three ticks and
    // not six.
    EXPECT_EQ(reg->onUpdate->Count(), 1u) << "the registry's own list, not a copy";
    Engine::runFrames(3);
    EXPECT_EQ(lua().globals().get<int>("ticks"), 3);
    // Removal finds the entry by the function value, which is why tick is a global that this later
    // chunk can still reach.
    run("MVC.AppReg.Instance.onUpdate:Remove(tick)");
    Engine::runFrames(1);
    EXPECT_EQ(lua().globals().get<int>("ticks"), 3);
    // TearDown does not clear these two names.
    run("ticks = nil tick = nil");
}

TEST_F(ScriptReachTest, AResetCopesWithWhatScriptsDidToTheModuleTables) {
    writeScript("gone.lua", "function Start() end");
    GameObject::New("a")->AddComponent<Mover>("gone");
    // Hides the module table from the reset while a second global keeps it alive for restoring.
    run("saved = package package = nil");
    Engine::reset();  // forgets the behaviour scripts without the global package table
    run("package = saved saved = nil");
    // The script's entry must be gone from package.loaded even though the global name was missing
    // during the reset.
    EXPECT_EQ(
        lua().globals().get<script::Ref>("package").value().get<script::Ref>("loaded").value().get<bool>(
            "gone"),
        std::nullopt);
}

TEST_F(ScriptReachTest, TwoScriptsKeepTheirOwnEntryFunctions) {
    run("moved = {}");
    writeScript("A.lua", "function Start() table.insert(moved, 'A ' .. self.gameObject.name) end");
    writeScript("B.lua", "function Start() table.insert(moved, 'B ' .. self.gameObject.name) end");
    GameObject::New("a1")->AddComponent<Mover>("A");
    GameObject::New("b1")->AddComponent<Mover>("B");
    GameObject::New("a2")->AddComponent<Mover>("A");  // A's file does not run again
    Engine::step();
    // Both files define a function named Start. "A a2" shows that loading B did not replace the
    // one belonging to A, even for an object created afterwards.
    EXPECT_EQ(lua().globals().get<std::vector<std::string>>("moved").value(),
              (std::vector<std::string>{"A a1", "B b1", "A a2"}));
}

TEST_F(ScriptReachTest, ScriptsLoadOnlyFromTheContentFolderAndAsText) {
    // A module beside the working directory is not found, nor is a native library loaded.
    const fs::path cwd = fs::current_path();
    // The process id keeps the name from matching a real module; the stem, without .lua, is what
    // require is given.
    const fs::path stray = cwd / ("stray_module_" + std::to_string(::getpid()) + ".lua");
    std::ofstream(stray) << "return 1";
    writeScript("util/Helper.lua", "return { twice = function(x) return 2 * x end }");
    GameObject::New("host")->AddComponent<Mover>("none");  // the first host installs the content loader
    const std::string name = stray.stem().string();
    EXPECT_NE(fail("require '" + name + "'").find("module '" + name + "' not found"), std::string::npos);
    fs::remove(stray);
    run("assert(require('util.Helper').twice(4) == 8)");
    run("assert(package.cpath == '' and package.loadlib == nil)");
    // Rewriting the search path changes nothing, and the originals behind load are out of reach.
    std::ofstream(stray) << "return 1";
    // The stray file exists again and the new path would match it, so "not found" shows that
    // package.path is not consulted.
    EXPECT_NE(fail("package.path = './?.lua' require '" + name + "'").find("not found"), std::string::npos);
    fs::remove(stray);
    run("assert(debug.getupvalue == nil and debug.setmetatable == nil and debug.traceback ~= nil)");
    EXPECT_NE(fail("require 'lfs'").find("not found"), std::string::npos);
    // Binary chunks are refused by every way of loading.
    run(R"(
        local bytes = string.dump(function() return 1 end)
        local fn, err = load(bytes)
        assert(fn == nil and err:find("binary"), err)
        local f = io.open(")" +
        (fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / "bin.lua").string() + R"(", "wb")
        f:write(bytes) f:close()
        local ok, e = pcall(require, "bin")
        assert(not ok and e:find("binary"), e)
    )");
}

}  // namespace

/*
 * Checks the C++ face of the Lua state: running chunks in an environment, loading modules through
 * a C++ callback, converting table entries, reporting errors and releasing references. The tests
 * run Lua text, then read the outcome back through Ref handles, Result errors and the captured
 * logs. They share one Lua state, so globals and loaded modules outlive a test; this is why
 * counters are reset before use.
 */
#include <functional>
#include <stdexcept>

#include "ScriptTest.h"

using script::Ref;

namespace {

// Takes its liveness token from Alive and binds hp, so a script can change the C++ object through
// self.
struct Owner : Alive {
    int hp = 5;
    static void scriptBind(script::Binder<Owner>& b) { b.field("hp", &Owner::hp); }
};

class StateTest : public ScriptTest {
protected:
    // An environment whose misses fall back to the global table.
    Ref newEnvironment() {
        Ref env = S().newTable();
        Ref meta = S().newTable();
        // __index serves only reads of missing keys. Without a __newindex, a chunk's assignments
        // stay in env and do not reach the globals.
        meta.set("__index", S().globals());
        EXPECT_TRUE(env.setMetatable(meta));
        return env;
    }
};

TEST_F(StateTest, ChunkRunsInItsEnvironmentWithFallbackToGlobals) {
    run("stateShared = 41");
    Owner owner;
    Ref env = newEnvironment();
    env.set("self", &owner);

    ASSERT_TRUE(
        S().run("stateResult = stateShared + 1\n"
                "self.hp = self.hp * 2\n"
                "function Awake() return 'awake ' .. stateResult end",
                "Owner", env));

    // stateShared is missing from env and comes from the globals as 41, so the chunk stores 42.
    EXPECT_EQ(env.get<int>("stateResult"), 42);
    EXPECT_FALSE(S().globals().get<int>("stateResult")) << "a chunk's globals stay in its environment";
    // self refers to the C++ object, so doubling hp in the script changes 5 to 10 here.
    EXPECT_EQ(owner.hp, 10);
    // Awake runs after its chunk has ended and still finds stateResult, because a Lua function
    // keeps the environment it was defined in.
    EXPECT_EQ(env.getFunction("Awake").call<std::string>().valueOr(""), "awake 42");
    EXPECT_TRUE(env.getFunction("print")) << "lookups follow __index to the globals";
    EXPECT_FALSE(env.getFunction("stateResult")) << "a value that is not a function reads as none";
    EXPECT_FALSE(env.getFunction("Start"));
    EXPECT_TRUE(env.metatable().get<Ref>("__index").has_value());
}

TEST_F(StateTest, RequireRunsEachModuleOncePerRunAndPassesTheNameUnchanged) {
    run("package.loaded['req.once.Main'] = nil reqRuns = nil");  // a repeated run starts afresh
    std::vector<std::string> asked;
    // Returning nullopt tells the state that there is no such module; returned text is the
    // module's source.
    S().setModuleLoader([&](std::string_view name) -> std::optional<std::string> {
        asked.emplace_back(name);
        if (name == "req.once.Main")
            return "reqRuns = (reqRuns or 0) + 1\nfunction ReqStart() return reqRuns end";
        return std::nullopt;
    });
    Ref first = newEnvironment();
    Ref second = newEnvironment();

    // The first require asks the loader and runs the source; the second is served from
    // package.loaded. The module runs against the globals, not the requiring chunk's environment,
    // so reqRuns and ReqStart land where both environments can find them.
    ASSERT_TRUE(S().run("require 'req.once.Main'", "First", first));
    ASSERT_TRUE(S().run("require 'req.once.Main'", "Second", second));

    EXPECT_EQ(asked, std::vector<std::string>{"req.once.Main"});
    EXPECT_EQ(S().globals().get<int>("reqRuns"), 1);
    EXPECT_EQ(second.getFunction("ReqStart").call<int>().valueOr(0), 1) << "found through the fallback";
    EXPECT_TRUE(logs.empty());
}

TEST_F(StateTest, RequireFailuresReachTheCaller) {
    // string.dump yields a real precompiled chunk, which the loader below returns to show that
    // only source text is accepted.
    run("reqDumped = string.dump(function() return 1 end)");
    const std::string binary = S().globals().get<std::string>("reqDumped").value();
    // The module name picks the failure. The throwing case matters because the loader is called
    // from within Lua: the exception has to arrive as an ordinary Lua error.
    S().setModuleLoader([&](std::string_view name) -> std::optional<std::string> {
        if (name == "req.syntax") return "function (";
        if (name == "req.raises") return "error('module boom')";
        if (name == "req.binary") return binary;
        if (name == "req.throws") throw std::runtime_error("disk gone");
        return std::nullopt;
    });
    const struct {
        const char* module;
        const char* expected;
    } cases[] = {
        {"req.missing", "no hot-update script 'req.missing'"},
        {"req.syntax", "error loading module 'req.syntax'"},
        {"req.raises", "module boom"},
        {"req.binary", "binary chunk"},
        {"req.throws", "disk gone"},
    };
    for (const auto& c : cases) {
        logs.clear();
        script::Result<void> r = S().run(std::string("require '") + c.module + "'", "Obj", newEnvironment());
        ASSERT_FALSE(r.ok()) << c.module;
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
        // The error passes through both the module and the requiring chunk, yet it must be logged
        // once, not at each level.
        EXPECT_EQ(logs.size(), 1u) << c.module;
    }
}

TEST_F(StateTest, ErrorsAreCaughtAtTheBoundaryLoggedOnceAndLeaveTheStackBalanced) {
    run("stateBad = setmetatable({}, {__index = function() error('index boom') end})\n"
        "function stateFails() error('call boom') end\n"
        "function stateGivesText() return 'text' end");
    Ref globals = S().globals();
    // The parameter type gives two failures from one function: 1 gets in and throws, while 'x' is
    // refused as argument 1 before the body runs.
    globals.set("stateThrows", [](int) -> int { throw std::runtime_error("C++ boom"); });
    // A default Ref refers to nothing; calling it has to give an error like any other failed call.
    Ref none;
    // get and set on a Ref do not hand back an error text, so for those attempts the log is the
    // only place to find it.
    auto firstLog = [&] { return logs.empty() ? std::string() : logs[0]; };

    const struct {
        const char* name;
        std::function<std::string()> attempt;  // empty: it did not fail
        const char* expected;
    } cases[] = {
        {"syntax", [] { return S().run("x = = 1", "Chunk").error(); }, "Chunk"},
        {"runtime", [] { return S().run("error('boom')", "Named").error(); }, "[string \"Named\"]:1: boom"},
        {"non-text error", [] { return S().run("error({})", "Chunk").error(); }, "table value"},
        {"C++ exception", [] { return S().run("stateThrows(1)", "Chunk").error(); }, "C++ boom"},
        {"bad C++ argument", [] { return S().run("stateThrows('x')", "Chunk").error(); }, "bad argument #1"},
        {"failing __index", [&] { return (void)globals.get<Ref>("stateBad")->get<int>("k"), firstLog(); },
         "index boom"},
        {"set on a function", [&] { return (void)globals.getFunction("stateFails").set("k", 1), firstLog(); },
         "index"},
        {"failing call", [&] { return globals.getFunction("stateFails").call().error(); }, "call boom"},
        {"result of another type", [&] { return globals.getFunction("stateGivesText").call<int>().error(); },
         "integer expected, got string"},
        {"call of none", [&] { return none.call().error(); }, "none"},
    };
    // Taken once before the loop, so every attempt must return the stack to the same height,
    // whichever way it failed.
    const int top = lua_gettop(L());
    for (const auto& c : cases) {
        // Must come before the attempt: firstLog reads entry 0, and the count below is for this
        // case alone.
        logs.clear();
        const std::string error = c.attempt();
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(logs.size(), 1u) << c.name;
        EXPECT_EQ(lua_gettop(L()), top) << c.name;
    }
}

TEST_F(StateTest, TableEntriesConvertBothWays) {
    Ref t = S().newTable();
    Ref inner = S().newTable();
    Owner owner;
    t.set("b", true);
    t.set("i", 42);
    // Needs more than 32 bits, so it reads back as int64_t and is refused as int32_t further down.
    t.set("big", int64_t{1} << 50);
    t.set("d", 0.5);
    // The explicit length of 3 keeps the zero byte and the b after it; a plain literal would end
    // at the a.
    t.set("s", std::string("a\0b", 3));
    t.set("t", inner);
    t.set("o", &owner);
    t.set(1, "first");
    t.set("add", [](int a, int b) { return a + b; });

    EXPECT_EQ(t.get<bool>("b"), true);
    EXPECT_EQ(t.get<int>("i"), 42);
    EXPECT_EQ(t.get<int64_t>("big"), int64_t{1} << 50);
    EXPECT_EQ(t.get<double>("d"), 0.5);
    EXPECT_EQ(t.get<std::string>("s"), std::string("a\0b", 3));
    EXPECT_TRUE(t.get<Ref>("t").value().isTable());
    EXPECT_EQ(t.get<Owner*>("o"), &owner);
    EXPECT_EQ(t.get<std::string>(1), "first");
    EXPECT_EQ(t.getFunction("add").call<int>(2, 3).valueOr(0), 5);

    // Values that do not fit read as absent, without a log.
    EXPECT_FALSE(t.get<int>("s"));
    EXPECT_FALSE(t.get<int32_t>("big")) << "out of range";
    EXPECT_FALSE(t.get<std::string>("i")) << "no number-to-text coercion";
    EXPECT_FALSE(t.get<bool>("missing"));
    t.set("d", 2.0);
    EXPECT_EQ(t.get<int>("d"), 2) << "a float with an integral value reads as an integer";
    t.set("d", 2.5);
    EXPECT_FALSE(t.get<int>("d"));
    t.set("b", nullptr);
    // Storing nullptr leaves nil. Read as a Ref this gives a present optional holding an empty
    // Ref, unlike the empty optional a missing bool gives.
    EXPECT_FALSE(t.get<Ref>("b").value());
    EXPECT_TRUE(logs.empty());
}

TEST_F(StateTest, ReleasedReferencesLetGcStepsCollectTheValue) {
    // The finaliser counts up when the table is collected, which makes the collection visible from
    // C++.
    run("stateCollected = 0\n"
        "function stateTracked()\n"
        "  return setmetatable({}, {__gc = function() stateCollected = stateCollected + 1 end})\n"
        "end");
    Ref held = S().globals().getFunction("stateTracked").call<Ref>().value();
    Ref copy = held;
    // The copy holds a reference of its own, while the move hands over held's and leaves held as
    // none. Two references remain: moved and copy.
    Ref moved = std::move(held);
    EXPECT_TRUE(held.isNone());
    auto collectedWithinSteps = [] {
        // Uses small collector steps in place of a full collection. It stops at the first
        // finaliser run; while a reference remains, all 2000 steps must pass without one.
        for (int i = 0; i < 2000; ++i) {
            S().gcStep();
            if (S().globals().get<int>("stateCollected").value_or(0) != 0) return true;
        }
        return false;
    };

    EXPECT_FALSE(collectedWithinSteps()) << "held by two references";
    moved.release();
    EXPECT_TRUE(moved.isNone());
    EXPECT_FALSE(collectedWithinSteps()) << "still held by the copy";
    copy.release();
    EXPECT_TRUE(collectedWithinSteps());
}

}  // namespace

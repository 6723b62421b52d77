/*
 * Checks that a Lua function put into a named slot takes over a C++ method, and that emptying the
 * slot brings the C++ body back. The small classes open their hooked methods with a hook line; the
 * tests fill a slot by running hotfix(class, method, function) in the shared Lua state, call the
 * C++ method directly, and then look at its result, a body counter or the logged faults. Filled
 * slots outlast the call that filled them, so a test refills or empties a slot it uses again, and
 * the base fixture's teardown clears the rest.
 */
#include <functional>

#include "ScriptTest.h"
#include "script/HotfixCall.h"

using script::Ref;

namespace {

// Its methods cover the kinds of result a replacement has to hand back: integer, string, bool,
// nothing and pointer. In the methods that count, bodyRuns rises after the hook line, so it counts
// bodies that ran, not calls.
class Gadget : public Alive {
    HOTFIX_CLASS(Gadget, "Test.Gadget", ctor, add, label, isReady, touch, partner);

public:
    // seed is set by the initialiser list before the hook line is reached, so a ctor replacement
    // can read it. built is set after the hook and stays false when a replacement takes over.
    explicit Gadget(int s) : seed(s) {
        HOTFIX_CTOR_HOOK(s);
        built = true;
    }
    virtual ~Gadget() = default;

    virtual int add(int a, int b) {
        HOTFIX_HOOK(add, a, b);
        ++bodyRuns;
        return a + b;
    }
    std::string label(const std::string& prefix) const {
        HOTFIX_HOOK(label, prefix);
        ++bodyRuns;
        return prefix + "-body";
    }
    bool isReady() {
        HOTFIX_HOOK(isReady);
        ++bodyRuns;
        return false;
    }
    void touch(int n) {
        HOTFIX_HOOK(touch, n);
        ++bodyRuns;
        touched += n;
    }
    // The body answers this and ignores g, so a caller passing another gadget can tell from the
    // pointer whether the body or the replacement answered.
    Gadget* partner(Gadget* g) {
        HOTFIX_HOOK(partner, g);
        ++bodyRuns;
        return this;
    }

    int seed = 0;
    int touched = 0;
    bool built = false;
    // mutable because label() is const and still has to count its runs.
    mutable int bodyRuns = 0;

    // The fields are what replacements read and write through self; the two hooked entries are the
    // methods whose replacements call base_add and base_label.
    static void scriptBind(script::Binder<Gadget>& b) {
        b.field("seed", &Gadget::seed)
            .field("touched", &Gadget::touched)
            .hooked(SCRIPT_HOOKED(Gadget, add))
            .hooked(SCRIPT_HOOKED(Gadget, label));
    }
};

// Overrides add under a slot of its own. The added 1000 shows which body ran: add(1, 2) gives 1003
// here and 3 in the base.
class SubGadget : public Gadget {
    HOTFIX_CLASS(SubGadget, "Test.SubGadget", add);

public:
    SubGadget() : Gadget(1) {}
    int add(int a, int b) override {
        HOTFIX_HOOK(add, a, b);
        return 1000 + a + b;
    }
    static void scriptBind(script::Binder<SubGadget>& b) {
        b.base<Gadget>().hooked(SCRIPT_HOOKED(SubGadget, add));
    }
};

// Each instantiation gets its own slot name from T::kName, such as Test.Holder.Second, so one can
// be replaced while the other keeps its body.
template <class T>
struct Holder {
    // The std::string is needed for the + to join text; two plain character pointers cannot be
    // added.
    HOTFIX_CLASS(Holder, std::string("Test.Holder.") + T::kName, get);
    int get() {
        HOTFIX_HOOK(get);
        return T::kValue;
    }
};
struct First {
    static constexpr const char* kName = "First";
    static constexpr int kValue = 1;
};
struct Second {
    static constexpr const char* kName = "Second";
    static constexpr int kValue = 2;
};

// A static hooked function; its class table offers the original as base_total.
class Tally {
    HOTFIX_CLASS(Tally, "Test.Tally", total);

public:
    // There is no self in a static function, so a replacement receives a as its first argument.
    static int total(int a) {
        HOTFIX_STATIC_HOOK(total, a);
        return a + 1;
    }
    static void scriptBind(script::Binder<Tally>& b) {
        // The name makes the class table reachable as Test.Tally, which is where a replacement
        // looks up base_total.
        b.name("Test.Tally").hookedFunction(SCRIPT_HOOKED_FUNCTION(Tally, total));
    }
};
SCRIPT_GLOBAL_CLASS(Tally);

// A hooked getter handing out a record it holds.
struct Medal {
    int rank = 0;
    static void scriptBind(script::Binder<Medal>& b) { b.field("rank", &Medal::rank); }
};
class Keeper : public Alive {
    HOTFIX_CLASS(Keeper, "Test.Keeper", best);

public:
    Medal medal{3};
    // Points into the keeper itself, so the result is valid only as long as the keeper lives.
    Medal* best() {
        HOTFIX_HOOK(best);
        return &medal;
    }
    static void scriptBind(script::Binder<Keeper>& b) { b.hooked(SCRIPT_HOOKED(Keeper, best)); }
};

// No liveness token: self is only valid during the replacement's call.
class Bare {
    HOTFIX_CLASS(Bare, "Test.Bare", poke);

public:
    int poke() {
        HOTFIX_HOOK(poke);
        return 0;
    }
    int value = 3;
    static void scriptBind(script::Binder<Bare>& b) { b.field("value", &Bare::value); }
};

class HotfixTest : public ScriptTest {
protected:
    // fn is pasted in as Lua source, while cls and method go between single quotes and must not
    // contain one. A failed assertion inside run() marks the test as failed but leaves only run(),
    // so the test carries on.
    void fill(const std::string& cls, const std::string& method, const std::string& fn) {
        run("hotfix('" + cls + "', '" + method + "', " + fn + ")");
    }
    void empty(const std::string& cls, const std::string& method) {
        run("hotfix('" + cls + "', '" + method + "', nil)");
    }
    // A missing or unsuitable lastSelf reads as null, so the comparison with the expected object
    // fails cleanly.
    Gadget* lastSelf() { return S().globals().get<Gadget*>("lastSelf").value_or(nullptr); }
};

// Each case goes through an empty, a filled and an emptied slot, so bodyRuns must read 1, still 1,
// and then 2.
TEST_F(HotfixTest, FilledSlotReplacesTheBodyWithTheSameArgumentsAndResult) {
    Gadget g(10);
    // Its seed of 20 lets the partner replacement assert that it received this object and not g.
    Gadget other(20);
    const struct {
        const char* method;
        const char* replacement;  // asserts its arguments and records self
        std::function<void()> unfilled;
        std::function<void()> filled;
    } cases[] = {
        {"add", "function(self, a, b) assert(a == 3 and b == 4); lastSelf = self; return a * b end",
         [&] { EXPECT_EQ(g.add(3, 4), 7); }, [&] { EXPECT_EQ(g.add(3, 4), 12); }},
        {"label", "function(self, p) assert(p == 'x'); lastSelf = self; return p .. '-script' end",
         [&] { EXPECT_EQ(g.label("x"), "x-body"); }, [&] { EXPECT_EQ(g.label("x"), "x-script"); }},
        {"isReady", "function(self) lastSelf = self; return true end", [&] { EXPECT_FALSE(g.isReady()); },
         [&] { EXPECT_TRUE(g.isReady()); }},
        {"touch", "function(self, n) assert(n == 2); lastSelf = self; self.touched = n * 100 end",
         [&] {
             // touch adds to the field, so both checks start from zero: the body then gives 2, the
             // replacement 2 * 100 = 200.
             g.touched = 0;
             g.touch(2);
             EXPECT_EQ(g.touched, 2);
         },
         [&] {
             g.touched = 0;
             g.touch(2);
             EXPECT_EQ(g.touched, 200);
         }},
        {"partner", "function(self, o) assert(o.seed == 20); lastSelf = self; return o end",
         [&] { EXPECT_EQ(g.partner(&other), &g); }, [&] { EXPECT_EQ(g.partner(&other), &other); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Cleared so that the self recorded by the previous case cannot satisfy this one.
        run("lastSelf = nil");
        g.bodyRuns = 0;
        c.unfilled();
        EXPECT_EQ(g.bodyRuns, 1);

        fill("Test.Gadget", c.method, c.replacement);
        c.filled();
        EXPECT_EQ(g.bodyRuns, 1) << "the body does not run";
        EXPECT_EQ(lastSelf(), &g);

        empty("Test.Gadget", c.method);
        c.unfilled();
        EXPECT_EQ(g.bodyRuns, 2) << "emptying restores the body";
    }
    // The message is evaluated only when the check fails, that is, when logs has a first entry.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(HotfixTest, AReplacementWrapsTheOriginalBodyThroughBase) {
    Gadget g(10);
    SubGadget sub;
    // Calls through the base reference go by virtual dispatch, so add() still reaches SubGadget's
    // hook.
    Gadget& subAsBase = sub;
    fill("Test.Gadget", "add", "function(self, a, b) return self:base_add(a, b) * 10 end");
    fill("Test.Gadget", "label", "function(self, p) return '[' .. self:base_label(p) .. ']' end");
    EXPECT_EQ(g.add(3, 4), 70);
    EXPECT_EQ(g.label("x"), "[x-body]");
    EXPECT_EQ(g.bodyRuns, 2) << "each body ran once, inside its replacement";

    // A derived class's own base_ runs its own body, which the base's replacement does not touch.
    fill("Test.SubGadget", "add", "function(self, a, b) return self:base_add(a, b) + 1 end");
    // SubGadget's body gives 1003 and its replacement adds 1. Gadget's replacement is still in
    // place and would have multiplied by ten had it been involved.
    EXPECT_EQ(subAsBase.add(1, 2), 1004);
    S().globals().set("sub", static_cast<Gadget*>(&sub));
    run("assert(sub:add(1, 2) == 1004, 'a call from a script dispatches like C++')");

    // Called while its slot is empty, base_ runs the body and leaves nothing armed behind.
    empty("Test.Gadget", "add");
    S().globals().set("g", &g);
    run("assert(g:base_add(1, 2) == 3)");
    // If the earlier base_add had left the next hook bypassed, add(1, 2) would give the body's 3
    // instead of -5.
    fill("Test.Gadget", "add", "function() return -5 end");
    EXPECT_EQ(g.add(1, 2), -5);
    // A replacement that fails after calling the original still gives the empty result.
    fill("Test.Gadget", "add", "function(self, a, b) self:base_add(a, b) error('after') end");
    // The original had already produced 3, but the error discards it and the caller gets 0.
    EXPECT_EQ(g.add(1, 2), 0);
    EXPECT_EQ(faults.size(), 1u);
    empty("Test.Gadget", "add");
    EXPECT_EQ(g.add(1, 2), 3);
    run("g = nil sub = nil");

    fill("Test.Tally", "total", "function(a) return Test.Tally.base_total(a) * 10 end");
    // (1 + 1) * 10 = 20. The second call shows that the replacement is entered again after
    // base_total has bypassed it once.
    EXPECT_EQ(Tally::total(1), 20);
    EXPECT_EQ(Tally::total(2), 30);
}

TEST_F(HotfixTest, AWrappedGetterGivesBackTheRecordItsOriginalHandedOut) {
    Keeper keeper;
    S().globals().set("keeper", &keeper);
    run("kept = keeper:best()");  // a copy made outside the replacement
    // base_best hands the script a copy, so the rank of 9 stays in Lua. Returning that copy within
    // the same call is still traced back to the original pointer.
    fill("Test.Keeper", "best", "function(self) local m = self:base_best() m.rank = 9 return m end");
    EXPECT_EQ(keeper.best(), &keeper.medal) << "the record itself, not the script's copy";
    EXPECT_EQ(keeper.medal.rank, 3) << "the script changed its copy only";
    // kept came from a call that had ended before this replacement ran, so it matches no pointer
    // handed out during this one; the result is null and one fault is logged.
    fill("Test.Keeper", "best", "function(self) return kept end");
    EXPECT_EQ(keeper.best(), nullptr) << "an older copy is not taken for the record";
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("cannot be returned as a pointer"), std::string::npos);
    run("keeper = nil kept = nil");
}

TEST_F(HotfixTest, ConstructorHookRunsAfterInitialisersAndSkipsTheBody) {
    fill("Test.Gadget", "ctor", "function(self, s) ctorSeed = self.seed; ctorArg = s; self.touched = 7 end");
    Gadget patched(5);
    EXPECT_EQ(S().globals().get<int>("ctorSeed"), 5) << "the member initialisers ran first";
    EXPECT_EQ(S().globals().get<int>("ctorArg"), 5);
    EXPECT_EQ(patched.touched, 7);
    // The replacement stands in for the constructor body, so the assignment after the hook never
    // happened.
    EXPECT_FALSE(patched.built);

    empty("Test.Gadget", "ctor");
    EXPECT_TRUE(Gadget(5).built);
}

// The cases fail by raising an error, returning a wrong type, returning nothing and making a bad
// assignment. Each gives the zero value of the result type and exactly one fault naming the slot.
// The label case also shows that the number 42 is not turned into text.
TEST_F(HotfixTest, FailingReplacementIsLoggedAndGivesAValueInitialisedResult) {
    Gadget g(10);
    const struct {
        const char* method;
        const char* replacement;
        std::function<void()> check;
    } cases[] = {
        {"add", "function() error('add boom') end", [&] { EXPECT_EQ(g.add(1, 2), 0); }},
        {"label", "function() return 42 end", [&] { EXPECT_EQ(g.label("x"), ""); }},
        {"isReady", "function() end", [&] { EXPECT_FALSE(g.isReady()); }},
        {"partner", "function() return 'nobody' end", [&] { EXPECT_EQ(g.partner(&g), nullptr); }},
        {"touch", "function(self) self.touched = 'many' end",
         [&] {
             g.touch(3);
             EXPECT_EQ(g.touched, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        fill("Test.Gadget", c.method, c.replacement);
        // Emptied for each case, because the check below expects one fault from this call alone.
        faults.clear();
        const int top = lua_gettop(L());
        c.check();
        EXPECT_EQ(lua_gettop(L()), top);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(std::string("hot-fix Test.Gadget.") + c.method + " failed"),
                  std::string::npos)
            << faults[0];
    }
    // A failed replacement does not fall back to the C++ body. This also tells the isReady case
    // apart from its body, which answers false as well.
    EXPECT_EQ(g.bodyRuns, 0);
}

TEST_F(HotfixTest, HotfixRefusesUnknownSlotsAndNonFunctions) {
    EXPECT_NE(fail("hotfix('Test.Gadget', 'nope', function() end)").find("no hot-fix slot Test.Gadget.nope"),
              std::string::npos);
    EXPECT_NE(fail("hotfix('Test.Nothing', 'add', function() end)").find("no hot-fix slot Test.Nothing.add"),
              std::string::npos);
    EXPECT_NE(fail("hotfix('Test.Gadget', 'add', 5)").find("a function or nil expected"), std::string::npos);
    EXPECT_NE(fail("hotfix(1, 'add', nil)").find("names must be strings"), std::string::npos);
    Gadget g(1);
    // The refused calls left the slot empty, so the body still answers.
    EXPECT_EQ(g.add(1, 2), 3);
}

TEST_F(HotfixTest, SlotsAreKeyedByClassName) {
    SubGadget sub;
    Gadget& asBase = sub;
    fill("Test.Gadget", "add", "function() return -1 end");
    // The override's hook looks only at the SubGadget slot, which is still empty, so its body
    // gives 1000 + 1 + 2.
    EXPECT_EQ(asBase.add(1, 2), 1003) << "the base's slot does not replace the override";
    fill("Test.SubGadget", "add", "function(self, a, b) return a - b end");
    EXPECT_EQ(asBase.add(1, 2), -1);

    Holder<First> first;
    Holder<Second> second;
    fill("Test.Holder.Second", "get", "function() return 20 end");
    EXPECT_EQ(first.get(), 1);
    EXPECT_EQ(second.get(), 20);
}

TEST_F(HotfixTest, SelfOfATokenlessClassExpiresWithTheCall) {
    Bare bare;
    // Keeps self in a global beyond the call. Reading value works while poke() runs; afterwards
    // the same read must raise an error instead of reaching the object.
    fill("Test.Bare", "poke", "function(self) kept = self; return self.value end");
    EXPECT_EQ(bare.poke(), 3);
    EXPECT_NE(fail("return kept.value").find("destroyed"), std::string::npos);
}

}  // namespace

/*
 * Tests Callback, a handler that can be compared, ordered and called, and that goes quiet once its
 * target is gone. Identity comes from what it was built from: object and member, owner and key or
 * slot, a free function, or one particular callable. Expiry rests on a weak token taken from the
 * target or owner, which Lifetime supplies for types that are no engine objects. Calls leave
 * entries in a shared journal, cleared before each test, so both the target and the order can be
 * checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Callback.h"
#include "engine/Engine.h"
#include "engine/Lifetime.h"

using namespace engine;

namespace {

using Handler = Callback<void(int)>;

std::vector<std::string> journal;

// Has no aliveToken(), so callbacks to it never expire and the object must outlive them.
struct Target {
    std::string tag;
    void on(int v) { journal.push_back(tag + ".on" + std::to_string(v)); }
    void other(int) { journal.push_back(tag + ".other"); }
    void plain() { journal.push_back(tag + ".plain"); }
    void look(int) const { journal.push_back(tag + ".look"); }
};

// An owner that is no engine object but has a token, as proxies and mediators do.
struct Owner {
    Lifetime life;
    // A weak token: a callback can watch the owner through it without keeping it alive.
    std::weak_ptr<const void> aliveToken() const { return life.token(); }
    int count(int v) { return v + 1; }
};

struct Listener : Behaviour {
    int heard = 0;
    void on(int) { ++heard; }
};

void freeA(int) {
    journal.push_back("freeA");
}
void freeB(int) {
    journal.push_back("freeB");
}

class CallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        journal.clear();
    }
    void TearDown() override { Engine::reset(); }
};

TEST_F(CallbackTest, IdentityIsExactAndOrderingAgreesWithIt) {
    Target a{"a"}, b{"b"};
    auto lambda = [](int) {};
    // Copies of this handler share one identity, whereas turning lambda into a Handler twice gives
    // two different ones.
    const Handler shared = lambda;
    struct Case {
        const char* what;
        Handler x, y;
        bool same;
    };
    // With an owner and a key or slot, the callable plays no part in identity: the "k" pair
    // matches though one side is nullptr. Slot 1 and key "1" stay apart, since number and text are
    // different kinds of name.
    const std::vector<Case> cases = {
        {"same member, same object", {&a, &Target::on}, {&a, &Target::on}, true},
        {"same member, other object", {&a, &Target::on}, {&b, &Target::on}, false},
        {"other member, same object", {&a, &Target::on}, {&a, &Target::other}, false},
        {"member taking no arguments", {&a, &Target::plain}, {&a, &Target::plain}, true},
        {"const member", {&a, &Target::look}, {&a, &Target::look}, true},
        {"same free function", &freeA, &freeA, true},
        {"other free function", &freeA, &freeB, false},
        {"same owner and key, other lambdas", {&a, "k", [](int) {}}, {&a, "k", nullptr}, true},
        {"same key, other owner", {&a, "k", lambda}, {&b, "k", lambda}, false},
        {"other key", {&a, "k", lambda}, {&a, "j", lambda}, false},
        {"same slot", {&a, 1, lambda}, {&a, 1, lambda}, true},
        {"slot and key that read alike", {&a, 1, lambda}, {&a, "1", lambda}, false},
        {"copies of one callable", shared, shared, true},
        {"one callable taken twice", lambda, lambda, false},
        {"two empties", {}, nullptr, true},
        {"empty and a named one", {}, {&a, "k", nullptr}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x == c.y, c.same) << c.what;
        // The ordering must agree with equality: for different handlers one id comes before the
        // other, for equal ones neither does. Otherwise a sorted container would merge or repeat
        // handlers.
        const bool ordered = c.x.id() < c.y.id() || c.y.id() < c.x.id();
        EXPECT_EQ(ordered, !c.same) << c.what;
    }
}

TEST_F(CallbackTest, CallsReachTheirTargetAndHandlersMayIgnoreTheArguments) {
    Target a{"a"};
    int lambdaHits = 0;
    Handler{&a, &Target::on}(3);
    Handler{&a, &Target::plain}(3);
    Handler{&a, &Target::look}(3);
    // 7 is the slot, used only for identity; the handler receives the 4 from the call, hence
    // "slot4".
    Handler{&a, 7, [](int v) { journal.push_back("slot" + std::to_string(v)); }}(4);
    Handler([&] { ++lambdaHits; })(5);
    Handler{&freeA}(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.on3", "a.plain", "a.look", "slot4", "freeA"}));
    EXPECT_EQ(lambdaHits, 1);

    // Empty ones do nothing, whatever they return.
    Handler none;
    // It has an identity but nothing to call, so it tests false like an empty one.
    Handler named(&a, "k", nullptr);
    EXPECT_FALSE(none);
    EXPECT_FALSE(named);
    none(1);
    named(1);
    // With nothing to call, a default value of the return type comes back, here an empty string.
    EXPECT_EQ(Callback<std::string(int)>()(1), "");
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(CallbackTest, AGoneTargetOrOwnerIsNotCalledAndReadsExpired) {
    auto* go = GameObject::New("listener");
    auto* listener = go->AddComponent<Listener>();
    const Handler member(listener, &Listener::on);
    // The lambda holds a raw pointer, which is fine only because listener is also the owner: once
    // it is destroyed the callback skips the lambda.
    const Handler keyed(listener, "k", [listener](int) { ++listener->heard; });
    member(1);
    keyed(1);
    EXPECT_EQ(listener->heard, 2);
    // Destroying the GameObject takes its component along, which is what ends both callbacks.
    Engine::DestroyImmediate(go);
    EXPECT_TRUE(member.expired());
    EXPECT_TRUE(keyed.expired());
    member(1);  // ASan: heap-use-after-free
    keyed(1);

    auto owner = std::make_unique<Owner>();
    const Callback<int(int)> count(owner.get(), &Owner::count);
    EXPECT_EQ(count(1), 2);
    owner.reset();
    EXPECT_TRUE(count.expired());
    // While the owner lived this gave 1 + 1 = 2; now the member isn't called and the default 0 is
    // returned.
    EXPECT_EQ(count(1), 0);

    // Without a token nothing can tell, and nothing expires.
    Target plain{"t"};
    EXPECT_FALSE(Handler(&plain, &Target::on).expired());
    EXPECT_FALSE(Handler([](int) {}).expired());
}

TEST_F(CallbackTest, ALifetimeEndsWithItsHolderAndACopyLivesOnItsOwn) {
    auto first = std::make_unique<Owner>();
    auto token = first->aliveToken();
    // Copying the holder starts a new life for the copy, so secondToken doesn't depend on first.
    Owner second = *first;
    auto secondToken = second.aliveToken();
    second = *first;  // keeps its own life
    EXPECT_FALSE(token.expired());
    // Only first's token may expire. If copying or assigning had shared the life, either this
    // token would live on or second's would end too.
    first.reset();
    EXPECT_TRUE(token.expired());
    EXPECT_FALSE(secondToken.expired());
    EXPECT_FALSE(second.aliveToken().expired());

    // end() expires the tokens already handed out while the object itself still exists, so
    // callbacks stop at disposal and not only at destruction.
    second.life.end();  // disposed before it is freed
    EXPECT_TRUE(secondToken.expired());
    EXPECT_TRUE(second.life.ended());
}

}  // namespace

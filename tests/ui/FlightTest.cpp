/*
 * Checks the flying effects: single objects on curves, particle bursts, coin streams and rings.
 * Most tests start an effect, move the clock to just before and just after an expected moment, and
 * compare the holders on the root, the touch state, the notices and the completions. The running
 * burst, the running stream and the touch block are shared static state, so one effect can change
 * how the next one starts or ends. The fixture's engine reset clears them between tests.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "core/ScopedService.h"
#include "ui/EffectUtil.h"
#include "ui/FireworksCleanerParticle.h"
#include "ui/FlyGold360Comp.h"
#include "ui/FlyGoldComp.h"
#include "ui/PrefabSource.h"
#include "ui/TopBarCoin.h"
#include "ui/UIBeizer.h"
#include "uikit/Graph.h"
#include "uikit/TextField.h"

namespace {

using FlightTest = EffectsTest;
using uikit::Vec2;

// With a null parent the graph stays loose, for tests that hand it to a flight or a curve
// themselves.
uikit::Graph* box(uikit::Component* parent, float x, float y, float w = 40, float h = 40) {
    auto* g = uikit::create<uikit::Graph>();
    g->setSize(w, h);
    g->setXY(x, y);
    if (parent) parent->addChild(g);
    return g;
}

// A top bar whose coin icon a test sets.
template <class Bar>
struct FakeBar : Bar {
    // While this is null the bar counts as having no icon, and the search for a target moves on.
    uikit::Object* icon = nullptr;
    uikit::Object* coinIcon() override { return icon; }
};

// Counts direct children of the root that are graphs with a native object, which is how a flying
// prefab is shown. Graphs made by box() have none, so icons and buttons do not add to the number.
int holders(uikit::Root* root) {
    int n = 0;
    for (uikit::Object* c : root->children())
        if (auto* g = dynamic_cast<uikit::Graph*>(c); g && g->nativeObject()) ++n;
    return n;
}

TEST(UIBeizerTest, PlacesTheTargetOnTheCurveAndItsControlPointsFollowTheRules) {
    // This test uses plain TEST without the fixture, so it resets the engine itself at both ends.
    engine::Engine::reset();
    auto* o = box(nullptr, 0, 0);
    UIBeizer path(o, {0, 0}, {50, -100}, {100, 0});
    // Halfway on a quadratic curve the weights are 0.25, 0.5 and 0.25: x = 0.5 * 50 + 0.25 * 100 =
    // 50 and y = 0.5 * -100 = -50.
    path.setFactor(0.5);
    EXPECT_FLOAT_EQ(o->x(), 50);
    EXPECT_FLOAT_EQ(o->y(), -50);
    EXPECT_DOUBLE_EQ(path.factor(), 0.5);

    UIBeizer::Random r(7);
    UIBeizer a(o, {100, 200}, {}, {300, 500});
    EXPECT_EQ(a.GeneratorGe(r, 5, 5, true), (Vec2{200, 100}));  // scales and generator unused
    // The way from start to end is (200, 300). Without the flag, the scales pull the control point
    // back from the start: 100 - 1 * 200 = -100 and 200 - 0 * 300 = 200.
    EXPECT_EQ(a.GeneratorGe(1, 0, false), (Vec2{-100, 200}));
    EXPECT_EQ(a.GeneratorGe(0, 1, true), (Vec2{200, 300}));
    // With the generator each scale is drawn between 0 and the given 1, so x lies between 100 and
    // 100 - 200 = -100, and y between 200 and 200 - 300 = -100.
    Vec2 p = a.GeneratorGe(r, 1, 1, false);
    EXPECT_LE(p.x, 100);
    EXPECT_GE(p.x, -100);
    EXPECT_LE(p.y, 200);
    EXPECT_GE(p.y, -100);

    UIBeizer none(nullptr, {1, 2}, {3, 4}, {5, 6});
    // Without a target the constructor does not take over the points: p3 stays at zero instead of
    // (5, 6).
    EXPECT_EQ(none.p3, (Vec2{0, 0}));
    none.setFactor(1);  // nothing to move
    engine::Engine::reset();
}

TEST_F(FlightTest, AFlightInLineEndsAtItsTargetThenGoesAway) {
    int done = 0;
    Vec2 end{600, 100};
    EffectUtil::flyInLine(
        "pf_star", "common", {100, 400}, end, [&] { ++done; }, 1.0f);
    ASSERT_EQ(holders(root), 1);
    uikit::Graph* holder = nullptr;
    for (uikit::Object* c : root->children())
        if (auto* g = dynamic_cast<uikit::Graph*>(c)) holder = g;
    // These references turn false once their object is gone, so they can be tested after the
    // flight, when the raw holder pointer must not be used.
    uikit::Ref<uikit::Graph> ref(holder);
    engine::Ref<engine::GameObject> star(holder->nativeObject());
    EXPECT_EQ(star->name(), "pf_star(Clone)");
    seconds(0.5);
    EXPECT_LT(holder->x(), 600);
    seconds(0.52);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(holder->x(), end.x);
    EXPECT_FLOAT_EQ(holder->y(), end.y);
    // The holder outlives the completion for a short while: it is still there at 1.02 s and gone
    // by 1.34 s.
    seconds(0.32);
    EXPECT_FALSE(ref);
    // Leaves a frame for the star itself to be destroyed after its holder.
    engine::Engine::step();
    EXPECT_FALSE(star);
    EXPECT_EQ(done, 1);
}

TEST_F(FlightTest, FlightsBetweenTheSamePointsTakeTheSameCurve) {
    std::vector<Vec2> seen[2];
    for (auto& s : seen) {
        EffectUtil::flyInLine("pf_star", "common", {100, 400}, {600, 100}, nullptr, 1.0f);
        // The newest child is the holder just added; this needs the holder to be put on top of the
        // root.
        uikit::Graph* holder = dynamic_cast<uikit::Graph*>(root->getChildAt(root->numChildren() - 1));
        for (int i = 0; i < 30; ++i) {
            engine::Engine::step();
            s.push_back(holder->position());
        }
        // Lets the first flight end and its holder go, so both runs start from the same state. The
        // positions are compared exactly, so the curve may depend on nothing but its end points.
        seconds(1.5);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(FlightTest, MissingTemplatesOrObjectsStillEndTheFlight) {
    std::vector<double> ends;
    EffectUtil::flyInLine(
        "no_such", "common", {0, 0}, {10, 10}, [&] { ends.push_back(now()); }, 0.5f);
    EffectUtil::flyCommonPrefab(
        "pf_gone", {0, 0}, {10, 10}, [&] { ends.push_back(now()); }, 0.5f);
    EffectUtil::flyGobject(
        nullptr, {0, 0}, {10, 10}, [&] { ends.push_back(now()); }, 0.5f);
    // Nothing is shown, but the completions keep the flight's duration of 0.5 s: none by 0.45 s,
    // all three by 0.55 s.
    EXPECT_EQ(holders(root), 0);
    seconds(0.45);
    EXPECT_TRUE(ends.empty());
    seconds(0.1);
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(FlightTest, AnObjectFliesLevelWithItsStartAndIsTakenAwayAfterItsDelay) {
    auto* panel = uikit::create<uikit::Component>();
    root->addChild(panel);
    auto* coin = box(nullptr, 0, 0);
    uikit::Ref<uikit::Graph> ref(coin);
    bool done = false;
    EffectUtil::flyGobject(
        coin, {100, 100}, {300, 200}, [&] { done = true; }, 1.0f, panel, 0.5f, true);
    // The coin had no parent; the flight puts it on the panel it was given.
    EXPECT_EQ(coin->parent(), panel);
    seconds(0.5);
    // Control point (100 - 200, 100): at half way x = 0.25*100 + 0.5*(-100) + 0.25*300.
    EXPECT_NEAR(coin->x(), 50, 2);
    seconds(0.52);
    EXPECT_TRUE(done);
    // The flight lasts 1 s and the delay 0.5 s, so at 1.02 s the coin is done but still on the
    // panel, and at 1.54 s it has been taken away.
    EXPECT_EQ(coin->parent(), panel);
    seconds(0.52);
    EXPECT_FALSE(ref);  // removed and disposed
}

TEST_F(FlightTest, AParticleFlightShowsPlaysItsSoundAndLeavesAtTwoSeconds) {
    EffectUtil::flyParticle({10, 10}, {500, 300}, "common", "prefab", "pf_star");
    ASSERT_EQ(holders(root), 1);
    // The sound is checked after one frame, not directly after the call.
    engine::Engine::step();
    EXPECT_EQ(root->lastPlayedSound()->name, "mp3_Daily_get_rewards");
    seconds(1.6);
    ASSERT_EQ(holders(root), 1);
    // Together with the step and the 1.6 s before, this brings the clock to about 2.07 s, just
    // past the end at 2 s.
    seconds(0.45);
    EXPECT_EQ(holders(root), 0);
    // A missing template adds no holder at all.
    EffectUtil::flyParticle({10, 10}, {500, 300}, "common", "prefab", "missing");
    EXPECT_EQ(holders(root), 0);
}

TEST_F(FlightTest, ABurstParticleHomesInOnItsOwnScheduleAndTheBurstEndsOnTime) {
    double completedAt = -1;
    double start = now();
    FireworksCleanerParticle::go(683, 384, 1200, 30, "pf_flods", 55, 0, [&] { completedAt = now() - start; });
    EXPECT_EQ(holders(root), 55);
    // The particles form a linked list in which each one holds the next. The walk ends at the
    // tail, the last of the 55, whose values depend on its id.
    FireworksCleanerParticle* last = FireworksCleanerParticle::particle();
    while (last && last->next)
        last = last->next.get();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, 55);
    EXPECT_EQ(last->changeTime, 1700);
    EXPECT_DOUBLE_EQ(last->startSpd, 55 * 0.009);
    EXPECT_DOUBLE_EQ(last->lineAcc, 0);
    EXPECT_DOUBLE_EQ(last->lineUps, 0.1);

    // place() takes a time in milliseconds and puts the particle where it belongs then, without
    // the engine clock. At 1699 it is still on its first path; from 1700, its changeTime, it sets
    // up the homing path.
    last->place(1699);
    EXPECT_FALSE(last->changeInited);
    last->place(1700);
    EXPECT_TRUE(last->changeInited);
    EXPECT_DOUBLE_EQ(last->sx, 1.75);
    last->place(2150);  // arrives
    // x and y are offsets from the burst's start, so the arrival is 1200 - 683 = 517 and 30 - 384
    // = -354, while the view holds root coordinates. Homing takes 2150 - 1700 = 450 ms.
    EXPECT_NEAR(last->x, 1200 - 683, 1e-6);
    EXPECT_NEAR(last->y, 30 - 384, 1e-6);
    EXPECT_NEAR(last->view->x(), 1200, 1e-3);
    EXPECT_NEAR(last->view->y(), 30, 1e-3);
    EXPECT_NEAR(last->view->scaleX(), 1.0, 1e-6);
    // The view stays for 20 ms after the arrival and leaves its parent on the next one.
    last->place(2170);
    EXPECT_NE(last->view->parent(), nullptr);
    last->place(2171);
    EXPECT_EQ(last->view->parent(), nullptr);  // off the screen

    // Moving one particle by hand does not shorten the burst: the list lives on until the schedule
    // ends at 3.001 s.
    seconds(2.99);
    EXPECT_NE(FireworksCleanerParticle::particle(), nullptr);
    EXPECT_LT(completedAt, 0);
    seconds(0.05);
    EXPECT_EQ(FireworksCleanerParticle::particle(), nullptr);
    EXPECT_NEAR(completedAt, 3.001, 1.0 / 60 + 1e-6);
    EXPECT_EQ(holders(root), 0);
}

TEST_F(FlightTest, ABurstThatCannotStartStillReportsItsEnd) {
    std::vector<std::string> ends;
    FireworksCleanerParticle::go(0, 0, 100, 100, "pf_flods", 55, 0, [&] { ends.push_back("first"); });
    // The first burst holds the particle list, so this one shows nothing, but its completion still
    // comes after the time its own count would take.
    FireworksCleanerParticle::go(0, 0, 100, 100, "pf_flods", 60, 0, [&] { ends.push_back("busy"); });
    FireworksCleanerParticle::go(0, 0, 100, 100, "pf_missing", 5, 0, [&] { ends.push_back("missing"); });
    FireworksCleanerParticle::go(0, 0, 100, 100, "pf_flods", 0, 0, [&] { ends.push_back("empty"); });
    EXPECT_EQ(holders(root), 55);
    seconds(2.1);
    EXPECT_EQ(ends, (std::vector<std::string>{"missing", "empty"}));  // T = 2 s for 0 and 5 particles
    seconds(1.0);
    ASSERT_EQ(ends.size(), 4u);
    // The order of the last two is not fixed, so they are sorted by name before the comparison;
    // the first two must come in the order of their calls.
    std::sort(ends.begin() + 2, ends.end());  // both at 3.001 s, by two different clocks
    EXPECT_EQ(ends, (std::vector<std::string>{"missing", "empty", "busy", "first"}));
}

TEST_F(FlightTest, MotionFormulas) {
    using P = FireworksCleanerParticle;
    EXPECT_DOUBLE_EQ(P::physical_s(10, 2, 0), 100);     // no cruise speed: a t^2 / 2
    EXPECT_DOUBLE_EQ(P::physical_s(10, 2, 4), 4 + 32);  // accelerate to 4 in 2 ms, then cruise
    // The speed is acceleration times time, capped at the cruise speed: 2 * 10 = 20 becomes 4,
    // while 2 * 1 = 2 stays below the cap.
    EXPECT_DOUBLE_EQ(P::physical_u(10, 2, 4), 4);
    EXPECT_DOUBLE_EQ(P::physical_u(1, 2, 4), 2);
    // The acceleration that covers distance s in time t from speed v is 2 * (s - v * t) / t^2. In
    // the next line the start speed alone covers 10 * 10 = 100, which leaves 0.
    EXPECT_DOUBLE_EQ(P::physical_a(450, 100, 0), 200.0 / (450 * 450));
    EXPECT_DOUBLE_EQ(P::physical_a(10, 100, 10), 0);
    // Here the acceleration comes from two speeds: (2 - 0) / 10 = 0.2.
    EXPECT_DOUBLE_EQ(P::physical_a2(10, 0, 2), 0.2);
    // From rest the time is sqrt(2 * 100 / 2) = 10. With a negative acceleration the root has no
    // real value and the result is 0.
    EXPECT_DOUBLE_EQ(P::physical_t(2, 100, 0), 10);
    EXPECT_DOUBLE_EQ(P::physical_t(-2, 100, 0), 0);  // no real root
}

TEST_F(FlightTest, ACoinBurstBlocksTouchesCountsTheBalanceAndEndsAtTwoPointZeroFive) {
    listen({"UPDATE_MAIN_USER_MONEY", "UPDATA_RESULT"});
    auto* icon = box(root, 1200, 20);
    auto* balance = uikit::create<uikit::TextField>();
    balance->setText("1,000");
    double start = now();
    double endAt = -1;
    EffectUtil::addCoin(
        icon, [&] { endAt = now() - start; }, balance, 500);
    EXPECT_TRUE(EffectUtil::isCoinFlying());
    EXPECT_FALSE(root->touchable());
    EXPECT_EQ(holders(root), 55);
    EXPECT_EQ(root->lastPlayedSound()->name, "freecoinsloop");
    seconds(1.15);
    EXPECT_TRUE(notices.empty());
    // The two notices are sent between 1.15 and 1.18 s, long before the burst ends.
    seconds(0.03);
    ASSERT_EQ(notices.size(), 2u);
    // The first 27 characters cover the name and two decimals; later digits are left out of the
    // comparison.
    EXPECT_EQ(notices[0].substr(0, 27), "UPDATE_MAIN_USER_MONEY=0.89");
    EXPECT_EQ(notices[1].substr(0, 14), "UPDATA_RESULT=");
    seconds(0.86);
    EXPECT_LT(endAt, 0);
    // 1.15 + 0.03 + 0.86 = 2.04 s was just too early; this step passes 2.05 s. By then the balance
    // has counted from its shown 1,000 up by 500.
    seconds(0.03);
    EXPECT_NEAR(endAt, 2.05, 1.0 / 60 + 1e-6);
    EXPECT_EQ(balance->text(), "1,500");
    EXPECT_FALSE(EffectUtil::isCoinFlying());
    EXPECT_TRUE(root->touchable());
}

TEST_F(FlightTest, TwoBurstsShareTheParticlesAndOnlyTheLastEndsTheFlight) {
    auto* icon = box(root, 1200, 20);
    std::vector<double> ends;
    double start = now();
    EffectUtil::addCoin(icon, [&] { ends.push_back(now() - start); });
    seconds(0.5);
    EffectUtil::addCoin(icon, [&] { ends.push_back(now() - start); });
    // The second call adds no holders while the first burst's particles fly, yet it keeps its own
    // schedule and ends at 0.5 + 2.05 = 2.55 s.
    EXPECT_EQ(holders(root), 55);  // one burst at a time
    seconds(1.6);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], 2.05, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(EffectUtil::isCoinFlying()) << "the second burst still flies";
    EXPECT_FALSE(root->touchable());
    seconds(1);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[1], 2.55, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(EffectUtil::isCoinFlying());
    EXPECT_TRUE(root->touchable());
}

// A stream and a burst overlapping: touches come back when the later of the two ends.
TEST_F(FlightTest, TouchesComeBackWhenTheLastCoinEffectEnds) {
    auto* icon = box(root, 1200, 20);
    auto* button = box(root, 600, 600);
    EffectUtil::addCoin(icon, nullptr);  // ends at 2.05
    seconds(0.5);
    EXPECT_FLOAT_EQ(EffectUtil::addCoinByLine(button, icon, nullptr), 2.6f);  // ends at 3.1
    // The clock is now at 2.1 s, after the burst's end but before the stream's at 0.5 + 2.6 = 3.1
    // s. The burst must not give the touches back on its own.
    seconds(1.6);
    EXPECT_FALSE(EffectUtil::isCoinFlying());
    EXPECT_FALSE(root->touchable()) << "the stream still runs";
    seconds(1.05);
    EXPECT_TRUE(root->touchable());
}

TEST_F(FlightTest, ClearingCoinsTakesTheParticlesButKeepsTheSchedule) {
    listen({"UPDATE_MAIN_USER_MONEY"});
    auto* icon = box(root, 1200, 20);
    int done = 0;
    EffectUtil::addCoin(icon, [&] { ++done; });
    seconds(0.5);
    // Takes the particles away at once. The notice, the completion and the return of touches still
    // come at their planned times, so the root stays blocked here.
    EffectUtil::clearCoin();
    EXPECT_EQ(holders(root), 0);
    EXPECT_FALSE(EffectUtil::isCoinFlying());
    EXPECT_FALSE(root->touchable());
    EffectUtil::addCoin(nullptr, nullptr);  // no icon anywhere: nothing flies
    EXPECT_FALSE(EffectUtil::isCoinFlying()) << "the cleared burst is not flying";
    // 0.5 + 0.7 = 1.2 s is past the moment of the notice, and the 0.9 s below leads past the end
    // at 2.05 s.
    seconds(0.7);
    EXPECT_EQ(notices.size(), 1u);
    seconds(0.9);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(root->touchable());
}

TEST_F(FlightTest, AFireworkTakenAwayEarlyStillReportsItsEnd) {
    int done = 0;
    EffectUtil::firework(
        "pf_star", "ignored", {683.7f, 384.2f}, {100, 100}, [&] { ++done; }, 1);
    EXPECT_EQ(holders(root), 60);
    // The start is cut down to whole numbers, not rounded: 683.7 becomes 683.
    EXPECT_EQ(FireworksCleanerParticle::particle()->startX, 683);  // whole numbers
    seconds(1);
    EffectUtil::clearCoin();
    // Unlike a cleared addCoin, a cleared firework completes inside clearCoin(). The further 3 s
    // pass its normal end and show that it does not report twice.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(holders(root), 0);
    seconds(3);
    EXPECT_EQ(done, 1);
}

TEST_F(FlightTest, CoinEffectsWithoutAnyTargetCompleteAtOnce) {
    int done = 0;
    EffectUtil::addCoin(nullptr, [&] { ++done; });
    // The returned 0 is the stream's duration: with no icon passed and no top bar installed there
    // is no target, so nothing starts.
    EXPECT_EQ(EffectUtil::addCoinByLine(box(root, 0, 0), nullptr, [&] { ++done; }), 0);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(root->touchable());
    EXPECT_EQ(holders(root), 0);

    // The lobby's top bar answers when its scene is there, else the machine's.
    FakeBar<LobbyTopBarCoin> lobby;
    FakeBar<GameTopBarCoin> game;
    // The services are declared after the bars, so they are destroyed first and withdraw the bars
    // while these still exist.
    services::ScopedService<LobbyTopBarCoin> lobbyBar(&lobby);
    services::ScopedService<GameTopBarCoin> gameBar(&game);
    auto* lobbyIcon = box(root, 1000, 10);
    auto* gameIcon = box(root, 900, 10);
    lobby.icon = lobbyIcon;
    game.icon = gameIcon;
    EXPECT_EQ(EffectUtil::getTopBarCoin(), lobbyIcon);
    // A lobby bar without an icon is passed over and the game bar is asked; with both empty the
    // result is null.
    lobby.icon = nullptr;
    EXPECT_EQ(EffectUtil::getTopBarCoin(), gameIcon);
    game.icon = nullptr;
    EXPECT_EQ(EffectUtil::getTopBarCoin(), nullptr);
}

TEST_F(FlightTest, TemplatesComeFromTheInstalledSourceElseFromTheOpenBundles) {
    struct Source : PrefabSource {
        std::vector<std::string> asked;
        std::shared_ptr<engine::PrefabAsset> star;
        // Answers each request with the same star and notes what was asked, with "+" marking the
        // gameCommon flag. A result equal to star therefore shows that the source was used, even
        // for pf_flods, which the bundle also has.
        std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string& scene, const std::string& folder,
                                                        const std::string& name, bool gameCommon) override {
            asked.push_back(scene + "/" + folder + "/" + name + (gameCommon ? "+" : ""));
            return star;
        }
    } source;
    source.star = engine::AssetBundle::GetLoaded("common/prefab")->LoadPrefab("pf_star");
    ASSERT_NE(source.star, nullptr);
    {
        // The inner block limits how long the source is installed; after it the same call falls
        // back to the loaded bundle.
        services::ScopedService<PrefabSource> installed(&source);
        EXPECT_EQ(EffectUtil::loadPrefab("Hall", "prefab", "only_there", true), source.star);
        EXPECT_EQ(EffectUtil::loadPrefab("common", "prefab", "pf_flods", false), source.star);
        EXPECT_EQ(source.asked,
                  (std::vector<std::string>{"Hall/prefab/only_there+", "common/prefab/pf_flods"}));
    }
    EXPECT_EQ(EffectUtil::loadPrefab("Common", "Prefab", "pf_flods", false),
              bundle->LoadPrefab("pf_flods"));  // names lower-cased
    EXPECT_EQ(EffectUtil::loadPrefab("Hall", "prefab", "only_there", true), nullptr);
}

TEST_F(FlightTest, AnEngineResetEndsTheRunningCoinEffects) {
    auto* icon = box(root, 1200, 20);
    EffectUtil::addCoin(icon, nullptr);
    EffectUtil::addCoinByLine(box(root, 600, 600), icon, nullptr);
    ASSERT_TRUE(EffectUtil::isCoinFlying());
    ASSERT_NE(EffectUtil::addCoinByLineComp(), nullptr);
    ASSERT_NE(FireworksCleanerParticle::particle(), nullptr);

    engine::Engine::reset();
    EXPECT_FALSE(EffectUtil::isCoinFlying());
    EXPECT_EQ(EffectUtil::addCoinByLineComp(), nullptr);
    EXPECT_EQ(FireworksCleanerParticle::particle(), nullptr);

    // The next run starts its effects afresh.
    root = uikit::Root::inst();
    bundle = engine::AssetBundle::Create("common/prefab");
    bundle->AddPrefab(
        {"pf_flods", [](engine::Transform* parent) { return engine::GameObject::New("coin", parent); }});
    icon = box(root, 1200, 20);
    // A duration of 2.6 instead of 0 shows that the stream from before the reset no longer counts
    // as running.
    EXPECT_FLOAT_EQ(EffectUtil::addCoinByLine(box(root, 600, 600), icon, nullptr), 2.6f);
    EffectUtil::addCoin(icon, nullptr);
    EXPECT_EQ(holders(root), 30 + 55);
}

TEST_F(FlightTest, ACoinStreamRunsOnceAtATimeAndEndsAtTwoPointSix) {
    listen({"UPDATE_MAIN_USER_MONEY", "SLOT_UPDATE_GOLD"});
    auto* button = box(root, 600, 600, 100, 50);
    auto* icon = box(root, 1200, 20);
    std::vector<std::string> ends;
    EXPECT_FLOAT_EQ(EffectUtil::addCoinByLine(button, icon, [&] { ends.push_back("first"); }), 2.6f);
    EXPECT_EQ(holders(root), 30);
    EXPECT_EQ(root->lastPlayedSound()->name, "freecoinsloop2");
    EXPECT_FALSE(root->touchable());
    // A second stream is refused while one runs: it returns 0 and runs its completion inside the
    // call, which is why "second" stands before "first".
    EXPECT_EQ(EffectUtil::addCoinByLine(button, icon, [&] { ends.push_back("second"); }), 0);
    EXPECT_EQ(ends, (std::vector<std::string>{"second"}));
    EXPECT_EQ(holders(root), 30);  // the running stream is not disturbed
    seconds(1.12);
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].substr(0, 21), "SLOT_UPDATE_GOLD=1.50");
    // 1.12 + 1.47 = 2.59 s, still short of 2.6 s; the next 0.03 s passes it.
    seconds(1.47);
    EXPECT_EQ(ends.size(), 1u);
    seconds(0.03);
    EXPECT_EQ(ends, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(EffectUtil::addCoinByLineComp(), nullptr);
    EXPECT_EQ(holders(root), 0);
    EXPECT_TRUE(root->touchable());
}

TEST_F(FlightTest, AStreamEndingAfterAClearLeavesANewerStreamAlone) {
    auto* button = box(root, 600, 600);
    auto* icon = box(root, 1200, 20);
    EffectUtil::addCoinByLine(button, icon, nullptr);
    seconds(1);
    EffectUtil::clearCoin();
    EXPECT_EQ(holders(root), 0);
    EffectUtil::addCoinByLine(button, icon, nullptr);
    auto newer = EffectUtil::addCoinByLineComp();
    // The clock is at 1 + 1.65 = 2.65 s. The first stream would have ended at 2.6 s, while the
    // newer one, started at 1 s, runs until 3.6 s and must keep its place as the current stream.
    seconds(1.65);  // the first call's end has passed
    EXPECT_EQ(EffectUtil::addCoinByLineComp(), newer);
    seconds(1.0);
    EXPECT_EQ(EffectUtil::addCoinByLineComp(), nullptr);
}

TEST_F(FlightTest, SeededStreamsDrawTheSameCurves) {
    // Both objects get the same end points, so their curves must agree coin by coin even though
    // each makes its own.
    FlyGoldComp a({100, 600}, {1200, 30}), b({100, 600}, {1200, 30});
    ASSERT_TRUE(a.fly(10));
    ASSERT_TRUE(b.fly(10));
    EXPECT_EQ(a.cacheList.size(), 10u);
    // The coins set off one after another: the fourth is created with the rest but stays hidden
    // until its turn.
    EXPECT_FALSE(a.cacheList[3]->visible());
    seconds(0.5);
    EXPECT_TRUE(a.cacheList[3]->visible());
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(a.cacheList[i]->position(), b.cacheList[i]->position()) << i;
    seconds(1.2);
    EXPECT_TRUE(a.cacheList.empty());
    // b is used again after its first flight has emptied its list. Dispose() then takes the new
    // coins away in mid-flight.
    b.fly(4);
    b.Dispose();
    EXPECT_TRUE(b.cacheList.empty());
    EXPECT_EQ(holders(root), 0);

    // With the bundle unloaded the coin template can no longer be found, so fly() reports that
    // nothing started.
    bundle->Unload(false);
    FlyGoldComp none({0, 0}, {1, 1});
    EXPECT_FALSE(none.fly(5));
}

TEST_F(FlightTest, ARingBurstsOutAndGathersAtItsEnd) {
    FlyGold360Comp ring({600, 400}, {1200, 30});
    ASSERT_TRUE(ring.fly(8, 100));
    EXPECT_EQ(ring.golds.size(), 8u);
    // Out-back overshoots by about a tenth: a radius of 100 reaches about 110, hence the limit of
    // 112.
    seconds(0.49);  // out-back: a little beyond the radius before it settles
    for (auto& g : ring.golds)
        EXPECT_LE(std::hypot(g->x() - 600, g->y() - 400), 112) << g->x();
    // Covers the way back: each coin leaves 0.03 s after the one before, so the eighth waits 7 *
    // 0.03 = 0.21 s, and 0.05 s is left to spare.
    seconds(0.5 + 7 * 0.03 + 0.05);
    EXPECT_TRUE(ring.golds.empty());
    EXPECT_EQ(holders(root), 0);
    EXPECT_FALSE(ring.fly(0, 100));
}

TEST_F(FlightTest, TheFrameDrivenRingSlowsDownAndReturnsAfterThirtyFrames) {
    // The ring is driven by the frame updates of this instance, so it is made before fly2()
    // starts.
    MVC::AppReg::Instance();
    auto ring = std::make_unique<FlyGold360Comp>(Vec2{600, 400}, Vec2{1200, 30});
    ring->fly2(6, 50);
    ASSERT_EQ(ring->gold2s.size(), 6u);
    // The return starts on frame 30 exactly: after 29 frames the flag is still off, one more sets
    // it for every coin.
    engine::Engine::runFrames(29);
    EXPECT_FALSE(ring->gold2s[0].isReturn);
    engine::Engine::runFrames(1);
    for (auto& it : ring->gold2s)
        EXPECT_TRUE(it.isReturn);
    engine::Engine::runFrames(1);
    EXPECT_TRUE(ring->isSort);
    auto dist = [](const RoadItem& it) { return std::hypot(it.gold->x() - 1200, it.gold->y() - 30); };
    // After the sort the nearest coin to the target comes first. The slack of 1 allows for small
    // differences between neighbours.
    for (size_t i = 1; i < ring->gold2s.size(); ++i)
        EXPECT_LE(dist(ring->gold2s[i - 1]), dist(ring->gold2s[i]) + 1);
    // Compares the count before and after, so other listeners on the same event do not matter.
    size_t listeners = MVC::AppReg::Instance()->onUpdate->Count();
    ring.reset();  // disposes: coins and the frame listener go
    EXPECT_EQ(MVC::AppReg::Instance()->onUpdate->Count(), listeners - 1);
    EXPECT_EQ(holders(root), 0);
}

}  // namespace

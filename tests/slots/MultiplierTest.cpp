/*
 * Runs the multiplier meter against the real content packages and templates on the engine clock,
 * first alone and then inside a whole test machine. A test writes a lobby record, builds the
 * meter, calls init, then changes the same record and calls update, as a spin would. Time is moved
 * by hand past the spin clip's key, the level-up's hook or the one-second tick, and the visible
 * parts are read between those points. Pops of the free-coins panel and template requests go to
 * recording services, so the tests can tell what the meter asked for as well as what it shows.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MachineHarness.h"
#include "SlotFixture.h"
#include "core/ScopedService.h"
#include "core/TimeUtil.h"
#include "engine/ObjectTemplate.h"
#include "net/NetConst.h"
#include "player/UserProxy.h"
#include "skeleton/SkeletonAnimation.h"
#include "slots/engine/MultiplierComp.h"
#include "slots/engine/SlotServices.h"
#include "ui/PrefabSource.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"
#include "uikit/Loader.h"
#include "uikit/MovieClip.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

std::string readFile(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string rather than an error.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The free-coins panel: every pop with its self-close time.
struct Panel : SlotFreeCoinsService {
    std::vector<float> pops;
    void OnPop(float autoCloseTime) override { pops.push_back(autoCloseTime); }
};

// The object templates of the content tree itself, by group and folder; every request is written
// down.
struct ContentTemplates : PrefabSource {
    // One entry per request as scene/folder/name, with a "+" at the end when the shared
    // game_common tree was asked for.
    std::vector<std::string> asked;
    std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string& scene, const std::string& folder,
                                                    const std::string& name, bool gameCommon) override {
        // Written down before the file is looked for, so a request for a template that does not
        // exist is recorded too.
        asked.push_back(scene + "/" + folder + "/" + name + (gameCommon ? "+" : ""));
        // A shared request ignores the scene when the path is made:
        // "SlotTest/game_common_prefab/pf_SpinMultiplier+" is read from
        // content/game_common/game_common_prefab/pf_SpinMultiplier.json.
        const std::filesystem::path file = std::filesystem::path(SLOT_SOURCE_DIR) / "content" /
                                           (gameCommon ? "game_common" : scene) / folder / (name + ".json");
        // A missing file is an ordinary null answer, while a file that is there but does not parse
        // fails the test.
        if (!std::filesystem::exists(file)) return nullptr;
        std::string error;
        auto prefab = engine::ObjectTemplate::Parse(readFile(file), name, &error);
        EXPECT_TRUE(prefab) << file << ": " << error;
        return prefab ? std::make_shared<engine::PrefabAsset>(*prefab) : nullptr;
    }
};

// Counts the plays of a transition (a label at its start is passed by every play).
struct PlayCount {
    int n = 0;
    void watch(uikit::Transition* t) {
        ASSERT_NE(t, nullptr);
        t->addLabel("counted", 0);
        // The hook holds a pointer to this counter, so the counter has to outlive the plays it
        // watches. Plays from before watch() are not counted.
        t->setHook("counted", [this] { ++n; });
    }
};

}  // namespace

// The meter built from the content's own packages ("Common" with the multiplier images and
// "game_common_ui" with the meter) and templates, for a player whose lobby data the test writes;
// the one-second tick runs on the engine clock.
class MultiplierTest : public SlotFixture {
protected:
    // The order matters: the packages are loaded first because the meter's item URL is looked up
    // in them, and the class is bound to that URL before any test creates the item, or the cast in
    // build() would give null. The tick is started here too, so a meter finds it running.
    void SetUp() override {
        SlotFixture::SetUp();
        const std::filesystem::path content = std::filesystem::path(SLOT_SOURCE_DIR) / "content";
        std::string error;
        ASSERT_NE(uikit::Package::addPackage((content / "common/ui/Common.xml").string(), &error), nullptr)
            << error;
        ASSERT_NE(addGameCommonPackage(&error), nullptr) << error;
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<MultiplierComp>(
            uikit::Package::getItemURL("game_common_ui", "multiplier")));
        user = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
        clock = TimeUtil::Instance();
        ASSERT_NE(clock, nullptr);
        clock->StartTick();
        frame();
    }
    void TearDown() override {
        // The meter is not disposed here; only the test's pointer is dropped before the base
        // fixture takes its own state down.
        meter = nullptr;
        SlotFixture::TearDown();
    }

    // The player's lobby data with a multiplier record.
    UserActiveInfoVO& record(int rate, std::int64_t exp, std::int64_t total) {
        // Replaces the lobby data as a whole, so nothing set by an earlier call or case carries
        // over.
        user->HallInfo = UserHallInfoVO{};
        UserActiveInfoVO info;
        info.activeRate = rate;
        info.curExp = exp;
        info.curTotal = total;
        // Server time is in milliseconds, so the countdown has an hour to go and does not reach
        // zero in tests that are about something else.
        info.userDayActiveTime = clock->ServerTime() + 3'600'000;
        user->HallInfo->userActiveInfoVO = info;
        return *user->HallInfo->userActiveInfoVO;
    }

    // Creates the meter and puts it on the stage without calling init, for tests of what creation
    // alone does. Null if the item is missing or is not bound to MultiplierComp.
    MultiplierComp* build() {
        meter = dynamic_cast<MultiplierComp*>(uikit::Package::createObject("game_common_ui", "multiplier"));
        if (meter) uikit::Root::inst()->addChild(meter);
        return meter;
    }
    // The meter started on that record.
    void start(int rate, std::int64_t exp, std::int64_t total) {
        // The record has to be in place before init, which takes the first level and bar value
        // from it.
        record(rate, exp, total);
        ASSERT_NE(build(), nullptr);
        meter->init();
    }

    // The object that carries the spin clip, active only while the clip plays; null when the meter
    // has no spin animation.
    engine::GameObject* spinObject() const {
        auto* anim = meter->spinanimation();
        return anim ? anim->gameObject() : nullptr;
    }
    // Without a loader the text matches no image URL, so a comparison fails with a readable
    // message instead of following a null pointer.
    std::string image() const { return meter->barximg ? meter->barximg->url() : "<no loader>"; }
    static std::string imageOf(int level) {
        return uikit::Package::getItemURL("Common", "icon_wenzi_" + std::to_string(level) + "X");
    }
    // Counts the meter's entries directly in the one-second tick's list, so that a missing
    // subscription (0) and a doubled one (2) both show. Empty entries in the list are passed over.
    int subscriptions() const {
        const TickFunc handler{meter, &MultiplierComp::timeHandler};
        return static_cast<int>(std::count_if(clock->tickHandler_1s.begin(), clock->tickHandler_1s.end(),
                                              [&](const TickFunc& f) { return f && f == handler; }));
    }

    Panel panel;
    // Each service is declared after the object it points to. Members are destroyed in reverse
    // order, so the service goes while its object still exists.
    services::ScopedService<SlotFreeCoinsService> panelService{&panel};
    ContentTemplates templates;
    services::ScopedService<PrefabSource> templateService{&templates};
    UserProxy* user = nullptr;
    TimeUtil* clock = nullptr;
    MultiplierComp* meter = nullptr;
};

// Only build() is called here, so the parts, both template requests and the tick subscription are
// shown to come from creation and not from init. The requests are compared in order: the shared
// spin template first, then the meter's own.
TEST_F(MultiplierTest, ItsPartsAndTemplatesComeFromTheContent) {
    ASSERT_NE(build(), nullptr);
    EXPECT_NE(meter->barimg, nullptr);
    EXPECT_NE(meter->showtip, nullptr);
    EXPECT_NE(meter->tipximg, nullptr);
    EXPECT_NE(meter->barximg, nullptr);
    EXPECT_NE(meter->addTransition, nullptr);
    EXPECT_NE(meter->levelupTransition, nullptr);
    EXPECT_NE(meter->lightTransition, nullptr);
    EXPECT_NE(meter->txtTimeDown, nullptr);
    ASSERT_NE(meter->c1, nullptr);
    EXPECT_EQ(meter->c1->selectedIndex(), 0);
    EXPECT_NE(meter->mc_horizontal_light, nullptr);
    ASSERT_NE(meter->line_effect, nullptr);
    EXPECT_NE(meter->line_effect->nativeObject(), nullptr);
    ASSERT_NE(spinObject(), nullptr);
    EXPECT_FALSE(spinObject()->activeSelf());
    EXPECT_EQ(templates.asked, (std::vector<std::string>{"SlotTest/game_common_prefab/pf_SpinMultiplier+",
                                                         "common/prefab/pf_multiplier"}));
    EXPECT_EQ(subscriptions(), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The bar's fill and where the edge light sits on it (h is half the light's height).
TEST_F(MultiplierTest, TheBarKeepsItsValueInRangeAndTheLightOnItsEdge) {
    struct Case {
        std::int64_t exp, total;
        float fill;
        bool atBottom;  // the light at the bar's bottom rather than on the fill's edge
    };
    const Case cases[] = {
        {0, 0, 0, true},        // no target: empty, not NaN
        {50, 0, 0, true},       // no target with progress: still empty
        {30, 20, 1, false},     // past the target: full
        {-5, 100, 0, true},     // below nothing: empty
        {1, 100, 0.01f, true},  // too little to lift the light
        {50, 100, 0.5f, false},
    };
    // Each case gets a new meter and disposes it at the end, so neither the fill nor the light's
    // place is left over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.exp) + "/" + std::to_string(c.total));
        start(1, c.exp, c.total);
        const float fill = meter->barimg->fillAmount();
        EXPECT_FALSE(std::isnan(fill));
        EXPECT_FLOAT_EQ(fill, c.fill);
        const float h = meter->mc_horizontal_light->height() / 2;
        const float bar = meter->barimg->y();
        // The light travels over 47 px and y grows downwards. At 50/100 its middle is 47 - 23.5 =
        // 23.5 px below the bar's y, and at a full bar it is level with it. An empty or nearly
        // empty bar puts it 5 px above the bar's lower end instead.
        const float expected =
            c.atBottom ? bar + meter->barimg->height() - h - 5 : bar + 47 - c.fill * 47 - h;
        EXPECT_FLOAT_EQ(meter->mc_horizontal_light->y(), expected);
        meter->dispose();
    }
    // A value from anywhere else is kept in range too.
    start(1, 0, 100);
    // Goes straight to showBar, past the division of progress by target. NaN fails every ordered
    // comparison, so a plain check against 0 and 1 would let it through; it has to end as an empty
    // bar.
    meter->showBar(std::nanf(""), false);
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0);
    meter->showBar(3, false);
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 1);
}

TEST_F(MultiplierTest, StartShowsBarAndLevelWithoutAnimation) {
    PlayCount levelups;
    start(2, 25, 100);
    // Attached once start() has built the meter. The images and the bar are then read before any
    // time passes, so init must have set them at once; the second that follows would bring out a
    // late level-up or pop.
    levelups.watch(meter->levelupTransition);
    EXPECT_TRUE(meter->visible());
    EXPECT_EQ(meter->level, 2);
    EXPECT_EQ(image(), imageOf(2));
    EXPECT_EQ(meter->tipximg->url(), imageOf(2));
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.25f);
    advance(1);
    EXPECT_EQ(levelups.n, 0);
    EXPECT_TRUE(panel.pops.empty());
}

TEST_F(MultiplierTest, WithoutLobbyDataTheMeterHidesAndItsTickDoesNothing) {
    ASSERT_NE(build(), nullptr);
    // A marker text: any write by the tick would replace it.
    meter->txtTimeDown->setText("before");
    meter->init();
    EXPECT_FALSE(meter->visible());
    EXPECT_EQ(meter->userActiveInfoVO(), nullptr);
    // Long enough for two ticks, which do reach the meter, since it subscribes when it is created.
    advance(2.1);
    EXPECT_EQ(meter->txtTimeDown->text(), "before");
    EXPECT_EQ(meter->c1->selectedIndex(), 0);
    meter->update();
    EXPECT_FALSE(spinObject()->activeSelf());
}

TEST_F(MultiplierTest, UpdateBeforeStartDoesNothing) {
    // The record is complete here, so only the missing init can be what holds update back.
    record(3, 10, 100);
    ASSERT_NE(build(), nullptr);
    meter->update();
    EXPECT_FALSE(spinObject()->activeSelf());
    // Well past the clip's key and its end, so an update that was merely delayed would show.
    advance(1.5);
    EXPECT_EQ(meter->level, 0);
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0);
    EXPECT_TRUE(panel.pops.empty());
}

TEST_F(MultiplierTest, AnUnchangedMultiplierOnlyMovesTheBarAtTheSpinsEvent) {
    PlayCount levelups, adds;
    start(2, 10, 100);
    levelups.watch(meter->levelupTransition);
    adds.watch(meter->addTransition);
    // The pointer leads to the record the meter itself reads, so writing through it stands for
    // server data arriving between spins. The meter takes notice of it at update.
    meter->userActiveInfoVO()->curExp = 60;  // what the game server reported meanwhile
    meter->update();
    EXPECT_TRUE(spinObject()->activeSelf());
    // Still before the key: the bar shows the old 10/100, although the record already says 60/100.
    advance(0.3);
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.1f);
    advance(0.2);  // the clip's key at 0.4 s
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.6f);
    EXPECT_EQ(adds.n, 1);
    advance(0.5);  // the clip ends at 0.8 s
    EXPECT_FALSE(spinObject()->activeSelf());
    EXPECT_EQ(levelups.n, 0);
    EXPECT_EQ(meter->level, 2);
    EXPECT_EQ(image(), imageOf(2));
    EXPECT_TRUE(panel.pops.empty());
}

TEST_F(MultiplierTest, ARaisedMultiplierLevelsUpAndPopsThePanelAtTheHook) {
    PlayCount levelups;
    start(1, 90, 100);
    levelups.watch(meter->levelupTransition);
    UserActiveInfoVO* info = meter->userActiveInfoVO();
    info->activeRate = 2;
    // With the new target the bar should end at 5/200 = 0.025. The old 90/100 = 0.9 is far enough
    // away to tell whether it has moved yet.
    info->curExp = 5;
    info->curTotal = 200;
    meter->update();
    advance(0.5);  // past the clip's key
    EXPECT_EQ(levelups.n, 1);
    // The level changes at the clip's key, ahead of what is drawn. Code that reads it during the
    // level-up gets the new value while the old image is still up.
    EXPECT_EQ(meter->level, 2);
    EXPECT_EQ(meter->c1->selectedIndex(), 0);
    // The images and the bar wait for the level-up's hook.
    EXPECT_EQ(image(), imageOf(1));
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.9f);
    EXPECT_TRUE(panel.pops.empty());
    advance(0.5);
    EXPECT_EQ(image(), imageOf(2));
    EXPECT_EQ(meter->tipximg->url(), imageOf(2));
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.025f);
    // One pop for the whole level-up, asking the panel to close itself after 5.
    EXPECT_EQ(panel.pops, std::vector<float>{5});
    // The next spin at the same multiplier only moves the bar.
    info->curExp = 100;
    // The level was taken over by the first update, so this one finds no raise: no second level-up
    // or pop, just the bar going to 100/200 = 0.5.
    meter->update();
    advance(1);
    EXPECT_EQ(levelups.n, 1);
    EXPECT_EQ(panel.pops.size(), 1u);
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.5f);
    EXPECT_EQ(subscriptions(), 1);
}

// A drop has no level-up to wait for, so level, both images and bar change together at the clip's
// key. The target stays 100, which makes the new fill 20/100 = 0.2.
TEST_F(MultiplierTest, ALoweredMultiplierShowsLoweredAtTheSpinsEvent) {
    PlayCount levelups;
    start(3, 80, 100);
    levelups.watch(meter->levelupTransition);
    UserActiveInfoVO* info = meter->userActiveInfoVO();
    info->activeRate = 1;
    info->curExp = 20;
    meter->update();
    advance(0.3);
    EXPECT_EQ(image(), imageOf(3));
    advance(0.2);
    EXPECT_EQ(meter->level, 1);
    EXPECT_EQ(image(), imageOf(1));
    EXPECT_EQ(meter->tipximg->url(), imageOf(1));
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.2f);
    advance(1);
    EXPECT_EQ(levelups.n, 0);
    EXPECT_TRUE(panel.pops.empty());
}

TEST_F(MultiplierTest, TheCountdownStopsAtZeroAndThenLightsUpEverySecond) {
    start(1, 0, 100);
    PlayCount lights;
    lights.watch(meter->lightTransition);
    // Two and a half seconds make the rounding visible: 1.5 s left reads "00:01" and 0.5 s left
    // reads "00:00". The text therefore reaches zero one tick before the time does, and the meter
    // must not light up until the remaining time itself is 0.
    meter->userActiveInfoVO()->userDayActiveTime = clock->ServerTime() + 2'500;
    advance(1);
    EXPECT_EQ(meter->txtTimeDown->text(), "00:01");
    EXPECT_EQ(meter->c1->selectedIndex(), 0);
    EXPECT_EQ(lights.n, 0);
    advance(1);
    EXPECT_EQ(meter->txtTimeDown->text(), "00:00");  // half a second left
    EXPECT_GT(meter->downLoadTime, 0);
    EXPECT_EQ(meter->c1->selectedIndex(), 0);
    // Once ready, the light is played again by each tick, so the number of plays keeps step with
    // the seconds.
    for (int second = 1; second <= 3; ++second) {
        advance(1);
        EXPECT_EQ(meter->downLoadTime, 0);
        EXPECT_EQ(meter->txtTimeDown->text(), "00:00");
        EXPECT_EQ(meter->c1->selectedIndex(), 1);
        EXPECT_EQ(lights.n, second);
    }
    // A level-up goes back to counting for the moment; the next tick lights up again.
    meter->showLevel(2, true);
    EXPECT_EQ(meter->c1->selectedIndex(), 0);
    EXPECT_FALSE(meter->lightTransition->playing());
    advance(1);
    EXPECT_EQ(meter->c1->selectedIndex(), 1);
    EXPECT_EQ(lights.n, 4);
    // A time from anywhere reads as ready, never as a negative count.
    meter->userActiveInfoVO()->userDayActiveTime = INT64_MIN;
    advance(1);
    EXPECT_EQ(meter->downLoadTime, 0);
    EXPECT_EQ(meter->txtTimeDown->text(), "00:00");
}

TEST_F(MultiplierTest, TheTickHasTheMeterOnceUntilItIsDisposed) {
    start(1, 0, 100);
    EXPECT_EQ(subscriptions(), 1);
    // A level-up, a tick and a second init each get a chance to subscribe again; the list must
    // still hold one entry.
    meter->showLevel(2, true);
    advance(1);
    meter->init();
    EXPECT_EQ(subscriptions(), 1);
    // Made while the meter still exists. It is only compared with the list's entries afterwards,
    // never called.
    const TickFunc handler{meter, &MultiplierComp::timeHandler};
    meter->dispose();
    EXPECT_EQ(std::count(clock->tickHandler_1s.begin(), clock->tickHandler_1s.end(), handler), 0);
    // Lets one more tick run, which would call into the disposed meter if an entry had stayed
    // behind.
    advance(1.1);  // the tick goes on without it
}

TEST_F(MultiplierTest, AClickPopsThePanelAndWithoutItsServiceIsLogged) {
    start(1, 0, 100);
    // The click lands on a child of the meter and still has to open the panel; the second click
    // goes to the meter itself.
    ASSERT_TRUE(uikit::Root::inst()->click(meter->barimg));
    EXPECT_EQ(panel.pops, std::vector<float>{5});
    // Takes the place of the fixture's panel for the rest of this test, so the first pop stays the
    // only one.
    services::ScopedService<SlotFreeCoinsService> none(nullptr);
    ASSERT_TRUE(uikit::Root::inst()->click(meter));
    EXPECT_TRUE(logged(logs, "free-coins panel"));
    EXPECT_EQ(panel.pops.size(), 1u);
}

// An item without the meter's parts, a multiplier without an image: logged, nothing else.
TEST_F(MultiplierTest, MissingPartsAndImagesAreSkipped) {
    std::string error;
    ASSERT_NE(
        uikit::Package::addPackageFromBytes(
            R"(<package id="bare0001" name="Bare"><component id="c0" name="Meter" width="10" height="10"/></package>)",
            "Bare.xml", &error),
        nullptr)
        << error;
    ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<MultiplierComp>("ui://Bare/Meter"));
    // A component without a single child, so each part the meter looks up is missing while init,
    // update, a level-up and a tick run over it.
    auto* bare = dynamic_cast<MultiplierComp*>(uikit::Package::createObject("Bare", "Meter"));
    ASSERT_NE(bare, nullptr);
    uikit::Root::inst()->addChild(bare);
    record(2, 5, 10);
    bare->init();
    bare->update();
    bare->showLevel(3, true);
    advance(1.1);
    EXPECT_TRUE(logged(logs, "no child 'btn'"));
    bare->dispose();

    // No image exists for 9, yet the level is taken over all the same; the missing image is
    // reported in the log by name.
    start(9, 0, 100);
    EXPECT_EQ(meter->level, 9);
    EXPECT_EQ(image(), "");
    EXPECT_TRUE(logged(logs, "icon_wenzi_9X"));
}

// The test machine's meter, built from the content through the bundles, raised by the game
// server's activity update and levelled up by the next paid spin.
class MultiplierMachineTest : public MachineHarness {};

TEST_F(MultiplierMachineTest, TheGameServersRaiseShowsAtTheNextPaidSpin) {
    // This harness does not bring a recording panel, so the test installs its own, before the
    // machine starts and for as long as the test lasts.
    Panel panel;
    services::ScopedService<SlotFreeCoinsService> installed(&panel);
    user->HallInfo = UserHallInfoVO{};
    UserActiveInfoVO info;
    info.activeRate = 1;
    info.curExp = 40;
    info.curTotal = 100;
    // Set before startMachine, so the machine's meter opens at level 1 with 40/100 filled.
    user->HallInfo->userActiveInfoVO = info;
    startMachine();
    auto* meter = child<MultiplierComp>("top.multiplier");
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->spinanimation(), nullptr);
    EXPECT_NE(meter->line_effect->nativeObject(), nullptr);
    EXPECT_TRUE(meter->visible());
    EXPECT_EQ(meter->level, 1);
    EXPECT_EQ(meter->barximg->url(), uikit::Package::getItemURL("Common", "icon_wenzi_1X"));
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.4f);

    MessageVO update;
    update.action = NetConst::Slots_Active_ExpP_Update;
    update.data = ParamVO{};
    // The activity update carries the multiplier as its int and the progress and target as its
    // longs: 10 of 200, which gives the fill of 0.05 checked at the end.
    update.data->intValues = {2};
    update.data->longValues = {10, 200};
    if (TimeUtil* clock = TimeUtil::Instance()) update.sendAt = clock->ServerTime();
    server->push(update);
    // Waits for the player's data to change, not for the meter, so the next check proves that the
    // raise has arrived and is being held back.
    ASSERT_TRUE(pumpUntil([&] { return user->HallInfo->userActiveInfoVO->activeRate == 2; }));
    EXPECT_EQ(meter->level, 1);  // until a spin

    // The spin's reply is had before the clock moves.
    ASSERT_NO_FATAL_FAILURE(spin());
    // One second covers both the clip's key and the level-up's hook, after which image, bar and
    // panel have all followed.
    advance(1);
    EXPECT_EQ(meter->level, 2);
    EXPECT_EQ(meter->barximg->url(), uikit::Package::getItemURL("Common", "icon_wenzi_2X"));
    EXPECT_FLOAT_EQ(meter->barimg->fillAmount(), 0.05f);
    EXPECT_EQ(panel.pops, std::vector<float>{5});
}

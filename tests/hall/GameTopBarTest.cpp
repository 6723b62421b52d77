/*
 * Drives the machine's top bar through its coin count, shop clicks, relief marker, level-up
 * sequence, gift box and disposal, against an engine clock the tests step frame by frame.
 * Recording gift components and the fixture's notice listener write into one shared list, stamped
 * with engine milliseconds, so a test can check both the order and the time of what happened. Gift
 * classes have to be bound before the package is installed and the bar is built, and the shared
 * pointer is cleared again at teardown. Most level-up checks compare that list with an expected
 * timeline.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BarsFixture.h"
#include "assets/GameDownLocalData.h"
#include "hall/player/GameTopBarCompV2.h"
#include "hall/player/LevelUpPanel.h"
#include "hall/player/TopBarLevelComponent.h"
#include "player/NoMoneyUserInfoVO.h"
#include "ui/EffectUtil.h"
#include "ui/TopBarCoin.h"
#include "uikit/Graph.h"
#include "uikit/ObjectFactory.h"

namespace {

// Where the gift-box stand-ins write what the bar asked of them, as "what@ms" of the engine clock.
std::vector<std::string>* timeline = nullptr;

// Does nothing while no test has set the pointer, so a recorder that is called outside a test's
// body writes nowhere. The suffix is in engine milliseconds: a call four seconds in gives
// "star.UpdateData@4000".
void record(const std::string& what) {
    if (timeline) timeline->push_back(what + "@" + std::to_string(NoticeRecorder::nowMs()));
}

// Derives from both the toolkit component and the star interface, so the package can build it as
// an item while the bar calls it through the interface.
class RecordingStar : public uikit::Component, public SlotGiftStar {
public:
    void UpdateData() override { record("star.UpdateData"); }
    void ShopTip() override { record("star.ShopTip"); }
};

class RecordingBox : public uikit::Component, public SlotGiftBox {
public:
    // A null gift is written as -1, so a call without a row shows up in the timeline instead of
    // crashing the test.
    void OpenBox(LocalDB::GiftTempProxy::RowPtr gift) override {
        record("box.OpenBox=" + std::to_string(gift ? gift->GiftId : -1));
    }
};

// A machine's top bar without the relief controller (and so without the sparkle).
constexpr const char* kNoReliefXml = R"(<package id="gtbvar01" name="GameBarVariants">
  <component id="b0" name="Plain" width="60" height="60" extension="button">
    <controller name="button"><page name="up"/><page name="down"/><page name="over"/>
      <page name="selectedOver"/><page name="disabled"/><page name="selectedDisabled"/></controller>
  </component>
  <component id="c0" name="NoRelief" width="760" height="90" exported="true">
    <component id="n1" name="level_vip" src="ui://game_common_ui/Level_bar" x="10" y="23"/>
    <component id="n2" name="coins_clickArea" src="ui://Common/CoinsArea" x="340" y="15"/>
    <component id="n3" name="jade_clickArea" src="ui://Common/JadeArea" x="540" y="15"/>
    <component id="n4" name="btn_buy2" src="b0" x="690" y="15"/>
    <graph id="n7" name="ModeLayout" width="760" height="90" visible="false"/>
    <component id="n8" name="levelPanel" src="ui://game_common_ui/LevelPanel" x="100" y="100" visible="false"/>
    <transition name="shopLevel"><item time="0" target="n8" type="visible" value="true"/></transition>
    <transition name="hideLevel"><item time="0" target="n8" type="visible" value="false"/></transition>
  </component>
</package>)";

}  // namespace

// Shares one list between the notices heard by the fixture and the calls made to the recorders, so
// that a single comparison covers their relative order.
class GameTopBarTest : public BarsFixture {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so this one has to
        // stop by itself before it uses a half-built fixture.
        if (HasFatalFailure()) return;
        timeline = &notices;
        listen({"UPDATE_MAIN_USER_MONEY", "SLOT_UPDATE_GOLD", "UPDATA_RESULT"});
    }
    void TearDown() override {
        // Cleared first, so that a recorder called during the rest of the teardown does not write
        // to the list through this pointer. The two empty bindings then take back the recorder
        // classes, which would otherwise stay bound for later tests.
        timeline = nullptr;
        CommonUIPackage::bindItemClass("BoxStar", {});
        CommonUIPackage::bindItemClass("BoxReward", {});
        BarsFixture::TearDown();
    }

    // The rewards' gift boxes as recorders, and a bar holding the star as a machine's view does.
    GameTopBarCompV2* makeBarWithGiftBoxes(const std::string& package = "game_common_ui",
                                           const std::string& item = "Buycoins2") {
        // The order matters: both classes are bound, then the package is installed, and only then
        // are the bar and the star built from it. The star is handed to the bar separately, while
        // the box is left for the bar to create when it opens a gift.
        CommonUIPackage::bindItemClass<RecordingStar>("BoxStar");
        CommonUIPackage::bindItemClass<RecordingBox>("BoxReward");
        CommonUIPackage::InstallPackage();
        GameTopBarCompV2* bar = make<GameTopBarCompV2>(package, item);
        if (bar) bar->setBoxStar(make<uikit::Component>("Common", "BoxStar"));
        return bar;
    }

    // Whole frames up to the engine time t (seconds), so that every run sees the same frame times.
    static void at(double t) {
        // Takes an absolute engine time, not a duration, so a time already passed runs no frame.
        // The 1e-6 absorbs rounding in the summed frame times; without it a clock standing a hair
        // below t would run one frame too many.
        while (engine::Time::unscaledTime() + 1e-6 < t)
            frame();
    }

    std::string coinText(GameTopBarCompV2* bar) { return textOf(bar, "coins_clickArea.n27"); }
};

TEST_F(GameTopBarTest, BuildsWithThePlayersCoinsAndRegistersItsCoinAsTheFlightTarget) {
    player().points = 1234567;
    auto* bar = make<GameTopBarCompV2>("game_common_ui", "Buycoins2");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(coinText(bar), "1,234,567");
    EXPECT_EQ(textOf(bar, "jade_clickArea.n32"), "20");
    // The number behind the text is checked as well, because a later count starts from it.
    EXPECT_EQ(bar->coins.nowValue, 1234567);
    ASSERT_NE(bar->goldIcon, nullptr);
    EXPECT_EQ(bar->goldIcon->name(), "n18");
    EXPECT_NE(bar->levelPanel, nullptr);
    EXPECT_NE(bar->level_vip, nullptr);
    EXPECT_EQ(bar->levelBar(), static_cast<uikit::Component*>(bar->level_vip));
    EXPECT_NE(bar->ModeLayout, nullptr);
    EXPECT_EQ(services::get<GameTopBarCoin>(), bar);
    EXPECT_EQ(EffectUtil::getTopBarCoin(), bar->goldIcon);

    // A newer bar takes the place; the old one going, mid-count, leaves it there and no tick behind.
    auto* next = make<GameTopBarCompV2>("game_common_ui", "Buycoins2");
    // From here two bars are alive, and the service has to name the newer one.
    ASSERT_NE(next, nullptr);
    // Kept as an untyped address, because it serves as the key for finding the tick after the bar
    // that owned the listener is gone.
    const void* relief = bar->freeCoinsListener.get();
    ASSERT_TRUE(ticks(relief));
    player().points = 9000;
    // Starts a one-second count and runs one frame of it, so the bar is disposed with the count
    // still under way.
    bar->UpdateGold(1);
    frame();
    bar->dispose();
    EXPECT_FALSE(ticks(relief));
    EXPECT_EQ(services::get<GameTopBarCoin>(), next);
    next->dispose();
    EXPECT_EQ(services::get<GameTopBarCoin>(), nullptr);
    // Runs well past the end of the one-second count with both bars disposed, so any step left
    // behind by the count would run here.
    advance(2);
}

TEST_F(GameTopBarTest, ShopClicksOpenTheShopModalOnTheirTab) {
    auto* bar = make<GameTopBarCompV2>("game_common_ui", "Buycoins2");
    ASSERT_NE(bar, nullptr);
    // The coin area and the buy button lead to the same gold tab, and the jade area to its own.
    // The order of the clicks is the order of the expected entries below.
    EXPECT_TRUE(click(bar->coinsClickArea));
    EXPECT_TRUE(click(bar->btnBuyCoins));
    EXPECT_TRUE(click(bar->jadeClickArea));
    using Shop = Features::Shop;
    EXPECT_EQ(features.shops,
              (std::vector<Shop>{
                  {ShopWindows::GOLD, true}, {ShopWindows::GOLD, true}, {ShopWindows::JODGE, true}}));

    // Hides the installed shop for the rest of the test. The click is still handled, but the
    // number of openings stays at three and the reason goes to the log.
    services::ScopedService<ShopWindows> none(nullptr);
    EXPECT_TRUE(click(bar->jadeClickArea));
    EXPECT_EQ(features.shops.size(), 3u);
    EXPECT_TRUE(logged(logs, "no shop window"));
}

TEST_F(GameTopBarTest, ReliefMarkerShowsReadyOnceTheCoolDownIsOver) {
    // The cool-down is in milliseconds from the start time, so it ends two seconds into the test.
    // The checks at 1.05 s and 2.05 s lie on either side of that.
    user->setNMUInfo(NoMoneyUserInfoVO{.cdTime = 2000, .startTime = kStartTime});
    auto* bar = make<GameTopBarCompV2>("game_common_ui", "Buycoins2");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->freeCoins, nullptr);
    EXPECT_EQ(bar->freeCoins->selectedIndex(), 0);
    advance(1.05);
    EXPECT_EQ(bar->freeCoins->selectedIndex(), 0);
    advance(1);
    EXPECT_EQ(bar->freeCoins->selectedIndex(), 1);

    auto* effect = bar->getChild<uikit::Graph>("effect");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->nativeObject(), nullptr);
    EXPECT_TRUE(effect->nativeObject()->name().starts_with("pf_icon_lizi"));
    // Only the width of the sparkle is reduced, so x and y are checked separately.
    EXPECT_FLOAT_EQ(effect->nativeObject()->transform()->localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(effect->nativeObject()->transform()->localScale().y, 1.0f);

    // Without a relief record the payout is ready.
    user->setNMUInfo(std::nullopt);
    // Puts the marker back to its waiting page by hand. It already stood at 1 from the cool-down
    // above, so without this the last check would pass even if the tick did nothing.
    bar->freeCoinsTimeDown(5);
    EXPECT_EQ(bar->freeCoins->selectedIndex(), 0);
    advance(1);
    EXPECT_EQ(bar->freeCoins->selectedIndex(), 1);
}

TEST_F(GameTopBarTest, UpdateGoldCountsUpAndABetShowsAtOnceStoppingTheCount) {
    auto* bar = make<GameTopBarCompV2>("game_common_ui", "Buycoins2");
    ASSERT_NE(bar, nullptr);
    // The player starts with 5000, so the count runs from 5000 to 105000. After half of its second
    // the value must lie strictly between the two, which rules out both a jump to the end and a
    // count that never began.
    player().points = 105000;
    bar->UpdateGold(1);
    advance(0.5);
    const std::int64_t midway = bar->coins.nowValue;
    EXPECT_GT(midway, 5000);
    EXPECT_LT(midway, 105000);

    player().points = 104000;  // a bet placed mid-count
    // A duration of 0 writes the new amount at once and has to end the running count too. The
    // second that follows outlasts the first count, which would otherwise have overwritten the
    // text with 105,000.
    bar->UpdateGold(0);
    EXPECT_EQ(coinText(bar), "104,000");
    advance(1);
    EXPECT_EQ(coinText(bar), "104,000");
    EXPECT_EQ(bar->coins.nowValue, 104000);
}

// A level reached at time 0 and what the sequence does on the engine clock.
struct LevelUpCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    int level;
    // False empties the gift table, while the level's own row still names a gift.
    bool giftRow;
    // Entries in order of arrival, as name=value@milliseconds for notices and as the recorders
    // write them for calls.
    std::vector<std::string> expected;
};

// Takes the whole top bar fixture and adds the case as a parameter, so each case gets its own
// set-up and clock.
class LevelUpSequenceTest : public GameTopBarTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(LevelUpSequenceTest, RunsItsStepsOnTime) {
    const LevelUpCase& c = GetParam();
    if (!c.giftRow) gifts->replaceRows({});
    // Game 31 is unlocked by exactly the level under test, so whether it gets offered depends on
    // the kind of level alone.
    addGame(31, c.level);
    auto* bar = makeBarWithGiftBoxes();
    ASSERT_NE(bar, nullptr);
    player().level = c.level;
    // Called before a frame has run, so engine time and time within the sequence are the same, and
    // the times below can be read as offsets of the steps.
    bar->LevelUpHandler();

    at(0.1);
    EXPECT_TRUE(bar->levelPanel->visible());
    at(0.45);
    // The checks at 0.45 s and 0.55 s enclose the credit at half a second. For level 6 the balance
    // goes from 5000 to 65000, for level 7 to 75000.
    EXPECT_EQ(player().points, 5000);
    at(0.55);
    const std::int64_t credited = 5000 + 10000 * c.level;  // the whole part of 10000 * level + 0.75
    EXPECT_EQ(player().points, credited);
    at(4.4);
    EXPECT_FALSE(bar->levelPanel->visible());
    // A gift level leaves the unlocked game to the gift box's closing.
    at(5.45);
    // Together with the check a tenth of a second later this places the offer at about 5.5 s.
    // Level 7 gets no offer from the sequence, also in the case where its gift row is absent and
    // no box opens.
    EXPECT_TRUE(features.playNow.empty());
    at(5.55);
    EXPECT_EQ(features.playNow, c.level == 6 ? std::vector<int>{31} : std::vector<int>{});
    at(10);
    EXPECT_EQ(notices, c.expected);
    // Read again at the end, because the coin line that lands at 1.6 s must not pay the same coins
    // a second time.
    EXPECT_EQ(player().points, credited);
}

// The three cases agree up to the star's update at 4000 ms and part after it. The credit at 500 ms
// sends off a coin line that takes 1100 ms, which gives the two money notices at 1600. The machine
// then resumes through the box at 4500, after the shop tip at 6000, or directly at 4500.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelUpSequenceTest,
    ::testing::Values(LevelUpCase{"GiftLevel",
                                  7,
                                  true,
                                  {"UPDATE_MAIN_USER_MONEY=1.50@1600", "SLOT_UPDATE_GOLD=1.50@1600",
                                   "star.UpdateData@4000", "box.OpenBox=7@4500"}},
                      LevelUpCase{"PlainLevel",
                                  6,
                                  true,
                                  {"UPDATE_MAIN_USER_MONEY=1.50@1600", "SLOT_UPDATE_GOLD=1.50@1600",
                                   "star.UpdateData@4000", "star.ShopTip@5000", "UPDATA_RESULT=-@6000"}},
                      // The level names gift 7 but the gift table lacks it: the machine goes on at once.
                      LevelUpCase{"GiftLevelWithoutItsGiftRow",
                                  7,
                                  false,
                                  {"UPDATE_MAIN_USER_MONEY=1.50@1600", "SLOT_UPDATE_GOLD=1.50@1600",
                                   "star.UpdateData@4000", "UPDATA_RESULT=-@4500"}}),
    [](const ::testing::TestParamInfo<LevelUpCase>& info) { return std::string(info.param.name); });

TEST_F(GameTopBarTest, WithoutTheReliefControllerTheLevelPartsStillWork) {
    std::string error;
    ASSERT_NE(uikit::Package::addPackageFromBytes(kNoReliefXml, "GameBarVariants.xml", &error), nullptr)
        << error;
    // The class has to be tied to the item before the bar is created, since an object already
    // built would not change its class.
    ASSERT_TRUE(
        uikit::ObjectFactory::setPackageItemExtension<GameTopBarCompV2>("ui://GameBarVariants/NoRelief"));
    auto* bar = makeBarWithGiftBoxes("GameBarVariants", "NoRelief");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->freeCoins, nullptr);
    EXPECT_EQ(bar->freeCoinsListener, nullptr);
    EXPECT_EQ(bar->getChild<uikit::Graph>("effect"), nullptr);
    ASSERT_NE(bar->levelPanel, nullptr);
    ASSERT_NE(bar->level_vip, nullptr);
    EXPECT_NE(bar->ModeLayout, nullptr);
    // A bar without relief parts is a valid layout, so building it must not log an error.
    EXPECT_TRUE(errors.empty()) << errors.front();

    player().level = 6;
    bar->LevelUpHandler();
    at(0.1);
    EXPECT_TRUE(bar->levelPanel->visible());
    at(10);
    EXPECT_EQ(player().points, 65000);
    // The same timeline as for a plain level on the full bar, so the absent relief parts shift no
    // step.
    EXPECT_EQ(notices, (std::vector<std::string>{"UPDATE_MAIN_USER_MONEY=1.50@1600",
                                                 "SLOT_UPDATE_GOLD=1.50@1600", "star.UpdateData@4000",
                                                 "star.ShopTip@5000", "UPDATA_RESULT=-@6000"}));
}

TEST_F(GameTopBarTest, LevelCoinsAreTheWholePartOfASaneAmount) {
    struct Case {
        double coins;
        std::int64_t points;  // after the credit, from 5000
        bool error;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // 2.99 pays 2. A value of -0.5 is refused although its whole part is 0, so the sign counts
    // before the fraction is dropped. Two to the power of 63 is one more than the largest 64-bit
    // integer, so it cannot be converted directly; it and 1e30 fill the balance to the maximum,
    // and the 5000 already there must not make the sum overflow.
    const Case cases[] = {{2.99, 5002, false},
                          {-0.5, 5000, true},
                          {-7, 5000, true},
                          {std::nan(""), 5000, true},
                          {std::numeric_limits<double>::infinity(), 5000, true},
                          {1e30, kMax, false},
                          {std::ldexp(1.0, 63), kMax, false}};
    auto* bar = makeBarWithGiftBoxes();
    ASSERT_NE(bar, nullptr);
    player().level = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        editLevel(6, [&](LocalDB::UserTempData& row) { row.Coins = c.coins; });
        // Balance and log are reset for each case, because one bar and one player serve them all.
        player().points = 5000;
        errors.clear();
        bar->LevelUpHandler();
        // Goes just past the credit at half a second. The next round's call then restarts the
        // sequence, so the later steps of the earlier rounds do not get in the way.
        advance(0.6);
        EXPECT_EQ(player().points, c.points);
        // Compares in both directions: a refused amount has to be logged, and an accepted or
        // capped one must not be.
        EXPECT_EQ(logged(errors, "GameTopBarCompV2: level 6 has the level-up coins"), c.error);
    }
}

TEST_F(GameTopBarTest, ASecondLevelUpRestartsTheSequenceAndKeepsTheFirstCoins) {
    auto* bar = makeBarWithGiftBoxes();
    ASSERT_NE(bar, nullptr);
    player().level = 6;
    bar->LevelUpHandler();
    // Three seconds is after the first credit and its coin notices but before the star's update at
    // 4000, so the restart has steps left to cancel.
    at(3);
    EXPECT_EQ(player().points, 65000);
    player().level = 7;
    bar->LevelUpHandler();
    at(12);
    // The second run is the normal timeline moved by 3000 ms: 1600 becomes 4600, 4000 becomes 7000
    // and 4500 becomes 7500. No star entry at 4000 appears, which shows that the first run was
    // dropped.
    EXPECT_EQ(notices,
              (std::vector<std::string>{"UPDATE_MAIN_USER_MONEY=1.50@1600", "SLOT_UPDATE_GOLD=1.50@1600",
                                        "UPDATE_MAIN_USER_MONEY=1.50@4600", "SLOT_UPDATE_GOLD=1.50@4600",
                                        "star.UpdateData@7000", "box.OpenBox=7@7500"}));
    // Both credits count: 5000 + 60000 + 70000.
    EXPECT_EQ(player().points, 135000);
}

TEST_F(GameTopBarTest, WhileACoinLineFliesTheLevelCoinsStillReachTheText) {
    auto* bar = makeBarWithGiftBoxes();
    ASSERT_NE(bar, nullptr);
    // A result above zero means the line was started. It occupies the single flight slot before
    // the level-up asks for one.
    ASSERT_GT(EffectUtil::addCoinByLine(bar->txtDiamond, nullptr, nullptr), 0);
    const auto flying = EffectUtil::addCoinByLineComp();
    player().level = 6;
    bar->LevelUpHandler();
    at(0.55);
    // The slot still holds the earlier line, so the level-up neither replaced it nor queued behind
    // it, yet the balance has been credited.
    EXPECT_EQ(EffectUtil::addCoinByLineComp(), flying);
    EXPECT_EQ(player().points, 65000);
    at(2.1);
    EXPECT_EQ(coinText(bar), "65,000");
    // Stops before the star's update at 4000, so the list can hold nothing but coin notices. The
    // line started at 0 lands at 1100; a second one from the level-up would have added entries at
    // 1600.
    at(3);
    // Only the earlier line's notices.
    EXPECT_EQ(notices,
              (std::vector<std::string>{"UPDATE_MAIN_USER_MONEY=1.50@1100", "SLOT_UPDATE_GOLD=1.50@1100"}));
}

TEST_F(GameTopBarTest, OpenGiftPlacesOneBoxBelowTheCentreAndReplacesTheLast) {
    auto* bar = makeBarWithGiftBoxes();
    ASSERT_NE(bar, nullptr);
    player().level = 7;
    const int children = bar->numChildren();
    bar->OpenGift();
    uikit::Component* first = bar->giftBox.get();
    ASSERT_NE(first, nullptr);
    // Second in the child list, so the box has a fixed place among the bar's children instead of
    // going on top of them.
    EXPECT_EQ(bar->getChildIndex(first), 1);
    // Centred across, and 250 below the centre by its own height.
    EXPECT_FLOAT_EQ(first->x(), (1366 - first->width()) * 0.5f);
    EXPECT_FLOAT_EQ(first->y(), (768 - first->height()) * 0.5f + 250);
    // Guards the two position checks: with a square box, a position worked out from the wrong side
    // would pass unnoticed.
    EXPECT_NE(first->width(), first->height());

    // The open box may have moved itself out of the bar: it goes all the same.
    uikit::Ref<uikit::Component> firstRef(first);
    uikit::Root::inst()->addChild(first);
    bar->OpenGift();
    // The reference turns empty once the box is disposed. Removing it from the bar's children
    // would not be enough, as it now hangs under the root.
    EXPECT_FALSE(firstRef);
    uikit::Component* second = bar->giftBox.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bar->getChildIndex(second), 1);
    // One more than before the first gift, so the two calls leave a single box behind.
    EXPECT_EQ(bar->numChildren(), children + 1);
    // Both entries carry time 0 because no frame runs in this test: the box opens within the call
    // itself.
    EXPECT_EQ(notices, (std::vector<std::string>{"box.OpenBox=7@0", "box.OpenBox=7@0"}));
}

TEST_F(GameTopBarTest, OpenGiftWithoutTheRewardsBoxLetsTheMachineGoOn) {
    // "BoxReward" builds as the toolkit's component: the rewards feature is not bound.
    auto* bar = make<GameTopBarCompV2>("game_common_ui", "Buycoins2");
    ASSERT_NE(bar, nullptr);
    player().level = 7;
    const int children = bar->numChildren();
    bar->OpenGift();
    // The object that was built but cannot act as a gift box must not stay in the bar.
    EXPECT_EQ(bar->numChildren(), children);
    EXPECT_EQ(bar->giftBox.get(), nullptr);
    // Sent at once in place of the box, since the machine waits for this notice and no box is
    // there whose closing could send it.
    EXPECT_EQ(notices, (std::vector<std::string>{"UPDATA_RESULT=-@0"}));
    EXPECT_TRUE(logged(logs, "'BoxReward'"));
}

TEST_F(GameTopBarTest, UnGameLockOffersTheGameTheLevelUnlocks) {
    auto* bar = make<GameTopBarCompV2>("game_common_ui", "Buycoins2");
    ASSERT_NE(bar, nullptr);
    addGame(31, 6);
    bar->UnGameLock();  // level 5: none
    EXPECT_TRUE(features.playNow.empty());
    player().level = 6;
    bar->UnGameLock();
    EXPECT_EQ(features.playNow, std::vector<int>{31});
    // The saved flag marks the game as already dealt with, so the same call at the same level adds
    // no second offer.
    GameDownLocalData::SaveUnlockFlag(31);
    bar->UnGameLock();
    EXPECT_EQ(features.playNow, std::vector<int>{31});

    // Wiping the saved flags makes game 31 due again. The call therefore gets as far as asking for
    // the window, finds none and logs it.
    engine::PlayerPrefs::DeleteAll();
    services::ScopedService<RewardsWindows> none(nullptr);
    bar->UnGameLock();
    EXPECT_TRUE(logged(logs, "GameTopBarCompV2: no play-now window is installed"));
}

TEST_F(GameTopBarTest, DisposeEndsTheSequenceAndGivesUpTheCoinTarget) {
    auto* bar = makeBarWithGiftBoxes();
    ASSERT_NE(bar, nullptr);
    player().level = 7;
    bar->LevelUpHandler();
    // Just after the credit at 0.5 s: the coin line is in the air, while the star's update and the
    // box are still to come.
    at(0.6);
    bar->dispose();
    // Long past 4000 and 4500, where the star and the box would have left entries if the sequence
    // had survived its bar.
    at(10);
    // The coin line started at 0.5 still lands; nothing of the bar follows.
    EXPECT_EQ(notices,
              (std::vector<std::string>{"UPDATE_MAIN_USER_MONEY=1.50@1600", "SLOT_UPDATE_GOLD=1.50@1600"}));
    EXPECT_EQ(services::get<GameTopBarCoin>(), nullptr);
}

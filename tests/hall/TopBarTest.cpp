/*
 * Tests the compact bar and the lobby bar as a player sees them: the texts they show, their icons,
 * countdown pages, sparkle and the windows their buttons open. A test usually changes the player
 * record, the server-time offer or a service, calls an update method or lets time pass, then reads
 * the displayed text. Count-ups are measured at exact fractions of their duration, while
 * countdowns are checked tick by tick. Extra bars with children left out show which parts are
 * optional and which are reported as errors. The last test follows ticks and the registered coin
 * target through dispose and plain deletion.
 */
#include <string>
#include <vector>

#include "BarsFixture.h"
#include "hall/player/ExpBufPanel.h"
#include "hall/player/MaterialTextField.h"
#include "hall/player/SetUpComp.h"
#include "hall/player/TopBarComp.h"
#include "hall/player/TopBarV2Component.h"
#include "hall/player/UserWindowComp.h"
#include "ui/EffectUtil.h"
#include "ui/TopBarCoin.h"
#include "uikit/Graph.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Window.h"

using Common::UI::TopBar::ExpBufPanel;
using Common::UI::TopBar::MaterialTextField;
using Common::UI::TopBar::TopBarV2Component;

namespace {

// Bars the common package does not have: a lobby bar whose status button has no icon loader (and a
// pay-scale button of another width), a bar with no children at all, and a compact bar without the
// relief controller.
constexpr const char* kVariantsXml = R"(<package id="tbvar001" name="TopBarVariants">
  <component id="b0" name="Plain" width="70" height="60" extension="button">
    <controller name="button"><page name="up"/><page name="down"/><page name="over"/>
      <page name="selectedOver"/><page name="disabled"/><page name="selectedDisabled"/></controller>
  </component>
  <component id="b1" name="Scale" width="190" height="60" extension="button">
    <controller name="button"><page name="up"/><page name="down"/><page name="over"/>
      <page name="selectedOver"/><page name="disabled"/><page name="selectedDisabled"/></controller>
    <text name="txtTime" width="190" height="60"/>
  </component>
  <component id="c0" name="NoVipIcon" width="1000" height="90" exported="true">
    <controller name="freeCoins"><page name="waiting"/><page name="ready"/></controller>
    <controller name="payScale"><page name="none"/><page name="running"/></controller>
    <component name="level_vip" src="ui://Common/LevelBarV2"/>
    <component name="vipBtn" src="b0"/>
    <component name="moneyField" src="ui://Common/MaterialTextField" x="100"/>
    <component name="btnBuy" src="b0" x="400"/>
    <component name="jadeField" src="ui://Common/MaterialTextField" x="500"/>
    <component name="btnScale" src="b1" x="800"/>
    <graph name="effect"/>
    <component name="btnSet" src="b0" x="900"/>
  </component>
  <component id="c1" name="Bare" width="600" height="90" exported="true"/>
  <component id="c4" name="BareField" width="300" height="60" exported="true"/>
  <component id="c3" name="BareCompact" width="600" height="90" exported="true"/>
  <component id="c2" name="CompactNoRelief" width="560" height="80" exported="true">
    <component name="coins_clickArea" src="ui://Common/CoinsArea"/>
    <component name="jade_clickArea" src="ui://Common/JadeArea" x="320"/>
    <component name="btn_buy2" src="b0" x="480"/>
    <graph name="effect"/>
  </component>
</package>)";

}  // namespace

// The static text readers return what is on screen, not the value held behind it, so they can tell
// a running count from a finished one.
class TopBarTest : public BarsFixture {
protected:
    TopBarComp* compact() { return make<TopBarComp>("Common", "Buycoins"); }
    TopBarV2Component* lobbyBar() { return make<TopBarV2Component>("Common", "TopBarV2"); }

    // Must run before a variant is created, because the factory chooses the C++ class by item
    // address at creation. The ASSERT macros return only from this helper; the calling test
    // continues and then fails on its own null check.
    void addVariants() {
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kVariantsXml, "TopBarVariants.xml", &error), nullptr)
            << error;
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<TopBarV2Component>(
            "ui://TopBarVariants/NoVipIcon"));
        ASSERT_TRUE(
            uikit::ObjectFactory::setPackageItemExtension<TopBarV2Component>("ui://TopBarVariants/Bare"));
        ASSERT_TRUE(
            uikit::ObjectFactory::setPackageItemExtension<TopBarComp>("ui://TopBarVariants/CompactNoRelief"));
        ASSERT_TRUE(
            uikit::ObjectFactory::setPackageItemExtension<TopBarComp>("ui://TopBarVariants/BareCompact"));
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<MaterialTextField>(
            "ui://TopBarVariants/BareField"));
    }

    // A relief cool-down with `left` ms to go.
    void reliefIn(std::int64_t left) {
        NoMoneyUserInfoVO relief;
        relief.cdTime = 60'000;
        relief.startTime = clock->ServerTime() - relief.cdTime + left;
        user->setNMUInfo(relief);
    }

    static std::string coinsOf(TopBarComp* bar) { return textOf(bar, "coins_clickArea.n27"); }
    static std::string gemsOf(TopBarComp* bar) { return textOf(bar, "jade_clickArea.n32"); }
    static std::string moneyOf(TopBarV2Component* bar) { return textOf(bar, "moneyField.txtField"); }
    static std::string jadeOf(TopBarV2Component* bar) { return textOf(bar, "jadeField.txtField"); }
    // Advances the engine by exactly one step. The lengths used, 0.25 and 0.5, have exact binary
    // forms, so the expected tween values carry no rounding from the time itself.
    static void step(float seconds) { engine::Engine::step(seconds); }
};

// ---- the compact bar's coin count-up ----

TEST_F(TopBarTest, CoinsCountUpExactlyOnTheDefaultCurveToA64BitTarget) {
    TopBarComp* bar = compact();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(coinsOf(bar), "5,000");
    EXPECT_EQ(gemsOf(bar), "20");

    // As a double this would become 9,007,199,254,740,992, so the last digit reveals any count
    // that ends by way of floating point.
    player().points = 9'007'199'254'740'993;  // not a double: 2^53 + 1
    player().jabe = 35;
    // Gems are written at once, while the coins keep their old text until the first engine step
    // moves the count.
    bar->UpdateGold(1);
    EXPECT_EQ(gemsOf(bar), "35");
    EXPECT_EQ(coinsOf(bar), "5,000");
    // Out-quad: 5000 + (target - 5000) * (1 - (1 - t)^2), rounded.
    step(0.25f);
    // At t = 0.25 the fraction is 1 - 0.75^2 = 0.4375, and at t = 0.5 it is 0.75. Both results end
    // in a fraction above one half, so truncating instead of rounding would show one coin less.
    EXPECT_EQ(coinsOf(bar), "3,940,649,673,951,997");
    step(0.25f);
    EXPECT_EQ(coinsOf(bar), "6,755,399,441,056,995");
    step(0.5f);
    EXPECT_EQ(coinsOf(bar), "9,007,199,254,740,993");
    EXPECT_EQ(bar->coins.nowValue, 9'007'199'254'740'993);
    // The finished count must let go of its tween, as tests use this field to tell whether a count
    // is running.
    EXPECT_FALSE(bar->coins.tween);
}

TEST_F(TopBarTest, ASecondUpdateGoesOnFromTheValueShownThen) {
    TopBarComp* bar = compact();
    ASSERT_NE(bar, nullptr);
    // Halfway through, the curve is at 0.75, so the text is 5,000 + 100,000 * 0.75 = 80,000.
    player().points = 105'000;
    bar->UpdateGold(1);
    step(0.5f);
    ASSERT_EQ(coinsOf(bar), "80,000");

    // From 80,000, not from 105,000 (which would show 30,000 here).
    player().points = 5'000;
    bar->UpdateGold(1);
    step(0.5f);
    // The new count starts at 80,000 and runs its own full second: 80,000 - 75,000 * 0.75 =
    // 23,750.
    EXPECT_EQ(coinsOf(bar), "23,750");
    advance(1);
    EXPECT_EQ(coinsOf(bar), "5,000");
}

TEST_F(TopBarTest, CoinUpdatesThatNeedNoCount) {
    struct Case {
        const char* name;
        std::int64_t points;
        float duration;
        const char* shown;  // before any frame
    };
    for (const Case& c :
         {Case{"the value held and shown", 5'000, 1, "(kept)"}, Case{"zero coins, at once", 0, 0, "0"},
          Case{"a negative duration, at once", 7'000, -1, "7,000"}}) {
        SCOPED_TRACE(c.name);
        TopBarComp* bar = compact();
        ASSERT_NE(bar, nullptr);
        // A marker no update would produce. It survives only if the text is not written at all,
        // which a check for "5,000" could not show.
        bar->txtMyMoney->setText("(kept)");
        player().points = c.points;
        bar->UpdateGold(c.duration);
        EXPECT_EQ(coinsOf(bar), c.shown);
        EXPECT_FALSE(bar->coins.tween);
        // A second passes to catch a count that was started unnoticed and would overwrite the text
        // later.
        advance(1);
        EXPECT_EQ(coinsOf(bar), c.shown);
        bar->dispose();
        // Puts the record back so that each case's new bar starts from the same 5,000 coins.
        player().points = 5'000;
    }
}

// ---- the lobby bar's fields ----

TEST_F(TopBarTest, LobbyBarShowsThePlayerAndCountsItsFieldsFromTheValueShown) {
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(moneyOf(bar), "5,000");
    EXPECT_EQ(jadeOf(bar), "20");
    ASSERT_NE(bar->moneyField, nullptr);
    ASSERT_NE(bar->jadeField, nullptr);
    EXPECT_EQ(bar->moneyField->load_icon->url(), MaterialTextField::MONEY_ICON);
    EXPECT_EQ(bar->jadeField->load_icon->url(), MaterialTextField::JADE_ICON);
    EXPECT_EQ(bar->jadeField->type, MaterialTextField::JADE);

    player().points = 6'000;
    player().jabe = 0;
    bar->UpdateGold(0.5f);
    // A duration of zero writes the gems immediately, while the half-second coin count has not yet
    // moved.
    bar->UpdateJade(0);
    EXPECT_EQ(jadeOf(bar), "0");
    EXPECT_EQ(moneyOf(bar), "5,000");
    step(0.25f);
    // 0.25 s of 0.5 s is halfway, where the curve is at 0.75: 5,000 + 1,000 * 0.75 = 5,750. The
    // next count then starts from there, giving 5,750 - 4,000 * 0.75 = 2,750.
    ASSERT_EQ(moneyOf(bar), "5,750");
    player().points = 1'750;
    bar->UpdateGold(0.5f);
    step(0.25f);
    EXPECT_EQ(moneyOf(bar), "2,750");
    advance(0.5);
    EXPECT_EQ(moneyOf(bar), "1,750");

    // Nothing to count: the text is not written again.
    bar->moneyField->txtField->setText("(kept)");
    bar->UpdateGold(0.5f);
    advance(1);
    EXPECT_EQ(moneyOf(bar), "(kept)");
}

TEST_F(TopBarTest, StatusIconFollowsTheStatusLevel) {
    player().vip = 0;
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->load_vip_level, nullptr);
    EXPECT_EQ(bar->load_vip_level->url(), "ui://Common/vip_small_icon_0");
    // The address alone would match even for a missing image; this confirms that the package
    // really has the icon for the level.
    EXPECT_FALSE(bar->load_vip_level->loadFailed());
    player().vip = 3;
    bar->UpdateLevelLoader();
    EXPECT_EQ(bar->load_vip_level->url(), "ui://Common/vip_small_icon_3");
    EXPECT_FALSE(bar->load_vip_level->loadFailed());
}

// The icon loader is optional: its pointer stays null, both update calls must cope with that, and
// no error is logged, unlike for the children checked in the next test.
TEST_F(TopBarTest, ABarWithoutTheStatusIconLoaderWorksAndLogsNothing) {
    addVariants();
    auto* bar = make<TopBarV2Component>("TopBarVariants", "NoVipIcon");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->load_vip_level, nullptr);
    bar->UpdateLevelLoader();
    bar->UpdateData();
    EXPECT_EQ(moneyOf(bar), "5,000");
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The sparkle's length follows the pay-scale button: 190 / 380.
    auto* effect = bar->getChild<uikit::Graph>("effect");
    ASSERT_NE(effect->nativeObject(), nullptr);
    EXPECT_FLOAT_EQ(effect->nativeObject()->transform()->localScale().x, 0.5f);
}

TEST_F(TopBarTest, BarsMissingTheirChildrenSayWhichAndKeepWorking) {
    addVariants();
    auto* lobby = make<TopBarV2Component>("TopBarVariants", "Bare");
    ASSERT_NE(lobby, nullptr);
    // Nested children are reported by their dotted path, so the message shows the level at which
    // the lookup failed.
    for (const char* child : {"btnSet", "moneyField", "payScale", "btnScale.txtTime", "effect"})
        EXPECT_TRUE(
            logged(errors, std::string("TopBarV2Component: the item lacks its child \"") + child + "\""))
            << child;
    // A running offer and a status level give the countdown and the icon code real work to do on a
    // bar that has neither part. The later advance lets the ticks and any started count run
    // against the missing children too.
    features.payScaleEnd = kStartTime + 10'000;
    player().vip = 2;
    lobby->UpdateGold(1);
    lobby->UpdateJade(0);
    lobby->UpdateData();
    lobby->show2xExpTip();
    EXPECT_EQ(lobby->goldIcon(), nullptr);
    advance(2);
    lobby->dispose();

    auto* compactBar = make<TopBarComp>("TopBarVariants", "BareCompact");
    ASSERT_NE(compactBar, nullptr);
    EXPECT_TRUE(logged(errors, "TopBarComp: the item lacks its child \"coins_clickArea.n27\""));
    // The changed amount makes UpdateGold start from a real difference, with no text field to show
    // it.
    player().points = 1;
    compactBar->UpdateGold(1);
    advance(2);
    compactBar->dispose();

    auto* field = make<MaterialTextField>("TopBarVariants", "BareField");
    ASSERT_NE(field, nullptr);
    for (const char* child : {"load_icon", "txtField"})
        EXPECT_TRUE(
            logged(errors, std::string("MaterialTextField '': the item lacks its child \"") + child + "\""))
            << child;
    field->SetType(MaterialTextField::JADE);
    // Both calls come after the errors were logged: a field without its icon and text must still
    // accept a type and a count.
    field->UpdateValues(1234, 0.5f);
    advance(1);
    field->dispose();
}

TEST_F(TopBarTest, WithoutAPlayerRecordTheBarsShowNothingAndDoNotFail) {
    // The record has to go before the bars are made, so that construction as well as the later
    // updates run without it. Both coin texts then read "0" and no icon address is set.
    user->UserInfo.reset();
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    bar->UpdateGold(0.5f);
    bar->UpdateJade(0);
    bar->UpdateLevelLoader();
    advance(1);
    EXPECT_EQ(moneyOf(bar), "0");
    EXPECT_EQ(bar->load_vip_level->url(), "");
    TopBarComp* small = compact();
    ASSERT_NE(small, nullptr);
    small->UpdateGold(1);
    advance(1);
    EXPECT_EQ(coinsOf(small), "0");
}

// ---- countdowns ----

TEST_F(TopBarTest, PayScaleCountdownShowsTheTimeLeftUntilTheOfferEnds) {
    // Left-over milliseconds are cut off: 61,500 ms shows 01:01, and one second later 60,500 ms
    // shows 01:00. After 60 more seconds 500 ms remain, so the text is 00:00 while the offer still
    // counts as running.
    features.payScaleEnd = kStartTime + 61'500;
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->payScale->selectedIndex(), 1);
    EXPECT_EQ(textOf(bar, "btnScale.txtTime"), "01:01");
    advance(1);
    EXPECT_EQ(textOf(bar, "btnScale.txtTime"), "01:00");
    advance(60);
    EXPECT_EQ(textOf(bar, "btnScale.txtTime"), "00:00");
    EXPECT_EQ(bar->payScale->selectedIndex(), 1);
    // Ended at the next tick: the button goes, its text stays.
    advance(1);
    EXPECT_EQ(bar->payScale->selectedIndex(), 0);
    EXPECT_EQ(textOf(bar, "btnScale.txtTime"), "00:00");
    EXPECT_FALSE(bar->btnScale->internalVisible());

    // An offer that starts while the lobby is open shows at the next tick.
    features.payScaleEnd = clock->ServerTime() + 3 * 86'400'000LL;
    EXPECT_EQ(bar->payScale->selectedIndex(), 0);
    advance(1);
    EXPECT_EQ(bar->payScale->selectedIndex(), 1);
    EXPECT_EQ(textOf(bar, "btnScale.txtTime"), "2 DAYS LEFT");
}

TEST_F(TopBarTest, PayScaleRunsOnlyWhileTheServerTimeIsBeforeTheEnd) {
    // An end equal to the current server time is already over, while one millisecond more counts
    // as running even though its text is 00:00. The comparison is therefore strict.
    features.payScaleEnd = kStartTime;
    TopBarV2Component* ended = lobbyBar();
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->payScale->selectedIndex(), 0);
    EXPECT_EQ(textOf(ended, "btnScale.txtTime"), "") << "the package's text stays";

    features.payScaleEnd = kStartTime + 1;
    TopBarV2Component* running = lobbyBar();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->payScale->selectedIndex(), 1);
    EXPECT_EQ(textOf(running, "btnScale.txtTime"), "00:00");
}

TEST_F(TopBarTest, PayScaleWithoutTheRewardsWarnsOnce) {
    // The service is withdrawn before the bar is built, so creation and three seconds of ticks all
    // run without it. However often the countdown looks for it, the log must hold a single
    // warning.
    services::set<RewardsWindows>(nullptr);
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    advance(3);
    services::set<RewardsWindows>(&features);
    EXPECT_EQ(bar->payScale->selectedIndex(), 0);
    int warnings = 0;
    for (const auto& line : logs)
        if (line.find("no rewards windows") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(TopBarTest, ReliefMarkerShowsOnceTheCoolDownIsOver) {
    for (const char* item : {"TopBarV2", "Buycoins"}) {
        SCOPED_TRACE(item);
        reliefIn(1'000);
        // Both bars are handled through their common base, since only the controller and dispose
        // are needed.
        auto* bar = make<AppUICompBaseV2>("Common", item);
        ASSERT_NE(bar, nullptr);
        uikit::Controller* freeCoins = bar->getController("freeCoins");
        EXPECT_EQ(freeCoins->selectedIndex(), 0);
        // After 1 s exactly nothing is left, and zero already counts as over. The new cool-down
        // then turns the page back at the next tick, so the marker works in both directions and
        // the countdown keeps running after it has ended once.
        advance(1);
        EXPECT_EQ(freeCoins->selectedIndex(), 1);
        reliefIn(30'000);
        advance(1);
        EXPECT_EQ(freeCoins->selectedIndex(), 0);
        bar->dispose();
    }
}

TEST_F(TopBarTest, BarsPlaceTheSparkleScaledInTheirEffectHolder) {
    struct Case {
        const char* package;
        const char* item;
        float scaleX;  // 0: no sparkle
    };
    addVariants();
    // The lobby scale is the width of the pay-scale button over 380, here 140 / 380, or about
    // 0.37. The last row expects no sparkle at all, although its bar does have an "effect" holder.
    for (const Case& c : {Case{"Common", "Buycoins", 0.8f}, Case{"Common", "TopBarV2", 140.0f / 380},
                          Case{"TopBarVariants", "CompactNoRelief", 0}}) {
        SCOPED_TRACE(c.item);
        auto* bar = make<AppUICompBaseV2>(c.package, c.item);
        ASSERT_NE(bar, nullptr);
        engine::GameObject* go = bar->getChild<uikit::Graph>("effect")->nativeObject();
        if (c.scaleX == 0) {
            EXPECT_EQ(go, nullptr);
            continue;
        }
        ASSERT_NE(go, nullptr);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that accepts any suffix on the instance's name.
        EXPECT_EQ(go->name().rfind("pf_icon_lizi", 0), 0u) << go->name();
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.scaleX);
        EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1);
        EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1);
        // The sparkle goes with its bar.
        engine::Ref<engine::GameObject> sparkle(go);
        bar->dispose();
        frame();
        EXPECT_FALSE(sparkle.get());
    }
    // Without the relief controller the compact bar has no relief countdown.
    auto* noRelief =
        dynamic_cast<TopBarComp*>(uikit::Package::createObject("TopBarVariants", "CompactNoRelief"));
    ASSERT_NE(noRelief, nullptr);
    EXPECT_EQ(noRelief->freeCoinsListener, nullptr);
    noRelief->dispose();
}

// ---- the double-exp tip ----

TEST_F(TopBarTest, DoubleExpTipShowsUnderTheBarOnlyWithTheBuffAndGoesWhenPlayed) {
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    const int children = bar->numChildren();
    // Without the buff the call must add nothing, so the child count serves as the baseline for
    // both this check and the later one.
    bar->show2xExpTip();
    EXPECT_EQ(bar->numChildren(), children);

    UserBufVO buff;
    buff.bufType = UserBufProxy::DOUBLIE_EXP;
    // The buff starts at the current server time and lasts 3,600,000 ms, one hour, so it is active
    // during the whole test.
    buff.startTime = kStartTime;
    buff.stopTime = kStartTime + 3'600'000;
    buffs->UpdateOrAddBuf(buff);
    bar->show2xExpTip();
    ASSERT_EQ(bar->numChildren(), children + 1);
    // The tip is the first child, and children are drawn in order, so the rest of the bar covers
    // it.
    auto* tip = dynamic_cast<ExpBufPanel*>(bar->getChildAt(0));
    ASSERT_NE(tip, nullptr);
    EXPECT_FLOAT_EQ(tip->x(), 1366 - 293);
    ASSERT_NE(tip->getTransition("showtip"), nullptr);
    EXPECT_TRUE(tip->getTransition("showtip")->playing());
    // The tip removes itself when its transition ends, leaving the raw pointer dangling. This
    // reference can still be asked afterwards; the duration is read before time moves, with 0.1 s
    // added to get past the end.
    uikit::Ref<ExpBufPanel> ref(tip);
    advance(tip->getTransition("showtip")->totalDuration() + 0.1);
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(bar->numChildren(), children);
}

// ---- buttons ----

TEST_F(TopBarTest, ShopButtonsOpenTheShopModalOnTheirTab) {
    struct Case {
        const char* item;
        const char* button;
        int shop;
    };
    features.payScaleEnd = kStartTime + 60'000;  // btnScale shows only while an offer runs
    for (const Case& c :
         {Case{"Buycoins", "btn_buy2", ShopWindows::GOLD},
          Case{"Buycoins", "coins_clickArea", ShopWindows::GOLD},
          Case{"Buycoins", "jade_clickArea", ShopWindows::JODGE},
          Case{"TopBarV2", "btnBuy", ShopWindows::GOLD}, Case{"TopBarV2", "btnScale", ShopWindows::GOLD}}) {
        SCOPED_TRACE(std::string(c.item) + "." + c.button);
        // Cleared for each case so that the comparison with the whole list also catches a button
        // that opens the shop twice.
        features.shops.clear();
        auto* bar = make<AppUICompBaseV2>("Common", c.item);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(click(bar->getChild(c.button)));
        EXPECT_EQ(features.shops, (std::vector<Features::Shop>{{c.shop, true}}));
        bar->dispose();
    }
}

TEST_F(TopBarTest, StatusButtonOpensThePlayerWindowOnTheStatusPageThenTheAd) {
    // The ad asked for while the player window is already up.
    struct AdRecorder : NativeBridge {
        void startWeb(const std::string&) override {}
        void timeShowAd(int ms) override {
            auto* win = dynamic_cast<UserWindowComp*>(uikit::Root::inst()->getTopWindow());
            asked.push_back(std::to_string(ms) + (win && win->isShowing() ? " over the player window" : ""));
        }
        std::vector<std::string> asked;
    } ads;
    // Declared after ads, so it is undone before the recorder it points to is destroyed, also when
    // an ASSERT leaves the test early.
    services::ScopedService<NativeBridge> adsIn(&ads);
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(click(bar->vipBtn));
    auto* win = dynamic_cast<UserWindowComp*>(uikit::Root::inst()->getTopWindow());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->page, 1);
    EXPECT_TRUE(win->isShowing());
    EXPECT_TRUE(win->modal());
    EXPECT_EQ(ads.asked, std::vector<std::string>{"3000 over the player window"});
}

TEST_F(TopBarTest, SettingsPopupIsMadeOnceAndShownAtTheButtonEachClick) {
    TopBarV2Component* bar = lobbyBar();
    ASSERT_NE(bar, nullptr);
    // The popup is not built with the bar; the first click creates it and later clicks use the
    // same object.
    EXPECT_FALSE(bar->setUp.get());
    uikit::Root* root = uikit::Root::inst();

    ASSERT_TRUE(click(bar->btnSet));
    SetUpComp* popup = bar->setUp.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(root->isPopupShowing(popup));
    EXPECT_TRUE(popup->visible());
    EXPECT_EQ(popup->packageItem()->name, "setup_panel_hall");
    // Asks the root for the place it would choose next to the button, so the test holds no
    // coordinates that depend on the layout.
    const uikit::Vec2 at = root->getPopupPosition(popup, bar->btnSet, uikit::PopupDirection::Auto);
    EXPECT_FLOAT_EQ(popup->x(), at.x);
    EXPECT_FLOAT_EQ(popup->y(), at.y);

    // Closes the popup in both senses, off the root and invisible. The second click must undo
    // both, and the unchanged pointer shows that no second popup was made.
    root->hidePopup(popup);
    popup->setVisible(false);
    ASSERT_FALSE(root->isPopupShowing(popup));
    ASSERT_TRUE(click(bar->btnSet));
    EXPECT_EQ(bar->setUp.get(), popup);
    EXPECT_TRUE(root->isPopupShowing(popup));
    EXPECT_TRUE(popup->visible());

    // The bar takes its popup with it.
    uikit::Ref<SetUpComp> kept(popup);
    bar->dispose();
    EXPECT_FALSE(kept.get());
    EXPECT_FALSE(root->hasAnyPopup());
}

// ---- lifetime ----

TEST_F(TopBarTest, TheLobbyBarIsTheCoinTargetWhileItLivesAndLeavesNoTicksBehind) {
    TopBarV2Component* first = lobbyBar();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(services::get<LobbyTopBarCoin>(), first);
    EXPECT_EQ(EffectUtil::getTopBarCoin(), first->moneyField->load_icon);
    // Kept as a plain address because the listener dies with its bar; it is later used only to ask
    // whether ticks are still registered under it.
    const void* firstRelief = first->freeCoinsListener.get();
    EXPECT_TRUE(ticks(first));
    EXPECT_TRUE(ticks(firstRelief));

    // A newer bar takes over; the older one going, mid-count, leaves it in place.
    TopBarV2Component* second = lobbyBar();
    ASSERT_NE(second, nullptr);
    player().points = 9'000;
    first->UpdateGold(1);
    step(0.25f);
    first->dispose();
    EXPECT_FALSE(ticks(first));
    EXPECT_FALSE(ticks(firstRelief));
    EXPECT_EQ(services::get<LobbyTopBarCoin>(), second);
    second->dispose();
    EXPECT_EQ(services::get<LobbyTopBarCoin>(), nullptr);
    EXPECT_EQ(EffectUtil::getTopBarCoin(), nullptr);
    // Runs past the end of the interrupted one-second count, so a tween or tick still bound to the
    // disposed bar would fire here.
    advance(2);

    // Destroyed without dispose: no tick and no coin target are left on it.
    TopBarV2Component* undisposed = lobbyBar();
    ASSERT_NE(undisposed, nullptr);
    ASSERT_TRUE(ticks(undisposed));
    delete undisposed;
    EXPECT_FALSE(ticks(undisposed));
    EXPECT_EQ(services::get<LobbyTopBarCoin>(), nullptr);
    advance(2);

    // A compact bar disposed mid-count.
    TopBarComp* small = compact();
    ASSERT_NE(small, nullptr);
    // The address is saved before dispose, after which the listener can no longer be reached
    // through the bar.
    const void* smallRelief = small->freeCoinsListener.get();
    ASSERT_TRUE(ticks(smallRelief));
    player().points = 50'000;
    small->UpdateGold(1);
    // Stops a quarter of the way into the count, so the tween is certainly alive when the bar is
    // disposed; the last advance then covers the time it had left.
    step(0.25f);
    small->dispose();
    EXPECT_FALSE(ticks(smallRelief));
    advance(2);
}

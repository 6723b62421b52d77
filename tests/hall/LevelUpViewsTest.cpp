/*
 * Checks the texts of the level-up views and the payout of the collect button against a level
 * table, a status table and a player record that the fixture prepares. A view takes its texts from
 * those records as it is made or shown, so the tests edit the records first and read the text
 * fields afterwards. Collecting runs in stages on the engine clock: the coins are added at the
 * click, a money notice follows when the burst lands, and the game offer comes when the burst
 * ends.
 */
#include "BarsFixture.h"
#include "config/GameConfigTempProxy.h"
#include "config/StatusConfigTempProxy.h"
#include "hall/player/LevelTipComps.h"
#include "hall/player/LevelUpComp.h"
#include "hall/player/LevelUpPanel.h"
#include "hall/player/LevelUpWindow.h"
#include "ui/SceneWindowMgr.h"
#include "ui/TopBarCoin.h"
#include "uikit/Graph.h"

class LevelUpViewsTest : public BarsFixture {
protected:
    struct Coin : LobbyTopBarCoin {
        uikit::Object* coinIcon() override { return icon.get(); }
        uikit::Ref<uikit::Object> icon;
    };

    void SetUp() override {
        BarsFixture::SetUp();
        if (HasFatalFailure()) return;
        // Hourly bonus = level x 1600 x 1.5 at status 1.
        LocalDB::UserTempProxy::RowList rows;
        // The rows are shared, so each is copied before its factor is changed, and the table keeps
        // its old rows until replaceRows. With the factor equal to the level, level 4 gives 4 x
        // 1600 x 1.5 = 9,600.
        for (const auto& row : levels->GetData()) {
            auto copy = std::make_shared<LocalDB::UserTempData>(*row);
            copy->RechargeParameter = copy->UserLevelId;
            rows.push_back(copy);
        }
        levels->replaceRows(rows);
        // Status 1 is the sole row, and its rate of 0.5 is the extra half in the 1.5 above. A
        // player of another status finds no row, which CoinTextsOfZeroAndHalves relies on for an
        // empty bonus.
        auto* status = MVC::AppReg::Instance()->RegisterProxy<LocalDB::StatusConfigTempProxy>();
        auto vip = std::make_shared<LocalDB::StatusConfigTempData>();
        vip->Level = 1;
        vip->ActiveRewardRate = 0.5f;
        status->replaceRows({vip});
        player().vip = 1;
    }
};

TEST_F(LevelUpViewsTest, ViewsShowWhatTheLevelBrings) {
    struct Case {
        std::int64_t level;
        const char* panelGems;   // the machine's level-up panel
        const char* windowGems;  // the lobby's level-up window
        const char* bonus;       // hourly bonus, "###,###"
        const char* windowCoins;
        const char* tipLevel;
        const char* tipCoins;  // the next level's
    };
    // Levels 4 and 10 bring gems; 5 and 9 bring none, which the panel writes as "0" and the window
    // as an empty text. The tip looks one level ahead, so at level 4 it shows 5 and 50,001, except
    // for its free coins, which stay those of the current level.
    const Case cases[] = {
        {4, "4", "4", "9,600", "40,001", "5", "50,001"},
        {5, "0", "", "12,000", "50,001", "6", "60,001"},
        {9, "0", "", "21,600", "90,001", "10", "100,001"},
        // The highest level: the tip shows the last row.
        {10, "10", "10", "24,000", "100,001", "10", "100,001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        player().level = c.level;
        auto* panel = make<LevelUpPanel>("game_common_ui", "LevelPanel");
        auto* comp = make<LevelUpComp>("Common", "levelup_tip");
        auto* tip = make<LevelTipComps>("Common", "level_tip");
        ASSERT_TRUE(panel && comp && tip);
        const std::string lv = std::to_string(c.level), vip = std::to_string(10 * c.level);

        EXPECT_EQ(textOf(panel, "txtCoins"), c.bonus);
        EXPECT_EQ(textOf(panel, "txtStatus"), vip);
        EXPECT_EQ(textOf(panel, "txtJades"), c.panelGems);
        EXPECT_FALSE(panel->btnShard->visible());

        EXPECT_EQ(textOf(comp, "level"), lv);
        EXPECT_EQ(textOf(comp, "coins_levelup"), c.windowCoins);
        EXPECT_EQ(textOf(comp, "num_maxbet"), lv);
        EXPECT_EQ(textOf(comp, "num_freecoins"), c.bonus);
        EXPECT_EQ(textOf(comp, "num_vippoint"), vip);
        EXPECT_EQ(textOf(comp, "jades_levelup"), c.windowGems);
        EXPECT_FALSE(comp->btn_share->visible());

        EXPECT_EQ(textOf(tip, "text_nextlevel"), c.tipLevel);
        EXPECT_EQ(textOf(tip, "text_levelupbonus"), c.tipCoins);
        EXPECT_EQ(textOf(tip, "text_maxbet"), c.tipLevel);
        EXPECT_EQ(textOf(tip, "text_freecoins"), c.bonus);
        // Status points are ten times the level, so appending a zero to the tip's level gives
        // them: "5" becomes "50".
        EXPECT_EQ(textOf(tip, "text_vipbonus"), std::string(c.tipLevel) + "0");
        for (uikit::Object* o : {static_cast<uikit::Object*>(panel), static_cast<uikit::Object*>(comp),
                                 static_cast<uikit::Object*>(tip)})
            o->dispose();
    }
}

TEST_F(LevelUpViewsTest, CoinTextsOfZeroAndHalves) {
    // The two formats differ at exactly zero, where the tip writes "0" and the window nothing. A
    // value that rounds down to zero, such as 0.4, is empty in both.
    struct Case {
        double coins;
        const char* window;  // "###,###"
        const char* tip;     // grouped number text
    };
    // Halves go away from zero.
    const Case cases[] = {
        {0, "", "0"}, {2.5, "3", "3"}, {0.4, "", ""}, {1234567.5, "1,234,568", "1,234,568"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // The player is at level 5: the window reads that row and the tip the one after it, so
        // both get the same coins.
        for (int level : {5, 6})
            editLevel(level, [&](LocalDB::UserTempData& row) { row.Coins = c.coins; });
        auto* comp = make<LevelUpComp>("Common", "levelup_tip");
        auto* tip = make<LevelTipComps>("Common", "level_tip");
        ASSERT_TRUE(comp && tip);
        EXPECT_EQ(textOf(comp, "coins_levelup"), c.window);
        EXPECT_EQ(textOf(tip, "text_levelupbonus"), c.tip);
        comp->dispose();
        tip->dispose();
    }

    // Without an hourly bonus the game panel's and the window's free-coins texts are empty too.
    player().vip = 3;
    auto* panel = make<LevelUpPanel>("game_common_ui", "LevelPanel");
    auto* window = make<LevelUpComp>("Common", "levelup_tip");
    ASSERT_TRUE(panel && window);
    EXPECT_EQ(textOf(panel, "txtCoins"), "");
    EXPECT_EQ(textOf(window, "num_freecoins"), "");
}

TEST_F(LevelUpViewsTest, WindowFillsItsContentWhenShown) {
    LevelUpWindow* win = LevelUpWindow::Open();
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->levelComp, nullptr);
    EXPECT_EQ(LevelUpWindow::levelWin.get(), win);
    EXPECT_TRUE(win->isShowing());
    EXPECT_TRUE(win->modal());
    EXPECT_FLOAT_EQ(win->scaleX(), 1) << "no opening animation";
    EXPECT_FLOAT_EQ(win->alpha(), 1);
    EXPECT_EQ(textOf(win->levelComp, "level"), "5");
    // Particles of the shield.
    EXPECT_NE(win->levelComp->getChild<uikit::Graph>("particle_native")->nativeObject(), nullptr);
    EXPECT_NE(win->levelComp->getChild<uikit::Graph>("particle_faguandiang")->nativeObject(), nullptr);

    LevelUpWindow::Close(false);
    EXPECT_FALSE(win->isShowing()) << "no closing animation";
    // The level changes while the window is hidden but kept, so the "6" below proves that
    // reopening fills the content again. Close(true) then destroys the window, which also empties
    // levelWin.
    player().level = 6;
    EXPECT_EQ(LevelUpWindow::Open(), win) << "kept in the window cache";
    EXPECT_EQ(textOf(win->levelComp, "level"), "6");
    LevelUpWindow::Close(true);
    EXPECT_EQ(SceneWindowMgr::instance()->FindWin<LevelUpWindow>(), nullptr);
    EXPECT_EQ(LevelUpWindow::levelWin.get(), nullptr);
}

TEST_F(LevelUpViewsTest, CollectPaysOnceClosesAtOnceAndOffersTheUnlockedGame) {
    Coin coin;
    auto* icon = uikit::create<uikit::Graph>();
    uikit::Root::inst()->addChild(icon);
    coin.icon = uikit::Ref<uikit::Object>(icon);
    services::ScopedService<LobbyTopBarCoin> coinIn(&coin);
    // At level 5 the offer is game 32 alone, so the match is on the exact level and not on games
    // unlocked earlier, such as 31.
    addGame(31, 4);
    addGame(32, 5);

    LevelUpWindow* win = LevelUpWindow::Open();
    ASSERT_NE(win, nullptr);
    // This reference does not keep the component alive: it turns empty when the window is
    // destroyed, which is what the check after the click looks at.
    uikit::Ref<LevelUpComp> comp(win->levelComp);
    listen({"UPDATE_MAIN_USER_MONEY"});
    const int clickedAt = nowMs();
    ASSERT_TRUE(click(comp->btn_collect));
    EXPECT_EQ(player().points, 5000 + 50000) << "the whole coins of the level";
    frame();
    EXPECT_FALSE(comp) << "the window is destroyed at once";
    EXPECT_EQ(SceneWindowMgr::instance()->FindWin<LevelUpWindow>(), nullptr);

    // The bars count up once the burst lands, not before.
    advance(1.1);
    // The notice is due about 1,160 ms after the click, between the 1.1 s passed here and the 1.2
    // s reached by the next step.
    EXPECT_TRUE(notices.empty());
    advance(0.1);
    ASSERT_EQ(notices.size(), 1u);
    // The recorded notice reads name=body@time. The body, 0.89, is the seconds the balance takes
    // to count up, and the time lets the test measure the delay from the click.
    const std::string prefix = "UPDATE_MAIN_USER_MONEY=0.89@";
    ASSERT_EQ(notices[0].rfind(prefix, 0), 0u) << notices[0];
    EXPECT_NEAR(std::stoi(notices[0].substr(prefix.size())) - clickedAt, 1160, 20) << notices[0];

    advance(0.8);
    EXPECT_TRUE(features.playNow.empty()) << "only when the burst ends";
    advance(0.1);
    EXPECT_EQ(features.playNow, (std::vector<int>{32}));

    // A second click on the same tip pays nothing.
    auto* tip = make<LevelUpComp>("Common", "levelup_tip");
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(click(tip->btn_collect));
    advance(2.1);
    // The burst takes the touches; once it is over a click gets through again.
    ASSERT_TRUE(click(tip->btn_collect));
    advance(2.1);
    EXPECT_EQ(player().points, 5000 + 2 * 50000);
    // The flag stays set after the burst is over, so it tells that this tip has been collected,
    // not that coins are in flight.
    EXPECT_TRUE(tip->isFly);
    EXPECT_EQ(features.playNow, (std::vector<int>{32, 32}));
    tip->dispose();

    // No game for the level: no offer.
    player().level = 7;
    auto* other = make<LevelUpComp>("Common", "levelup_tip");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(click(other->btn_collect));
    advance(2.1);
    EXPECT_EQ(player().points, 5000 + 2 * 50000 + 70000);
    EXPECT_EQ(features.playNow.size(), 2u);
    other->dispose();
}

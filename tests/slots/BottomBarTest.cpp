#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "config/BetLevelTempProxy.h"
#include "config/TaskNewGuideBetTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/ScopedService.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotJackpotComp.h"
#include "slots/engine/SlotJackpotWindow.h"
#include "slots/engine/SlotServices.h"
#include "ui/PrefabSource.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/LongPressGesture.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

// The bar's item with every child, controller and transition it binds, and a jackpot bar.
constexpr const char* kBarXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="b077b001" name="BarTest">
  <component id="b1" name="Btn" width="100" height="50" extension="button">
    <graph id="n1" name="effect" width="100" height="50"/>
  </component>
  <component id="b2" name="MaxBtn" width="100" height="50" extension="button">
    <controller name="select" selected="0"><page name="off"/><page name="on"/></controller>
  </component>
  <component id="b3" name="QuestBtn" width="80" height="80" extension="button">
    <controller name="task" selected="0"><page name="idle"/><page name="lit"/></controller>
  </component>
  <component id="c1" name="SpinPanel" width="200" height="120">
    <controller name="spin_stop" selected="0"><page name="spin"/><page name="stop"/><page name="auto"/></controller>
    <component id="n1" name="btn_spin" src="Btn" width="200" height="120"/>
    <component id="n2" name="btn_stop" src="Btn" touchable="false"/>
    <component id="n3" name="btn_stopauto" src="Btn" touchable="false"/>
  </component>
  <component id="c2" name="BetPanel" width="300" height="80">
    <graph id="n5" name="effect" width="300" height="80"/>
    <component id="n1" name="btn_reduce" src="Btn"/>
    <component id="n2" name="btn_add" src="Btn" x="200"/>
    <text id="n3" name="text_bet" x="100" width="100" height="40"/>
    <text id="n4" name="text_bet_s" x="100" y="40" width="100" height="40"/>
  </component>
  <component id="c3" name="WinPanel" width="300" height="80">
    <text id="n1" name="text_win" width="300" height="40"/>
    <text id="n2" name="text_mess" y="40" width="300" height="40"/>
    <graph id="n3" name="effect" width="300" height="80"/>
  </component>
  <component id="c4" name="FreeTimes" width="100" height="40">
    <text id="n1" name="text_freespin_times" width="100" height="40"/>
  </component>
  <component id="c5" name="Tip" width="200" height="50"/>
  <component id="c9" name="swich_bottom2" width="1366" height="120">
    <controller name="freespin_swich" selected="0"><page name="normal"/><page name="free"/></controller>
    <controller name="screen_switch" selected="0"><page name="wide"/><page name="narrow"/></controller>
    <component id="n1" name="btn_maxbet" src="MaxBtn" x="20"/>
    <component id="n2" name="btn_spin" src="SpinPanel" x="600"/>
    <component id="n3" name="btn_freespin" src="Btn" x="850"/>
    <component id="n4" name="win" src="WinPanel" x="300"/>
    <component id="n5" name="bet" src="BetPanel" x="950"><gear controller="screen_switch" pages="0"/></component>
    <component id="n6" name="betmin" src="BetPanel" x="950"><gear controller="screen_switch" pages="1"/></component>
    <component id="n7" name="freespin_times" src="FreeTimes" x="850" y="60"/>
    <component id="n8" name="btn_quest" src="QuestBtn" x="1280"/>
    <component id="n9" name="tip_add" src="Tip" x="0" y="60" visible="false"/>
    <transition name="maxbetchange">
      <item time="0" target="n9" type="visible" value="true"/>
      <item time="2" target="n9" type="visible" value="false"/>
    </transition>
  </component>
  <component id="j1" name="PoolLabel" width="100" height="40">
    <controller name="c1" selected="0"><page name="lit"/><page name="dark"/></controller>
    <text id="n1" name="title" width="100" height="40"/>
  </component>
  <component id="j2" name="TipsBoard" width="200" height="60">
    <controller name="c1" selected="0"><page name="no"/><page name="yes"/></controller>
    <text id="n1" name="text_minbet" width="200" height="40"/>
    <transition name="show"><item time="0" target="n1" type="alpha" tween="true" duration="1" from="0" to="1"/></transition>
  </component>
  <component id="j3" name="RedEnvelopes" width="100" height="40">
    <text id="n1" name="title" width="100" height="40"/>
  </component>
  <component id="j9" name="JackpotBar" width="800" height="100">
    <component id="n1" name="tipsboard" src="TipsBoard"/>
    <component id="n2" name="btnEpic" src="PoolLabel"/>
    <component id="n3" name="btnMega" src="PoolLabel" x="100"/>
    <component id="n4" name="btnMedium" src="PoolLabel" x="200"/>
    <component id="n5" name="btnMinor" src="PoolLabel" x="300"/>
    <component id="n6" name="redEnvelopes" src="RedEnvelopes" x="400"/>
    <transition name="tishi"><item time="0" target="n6" type="alpha" tween="true" duration="1" from="0" to="1"/></transition>
  </component>
</package>
)";

// A bet is the row's BetCoins times this, so rows 1, 2, 5 and 10 give bets of 100, 200, 500 and
// 1000.
constexpr int kBaseBet = 100;

// Serves the templates the bar asks for, each an object with a particle system, and writes down
// what was asked.
struct Templates : PrefabSource {
    std::vector<std::string> asked;
    bool withSpin = true;
    std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string& scene, const std::string& folder,
                                                    const std::string& name, bool gameCommon) override {
        // Written down before the refusal below, so a refused request is counted too. The trailing
        // plus marks a template asked from the common game set, as in
        // "SlotTest/game_common_prefab/pf_glow_icon+".
        asked.push_back(scene + "/" + folder + "/" + name + (gameCommon ? "+" : ""));
        if (name == "pf_spin" && !withSpin) return nullptr;
        // The builder may run after this call has returned, so it keeps its own copy of the name
        // instead of the reference. The particle system is there for the bar to find and switch on
        // and off.
        engine::Prefab prefab{name, [name](engine::Transform* parent) {
                                  engine::GameObject* go = engine::GameObject::New(name, parent);
                                  go->AddComponent<engine::ParticleSystem>();
                                  return go;
                              }};
        return std::make_shared<engine::PrefabAsset>(prefab);
    }
    int count(const std::string& entry) const {
        int n = 0;
        for (const auto& a : asked)
            n += a == entry;
        return n;
    }
};

struct Missions : SlotMissionService {
    int shown = 0;
    void showMissions() override { ++shown; }
    void UpdateTaskInfo(const UserTaskVO&) override {}
};

}  // namespace

class BottomBarTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kBarXml, "BarTest.xml", &error), nullptr) << error;
        // Must come before the first bar is created. An item made without this binding would not
        // be a SlotBottomComp, and makeBar would return null.
        ASSERT_TRUE(
            uikit::ObjectFactory::setPackageItemExtension<SlotBottomComp>("ui://BarTest/swich_bottom2"));
        MVC::AppReg* reg = MVC::AppReg::Instance();
        bets = reg->RegisterProxy<LocalDB::BetLevelTempProxy>();
        levels = reg->RegisterProxy<LocalDB::UserTempProxy>();
        guide = reg->RegisterProxy<LocalDB::TaskNewGuideBetTempProxy>();
        user = reg->RegisterProxy<UserProxy>();
        // The bar reads the player's level and coins from here. Coins matter only to the tests
        // that set them; level 1 matches the first row below.
        user->UserInfo = UserVO{};
        user->UserInfo->level = 1;
        setLevels({{1, 1}, {2, 1}, {3, 1}});
        services::set<PrefabSource>(&templates);
    }
    void TearDown() override {
        // The services hold bare pointers, one to a member of this fixture and one, in the
        // missions test, to a local of the test body. They are cleared here so that a test stopped
        // early by a failed ASSERT leaves none behind.
        services::set<PrefabSource>(nullptr);
        services::set<SlotMissionService>(nullptr);
        SlotFixture::TearDown();
    }

    struct BetLine {
        float betCoins;
        int levelId;
        // A value other than 0 marks a bet that qualifies for the jackpot; most tests leave it at
        // 0.
        int jackpotBet = 0;
    };
    void setBets(const std::vector<BetLine>& lines) {
        LocalDB::BetLevelTempProxy::RowList rows;
        for (const BetLine& s : lines) {
            auto row = std::make_shared<LocalDB::BetLevelTempData>();
            row->BetCoins = s.betCoins;
            row->LevelId = s.levelId;
            row->JackpotBet = s.jackpotBet;
            rows.push_back(row);
        }
        bets->replaceRows(std::move(rows));
    }
    // Rows of {UserLevelId, Bet3Param}; row n is level n.
    void setLevels(const std::vector<std::pair<int, float>>& lines) {
        LocalDB::UserTempProxy::RowList rows;
        for (const auto& [id, factor] : lines) {
            auto row = std::make_shared<LocalDB::UserTempData>();
            row->UserLevelId = id;
            row->Bet3Param = factor;
            rows.push_back(row);
        }
        levels->replaceRows(std::move(rows));
    }
    // Each pair is the upper end of a band and the bet level it recommends, counted from 1. The
    // proxy takes the whole list at once, so bands set earlier are gone.
    void setGuide(const std::vector<std::pair<int, int>>& bands) {
        LocalDB::TaskNewGuideBetTempProxy::RowList rows;
        for (const auto& [max, betlv] : bands) {
            auto row = std::make_shared<LocalDB::TaskNewGuideBetTempData>();
            row->MAX = max;
            row->BETLV = betlv;
            rows.push_back(row);
        }
        guide->replaceRows(std::move(rows));
    }
    static LocalDB::UserTempProxy::RowPtr levelRow(int id, float bet3Param = 1) {
        // Makes a row by hand, separate from the table that setLevels fills. A test can thus give
        // the bar a factor that the table does not have.
        auto row = std::make_shared<LocalDB::UserTempData>();
        row->UserLevelId = id;
        row->Bet3Param = bet3Param;
        return row;
    }

    SlotBottomComp* makeBar() {
        auto* made = dynamic_cast<SlotBottomComp*>(uikit::Package::createObject("BarTest", "swich_bottom2"));
        if (!made) return nullptr;
        // The bar is 120 high, so this puts its lower edge at 768.
        made->setXY(0, 648);
        uikit::Root::inst()->addChild(made);
        // Both must be set before a level row arrives: the row makes the bar fetch its bets
        // through the proxy and multiply them by the base bet.
        made->betProxy = bets;
        made->baseBet = kBaseBet;
        return made;
    }
    // A bar on level 1 with the bets 100, 200, 500 and 1000.
    SlotBottomComp* barWithFourBets() {
        // The rows have to be in the table before the level row is set, since that is when the bar
        // reads them. It then chooses index 0, a bet of 100.
        setBets({{1, 1}, {2, 1}, {5, 1}, {10, 1}});
        SlotBottomComp* b = makeBar();
        if (b) b->setLevelTempData(levelRow(1));
        return b;
    }
    int maxPage(SlotBottomComp* b) const { return b->btn_maxbet->getController("select")->selectedIndex(); }

    LocalDB::BetLevelTempProxy* bets = nullptr;
    LocalDB::UserTempProxy* levels = nullptr;
    LocalDB::TaskNewGuideBetTempProxy* guide = nullptr;
    UserProxy* user = nullptr;
    Templates templates;
};

// --- bets ---

TEST_F(BottomBarTest, BetOfALevelIsExactAndRoundsHalfToEven) {
    // The bet is betCoins x baseBet, and for types 2 and 3 also x bet3Param. Type 0 with 5 x 100
    // and a factor of 3 stays 500, while type 2 with 2 x 100 x 1.5 gives 300. Halves go to the
    // even neighbour: 2.5 to 2 and 3.5 to 4.
    struct Case {
        const char* name;
        int jackpotType;
        float betCoins;
        int baseBet;
        float bet3Param;
        std::int64_t expected;
    };
    // Rows of type 2 sit under LevelId 8888, of type 1 under 9999, else under the row's level.
    const Case cases[] = {
        {"plain", 0, 5, 100, 3, 500},
        {"above 2^24 coins, one past a float", 0, 1, 16777217, 1, 16777217},
        {"above 2^24 coins, product", 0, 3, 10000001, 1, 30000003},
        {"tie 2.5 goes to 2", 0, 2.5f, 1, 1, 2},
        {"tie 3.5 goes to 4", 0, 3.5f, 1, 1, 4},
        {"tie 0.5 x 5 goes to 2", 0, 0.5f, 5, 1, 2},
        {"below a tie goes down", 0, 0.25f, 9, 1, 2},
        {"type 1 ignores Bet3Param", 1, 2, 100, 3, 200},
        {"type 2 scales by Bet3Param", 2, 2, 100, 1.5f, 300},
        {"type 3 scales too", 3, 2, 100, 0.5f, 100},
        {"type 2 tie after scaling", 2, 1, 5, 0.5f, 2},
        {"type 2 above 2^24 coins", 2, 10, 1677721, 3, 50331630},
    };
    // The large cases need exact arithmetic. A float holds 24 significant bits, so it cannot store
    // 16777217 or the odd product 30000003 and would return a neighbour instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type decides under which LevelId the rows are looked up, so it is set before the
        // level row.
        slot->JackpotType = c.jackpotType;
        const int levelId = c.jackpotType == 2 ? 8888 : c.jackpotType == 1 ? 9999 : 4;
        // The second row belongs to another level and must not be picked up; the list size of 1
        // below proves it.
        setBets({{c.betCoins, levelId}, {c.betCoins, 77}});
        SlotBottomComp* bar = makeBar();
        ASSERT_NE(bar, nullptr);
        bar->baseBet = c.baseBet;
        bar->setLevelTempData(levelRow(4, c.bet3Param));
        ASSERT_EQ(bar->betdatas().size(), 1u);
        EXPECT_EQ(bar->getBetCoin(0), c.expected);
        EXPECT_EQ(bar->nowBet, c.expected);
        EXPECT_EQ(slot->nowBet, c.expected);
        // An index outside the list, on either side, gives a bet of 0 rather than a read past its
        // ends.
        EXPECT_EQ(bar->getBetCoin(-1), 0);
        EXPECT_EQ(bar->getBetCoin(1), 0);
        bar->dispose();
    }
}

TEST_F(BottomBarTest, WithoutALevelRowTheFactorIsThePlayersLevel) {
    slot->JackpotType = 2;
    setLevels({{1, 1}, {2, 4}});
    user->UserInfo->level = 2;
    setBets({{3, 8888}});
    SlotBottomComp* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // Hands the list over directly, so the bar has no level row to take the factor from. It falls
    // back to the table row of the player's level 2, whose factor is 4: 3 x 100 x 4 = 1200. The
    // factor of level 1 would give 300.
    bar->setBetdatas(bets->getTempByGameId(0, 2));
    EXPECT_EQ(bar->getBetCoin(0), 1200);
}

TEST_F(BottomBarTest, DefaultBetChoosesTheHighestLevelNotAbove) {
    // A bet value of 0 asks for a recommendation. The player's coins are counted in lowest bets of
    // 100, and the band they fall in names a level counted from 1. 300,000 coins are 3000 bets,
    // which lies in the band up to 5000, so level 3 and index 2. The last band, with -1, takes
    // everything above, and its level 9 is cut to the top of the list.
    setGuide({{0, 2}, {1000, 1}, {5000, 3}, {-1, 9}});
    struct Case {
        const char* name;
        std::int64_t value;
        std::int64_t coins;
        int start;
        int expected;
    };
    const Case cases[] = {
        {"exact top", 1000, 0, 0, 3},
        {"far above the top", 1'000'000'000'000, 0, 0, 3},
        {"between two levels: the lower", 999, 0, 0, 2},
        {"exact level", 200, 0, 3, 1},
        {"below the lowest: unchanged", 50, 0, 2, 2},
        {"0, fewer coins than the lowest bet: the guide's level for 0", 0, 50, 3, 1},
        {"0, 500 lowest bets of coins", 0, 50'000, 3, 0},
        {"0, 3000 lowest bets of coins", 0, 300'000, 0, 2},
        {"0, a guide level past the list: the top", 0, 1'000'000'000, 0, 3},
        {"negative as 0", -5, 300'000, 0, 2},
    };
    // A positive value picks the highest bet not above it: 999 gives 500 at index 2. 50 is below
    // the lowest bet and leaves the choice alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotBottomComp* bar = barWithFourBets();
        ASSERT_NE(bar, nullptr);
        user->UserInfo->points = c.coins;
        // The start differs from the expected index in every case but the one that must stay
        // unchanged, so a setBet that did nothing would fail.
        bar->setNowIndex(c.start);
        bar->setBet(c.value);
        EXPECT_EQ(bar->nowIndex(), c.expected);
        EXPECT_EQ(bar->nowBet, bar->getBetCoin(c.expected));
        bar->dispose();
    }
}

TEST_F(BottomBarTest, MostAffordableLevel) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    // 600 coins pay for 500 but not for 1000, hence index 2. With 99 not even the lowest bet is
    // affordable, and the bar keeps its level instead of falling back to 0.
    user->UserInfo->points = 600;
    bar->selectMaxCan();
    EXPECT_EQ(bar->nowIndex(), 2);
    user->UserInfo->points = 5000;
    bar->selectMaxCan();
    EXPECT_EQ(bar->nowIndex(), 3);
    user->UserInfo->points = 99;
    bar->selectMaxCan();
    EXPECT_EQ(bar->nowIndex(), 3);  // nothing affordable: unchanged
}

TEST_F(BottomBarTest, ChoosingALevelWritesTheBetEverywhere) {
    setBets({{1, 1}, {2, 1}, {12345, 1}});
    SlotBottomComp* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->baseBet = 1000;
    // The first level row also makes the first choice: index 0, with the lower button off because
    // nothing lies below it.
    bar->setLevelTempData(levelRow(1));
    EXPECT_EQ(bar->nowIndex(), 0);
    EXPECT_EQ(bar->text_bet->text(), "1,000");
    EXPECT_FALSE(bar->btn_reduce->enabled());

    // 12345 x 1000 = 12,345,000. The bet is written in the bar, in the slot state and in two
    // texts, one in full and one shortened to a single decimal, 12.3M. The two bet buttons swap
    // roles because this is now the top.
    bar->setNowIndex(2);
    EXPECT_EQ(bar->nowBet, 12'345'000);
    EXPECT_EQ(slot->nowBet, 12'345'000);
    EXPECT_EQ(bar->text_bet->text(), "12,345,000");
    EXPECT_EQ(bar->text_bet_min->text(), "12.3M");
    EXPECT_TRUE(bar->btn_reduce->enabled());
    EXPECT_FALSE(bar->btn_add->enabled());
}

// --- the level row and the bet list ---

TEST_F(BottomBarTest, TheSameLevelIdChangesNothing) {
    setBets({{1, 1}, {2, 1}, {5, 2}});
    SlotBottomComp* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->setLevelTempData(levelRow(1));
    bar->setNowIndex(1);
    const auto rowsBefore = bar->betdatas();
    // The table changes and the new row carries another factor, but its id is still 1. The bar
    // compares ids only, so it keeps the old row and list; a fresh read would show a single bet of
    // 7 x 100.
    setBets({{7, 1}});
    auto same = levelRow(1, 9);
    bar->setLevelTempData(same);
    EXPECT_EQ(bar->betdatas(), rowsBefore);
    EXPECT_NE(bar->levelTempData(), same);
    EXPECT_EQ(bar->nowIndex(), 1);
    EXPECT_EQ(bar->nowBet, 200);

    bar->setLevelTempData(nullptr);  // no row: logged, nothing lost
    EXPECT_EQ(bar->betdatas(), rowsBefore);
    EXPECT_TRUE(logged(logs, "no level row"));
}

TEST_F(BottomBarTest, ANewListKeepsTheChoiceInside) {
    // Level 1: four bets; level 2: two; level 3: five; level 4: none.
    setBets({{1, 1}, {2, 1}, {5, 1}, {10, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}});
    SlotBottomComp* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->setLevelTempData(levelRow(1));
    EXPECT_FALSE(bar->t_maxbetchange->playing());  // the first list shows no tip
    bar->setNowIndex(3);

    // Index 3 does not exist in a list of two, so it is cut to the last one, 1, and the bet
    // becomes 3 x 100. A shorter list opens no higher bets and shows no tip.
    bar->setLevelTempData(levelRow(2));
    EXPECT_EQ(bar->nowIndex(), 1);
    EXPECT_EQ(bar->nowBet, 300);
    EXPECT_FALSE(bar->t_maxbetchange->playing());

    // The list grows from two to five. The index stays at 1, as the choice is only cut and not
    // moved up, and the tip is shown until it is clicked or has run out.
    bar->setLevelTempData(levelRow(3));
    EXPECT_EQ(bar->nowIndex(), 1);
    EXPECT_TRUE(bar->t_maxbetchange->playing());  // a longer list: higher bets are open
    EXPECT_TRUE(bar->tip_add->visible());
    uikit::Root::inst()->click(bar->tip_add);
    EXPECT_FALSE(bar->t_maxbetchange->playing());
    EXPECT_FALSE(bar->tip_add->visible());

    // Clicks are allowed first, so the buttons found disabled below are off because the list is
    // empty and not because the machine is busy.
    slot->canClickButton = true;
    bar->setLevelTempData(levelRow(4));
    EXPECT_TRUE(bar->betdatas().empty());
    EXPECT_EQ(bar->nowIndex(), 0);
    EXPECT_EQ(bar->nowBet, 0);
    // The bet is cleared in the slot state as well, so no amount of the previous level lingers
    // there. The full text goes blank while the short one shows 0.
    EXPECT_EQ(slot->nowBet, 0);
    EXPECT_EQ(bar->text_bet->text(), "");
    EXPECT_EQ(bar->text_bet_min->text(), "0");
    EXPECT_FALSE(bar->btn_maxbet->enabled());
    EXPECT_FALSE(bar->btn_add->enabled());
    EXPECT_FALSE(bar->btn_reduce->enabled());

    // Nothing to choose from: the default bet and the bet buttons leave it at 0.
    bar->setBet(0);
    // None of these calls may index into the empty list, whether the value is 0, positive or taken
    // from the player's coins.
    bar->setBet(500);
    bar->selectMaxCan();
    EXPECT_EQ(bar->nowBet, 0);
}

TEST_F(BottomBarTest, ClickableFollowsTheSlotStateAndTheEnds) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    // Built: maximum, spin and the bet buttons off until the machine allows clicks.
    EXPECT_FALSE(bar->btn_maxbet->enabled());
    EXPECT_FALSE(bar->btn_spin->enabled());
    EXPECT_FALSE(bar->btn_add->enabled());
    EXPECT_FALSE(bar->btn_quest->visible());

    // Writes the flag into the slot state and refreshes the buttons from it. Even when clicks are
    // allowed, the lower button stays off at index 0 and the raise button at the top.
    bar->setCanClickButton(true);
    EXPECT_TRUE(slot->canClickButton);
    EXPECT_TRUE(bar->btn_maxbet->enabled());
    EXPECT_TRUE(bar->btn_quest->enabled());
    EXPECT_FALSE(bar->btn_reduce->enabled());  // lowest level
    EXPECT_TRUE(bar->btn_add->enabled());
    bar->setNowIndex(3);
    // Works the buttons out again from the slot state and the current index, without changing
    // either.
    bar->ckeckCanClickButton();
    EXPECT_TRUE(bar->btn_reduce->enabled());
    EXPECT_FALSE(bar->btn_add->enabled());  // top level

    bar->setCanClickButton(false);
    EXPECT_FALSE(slot->canClickButton);
    const std::vector<uikit::Object*> buttons{bar->btn_maxbet, bar->btn_quest, bar->btn_reduce, bar->btn_add};
    for (uikit::Object* b : buttons)
        EXPECT_FALSE(b->enabled());
}

TEST_F(BottomBarTest, TheMaximumButtonsPage) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    bar->setCanClickButton(true);
    uikit::Root* root = uikit::Root::inst();

    // Two clicks go from index 0 to 2 and leave the page alone. The third reaches 3, the top,
    // which turns the maximum button to its "on" page and loads the glow for the bet.
    ASSERT_TRUE(root->click(bar->btn_add));
    ASSERT_TRUE(root->click(bar->btn_add));
    EXPECT_EQ(bar->nowIndex(), 2);
    EXPECT_EQ(maxPage(bar), 0);
    ASSERT_TRUE(root->click(bar->btn_add));
    EXPECT_EQ(bar->nowIndex(), 3);
    EXPECT_EQ(maxPage(bar), 1);  // bet up reached the top
    EXPECT_EQ(templates.count("SlotTest/game_common_prefab/pf_glow_icon+"), 1);
    EXPECT_NE(bar->beteffect->nativeObject(), nullptr);
    // The click reports false because a disabled button does not take it; the index stays at 3.
    EXPECT_FALSE(root->click(bar->btn_add));  // disabled at the top

    ASSERT_TRUE(root->click(bar->btn_reduce));
    EXPECT_EQ(bar->nowIndex(), 2);
    EXPECT_EQ(maxPage(bar), 0);

    ASSERT_TRUE(root->click(bar->btn_maxbet));
    EXPECT_EQ(bar->nowIndex(), 3);
    EXPECT_EQ(maxPage(bar), 1);

    // The other ways of choosing leave the page where it is.
    bar->setBet(100);
    EXPECT_EQ(bar->nowIndex(), 0);
    // 250 coins pay for the bet of 200, index 1. The page still says "on" from the earlier click,
    // as only the bet and maximum buttons change it. The level row below has no bets at all, and
    // even that does not turn it.
    user->UserInfo->points = 250;
    bar->selectMaxCan();
    EXPECT_EQ(bar->nowIndex(), 1);
    bar->setLevelTempData(levelRow(2));
    EXPECT_EQ(maxPage(bar), 1);
}

TEST_F(BottomBarTest, ANarrowStageUsesTheShortBetPanel) {
    // The width has to be set before the bar is built, because the bar then picks one of its two
    // bet panels and binds its texts and buttons to it. The other panel is not written to, so its
    // text stays empty.
    uikit::Root::inst()->setScreenSize(1000, 768);
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getController("screen_switch")->selectedIndex(), 1);
    auto* betmin = bar->getChild<uikit::Component>("betmin");
    EXPECT_EQ(bar->text_bet, betmin->getChild("text_bet"));
    EXPECT_EQ(bar->btn_add, betmin->getChild("btn_add"));
    EXPECT_EQ(bar->text_bet->text(), "100");
    EXPECT_EQ(bar->getChild<uikit::Component>("bet")->getChild<uikit::TextField>("text_bet")->text(), "");
}

// --- the spin button ---

TEST_F(BottomBarTest, SpinStopAndStopAutoFaces) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    // The faces are pages of one controller: 0 spin, 1 stop, 2 stop-auto. Only the button of the
    // shown face may take touches, since the others lie in the same place.
    bar->showStopbtn();
    EXPECT_EQ(bar->spin_stop->selectedIndex(), 1);
    EXPECT_TRUE(bar->btn_stop->touchable());
    EXPECT_FALSE(bar->btn_stopauto->touchable());
    bar->showSpinbtn();
    EXPECT_EQ(bar->spin_stop->selectedIndex(), 0);
    EXPECT_TRUE(bar->btn_spin->enabled());
    EXPECT_TRUE(bar->btn_freespin->enabled());

    // Switched off by hand so that the last check can tell whether showSpinbtn turned it on again.
    // During auto-spin it must not, and the face stays at 2.
    bar->btn_spin->setEnabled(false);
    bar->showAutoSpinParticle();
    bar->showStopbtn();
    EXPECT_EQ(bar->spin_stop->selectedIndex(), 2);
    EXPECT_TRUE(bar->btn_stopauto->touchable());
    bar->showSpinbtn();  // auto-spin keeps the stop-auto face
    EXPECT_EQ(bar->spin_stop->selectedIndex(), 2);
    EXPECT_FALSE(bar->btn_spin->enabled());
}

TEST_F(BottomBarTest, TheAutoSpinParticle) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    // The particle is loaded and attached while the bar is built, but it stays hidden and silent
    // until auto-spin is shown.
    EXPECT_EQ(templates.count("common/prefab/pf_spin"), 1);
    ASSERT_NE(bar->spinParticle, nullptr);
    EXPECT_EQ(bar->spineffect->nativeObject(), bar->spinFlodsParticle);
    EXPECT_FALSE(bar->spinParticle->isEmitting());
    EXPECT_FALSE(bar->spineffect->visible());

    bar->showAutoSpinParticle();
    EXPECT_TRUE(bar->isAutoSpin);
    EXPECT_TRUE(bar->spinParticle->isEmitting());
    EXPECT_TRUE(bar->spineffect->visible());
    // Hiding takes away only the picture; the auto-spin flag is separate and stays on. Code that
    // wants to end auto-spin cannot rely on this call.
    bar->hideAutoSpinParticle();
    EXPECT_TRUE(bar->isAutoSpin);  // only the particle goes
    EXPECT_FALSE(bar->spinParticle->isEmitting());
    EXPECT_FALSE(bar->spineffect->visible());
    bar->showAutoSpinParticle();
    bar->showStopbtn();  // the request is sent: the particle stops
    EXPECT_FALSE(bar->spinParticle->isEmitting());
    EXPECT_FALSE(bar->spineffect->visible());

    // Disposed with the bar: the particle's object goes too.
    engine::Ref<engine::GameObject> particleObject(bar->spinFlodsParticle);
    bar->dispose();
    // The particle's object is gone once a frame has passed. The Ref then reads null, which a bare
    // pointer could not show.
    frame();
    EXPECT_EQ(particleObject.get(), nullptr);
}

TEST_F(BottomBarTest, WithoutTheParticleTemplateAutoSpinStillTurnsOn) {
    // Must be set before the bar is built, because the template is asked for then.
    templates.withSpin = false;
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->spinParticle, nullptr);
    bar->showAutoSpinParticle();
    EXPECT_TRUE(bar->isAutoSpin);
    // Hiding and disposing have to cope with a particle that is null, just as showing does.
    bar->hideAutoSpinParticle();
    bar->dispose();
}

TEST_F(BottomBarTest, TheLongPressFiresOnceAfterHalfASecond) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->longpressspin, nullptr);
    // A new bar starts with its spin button disabled; without this the press would not be taken.
    bar->showSpinbtn();
    int begins = 0, clicks = 0;
    bar->longpressspin->onBegin.add([&begins] { ++begins; });
    bar->btn_spin->onClick.add([&clicks] { ++clicks; });
    uikit::Root* root = uikit::Root::inst();

    // Held without release: 0.45 s is under the half second, 0.55 s is over it. Three more seconds
    // show that the gesture does not repeat while the button stays down.
    ASSERT_TRUE(root->press(bar->btn_spin));
    advance(0.45);
    EXPECT_EQ(begins, 0);
    advance(0.1);
    EXPECT_EQ(begins, 1);
    advance(3);
    EXPECT_EQ(begins, 1);
    EXPECT_FALSE(root->release());  // a long press ends in no click
    EXPECT_EQ(clicks, 0);

    ASSERT_TRUE(root->click(bar->btn_spin));  // a short press is a click
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins, 1);
}

// --- missions, fly-out target, win glow ---

TEST_F(BottomBarTest, TheMissionsButton) {
    Missions missions;
    services::set<SlotMissionService>(&missions);
    // A mission whose reward waits lights the button when the bar is built.
    UserTaskInfoVO tasks;
    // Status 1 stands for a finished mission whose reward is still waiting. The tasks are
    // registered before the bar is built, because the bar looks at them then to choose the page of
    // the button.
    tasks.userTasks.push_back(UserTaskVO{.taskId = 1, .progress = 5, .status = 1});
    MVC::AppReg::Instance()->RegisterProxy<UserTaskProxy>()->InitOrUpdateUserTaskInfo(tasks);
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->taskController->selectedIndex(), 1);
    bar->setCanClickButton(true);
    // The button starts hidden and disabled, so it has to be shown as well as allowed before a
    // click can reach it.
    bar->btn_quest->setVisible(true);
    ASSERT_TRUE(uikit::Root::inst()->click(bar->btn_quest));
    EXPECT_EQ(missions.shown, 1);
    EXPECT_EQ(bar->taskController->selectedIndex(), 0);

    services::set<SlotMissionService>(nullptr);
    // The first click put the light out, so it is lit again here; otherwise the check after the
    // next click would pass without anything happening.
    bar->showTask(true);
    ASSERT_TRUE(uikit::Root::inst()->click(bar->btn_quest));  // no service: logged, the light goes
    EXPECT_EQ(bar->taskController->selectedIndex(), 0);
    EXPECT_TRUE(logged(logs, "no missions service"));
}

TEST_F(BottomBarTest, FlyOutTargetIsInRootCoordinates) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    bar->setXY(100, 600);
    // Within the bar the target lies at (145, 50). With the bar moved to (100, 600) that becomes
    // (245, 650), so a result in the bar's own coordinates would fail.
    const uikit::Vec2 p = bar->getFreeP();
    EXPECT_FLOAT_EQ(p.x, 245);
    EXPECT_FLOAT_EQ(p.y, 650);
}

TEST_F(BottomBarTest, TheWinGlowIsAttachedOnce) {
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    bar->effect_win->setVisible(false);
    bar->showWinEffect(true);
    EXPECT_TRUE(bar->effect_win->visible());
    EXPECT_NE(bar->effect_win->nativeObject(), nullptr);
    // Remembered so that later shows can be compared with it. Hiding and showing again, even twice
    // in a row, must reuse this object, and the template is asked for just once in all.
    engine::GameObject* glow = bar->effect_win->nativeObject();

    bar->showWinEffect(false);
    EXPECT_FALSE(bar->effect_win->visible());
    bar->showWinEffect(true);
    bar->showWinEffect(true);
    EXPECT_TRUE(bar->effect_win->visible());
    EXPECT_EQ(bar->effect_win->nativeObject(), glow);
    EXPECT_EQ(templates.count("SlotTest/game_common_prefab/pf_shine_jiangchi+"), 1);
}

// --- the jackpot bar ---

TEST_F(BottomBarTest, TheJackpotBarFollowsTheBet) {
    slot->JackpotType = 1;
    // Jackpot rows: the third level is the first that qualifies.
    setBets({{1, 9999}, {2, 9999}, {5, 9999, 1}, {10, 9999, 1}});
    auto* view = dynamic_cast<uikit::Component*>(uikit::Package::createObject("BarTest", "JackpotBar"));
    ASSERT_NE(view, nullptr);
    uikit::Root::inst()->addChild(view);
    SlotJackpotComp jackpot;
    jackpot.init(view);
    EXPECT_TRUE(view->visible());
    SlotBottomComp* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // Connected before the level row is set, because the first choice of a bet already updates the
    // jackpot bar.
    bar->jackpot = &jackpot;

    bar->setLevelTempData(levelRow(1));
    // The lowest qualifying bet is the third row, 5 x 100 = 500. The bar starts at 100, below it,
    // so the labels are on their dark page.
    EXPECT_EQ(jackpot.text_minbet->text(), "500");
    EXPECT_TRUE(jackpot.isShowtip);  // the lowest level does not qualify: dark
    EXPECT_EQ(jackpot.item_1.cController->selectedIndex(), 1);
    // The red envelope text is ten times the bet, 1,000 for 100 and 10,000 for 1000. It is
    // compared after 0.6 s of game time and not right after the choice.
    advance(0.6);
    EXPECT_EQ(jackpot.textredEnvelopes->text(), "1,000");

    bar->setCanClickButton(true);
    ASSERT_TRUE(uikit::Root::inst()->click(bar->btn_maxbet));
    // The maximum bet of 1000 qualifies, so the labels light up again, the tips board turns to its
    // "yes" page and both transitions run.
    EXPECT_FALSE(jackpot.isShowtip);
    for (SlotJackpotItemComp* item : jackpot.items)
        EXPECT_EQ(item->cController->selectedIndex(), 0);
    EXPECT_EQ(jackpot.tipController->selectedIndex(), 1);
    EXPECT_TRUE(jackpot.jackpotShowTip->playing());
    EXPECT_TRUE(jackpot.tishi->playing());
    advance(0.6);
    EXPECT_EQ(jackpot.textredEnvelopes->text(), "10,000");

    // Another machine type: the lamp does nothing.
    slot->JackpotType = 0;
    bar->setNowIndex(0);
    // The bet is back at 100, which would darken the labels for type 1. With type 0 the call
    // returns without touching them, so the flag keeps its last value.
    bar->checkJackpotBet(true, true);
    EXPECT_FALSE(jackpot.isShowtip);
}

TEST_F(BottomBarTest, WithoutItsContentTheJackpotBetWindowStaysShut) {
    // This package set has no game common package, so no "JackpotWindow": nothing may be left open
    // to block the machine.
    SlotBottomComp* bar = barWithFourBets();
    ASSERT_NE(bar, nullptr);
    // Opening fails with null and a logged error. The window must be neither registered as open
    // nor left modal on the root.
    EXPECT_EQ(SlotJackpotWindow::open(bar), nullptr);
    EXPECT_FALSE(SceneWindowMgr::instance()->IsOpen<SlotJackpotWindow>());
    EXPECT_FALSE(uikit::Root::inst()->hasModalWindow());
    EXPECT_TRUE(logged(errors, "'JackpotWindow'"));
    bar->setCanClickButton(true);
    // A modal layer left behind would catch this click, so a successful one shows that the machine
    // can still be used.
    EXPECT_TRUE(uikit::Root::inst()->click(bar->btn_maxbet));
}

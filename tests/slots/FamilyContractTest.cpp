#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ReelCells.h"
#include "SceneFixture.h"
#include "ViewFixture.h"
#include "config/GameConfigTempProxy.h"
#include "slots/engine/JackpotFishResultVO.h"
#include "uikit/Root.h"

// What every machine relies on from the engine: the order of entry, the grid it shows before and at
// the restore, the requests a restored feature asks for, leaving, and the machine's own roll sound
// and pay table.

namespace spins = testserver::spins;

namespace {

using Grid = std::vector<std::vector<std::string>>;

// The symbol ids the shown cells of each reel's window display, top first.
Grid shownCells(const std::vector<SlotBaseList*>& reels) {
    Grid out;
    for (SlotBaseList* reel : reels) {
        std::vector<std::string> ids;
        for (SlotBaseListItem* cell : visibleCells(reel))
            ids.push_back(cell->vo() && cell->vo()->temp ? cell->vo()->temp->SymbolsId : "-");
        out.push_back(ids);
    }
    return out;
}

int countOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

}  // namespace

class FamilyContractTest : public SceneFixture {
protected:
    // The test scene with two knobs a machine has: a JackpotType forced in initPackage and its own
    // default grid.
    class ContractScene : public Scene {
    public:
        ENGINE_TYPE_NAME("ContractScene")
        void initPackage() override {
            Scene::initPackage();
            if (forcedJackpotType >= 0) SlotProxy::getProxy()->JackpotType = forcedJackpotType;
        }
        void CreateSlotView() override {
            Scene::CreateSlotView();
            if (!grid.empty()) defaultTemp = grid;
        }
        int forcedJackpotType = -1;
        Grid grid;
    };

    ContractScene* startContractScene(int forcedJackpotType = -1, Grid grid = {}) {
        auto* made = engine::GameObject::New("SlotScene")->AddComponent<ContractScene>();
        made->forcedJackpotType = forcedJackpotType;
        made->grid = std::move(grid);
        scene = made;
        frame();
        return made;
    }
    void setGameJackpotType(int jackpotType) {
        auto config = std::make_shared<LocalDB::GameConfigTempData>();
        config->GameID = kGameId;
        config->PackageName = kMachine;
        config->BaseBet = 100;
        config->JackpotType = jackpotType;
        LocalDB::GameConfigTempProxy::GetProxy()->replaceRows({config});
    }
    // A result whose stages chain in the given order.
    static SlotsGameResultVO chained(std::vector<SlotsGameVO> stages) {
        SlotsGameResultVO r = spins::result(std::move(stages));
        r.points = 20'000;
        r.level = 3;
        r.betNum = 200;
        return r;
    }
    RecordingLevelBar* levelBar() const {
        return view() ? dynamic_cast<RecordingLevelBar*>(view()->levelComps) : nullptr;
    }
    bool anyReelMoving() const {
        const auto& reels = view()->itemList;
        return std::any_of(reels.begin(), reels.end(), [](const SlotBaseList* r) { return r->isMove; });
    }
    // Frames without time until what the machine has sent has reached the server, so that a count
    // of requests misses none still under way: on the game connection, until a probe sent after it
    // has arrived (no handler answers it); without one, for a while (a reconnect would connect and
    // log in within it).
    void settleNetwork() {
        constexpr int kProbe = -1;
        SocketManager* sockets = SocketManager::Existing();
        SocketClient* client = sockets ? sockets->client(kGameId) : nullptr;
        MessageVO probe;
        probe.action = kProbe;
        const int probes = receivedOf(kProbe);
        if (client && client->connected() && client->SendMessage(probe))
            waitFor(kProbe, probes + 1);
        else
            testserver::pumpFrames(500);
    }
};

// --- entering ---

struct JackpotTypeCase {
    const char* name;
    int rowJackpotType;
    int forced;  // set by the machine in initPackage; -1: left alone
    int jackpotType;
    bool jackpotSymbolsFill;
};

void PrintTo(const JackpotTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class FamilyContractJackpotType : public FamilyContractTest,
                                  public ::testing::WithParamInterface<JackpotTypeCase> {};

TEST_P(FamilyContractJackpotType, TheGameRowSetsItAndThePoolFollowsWhatTheMachineLeavesIt) {
    const JackpotTypeCase& c = GetParam();
    setSymbols({{"A", 2, "pic_A"}, {"S", 3, "pic_S"}, {"J", 5, "pic_B"}, {"N", 88, "pic_B"}});
    setGameJackpotType(c.rowJackpotType);
    startContractScene(c.forced);
    EXPECT_EQ(slot->JackpotType, c.jackpotType);
    std::vector<std::string> pool;
    for (const auto& row : scene->allSymbolsTemp)
        pool.push_back(row->SymbolsId);
    const std::vector<std::string> expected =
        c.jackpotSymbolsFill ? std::vector<std::string>{"A", "S", "J"} : std::vector<std::string>{"A", "S"};
    EXPECT_EQ(pool, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FamilyContractJackpotType,
                         ::testing::Values(JackpotTypeCase{"NoJackpot", 0, -1, 0, false},
                                           JackpotTypeCase{"Pools", 1, -1, 1, true},
                                           JackpotTypeCase{"AnyTypeAboveZero", 2, -1, 1, true},
                                           JackpotTypeCase{"ForcedByTheMachine", 1, 2, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FamilyContractTest, BeforeAnyResultTheReelsRestOnTheDefaultGrid) {
    // Blanks are cells an irregular layout leaves out; an id the table lacks is a fault of the data.
    const Grid grid = {{"A", "", "B"}, {"ZZ", "A", "B"}, {"B", "B", "B"}, {"A"}, {"", "", ""}};
    const Grid expected = {{"A", "B"}, {"A", "B"}, {"B", "B", "B"}, {"A"}, {}};
    startContractScene(-1, grid);
    waitFor(NetConst::Socket_Login);  // and left unanswered
    advance(1.05);
    ASSERT_NE(view(), nullptr);
    ASSERT_FALSE(scene->resultvo());
    EXPECT_EQ(reelCells(), expected);
    EXPECT_EQ(shownCells(view()->itemList), expected);
    EXPECT_FALSE(anyReelMoving());
    EXPECT_TRUE(logged(logs, "symbol id 'ZZ'"));
    EXPECT_FALSE(logged(logs, "symbol id ''"));
}

TEST_F(FamilyContractTest, ARestoredChainShowsItsLastStageThatHasAReelTable) {
    const Grid first = {{"A", "A", "A"}, {"A", "A", "A"}, {"A", "A", "A"}, {"A", "A", "A"}, {"A", "A", "A"}};
    const Grid second = {{"S", "B", "W"}, {"B", "S", "B"}, {"W", "B", "S"}, {"B", "W", "B"}, {"S", "B", "W"}};
    const Grid defaults = {
        {"A", "A", "A"}, {"B", "B", "B"}, {"A", "A", "A"}, {"B", "B", "B"}, {"A", "A", "A"}};
    // Through the login at entry.
    startRestored(chained({spins::stage(first), spins::stage(second), SlotsGameVO{}}));
    EXPECT_EQ(reelCells(), second);
    EXPECT_EQ(shownCells(view()->itemList), second);

    // The same step on a result shown later.
    struct Case {
        const char* name;
        std::vector<SlotsGameVO> stages;
        Grid shown;
    };
    // Each case shows another grid than the one before it.
    const std::vector<Case> cases = {
        {"a stage without a table ends the walk",
         {spins::stage(first), SlotsGameVO{}, spins::stage(second)},
         first},
        {"a first stage without a table steps on to a next one with a table",
         {SlotsGameVO{}, spins::stage(second)},
         second},
        {"no stage with a table", {SlotsGameVO{}}, defaults},
        {"a single stage", {spins::stage(first)}, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->showResult(chained(c.stages));
        EXPECT_EQ(reelCells(), c.shown);
        EXPECT_EQ(shownCells(view()->itemList), c.shown);
        EXPECT_FALSE(view()->isScoll());
    }
}

// A result left with a feature due: the first press asks for the feature, takes no bet and moves
// no reel.
class FamilyContractPendingFeature : public FamilyContractTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FamilyContractPendingFeature, TheFirstPressAsksForItAndTheReelsStayStill) {
    const bool jackpot = GetParam();
    SlotsGameResultVO due = plainResult(20'000);
    (jackpot ? due.isJackPot : due.isBouns) = 1;
    startRestored(due);
    waitFor(NetConst::Socket_Login);
    const Grid restored = reelCells();

    ASSERT_TRUE(uikit::Root::inst()->click(bar()->btn_spin));
    const int action = jackpot ? NetConst::Slots_Spin_Jackpot : NetConst::Slots_Spin_Bouns;
    waitFor(action);
    EXPECT_EQ(receivedOf(NetConst::Slots_Spin_Normal), 0);
    EXPECT_TRUE(view()->isScoll());
    EXPECT_FALSE(view()->isMove);
    advance(1);
    EXPECT_FALSE(anyReelMoving());
    EXPECT_EQ(shownCells(view()->itemList), restored);
    EXPECT_EQ(user->UserInfo->points, 20'000);
    EXPECT_TRUE(watchdogPending());
    // A second press while the request is out sends nothing more.
    uikit::Root::inst()->click(bar()->btn_spin);
    advance(0.5);
    settleNetwork();
    EXPECT_EQ(receivedOf(action), 1);
}

INSTANTIATE_TEST_SUITE_P(Features, FamilyContractPendingFeature, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Jackpot" : "Bonus"; });

TEST_F(FamilyContractTest, AMachineWithoutItsJackpotGameSettlesOnTheAward) {
    SlotsGameResultVO due = plainResult(20'000);
    due.isJackPot = 1;
    startRestored(due);
    const int session = waitFor(NetConst::Socket_Login);
    view()->sendSpin();
    waitFor(NetConst::Slots_Spin_Jackpot);

    const SlotsGameResultVO after = plainResult(45'000);
    reply(session, NetConst::Slots_Spin_Jackpot,
          spins::jackpotParams(after, JackpotFishResultVO{.type = 3, .rewardPoint = 25'000}),
          [&] { return !scene->calls.empty(); });
    EXPECT_EQ(scene->calls, std::vector<std::string>{"playJackpotResult"});
    EXPECT_TRUE(logged(logs, "has no item 'ui_jackpotgame'"));
    EXPECT_TRUE(runUntil([&] { return !view()->isScoll(); }, 20));
    EXPECT_EQ(user->UserInfo->points, 45'000);
    EXPECT_FALSE(watchdogPending());
}

TEST_F(FamilyContractTest, TheLevelBarAnimatesWhenASpinSettlesNotOnTheRestore) {
    startRestored(plainResult(20'000));
    const int session = waitFor(NetConst::Socket_Login);
    ASSERT_NE(levelBar(), nullptr);
    EXPECT_EQ(levelBar()->updates, std::vector<bool>{false});

    ASSERT_TRUE(uikit::Root::inst()->click(bar()->btn_spin));
    waitFor(NetConst::Slots_Spin_Normal);
    reply(session, NetConst::Slots_Spin_Normal, spins::resultParams(plainResult(19'800)),
          [&] { return !scene->calls.empty(); });
    ASSERT_TRUE(runUntil([&] { return !view()->isScoll(); }, 20));
    EXPECT_EQ(levelBar()->updates, (std::vector<bool>{false, true}));
    EXPECT_EQ(user->UserInfo->points, 19'800);
}

TEST_F(FamilyContractTest, TheLobbyButtonLeavesAndNothingOfTheMachineRunsOn) {
    startRestored(plainResult(20'000));
    waitFor(NetConst::Socket_Login);
    view()->sendSpin();
    waitFor(NetConst::Slots_Spin_Normal);
    ASSERT_TRUE(watchdogPending());

    auto* top = view()->mainView->getChild<uikit::Component>("top");
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(uikit::Root::inst()->click(top->getChild("btnlobby")));
    EXPECT_TRUE(scene->pasue);
    EXPECT_EQ(GameSceneManager::currentScene, GameSceneManager::HALL_SCENE);
    EXPECT_EQ(SocketManager::Existing()->client(kGameId), nullptr);
    EXPECT_EQ(slot->gameId, 0);
    // The unanswered spin's watchdog went with the timer list: no reconnect a minute later.
    EXPECT_FALSE(watchdogPending());
    advance(61);
    settleNetwork();
    EXPECT_EQ(SocketManager::Existing()->client(kGameId), nullptr);
    EXPECT_EQ(receivedOf(NetConst::Socket_Login), 1);
}

// --- the machine's controls ---

class FamilyContractControls : public ViewFixture {};

TEST_F(FamilyContractControls, TheRollSoundLoopsOnlyWhenTheMachineAsks) {
    int n = 0;
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        view->mp3_Roll_Loop = loop;
        sounds.played.clear();
        sounds.looped.clear();
        server->script(spins::paidSpin(plainGrid()));
        spin(spins::kPaidSpin, ++n);
        waitStage(n);
        EXPECT_EQ(countOf(sounds.played, "mp3_Roll"), loop ? 0 : 1);
        EXPECT_EQ(countOf(sounds.looped, "mp3_Roll"), loop ? 1 : 0);
        ASSERT_TRUE(settle());
    }
}

TEST_F(FamilyContractControls, ThePayTableButtonShowsTheMachinesPayTableAsAModalPane) {
    static constexpr const char* kTableXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="c0a7ab01" name="ContractTable">
  <component id="c1" name="ui_paytable" width="1000" height="600"/>
</package>
)";
    std::string error;
    ASSERT_NE(uikit::Package::addPackageFromBytes(kTableXml, "ContractTable.xml", &error), nullptr) << error;
    uikit::Root* root = uikit::Root::inst();
    ASSERT_NE(view->cSet, nullptr);
    ASSERT_TRUE(root->click(view->btn_more));
    ASSERT_TRUE(view->cSet->visible());
    auto* payTable = view->cSet->getChild("payTable");
    ASSERT_NE(payTable, nullptr);

    // This machine's package has none: logged, nothing opens.
    ASSERT_TRUE(root->click(payTable));
    EXPECT_TRUE(logged(logs, "has no item 'ui_paytable'"));
    EXPECT_FALSE(root->hasModalWindow());

    // A machine that has one shows it over the machine, holding the automatic spin.
    scene->packageName = "ContractTable";
    logs.clear();
    ASSERT_TRUE(root->click(payTable));
    advance(0.5);
    EXPECT_FALSE(logged(logs, "ui_paytable"));
    EXPECT_TRUE(root->hasModalWindow());
    scene->packageName = kViewPackage;
}

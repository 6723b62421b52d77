#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BarStandIns.h"
#include "OwedReplies.h"
#include "SlotFixture.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "engine/GameObject.h"
#include "gameserver/GameServer.h"
#include "gameserver/SpinScripts.h"
#include "net/NetConst.h"
#include "net/SocketClient.h"
#include "net/SocketManager.h"
#include "player/UserProxy.h"
#include "slots/engine/MultiplierComp.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SlotServices.h"
#include "slots/engine/SlotTime.h"
#include "testserver/Loopback.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/TextField.h"

// A machine started for real against its game server on loopback: the package "ViewTest" with its
// main screen "game1" (bottom bar, top bar, tournament holder, win overlay, reel area and opening
// transition), five reels of three rows from the test package, a player with 10,000 coins and a bet
// list of 50 and 100 (100 chosen). The scene is up, logged in, restored and at rest.
//
// Time: the network is waited for with frames that do not move the clock (waitAction, waitStage);
// settle moves the clock only while no reply is owed (OwedReplies), so that a reply that is late on
// a loaded machine never looks like time passing.
class ViewFixture : public SlotFixture {
protected:
    static constexpr const char* kViewPackage = "ViewTest";
    static constexpr int kGameId = 999;
    static constexpr const char* kViewXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="v1ew0001" name="ViewTest">
  <sound id="s01" name="mp3_Roll" file="roll.mp3" duration="1.5"/>
  <sound id="s02" name="mp3_Reelstop" file="stop.mp3" duration="0.2"/>
  <sound id="s03" name="mp3_ScatterHit1" file="sc1.mp3" duration="0.5"/>
  <sound id="s04" name="mp3_ScatterHit2" file="sc2.mp3" duration="0.5"/>
  <sound id="s05" name="mp3_ScatterHit3" file="sc3.mp3" duration="0.5"/>
  <sound id="s06" name="mp3_ScatterFeature" file="scf.mp3" duration="1"/>
  <sound id="s07" name="mp3_BonusFeature" file="bof.mp3" duration="1"/>
  <sound id="s08" name="mp3_bgm" file="bgm.mp3" duration="30"/>
  <sound id="s09" name="mp3_Freespinbgm" file="fbgm.mp3" duration="30"/>
  <sound id="s10" name="win0" file="w0.mp3" duration="1"/>
  <sound id="s11" name="win1" file="w1.mp3" duration="1.5"/>
  <sound id="s12" name="win2" file="w2.mp3" duration="2"/>
  <sound id="s13" name="win3" file="w3.mp3" duration="2.5"/>
  <sound id="s14" name="free0" file="f0.mp3" duration="1.25"/>
  <sound id="s15" name="mp3_lineA" file="la.mp3" duration="0.5"/>
  <sound id="s16" name="mp3_BonusHit1" file="bo1.mp3" duration="0.4"/>
  <sound id="s17" name="mp3_JackpotHit1" file="jp1.mp3" duration="0.3"/>
  <component id="c01" name="Btn" width="100" height="60" extension="button"/>
  <component id="c02" name="Plain" width="100" height="60"/>
  <component id="c03" name="SpinPanel" width="200" height="120">
    <controller name="spin_stop"><page name="spin"/><page name="stop"/><page name="stopauto"/></controller>
    <component id="n1" name="btn_spin" src="c01"/>
    <component id="n2" name="btn_stop" src="c01"/>
    <component id="n3" name="btn_stopauto" src="c01"/>
  </component>
  <component id="c04" name="WinPanel" width="500" height="90">
    <text id="n1" name="text_win" width="400" height="40"/>
    <text id="n2" name="text_mess" y="45" width="400" height="30" color="#ffc90f"/>
    <graph id="n3" name="effect" width="400" height="90"/>
  </component>
  <component id="c05" name="BetPanel" width="300" height="90">
    <component id="n1" name="btn_reduce" src="c01"/>
    <component id="n2" name="btn_add" src="c01" x="200"/>
    <text id="n3" name="text_bet" x="100" width="100" height="40"/>
    <graph id="n4" name="effect" width="300" height="90"/>
  </component>
  <component id="c06" name="FreeTimes" width="100" height="40">
    <text id="n1" name="text_freespin_times" width="100" height="40"/>
  </component>
  <component id="c07" name="Bottom" width="1366" height="150">
    <controller name="freespin_swich"><page name="normal"/><page name="free"/></controller>
    <component id="n1" name="bet" src="c05" x="20" y="30"/>
    <component id="n2" name="win" src="c04" x="400" y="30"/>
    <component id="n3" name="freespin_times" src="c06" x="950" y="30"/>
    <component id="n4" name="btn_maxbet" src="c01" x="1000" y="30"/>
    <component id="n5" name="btn_spin" src="c03" x="1120" y="20"/>
    <component id="n6" name="btn_freespin" src="c01" x="1120" y="20"/>
  </component>
  <component id="c08" name="TopBar" width="500" height="80">
    <component id="n1" name="level_vip" src="c02"/>
  </component>
  <component id="c09" name="SetPanel" width="200" height="300">
    <component id="n1" name="payTable" src="c01"/>
  </component>
  <component id="c10" name="Meter" width="100" height="50"/>
  <component id="c11" name="Top" width="1366" height="100">
    <component id="n1" name="btnlobby" src="c01"/>
    <component id="n2" name="buycoins" src="c08" x="200"/>
    <component id="n3" name="multiplier" src="c10" x="800"/>
    <component id="n4" name="btn_more" src="c01" x="1200"/>
    <component id="n5" name="set" src="c09" x="1100" y="100" visible="false"/>
  </component>
  <component id="c12" name="Match" width="200" height="300">
    <component id="n1" name="boxStar" src="c02"/>
  </component>
  <component id="c13" name="ResultJackpot" width="600" height="200">
    <controller name="light"><page name="rest"/><page name="lit"/></controller>
  </component>
  <component id="c14" name="ResultNum" width="600" height="100">
    <text id="n1" name="text_result" width="600" height="100"/>
  </component>
  <component id="c15" name="Result" width="1366" height="768">
    <controller name="result_num_c1">
      <page name="p0"/><page name="p1"/><page name="p2"/><page name="p3"/><page name="p4"/><page name="p5"/>
    </controller>
    <graph id="n1" name="bg" width="1366" height="768" alpha="0.5"/>
    <graph id="n2" name="effect" width="1366" height="768"/>
    <graph id="n3" name="effect_b" width="1366" height="768"/>
    <component id="n4" name="jackpot" src="c13" visible="false"/>
    <component id="n5" name="result_num" src="c14" y="400"/>
    <component id="n6" name="n7" src="c01" y="600"/>
    <transition name="show"><item time="0" type="alpha" tween="true" duration="0.2" from="0" to="1"/></transition>
    <transition name="hide"><item time="0" type="alpha" tween="true" duration="0.2" from="1" to="0"/></transition>
  </component>
  <component id="c16" name="game1" width="1366" height="768">
    <graph id="n1" name="bg_wheel" x="300" y="150" width="700" height="360"/>
    <component id="n2" name="top" src="c11"/>
    <component id="n3" name="match" src="c12" y="150"/>
    <component id="n4" name="swich_bottom" src="c07" y="618"/>
    <component id="n5" name="result" src="c15"/>
    <transition name="show"><item time="0" target="n2" type="alpha" tween="true" duration="0.5" from="0" to="1"/></transition>
  </component>
</package>
)";

    using TopBar = RecordingTopBar;

    // A five-reel machine as machines build it; the steps of the cycle are written down with the
    // engine time they ran at.
    class View : public SlotBaseView {
    public:
        explicit View(SlotBaseScene* scene) : SlotBaseView(scene) {}

        void OnCreateGUI() override {
            for (int i = 0; i < 5; ++i) {
                auto* reel =
                    dynamic_cast<SlotBaseList*>(uikit::Package::createObject("SlotTest", "List_slot"));
                if (!reel) return;
                mainView->addChild(reel);
                reel->setXY(300 + static_cast<float>(i) * 138, 150);
                reel->itemRendererFactory = [] {
                    return dynamic_cast<SlotBaseListItem*>(
                        uikit::Package::createObject("SlotTest", "Item_slot"));
                };
                reel->init(3, 120, i, nullptr);
                reel->scrollCompleteFun = {this, &SlotBaseView::itemlistPlayEnd};
                reel->scrollTweenCompleteFun = {this, &SlotBaseView::itemlistPlayTweenEnd};
                itemList.push_back(reel);
            }
            showTransitionFun();
            setLines("25", true);
        }
        void scollSlotsGameVO(const SlotsGameVO& slotsGame) override {
            note("scollSlotsGameVO");
            SlotBaseView::scollSlotsGameVO(slotsGame);
        }

#define VIEW_STEP(name)       \
    void name() override {    \
        note(#name);          \
        SlotBaseView::name(); \
    }
        VIEW_STEP(listPlayEnd)
        VIEW_STEP(resultcomp)
        VIEW_STEP(showCollectElementstEffect)
        VIEW_STEP(scorllNextVO)
        VIEW_STEP(showRespinGame)
        VIEW_STEP(respinChangeNormal)
        VIEW_STEP(showWin)
        VIEW_STEP(showFree)
        VIEW_STEP(showNormal)
        VIEW_STEP(checkNextGame)
        VIEW_STEP(otherGameEnd)
        VIEW_STEP(sendSpin)
#undef VIEW_STEP
        // The feature hand-offs only write themselves down (for tests of what is chosen).
        bool holdFeatures = false;
        void showBonusGame() override {
            note("showBonusGame");
            if (!holdFeatures) SlotBaseView::showBonusGame();
        }
        void showJackPotGame() override {
            note("showJackPotGame");
            if (!holdFeatures) SlotBaseView::showJackPotGame();
        }

        struct Step {
            std::string name;
            double at;
        };
        void note(const std::string& name) {
            steps.push_back({name, engine::Time::time()});
        }
        std::vector<std::string> names() const {
            std::vector<std::string> out;
            for (const Step& s : steps)
                out.push_back(s.name);
            return out;
        }
        // The time of the first / last step of that name; -1 when it did not run.
        double first(const std::string& name) const {
            for (const Step& s : steps)
                if (s.name == name) return s.at;
            return -1;
        }
        double last(const std::string& name) const {
            for (auto it = steps.rbegin(); it != steps.rend(); ++it)
                if (it->name == name) return it->at;
            return -1;
        }
        int count(const std::string& name) const {
            return static_cast<int>(
                std::count_if(steps.begin(), steps.end(), [&](const Step& s) { return s.name == name; }));
        }
        std::vector<Step> steps;
    };

    class Scene : public SlotBaseScene {
    public:
        ENGINE_TYPE_NAME("ViewTestScene")
        void CreateSlotView() override {
            view = std::make_unique<View>(this);
            defaultTemp = plainGrid();
        }
    };

    struct Shop : MachineShop {
        void showShop(int shopType, bool) override { shops.push_back(shopType); }
        void RequestPayData(int type, bool cancelShop) override { offers.push_back({type, cancelShop}); }
        std::vector<int> shops;
        std::vector<std::pair<int, bool>> offers;
    };

    using BetRow = SlotBottomComp::BetRow;
    using Grid = testserver::spins::Grid;

    void SetUp() override {
        SlotFixture::SetUp();
        setDefaultSymbols();
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kViewXml, "ViewTest.xml", &error), nullptr) << error;
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseList>("ui://SlotTest/List_slot");
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseListItem>("ui://SlotTest/Item_slot");
        uikit::ObjectFactory::setPackageItemExtension<SlotBottomComp>("ui://ViewTest/Bottom");
        uikit::ObjectFactory::setPackageItemExtension<TopBar>("ui://ViewTest/TopBar");
        uikit::ObjectFactory::setPackageItemExtension<MultiplierComp>("ui://ViewTest/Meter");
        uikit::ObjectFactory::setPackageItemExtension<SlotResult>("ui://ViewTest/Result");

        testserver::MachineConfig machine;
        machine.gameId = kGameId;
        machine.symbols = {{"A", 2}, {"B", 2}, {"W", 6}};
        machine.payLines = {{1, 1, 1, 1, 1}};
        server = std::make_unique<testserver::GameServer>(machine, testserver::uniqueLoopback());
        testserver::GamePlayer player;
        player.points = kCoins;
        server->setPlayer(player);
        SlotsGameResultVO last = testserver::spins::result(testserver::spins::stage(plainGrid()));
        last.points = kCoins;
        server->setLastResult(last);

        MVC::AppReg* reg = MVC::AppReg::Instance();
        user = reg->RegisterProxy<UserProxy>();
        user->UserInfo = UserVO{};
        user->UserInfo->points = kCoins;
        user->GameServerInfo = server->descriptor();
        slot->packageName = kViewPackage;
        slot->gameId = kGameId;
        // Every reply the scene has had, the login's included.
        SocketManager* sockets = SocketManager::Instance();
        ASSERT_NE(sockets, nullptr);
        for (int action : {NetConst::Socket_Login, NetConst::Slots_Spin_Normal, NetConst::Slots_Spin_Free,
                           NetConst::Slots_RESpin, NetConst::Slots_Spin_Bouns, NetConst::Slots_Spin_Jackpot,
                           NetConst::Slots_Spin_Burts, NetConst::Slots_Commit_BOUNS})
            sockets->AddHandler(NetConst::getHandId(kGameId, action),
                                [this](const MessageVO*, int) { ++delivered; });

        // The scene starts for real: the mediator, the connection, the login reply, the view a
        // second later and the restore.
        scene = engine::GameObject::New("SlotScene")->AddComponent<Scene>();
        frame();
        ASSERT_TRUE(testserver::pumpUntil([&] { return scene->resultvo().has_value(); }));
        advance(1.1);
        view = dynamic_cast<View*>(scene->view.get());
        ASSERT_NE(view, nullptr);
        bottom = view->bottomcomp;
        ASSERT_NE(bottom, nullptr);
        topBar = dynamic_cast<TopBar*>(view->topBar);
        ASSERT_NE(topBar, nullptr);
        ASSERT_FALSE(view->isScoll());

        auto betRow = [](float coins) {
            auto row = std::make_shared<LocalDB::BetLevelTempData>();
            row->BetCoins = coins;
            return BetRow(row);
        };
        bottom->baseBet = 1;
        bottom->setBetdatas({betRow(50), betRow(100)});
        bottom->setNowIndex(1);
        ASSERT_EQ(bottom->nowBet, 100);
        slot->showElementTime = 2;
        advance(0.6);  // the opening transition
        sounds.played.clear();
        topBar->golds.clear();
        view->steps.clear();
    }

    void TearDown() override {
        view = nullptr;
        SlotFixture::TearDown();
        server.reset();
    }

    static constexpr std::int64_t kCoins = 10'000;

    static Grid plainGrid() {
        return {{"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}};
    }
    // A stage of the plain grid with `lines` winning lines on row 1 of the first three reels.
    static SlotsGameVO plainStage(std::int64_t winPoints = 0, int lines = 0) {
        std::vector<SlotsRewardLineVO> rewardLines;
        for (int i = 0; i < lines; ++i)
            rewardLines.push_back(testserver::spins::line({1, 1, 1}, "B", winPoints / lines));
        return testserver::spins::stage(plainGrid(), std::move(rewardLines), winPoints);
    }

    // Presses spin and waits for the `n`th request of that action to reach the server.
    void spin(int action, int n) {
        uikit::Root::inst()->click(bottom->btn_spin);
        waitAction(action, n);
    }
    void waitAction(int action, int n) {
        ASSERT_TRUE(testserver::pumpUntil([&] { return server->count(action) >= n; }, 500'000))
            << "the server has " << server->count(action) << " requests " << action << ", not " << n;
    }
    // Waits for the reply's stage to start running on the reels (the `n`th stage of the test).
    void waitStage(int n) {
        ASSERT_TRUE(testserver::pumpUntil([&] { return view->count("scollSlotsGameVO") >= n; }, 500'000));
    }
    // The spin-cycle requests the server has received, in order (the machine logins left out).
    std::vector<int> actions() const {
        std::vector<int> out;
        for (const auto& r : server->requests())
            if (r.action != 1) out.push_back(r.action);
        return out;
    }
    // Frames until the spin has settled, at most `seconds` of the engine clock, every reply owed had
    // before the clock moves on.
    bool settle(double seconds = 30) {
        replies.playUntil([&] { return !view->isScoll(); }, seconds);
        return !view->isScoll();
    }
    // Frames until the view has asked for its `n`th request of the test (sendSpin). The clock alone:
    // the reply before it is had already (waitStage, settle).
    bool untilSent(int n, double seconds = 30) {
        return runUntil([&] { return view->count("sendSpin") >= n; }, seconds);
    }

    bool anyReelMoving() const {
        return std::any_of(view->itemList.begin(), view->itemList.end(), [](auto* r) { return r->isMove; });
    }
    // The watchdog of the last request is pending.
    bool watchdogPending() const {
        return watchdogs() > 0;
    }
    // Requests of the view under way: each one arms a watchdog, which its reply takes off again.
    int watchdogs() const {
        if (!scene) return 0;
        return SlotTime::instance()->count(
            {static_cast<SlotBaseScene*>(scene), &SlotBaseScene::connectedToServer});
    }
    std::string winText() const {
        return bottom->text_win->text();
    }
    std::string message() const {
        return bottom->text_mess->text();
    }
    uikit::Color messageColor() const {
        return bottom->text_mess->color();
    }
    // The collect button of the win overlay.
    void collect() {
        uikit::Root::inst()->click(view->result->btn_collect);
    }

    UserProxy* user = nullptr;
    Scene* scene = nullptr;
    View* view = nullptr;
    SlotBottomComp* bottom = nullptr;
    TopBar* topBar = nullptr;
    std::unique_ptr<testserver::GameServer> server;
    int delivered = 0;  // replies the scene has had
    OwedReplies replies{
        {[this] { return server.get(); }, [this] { return delivered; }, [this] { return watchdogs(); }}};
};

/*
 * Brings up a whole machine scene inside one test process, from inline UI packages to a server
 * that answers over a socket. SetUp must finish before startScene, because the scene reads the
 * packages, class bindings, proxies and server address prepared there. Requests from the scene
 * collect in the server, where received, receivedOf and waitFor look at them; reply and
 * answerLogins send results back the other way. The nested classes sit in place of a machine's own
 * scene, view and bonus game and keep what they were given, so a test can compare calls, alerts
 * and reel cells with what the server sent.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BarStandIns.h"
#include "SlotFixture.h"
#include "assets/GameSceneManager.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/AppAlert.h"
#include "engine/GameObject.h"
#include "gameserver/SpinScripts.h"
#include "net/NetConst.h"
#include "net/SocketClient.h"
#include "net/SocketManager.h"
#include "player/UserProxy.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/SlotBaseBounsView.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseSceneMediator.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotServices.h"
#include "slots/engine/SlotTime.h"
#include "testserver/Loopback.h"
#include "testserver/TcpServer.h"
#include "wire/WireCodec.h"

// A machine scene on a real game server: the machine package "SceneTest" (its main screen "game1"
// with the top bar and the game common package's bottom bar, and a bonus game "ui_bonusgame"), the
// game common package, the common package's tournament exit prompt, a player with coins at level 3
// whose game server is a TcpServer on a loopback address of this test, the configuration, level and
// bet tables of game 999, and every message box written down with its buttons.
class SceneFixture : public SlotFixture {
protected:
    // Must stay equal to the 999 that SlotFixture::setSymbols writes into each symbol row, or the
    // open game and its symbol table would no longer agree.
    static constexpr int kGameId = 999;
    static constexpr const char* kMachine = "SceneTest";
    // Built without features, so Scene::initPackage finds no "ui_bonusgame" in it and binds no
    // BonusGame.
    static constexpr const char* kBareMachine = "SceneBare";

    static constexpr const char* kCommonGameXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="9a3ec0a1" name="game_common_ui">
  <component id="b01" name="Btn" width="100" height="60" extension="button"/>
  <component id="b02" name="SpinPanel" width="200" height="120">
    <controller name="spin_stop"><page name="spin"/><page name="stop"/><page name="stopauto"/></controller>
    <component id="n1" name="btn_spin" src="b01"/>
    <component id="n2" name="btn_stop" src="b01"/>
    <component id="n3" name="btn_stopauto" src="b01"/>
  </component>
  <component id="b03" name="BetPanel" width="300" height="90">
    <text id="n1" name="text_bet" width="100" height="40"/>
  </component>
  <component id="b04" name="WinPanel" width="500" height="90">
    <text id="n1" name="text_win" width="400" height="40"/>
    <text id="n2" name="text_mess" y="45" width="400" height="30"/>
  </component>
  <component id="b05" name="FreeTimes" width="100" height="40">
    <text id="n1" name="text_freespin_times" width="100" height="40"/>
  </component>
  <component id="b06" name="swich_bottom2" width="1366" height="150">
    <component id="n1" name="bet" src="b03"/>
    <component id="n2" name="win" src="b04" x="400"/>
    <component id="n3" name="freespin_times" src="b05" x="950"/>
    <component id="n4" name="btn_spin" src="b02" x="1120"/>
  </component>
  <component id="b07" name="Level_bar" width="300" height="40"/>
  <component id="b08" name="multiplier" width="100" height="50"/>
</package>
)";

    static constexpr const char* kCommonXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="c0aa0b01" name="Common">
  <component id="a01" name="Btn" width="100" height="60" extension="button"/>
  <component id="a02" name="match_exit_tips" width="600" height="400">
    <controller name="c1"><page name="out"/><page name="in"/></controller>
    <text id="n1" name="tf_rank" width="200" height="40"/>
    <text id="n2" name="tf_point" y="50" width="200" height="40"/>
    <text id="n3" name="tf_rankrange" y="100" width="200" height="40"/>
    <component id="n4" name="n14" src="a01" y="300"/>
    <component id="n5" name="n15" src="a01" x="300" y="300"/>
  </component>
</package>
)";

    // The machine package; without features it has no bonus game.
    static std::string machineXml(const std::string& name, const std::string& id, bool withFeatures) {
        // The raw string is closed and reopened around the two arguments, so the quotes of the
        // attributes belong to the literals. With "SceneBare" and "5ba4e001" the package element
        // gets exactly that name and id.
        std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id=")" + id + R"(" name=")" +
                          name +
                          R"(">
  <sound id="s1" name="mp3_gamestart" file="start.mp3" duration="1.5"/>
  <sound id="s2" name="mp3_bgm" file="bgm.mp3" duration="30"/>
  <image id="p1" name="pic_A" width="138" height="120" file="a.png"/>
  <image id="p2" name="pic_B" width="138" height="120" file="b.png"/>
  <image id="p3" name="pic_W" width="138" height="120" file="w.png"/>
  <image id="p4" name="pic_S" width="138" height="120" file="s.png"/>
  <image id="p5" name="pic_T" width="138" height="360" file="t.png"/>
  <component id="i1" name="Item_slot" width="138" height="120">
    <loader id="n1" name="icon" width="138" height="120"/>
    <graph id="n2" name="effect" width="138" height="120"/>
  </component>
  <component id="c1" name="Btn" width="100" height="60" extension="button"/>
  <component id="c2" name="TopBar" width="500" height="80">
    <component id="n1" name="level_vip" src="ui://game_common_ui/Level_bar"/>
  </component>
  <component id="c3" name="Top" width="1366" height="100">
    <component id="n1" name="btnlobby" src="c1"/>
    <component id="n2" name="buycoins" src="c2" x="200"/>
  </component>
  <component id="c4" name="game1" width="1366" height="768">
    <graph id="n1" name="bg_wheel" x="300" y="150" width="700" height="360"/>
    <component id="n2" name="top" src="c3"/>
    <component id="n3" name="swich_bottom" src="ui://game_common_ui/swich_bottom2" y="618"/>
  </component>
)";
        // Added before the closing package tag, which the return statement appends, so the
        // component still lies inside the package.
        if (withFeatures)
            xml += R"(  <component id="c5" name="ui_bonusgame" width="1366" height="768"/>
)";
        return xml + "</package>\n";
    }

    using TopBar = RecordingTopBar;
    using LevelBar = RecordingLevelBar;

    // The machine's bonus game: remembers what it was handed.
    class BonusGame : public SlotBaseBounsView {
    public:
        // The base gets the result first and the member takes it by move afterwards; in the other
        // order the base would see a moved-from value.
        void refvo(const ParamVO& vo, std::optional<SlotsGameResultVO> result) override {
            SlotBaseBounsView::refvo(vo, result);
            handed = vo;
            handedResult = std::move(result);
        }
        ParamVO handed;
        std::optional<SlotsGameResultVO> handedResult;
    };

    // Five reels of three rows from the reel package, in the main view.
    class View : public SlotBaseView {
    public:
        explicit View(SlotBaseScene* scene) : SlotBaseView(scene) {}
        // Runs with the scene's main view in place and fills itemList from left to right, so a
        // reel's position in the list equals the index given to its init.
        void OnCreateGUI() override {
            for (int i = 0; i < 5; ++i) {
                // The cast succeeds because SetUp binds SlotBaseList to "List_slot". Without that
                // binding it gives null, and the method returns before showTransitionFun with too
                // few reels in the list.
                auto* reel =
                    dynamic_cast<SlotBaseList*>(uikit::Package::createObject("SlotTest", "List_slot"));
                if (!reel) return;
                if (mainView) mainView->addChild(reel);
                // 138 is the width of "List_slot", so the reels touch: reel 0 stands at x 300 and
                // reel 4 at 852, ending at 990, inside "bg_wheel", which spans 300 to 1000.
                reel->setXY(300 + static_cast<float>(i) * 138, 150);
                // Three rows of 120 make 360, the height of both "List_slot" and "bg_wheel".
                reel->init(3, 120, i, nullptr);
                // These two callbacks carry the end of a reel's scroll back to the view's base
                // handlers; a reel without them would stop unnoticed by the view.
                reel->scrollCompleteFun = {this, &SlotBaseView::itemlistPlayEnd};
                reel->scrollTweenCompleteFun = {this, &SlotBaseView::itemlistPlayTweenEnd};
                itemList.push_back(reel);
            }
            // Called after the loop, when all five reels are in itemList.
            showTransitionFun();
        }
    };

    // The machine's scene as machines write it, with the scene's calls written down.
    class Scene : public SlotBaseScene {
    public:
        ENGINE_TYPE_NAME("SceneTestScene")
        void initPackage() override {
            // The base call goes first because ui_package is read right after it. The binding has
            // to exist before a bonus game object is created, since the factory picks the class at
            // creation.
            SlotBaseScene::initPackage();
            ++packagesLoaded;
            if (ui_package && ui_package->hasItem("ui_bonusgame"))
                uikit::ObjectFactory::setPackageItemExtension<BonusGame>(ui_package->itemURL("ui_bonusgame"));
        }
        // Replaces the base method without calling it, so both the view and the default symbols
        // have to be set here. The scene owns the view, and the view keeps a plain pointer back to
        // the scene.
        void CreateSlotView() override {
            ++viewsMade;
            view = std::make_unique<View>(this);
            // One inner list per reel, three symbols each. The ids have to be in the table written
            // by setDefaultSymbols, and they differ on every reel from plainResult, so default and
            // restored reels can be told apart.
            defaultTemp = {
                {"A", "A", "A"}, {"B", "B", "B"}, {"A", "A", "A"}, {"B", "B", "B"}, {"A", "A", "A"}};
        }
        // The name is written down before the base runs. If the base goes on to call another
        // recorded method, the outer name still comes first in calls.
        void playResult(const SlotsGameResultVO& result) override {
            calls.push_back("playResult");
            SlotBaseScene::playResult(result);
        }
        void playBounsResult(const ParamVO& vo) override {
            calls.push_back("playBounsResult");
            SlotBaseScene::playBounsResult(vo);
        }
        void commitBounsResult(const SlotsGameResultVO& result) override {
            calls.push_back("commitBounsResult");
            SlotBaseScene::commitBounsResult(result);
        }
        void playJackpotResult(const JackpotFishResultVO& fish, const SlotsGameResultVO& result) override {
            calls.push_back("playJackpotResult");
            // Copied before the base call, so the value is kept as it was handed in.
            jackpotHanded = fish;
            SlotBaseScene::playJackpotResult(fish, result);
        }
        int packagesLoaded = 0;
        int viewsMade = 0;
        std::vector<std::string> calls;
        JackpotFishResultVO jackpotHanded;
    };

    // Keeps both callbacks of a message box, so a test can press a button later by calling one.
    struct Alerted {
        std::string text;
        AppAlert::Callback ok, close;
    };

    // The base SetUp has to run first: it resets the engine, prepares the registry and sets the
    // slot and symbols pointers used below. A failed ASSERT here leaves the method at once, and
    // the test body is then not run.
    void SetUp() override {
        SlotFixture::SetUp();
        SoundUtil::setDefault();
        setDefaultSymbols();
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kCommonGameXml, "game_common_ui.xml", &error), nullptr)
            << error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kCommonXml, "Common.xml", &error), nullptr) << error;
        ASSERT_NE(
            uikit::Package::addPackageFromBytes(machineXml(kMachine, "5ce7e001", true), "m.xml", &error),
            nullptr)
            << error;
        ASSERT_NE(
            uikit::Package::addPackageFromBytes(machineXml(kBareMachine, "5ba4e001", false), "b.xml", &error),
            nullptr)
            << error;
        // View takes its reels from "SlotTest" even though the open machine is another package, so
        // that package needs its bindings as well.
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseList>("ui://SlotTest/List_slot");
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseListItem>("ui://SlotTest/Item_slot");
        // The names are turned into std::string so that they can be joined to the url prefix; two
        // plain C strings could not be added.
        for (const std::string pkg : {kMachine, kBareMachine}) {
            uikit::ObjectFactory::setPackageItemExtension<TopBar>("ui://" + pkg + "/TopBar");
            uikit::ObjectFactory::setPackageItemExtension<SlotBaseListItem>("ui://" + pkg + "/Item_slot");
        }
        // Bound once for both machines, since their top bars take this item from the shared
        // package. TearDown undoes it with an empty class.
        GameCommonUIPackage::bindItemClass<LevelBar>("Level_bar");

        // The lambda holds this fixture's pointer, which is why TearDown must replace the
        // presenter before the fixture is gone.
        AppAlert::setPresenter(
            {[this](const std::string& text, AppAlert::Callback ok, AppAlert::Callback close) {
                 alerts.push_back({text, std::move(ok), std::move(close)});
             },
             {}});

        // Created before GameServerInfo is filled, because host and port are read from the live
        // server.
        server = std::make_unique<testserver::TcpServer>(testserver::uniqueLoopback());
        MVC::AppReg* reg = MVC::AppReg::Instance();
        user = reg->RegisterProxy<UserProxy>();
        user->UserInfo = UserVO{};
        // Differs from the 20'000 that resultOf uses by default, so a balance taken from a reply
        // can be told from the starting one.
        user->UserInfo->points = 10'000;
        // The bet rows below are all for level 3, so changing this level leaves the player without
        // a matching row.
        user->UserInfo->level = 3;
        user->GameServerInfo = ServerInfoVO{.ip = server->host(), .tport = server->port(), .gameId = kGameId};

        // GameID and PackageName repeat what the slot proxy is given at the end of SetUp; the two
        // must name the same machine.
        auto config = std::make_shared<LocalDB::GameConfigTempData>();
        config->GameID = kGameId;
        config->PackageName = kMachine;
        config->BaseBet = 100;
        reg->RegisterProxy<LocalDB::GameConfigTempProxy>()->replaceRows({config});
        LocalDB::UserTempProxy::RowList levels;
        // Rows exist on both sides of level 3, so a result that moves the player between 1 and 5
        // still finds one.
        for (int level = 1; level <= 5; ++level) {
            auto row = std::make_shared<LocalDB::UserTempData>();
            row->UserLevelId = level;
            row->BetParam = 1;
            levels.push_back(row);
        }
        reg->RegisterProxy<LocalDB::UserTempProxy>()->replaceRows(std::move(levels));
        LocalDB::BetLevelTempProxy::RowList bets;
        for (float coins : {1.f, 2.f, 5.f}) {
            auto row = std::make_shared<LocalDB::BetLevelTempData>();
            row->BetCoins = coins;
            row->LevelId = 3;
            bets.push_back(row);
        }
        reg->RegisterProxy<LocalDB::BetLevelTempProxy>()->replaceRows(std::move(bets));

        // Overwrites the "SlotTest" name set by the base SetUp.
        slot->packageName = kMachine;
        slot->gameId = kGameId;
        // Reset first, so that nothing from an earlier test remains when the current scene is
        // named.
        GameSceneManager::reset();
        GameSceneManager::currentScene = kMachine;
    }

    // The scene pointer is dropped before the base resets the engine, as it must not be used after
    // that. The server goes only afterwards, so it is still there while the engine shuts down.
    void TearDown() override {
        scene = nullptr;
        SlotFixture::TearDown();
        server.reset();
        AppAlert::setPresenter({});
        GameCommonUIPackage::bindItemClass("Level_bar", {});
        GameSceneManager::reset();
    }

    // The scene object made and its start run (one frame).
    void startScene(bool withVideos = false) {
        scene = engine::GameObject::New("SlotScene")->AddComponent<Scene>();
        // Set between adding the component and the frame, so the flag is already in place when
        // start runs.
        scene->hasViedo = withVideos;
        frame();
    }
    // Gives null before startScene and while the scene has no view; topBar, bar and
    // watchdogPending rely on this and can be called at any time.
    View* view() const { return scene ? dynamic_cast<View*>(scene->view.get()) : nullptr; }
    TopBar* topBar() const { return view() ? dynamic_cast<TopBar*>(view()->topBar) : nullptr; }
    SlotBottomComp* bar() const { return view() ? view()->bottomcomp : nullptr; }

    // The requests the server has received, by action.
    std::vector<int> received() const {
        std::vector<int> actions;
        for (const auto& r : server->received())
            actions.push_back(r.message.action);
        return actions;
    }
    // Counts from the start of the server, not from the last call.
    int receivedOf(int action) const {
        const std::vector<int> all = received();
        return static_cast<int>(std::count(all.begin(), all.end(), action));
    }
    // Frames (the clock standing) until the server has `count` requests of `action`; the session of
    // the last one.
    int waitFor(int action, int count = 1) {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The test
        // therefore goes on after a timeout. As the count is a total, waiting for a second request
        // of the same action takes count 2.
        EXPECT_TRUE(testserver::pumpUntil([&] { return receivedOf(action) >= count; }, 500'000))
            << "request " << action << " not received";
        // Later matches overwrite earlier ones, so requests on sessions 1 and then 2 give 2; with
        // no match the result stays 0.
        int session = 0;
        for (const auto& r : server->received())
            if (r.message.action == action) session = r.session;
        return session;
    }
    // A reply of `action` to the machine on `session`, and frames until `arrived` holds.
    void reply(int session, int action, ParamVO data, const std::function<bool()>& arrived, int phase = 0,
               int errorCode = 0) {
        // Built from nothing rather than from a request, so a message the machine did not ask for
        // can be sent too.
        MessageVO m;
        m.action = action;
        m.phase = phase;
        m.errorCode = errorCode;
        m.data = std::move(data);
        ASSERT_TRUE(server->send(session, m));
        // The condition should be false before the call; one that already holds says nothing about
        // this reply. A failure ends only this helper, not the calling test.
        ASSERT_TRUE(testserver::pumpUntil(arrived, 500'000)) << "reply " << action << " not handled";
    }
    // Answers every login with `result` from now on.
    void answerLogins(const SlotsGameResultVO& result) {
        // Converted once and captured by value, since the handler outlives this call and the
        // caller's result.
        const ParamVO data = testserver::spins::resultParams(result);
        server->on(NetConst::Socket_Login,
                   [data](testserver::TcpServer& s, int session, const MessageVO& request) {
                       MessageVO r = testserver::TcpServer::replyTo(request);
                       r.data = data;
                       s.send(session, r);
                   });
    }
    // The scene started, its view built and the login reply restored.
    void startRestored(const SlotsGameResultVO& login) {
        // The handler is set before the scene starts, so the first login already finds it.
        answerLogins(login);
        startScene();
        ASSERT_TRUE(testserver::pumpUntil([&] { return scene->resultvo().has_value(); }, 500'000));
        // The waits above run with the clock standing, so timed steps get their time only here:
        // 1.05 s is 63 frames of 1/60 s.
        advance(1.05);
        ASSERT_NE(view(), nullptr);
    }

    static SlotsGameResultVO resultOf(const std::vector<std::vector<std::string>>& columns,
                                      std::int64_t points = 20'000) {
        // The columns go reel by reel, top symbol first, and stageOf reads no more than five of
        // them.
        SlotsGameResultVO r;
        r.points = points;
        r.level = 3;
        r.betNum = 200;
        r.slotsGame = stageOf(columns);
        return r;
    }
    static SlotsGameResultVO plainResult(std::int64_t points = 20'000) {
        // Holds only A, B and W, so no scatter, bonus or jackpot symbol is in the window. Read
        // across, the top row is A B W B A.
        return resultOf({{"A", "B", "W"}, {"B", "A", "B"}, {"W", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}},
                        points);
    }
    // The symbol ids each reel's stage cells show, reel by reel.
    std::vector<std::vector<std::string>> reelCells() const {
        // Needs a built view. A cell without a record, or with an id the symbol table lacks, shows
        // as "-", so the rows keep their positions.
        std::vector<std::vector<std::string>> out;
        for (SlotBaseList* reel : view()->itemList) {
            std::vector<std::string> ids;
            for (const auto& vo : reel->showdataProvider())
                ids.push_back(vo && vo->temp ? vo->temp->SymbolsId : "-");
            out.push_back(ids);
        }
        return out;
    }
    bool watchdogPending() const {
        SlotTime* timers = view() ? view()->slottime : nullptr;
        if (!timers) return false;
        // The timer is looked up by object and method together; the cast gives the pointer the
        // same class as the method it is paired with.
        return timers->count({static_cast<SlotBaseScene*>(scene), &SlotBaseScene::connectedToServer}) > 0;
    }

    std::unique_ptr<testserver::TcpServer> server;
    UserProxy* user = nullptr;
    // Not owned: the game object made in startScene holds the component.
    Scene* scene = nullptr;
    std::vector<Alerted> alerts;
};

/*
 * Drives the lobby view through arrival, reveal, offers, countdown, connection check, game icons
 * and banners. A test sets the player, games and feature answers first, then calls arrive() to put
 * the view up and finishEntry() to let the loading layer run out, which is when the wheel or an
 * offer is chosen. Stages in between are reached by advancing time in small steps. Notices and
 * feature counters add up over several arrivals, so a test either clears them or expects the
 * running total.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LobbyFixture.h"
#include "core/AlertService.h"
#include "core/DateUtil.h"
#include "core/ScopedService.h"
#include "engine/AssetBundle.h"
#include "hall/AdvertisementNetProxy.h"
#include "hall/player/TopBarV2Component.h"
#include "net/NetConst.h"
#include "net/SocketManager.h"
#include "session/LoginState.h"
#include "skeleton/AnimationState.h"
#include "uikit/Graph.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

// The message boxes the lobby opens, with their buttons.
struct RecordedAlerts : AlertService {
    struct Shown {
        std::string text;
        Callback ok;
    };
    std::vector<Shown> boxes;
    // Stores the first callback without calling it, so a test decides when OK is pressed. The
    // other callback is dropped.
    void show(const std::string& mess, Callback onComplete, Callback) override {
        boxes.push_back({mess, std::move(onComplete)});
    }
    void reward(const std::string&, std::int64_t, std::int64_t) override {}
    Box show2(const std::string&, Callback, Callback, Callback) override { return {}; }
};

const std::string kDisconnected =
    "Hall Network disconnected, please come back later. For further assistance, please contact us.";

}  // namespace

class LobbyViewTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so it has to be asked
        // for here. TearDown still runs afterwards, and resetting an empty alertsIn does nothing.
        if (HasFatalFailure()) return;
        alertsIn = std::make_unique<services::ScopedService<AlertService>>(&alerts);
    }
    // The view goes first, while the alert service is still in place; the service is then
    // withdrawn before the base fixture is taken down.
    void TearDown() override {
        view.reset();
        alertsIn.reset();
        LobbyFixture::TearDown();
    }

    Common::UI::TopBar::TopBarV2Component* topBar() const { return view->topBar.get(); }
    // False both before the transition exists and after it has finished, so it has to be read
    // while the bars are still moving.
    bool barsComing() const { return view->uiBarTransition && view->uiBarTransition->playing(); }

    RecordedAlerts alerts;
    std::unique_ptr<services::ScopedService<AlertService>> alertsIn;
};

TEST_F(LobbyViewTest, BarsFollowTheRootWidth) {
    struct Case {
        float width;
        float scale;     // of both bars
        float topWidth;  // the bottom bar keeps its own 1366
    };
    // Below 1336 both bars shrink by width / 1336 and keep a width of 1366: 1280 gives about
    // 0.958. From 1336 up the scale stays 1 and the top bar takes the root's width. The cases 1335
    // and 1336 hold the two sides of that limit.
    for (const Case& c : {Case{1280, 1280.0f / 1336, 1366}, Case{1335, 1335.0f / 1336, 1366},
                          Case{1336, 1, 1336}, Case{1400, 1, 1400}}) {
        SCOPED_TRACE(c.width);
        setRootWidth(c.width);
        arrive();
        ASSERT_NE(topBar(), nullptr);
        ASSERT_NE(view->bottomBar.get(), nullptr);
        EXPECT_FLOAT_EQ(topBar()->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(topBar()->scaleY(), c.scale);
        EXPECT_FLOAT_EQ(topBar()->width(), c.topWidth);
        EXPECT_FLOAT_EQ(view->bottomBar->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->bottomBar->scaleY(), c.scale);
        EXPECT_FLOAT_EQ(view->bottomBar->width(), 1366);
        EXPECT_FLOAT_EQ(view->mainView->width(), c.width);
    }

    // The screen turns while the lobby is up: the bars follow, and a bar stretched for the wider
    // root gets its own width back when the root narrows.
    setRootWidth(1280);
    // The loop left the top bar stretched to 1400. No arrival happens in between, so the living
    // view has to resize itself, and 1366 shows the stretch was undone and not merely scaled down.
    EXPECT_FLOAT_EQ(view->mainView->width(), 1280);
    EXPECT_FLOAT_EQ(topBar()->scaleX(), 1280.0f / 1336);
    EXPECT_FLOAT_EQ(topBar()->width(), 1366);
    EXPECT_FLOAT_EQ(view->bottomBar->scaleY(), 1280.0f / 1336);
    setRootWidth(1500);
    EXPECT_FLOAT_EQ(topBar()->scaleX(), 1);
    EXPECT_FLOAT_EQ(topBar()->width(), 1500);
    EXPECT_FLOAT_EQ(view->bottomBar->scaleX(), 1);
}

TEST_F(LobbyViewTest, TheFirstEntryAfterALoginOpensTheWheelOnceThenEachReturnBringsAnOffer) {
    player().level = 3;
    features.wheelData = features.wheelSpins = true;
    listen({"DAILY_BONUS_AUTO_SHOW"});
    // The flag is static and the first entry uses it up: that entry plays mp3_bgm_hall2 and clears
    // it, so the second arrival below plays mp3_bgm_hall.
    MainScene::OneEnterScene = true;  // a login screen came before
    arrive();
    EXPECT_EQ(uikit::Root::inst()->getChildIndex(view->mainView.get()), 0) << "under the loading layer";

    advance(0.3);  // past the layer's label
    // The order matters here: the bars start moving while the layer still covers the screen, and
    // the pop-up waits until the layer is gone.
    EXPECT_TRUE(barsComing());
    EXPECT_TRUE(GameLoadingLayout::exists());
    EXPECT_TRUE(notices.empty()) << "nothing opens before the layer has gone";

    finishEntry();
    EXPECT_FALSE(GameLoadingLayout::exists());
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(features.wheelWasShown);
    EXPECT_TRUE(features.payRequests.empty());
    EXPECT_EQ(music(), "mp3_bgm_hall2");
    EXPECT_FALSE(MainScene::OneEnterScene);

    // Back from a machine: the wheel was shown since the login, the lobby offer comes instead.
    arrive();
    finishEntry();
    // Still the one notice from the first arrival, since the list is not cleared: the wheel did
    // not open again.
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(features.payRequests, (std::vector<std::pair<int, bool>>{{ShopWindows::HALL, false}}));
    EXPECT_EQ(music(), "mp3_bgm_hall");
    EXPECT_FALSE(GameLoadingLayout::exists());

    // A running pay-scale offer takes the place of the lobby offer.
    features.payScaleEnd = kStartTime + 3'600'000;
    arrive();
    finishEntry();
    EXPECT_EQ(features.payScaleShown, 1);
    // The single request is left over from the arrival before, so this entry added none.
    EXPECT_EQ(features.payRequests.size(), 1u);
}

TEST_F(LobbyViewTest, TheEntryChoosesTheWheelTheOffersOrNothing) {
    struct Case {
        const char* what;
        int level;
        bool data, spins, shown, payScale;
        int wheels, wheelRequests, payRequests, payScaleShown;
    };
    // A row gives the level, wheel data held, spins left, wheel already shown and pay-scale offer
    // running, then the four expected counts. In the third row a pay-scale offer runs, yet only a
    // wheel request is expected: without wheel data the choice stops before the offers. The first
    // two rows put the wheel's level limit between 2 and 3.
    const Case cases[] = {
        {"level 3 with a spin", 3, true, true, false, false, 1, 0, 0, 0},
        {"level 2 with a spin: no pop-up", 2, true, true, false, false, 0, 0, 0, 0},
        {"no wheel data: asked for, its reply decides", 5, false, true, false, true, 0, 1, 0, 0},
        {"no spin left: the lobby offer", 5, true, false, false, false, 0, 0, 1, 0},
        {"no spin left, a pay-scale offer runs", 5, true, false, false, true, 0, 0, 0, 1},
        {"shown since the login", 5, true, true, true, false, 0, 0, 1, 0},
    };
    listen({"DAILY_BONUS_AUTO_SHOW"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all the rows, so what the previous entry recorded has to go before
        // the next arrival.
        notices.clear();
        features.payRequests.clear();
        features.wheelRequests = features.payScaleShown = 0;
        player().level = c.level;
        features.wheelData = c.data;
        features.wheelSpins = c.spins;
        // Set for each row because an entry that opens the wheel turns it on, which would change
        // the rows after it.
        features.wheelWasShown = c.shown;
        features.payScaleEnd =
            c.payScale ? std::optional<std::int64_t>(kStartTime + 3'600'000) : std::nullopt;
        arrive();
        finishEntry();
        EXPECT_EQ(static_cast<int>(notices.size()), c.wheels);
        EXPECT_EQ(features.wheelRequests, c.wheelRequests);
        EXPECT_EQ(static_cast<int>(features.payRequests.size()), c.payRequests);
        EXPECT_EQ(features.payScaleShown, c.payScaleShown);
        // OneEnterScene is not set in this test, so even the row that opens the wheel gets the
        // ordinary music.
        EXPECT_EQ(music(), "mp3_bgm_hall");
    }
}

TEST_F(LobbyViewTest, ALogoutDuringTheRevealEndsTheSequenceAndTheNextArrivalRunsItAgain) {
    arrive();
    advance(0.1);
    // The scene's logout: the view goes while the layer's "hide" still runs; what the view had
    // hooked on it does nothing any more.
    view->Hide();
    view->Dispose();
    // The second call checks that disposing an already disposed view is harmless.
    view->Dispose();
    advance(1);
    // It is the view's hook that removes the layer, so the layer stays once the view is gone. No
    // wheel request and no music show that the later stages did not run either.
    EXPECT_TRUE(GameLoadingLayout::exists());
    EXPECT_EQ(features.wheelRequests, 0);
    EXPECT_EQ(music(), "-");

    arrive();
    finishEntry();
    EXPECT_FALSE(GameLoadingLayout::exists());
    // No wheel data is set in this test, so a completed entry shows up as exactly one request for
    // it.
    EXPECT_EQ(features.wheelRequests, 1);
}

TEST_F(LobbyViewTest, ALoadingLayerWithoutItsHideStillOpensTheLobby) {
    // Without the transition there is no end to wait for. The view logs this and carries on, so a
    // single frame is enough to remove the layer, start the bars and reach the wheel request.
    GameLoadingLayout::Inst().hideT = nullptr;
    arrive();
    EXPECT_TRUE(logged(errors, "no transition \"hide\""));
    frame();
    EXPECT_FALSE(GameLoadingLayout::exists());
    EXPECT_TRUE(barsComing());
    EXPECT_EQ(features.wheelRequests, 1);
}

TEST_F(LobbyViewTest, TheMascotAndTheLoadingLayerEndTheEntryOnce) {
    auto data = std::make_shared<skeleton::SkeletonData>("pf_neriha");
    // Both animations have the same timing, the event at 0.1 and the end at 0.2, so only the name
    // can make the view treat them differently.
    data->addAnimation("animation2", 0.2f, {{"Event1", 0.1f}})
        .addAnimation("changAD", 0.2f, {{"Event1", 0.1f}});
    skeleton::AnimationState mascot(data);
    arrive();
    mascot.Event.add({view.get(), &HallView::HandleEvent});
    mascot.Complete.add({view.get(), &HallView::HandleComplete});

    mascot.SetAnimation(0, "changAD", false);
    // 0.3 runs past both the event and the end of changAD, and neither may move the entry on.
    mascot.Update(0.3f);
    EXPECT_FALSE(barsComing()) << "only animation2 drives the entry";

    mascot.SetAnimation(0, "animation2", false);
    // 0.15 lies after the event and before the end: the event brings the bars in, while the layer
    // stays until the animation completes.
    mascot.Update(0.15f);
    EXPECT_TRUE(barsComing());
    EXPECT_TRUE(GameLoadingLayout::exists());
    // 0.15 + 0.1 = 0.25 passes the end at 0.2, which finishes the entry without waiting for the
    // layer's own transition.
    mascot.Update(0.1f);
    EXPECT_FALSE(GameLoadingLayout::exists());
    EXPECT_EQ(features.wheelRequests, 1);

    finishEntry();  // the layer's own end would have come now
    mascot.SetAnimation(0, "animation2", false);
    // Event and end both fire again, but the entry is already over, so the count stays at 1.
    mascot.Update(0.3f);
    EXPECT_EQ(features.wheelRequests, 1);
}

TEST_F(LobbyViewTest, TheWheelCountdownRunsOnTheServerClock) {
    features.wheelData = true;
    // Times are in milliseconds. After one second about 124 s remain, shown as 02:04. The minute
    // added to the server clock leaves about 63 s a second later, 01:03, and the further 70 s
    // bring it to about -8 s, which ends the countdown.
    features.wheelRefresh = kStartTime + 125'000;
    listen({"UPDATE_DAILY_BONUS_REMIAN_TIME"});
    arrive();
    EXPECT_EQ(notices.size(), 1u);
    uikit::TextField* field = view->_dailyBonusTimeTextField.get();
    ASSERT_NE(field, nullptr) << "the lobby screen's own field";
    EXPECT_FALSE(field->visible());

    advance(1);
    EXPECT_TRUE(field->visible());
    // The parent takes no touches while time is left and takes them again once the countdown has
    // run out.
    EXPECT_FALSE(field->parent()->touchable());
    EXPECT_EQ(field->text(),
              DateUtil::DayTimeStampFormat_MS(
                  static_cast<double>(features.wheelRefresh - clock->ServerTime()), false, false));
    // Only the start is compared, which leaves the last digit free to differ with the exact frame
    // times.
    EXPECT_EQ(field->text().substr(0, 4), "02:0");

    // A server message moves the clock a minute on: the next second shows it.
    clock->timeDifference += 60'000;
    advance(1);
    EXPECT_EQ(field->text().substr(0, 4), "01:0");
    EXPECT_EQ(view->_dailyBonusRemianTime, features.wheelRefresh - clock->ServerTime());

    clock->timeDifference += 70'000;
    advance(1);
    EXPECT_FALSE(field->visible());
    EXPECT_TRUE(field->parent()->touchable());
    EXPECT_EQ(features.wheelRequests, 1);
    advance(3);
    // The expired time is still held during these seconds, so the view has to remember that it has
    // asked, or it would send a request each second.
    EXPECT_EQ(features.wheelRequests, 1) << "asked once";

    // The fresh record starts it again; a hidden lobby does not count.
    features.wheelRefresh = clock->ServerTime() + 10'000;
    advance(1);
    EXPECT_TRUE(field->visible());
    view->Hide();
    EXPECT_FALSE(ticks(view.get()));
}

TEST_F(LobbyViewTest, OnTheFirstVisitTheCountdownShowsOnceTheWheelDataArrives) {
    // After a login the wheel data is asked for only as the lobby opens.
    features.wheelData = false;
    listen({"UPDATE_DAILY_BONUS_REMIAN_TIME"});
    arrive();
    finishEntry();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(features.wheelRequests, 1);
    uikit::TextField* field = view->_dailyBonusTimeTextField.get();
    ASSERT_NE(field, nullptr);
    // The field exists but there is no data. The seconds go on being counted all the same, which
    // is how data arriving later gets noticed without another Show().
    advance(2);
    EXPECT_FALSE(field->visible()) << "nothing to count yet";
    EXPECT_EQ(features.wheelRequests, 1);

    // The reply: the next second shows the time left.
    features.wheelData = true;
    features.wheelRefresh = clock->ServerTime() + 90'500;
    advance(1);
    EXPECT_TRUE(field->visible());
    EXPECT_EQ(field->text(),
              DateUtil::DayTimeStampFormat_MS(
                  static_cast<double>(features.wheelRefresh - clock->ServerTime()), false, false));

    // A lobby shown without field or data does not count; a field a script hands in then does.
    view->SetDailyBonusTimerTextField(nullptr);
    features.wheelData = false;
    view->Hide();
    view->Show();
    EXPECT_FALSE(ticks(view.get()));
    auto* scripted = uikit::create<uikit::TextField>();
    // The countdown also switches the touchability of the field's parent, so the field is given
    // one before it is handed over.
    field->parent()->addChild(scripted);
    // Handing in a field starts the counting again without a new Show(). The field is hidden at
    // once and appears with the first second that finds data.
    view->SetDailyBonusTimerTextField(scripted);
    EXPECT_FALSE(scripted->visible());
    features.wheelData = true;
    advance(1);
    EXPECT_TRUE(scripted->visible());
    EXPECT_EQ(scripted->text(),
              DateUtil::DayTimeStampFormat_MS(
                  static_cast<double>(features.wheelRefresh - clock->ServerTime()), false, false));
}

TEST_F(LobbyViewTest, WithoutACountdownFieldTheWheelIsNeitherCountedNorAsked) {
    features.wheelData = true;
    // The time runs out after 1.5 s and the test waits 4, so a view that still counted would have
    // asked for new data by then.
    features.wheelRefresh = kStartTime + 1'500;
    arrive();
    uikit::TextField* own = view->_dailyBonusTimeTextField.get();
    ASSERT_NE(own, nullptr);
    view->SetDailyBonusTimerTextField(nullptr);
    advance(4);
    EXPECT_EQ(features.wheelRequests, 0);
    EXPECT_FALSE(own->visible());
}

TEST_F(LobbyViewTest, WithoutTheLobbyScreenNothingIsBuiltAndNothingBreaks) {
    // The package holds UI_hall, so the view cannot create its screen and mainView stays null. The
    // calls below go straight to methods that would otherwise work on that screen.
    ASSERT_TRUE(uikit::Package::removePackage("main"));
    features.wheelData = true;
    arrive();
    EXPECT_TRUE(logged(errors, "\"UI_hall\"")) << "the error names the missing item";
    EXPECT_EQ(view->mainView.get(), nullptr);
    view->RefreshGameList();
    view->UpdateJackpot();
    view->UpdateGameIconState();
    view->UpdateLevelLoader();
    view->UpdateImsIcon();
    view->showRankWindow();
    view->ShowMatchListWindow();
    view->createGlow();
    view->loadingevent();
    view->loadingcomp();
    view->DailyBonusTime();
    EXPECT_EQ(view->matchListWindow(), nullptr);
    EXPECT_EQ(view->freecoins(), nullptr);
    EXPECT_EQ(view->inboxWindow(), nullptr);
    finishEntry();
    // Counts cannot be negative, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(features.rankWindowsMade + features.matchListShown + features.wheelRequests, 0);
    EXPECT_TRUE(features.payRequests.empty());
    view->Hide();
    view->Dispose();
    view->Dispose();
}

TEST_F(LobbyViewTest, ALobbyWithoutItsConnectionShowsTheBoxThatLeadsOut) {
    listen({LoginState::LOGIN_OUT});
    struct Case {
        const char* what;
        bool registered, connected;
        bool box;
    };
    for (const Case& c : {Case{"connected", true, true, false}, Case{"disconnected", true, false, true},
                          Case{"no connection proxy", false, false, true}}) {
        SCOPED_TRACE(c.what);
        alerts.boxes.clear();
        notices.clear();
        // Removed first so that no row inherits the proxy of the row before. The last row
        // registers none, and a missing proxy is treated like a lost connection.
        MVC::AppReg::Instance()->RemoveProxy<HallSocketHandlerProxy>();
        if (c.registered)
            MVC::AppReg::Instance()->RegisterProxy<HallSocketHandlerProxy>()->SocketConnectionState =
                c.connected;
        arrive();
        // The box is already there after arrive(), before the entry has finished.
        ASSERT_EQ(alerts.boxes.size(), c.box ? 1u : 0u);
        if (!c.box) continue;
        EXPECT_EQ(alerts.boxes[0].text, kDisconnected);
        alerts.boxes[0].ok();
        // LOGIN_OUT is the only notice this test listens to, so a single entry means that one was
        // sent.
        EXPECT_EQ(notices.size(), 1u) << "OK starts the logout";
    }
}

TEST_F(LobbyViewTest, TheBackdropAndTheGlowComeFromTheLobbyBundle) {
    // The prefabs have to be in the bundle before arrive(), because the backdrop is created with
    // the view. The glow is made only when createGlow() is called.
    engine::AssetBundle* hallPrefabs = engine::AssetBundle::Create("hall/prefab");
    for (const char* name : {"pf_effdating", "pf_hall_glow_xiaceng"})
        hallPrefabs->AddPrefab(
            {name, [name](engine::Transform* parent) { return engine::GameObject::New(name, parent); }});
    arrive();
    auto* bgEffect = view->mainView->getChild<uikit::Graph>("bgEffect");
    ASSERT_NE(bgEffect, nullptr);
    ASSERT_NE(bgEffect->nativeObject(), nullptr);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that allows for a suffix on the instance's name.
    EXPECT_EQ(bgEffect->nativeObject()->name().rfind("pf_effdating", 0), 0u);

    view->createGlow();
    // Index 1 places the glow directly above the lowest child of the lobby screen.
    auto* glow = dynamic_cast<uikit::Graph*>(view->mainView->getChildAt(1));
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow->nativeObject(), nullptr);
    EXPECT_EQ(glow->nativeObject()->name().rfind("pf_hall_glow_xiaceng", 0), 0u);
    // The centres are compared, not the corners, so the check holds whatever size the glow has.
    EXPECT_FLOAT_EQ(glow->x() + glow->width() / 2, view->mainView->width() / 2);
    EXPECT_FLOAT_EQ(glow->y() + glow->height() / 2, view->mainView->height() / 2);
}

TEST_F(LobbyViewTest, AGameRowEntersOrDownloadsThroughTheIconsTheGridRegistered) {
    auto game = [](int id, int column, const std::string& package) {
        Game g;
        g.id = id;
        g.column = column;
        g.package = package;
        return g;
    };
    setGames({game(6, 1, "slot3_bountyhunter"), game(1, 2, "slot_wildafrica")});
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    reachLobby();
    arrive();
    finishEntry();
    auto registered = [&](int id) -> GameItemComponent* {
        // An entry can be empty once its icon is gone, so it is tested before its id is read.
        for (const auto& r : view->gameIcons)
            if (r && r->GameID() == id) return r.get();
        return nullptr;
    };
    GameItemComponent* bounty = registered(6);
    GameItemComponent* africa = registered(1);
    ASSERT_NE(bounty, nullptr);
    ASSERT_NE(africa, nullptr);

    // Not downloaded: that icon's download starts, the other icon stays as it was.
    view->GameDownLoaderOrEnterRoom(*games->findById(6));
    EXPECT_EQ(bounty->downLoading, 1);
    EXPECT_EQ(africa->downLoading, 0);
    EXPECT_TRUE(alerts.boxes.empty());

    // Downloaded: the machine is entered (the scene switcher answers for game 1, which has no
    // game server in this player record).
    GameDownLocalData::SaveDownFlag("slot_wildafrica", 1);
    view->UpdateGameIconState();
    EXPECT_EQ(africa->isDown, 1) << "the state update re-reads the records of every registered icon";
    view->GameDownLoaderOrEnterRoom(*games->findById(1));
    // The box is the proof that entering was tried: game 1 took the enter path and not the
    // download path.
    ASSERT_EQ(alerts.boxes.size(), 1u);
    EXPECT_EQ(alerts.boxes[0].text, "gameId: 1 has no game server descriptor");

    // An icon gone with its column is skipped.
    africa->dispose();
    view->GameDownLoaderOrEnterRoom(*games->findById(1));
    view->UpdateGameIconState();
    view->UpdateJackpot();
    // With its icon gone, the same call for game 1 adds no second box, and the two updates also
    // get past the empty entry.
    EXPECT_EQ(alerts.boxes.size(), 1u);
}

TEST_F(LobbyViewTest, ANewlyUnlockedGameIsOfferedOnce) {
    Game unlocked;
    unlocked.id = 3;
    unlocked.column = 1;
    unlocked.needLevel = 5;  // the player's level
    Game later = unlocked;
    later.id = 4;
    later.column = 2;
    later.needLevel = 6;
    // The player's level is 5, so game 3 has just been reached and game 4 is one level short. Game
    // 4 is listed first, so an offer that simply took the first entry would fail here.
    setGames({later, unlocked});
    arrive();
    view->GameUnlockHandler();
    EXPECT_EQ(features.playNow, (std::vector<int>{3}));
    GameDownLocalData::SaveUnlockFlag(3);  // what the play-now window stores
    // Game 3 still meets the level, but its stored flag now keeps it from being offered again.
    view->GameUnlockHandler();
    EXPECT_EQ(features.playNow.size(), 1u);
}

TEST_F(LobbyViewTest, EachShowingRefreshesTheBannersItHoldsOrAsksForThem) {
    listen({"UPDATE_ADVERTISEMENT_DATA"});
    // The lobby request's mark: its reply callback waits on the lobby connection.
    const auto asked = [this] {
        // The socket manager may not exist yet, and that counts as not asked.
        const SocketManager* sockets = SocketManager::Existing();
        return sockets && hall->netCallBackDict.count(
                              NetConst::getHandId(sockets->hallId, NetConst::ADVERTISEMENT_GETS)) == 1;
    };
    arrive();
    EXPECT_TRUE(notices.empty()) << "none held";
    EXPECT_TRUE(asked()) << "so they are asked for";
    auto* adverts = MVC::AppReg::Instance()->RetrieveProxy<SlotAdvertisement::AdvertisementNetProxy>();
    ASSERT_NE(adverts, nullptr) << "registered by the view";
    // One default entry is enough, as the view only has to find the list not empty.
    adverts->advertisementVOList = std::vector<SlotAdvertisement::AdvertisementVO>(1);
    // The callback of the first request is still waiting here. It is cleared so that asked() can
    // only report a request made by the next showing.
    hall->netCallBackDict.clear();
    view->Hide();
    view->Show();
    // The notice tells listeners that banners are ready. It comes with the showing itself, without
    // a reply from the server.
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_FALSE(asked()) << "held banners are not asked for again";
}

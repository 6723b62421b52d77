/*
 * Drives the lobby scene from start to end and checks what its notifications change. A test starts
 * the scene with startScene, and the user record and the logout flag decide whether the login or
 * the lobby panel comes up; notifications then go through MainSceneMediator to the scene and its
 * views. Results are read from text fields, from the fixture's recording services, logs and
 * features, or from a text picture of the objects on the root. Much of the state is static or
 * registered globally, so setup has to come before the scene starts, and TearDown undoes it in a
 * fixed order.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LobbyFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleRelation.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameLoadingLayout.h"
#include "assets/ZozeRoot.h"
#include "core/AppAlert.h"
#include "core/NumberUtil.h"
#include "core/ScopedService.h"
#include "engine/GameObject.h"
#include "hall/AdvertisementItem.h"
#include "hall/AdvertisementLocation.h"
#include "hall/AdvertisementNetProxy.h"
#include "hall/ArrageHallIconController.h"
#include "hall/JumpWindowMgr.h"
#include "hall/LoginOutTeardown.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "hall/login/UIPhonelogin.h"
#include "hall/player/TopBarLevelComponent.h"
#include "hall/player/TopBarV2Component.h"
#include "net/NetConst.h"
#include "session/LoginState.h"
#include "slots/engine/SlotServices.h"
#include "ui/LobbyItemClasses.h"
#include "uikit/Controller.h"
#include "uikit/List.h"
#include "uikit/Loader.h"
#include "uikit/TextField.h"
#include "wire/WireCodec.h"

namespace {

// A class the rewards would register for one of their items of "main".
template <int N>
struct FeatureItem : AppUICompBaseV2 {};

// The bottom bar's free-coins button, counting its refreshes.
struct CountingFreeCoins : AppUICompBaseV2, FreeCoinsButton {
    int updates = 0;
    // Refreshes that arrive before the item is initialized are not counted, and the test compares
    // with an earlier count, so refreshes made while the lobby was built do not matter.
    void UpdateData() override {
        if (initialized) ++updates;
    }
};

// An entry icon of the grid, counting its refreshes.
struct CountingIcon : GameItemComponent {
    int updates = 0;
    // Replaces the real refresh without calling it, so the icon needs no game row behind it.
    void UpdateData() override { ++updates; }
};

struct RecordedTeardown : LoginOutTeardown {
    std::function<void()> onCall;
    int calls = 0;
    void LoginOutSucceed() override {
        ++calls;
        // The hook runs before the flag is cleared, so it sees the scene as it is while the logout
        // is still in force.
        if (onCall) onCall();
        LoginState::LOGIN_OUT_FLAG = false;
    }
};

struct RecordedNotices : SlotPushService {
    int next = 0, mine = 0;
    void DelayShowNext() override { ++next; }
    void PushMine() override { ++mine; }
};

// What the screen shows: every object on the root with its place, visibility, text and pages.
void describe(const uikit::Object* o, std::string& out) {
    // A trailing "!" marks a hidden object, and "#" stands before the page of each controller: two
    // controllers at pages 0 and 1 give "#0#1". Children follow in brackets in child order, so a
    // mere change of stacking also changes the text.
    out +=
        o->name() + "@" + std::to_string(o->x()) + "," + std::to_string(o->y()) + (o->visible() ? "" : "!");
    if (auto* text = dynamic_cast<const uikit::TextField*>(o)) out += "'" + text->text() + "'";
    if (auto* c = dynamic_cast<const uikit::Component*>(o)) {
        for (int i = 0; i < c->numControllers(); ++i)
            out += "#" + std::to_string(c->getControllerAt(i)->selectedIndex());
        out += "(";
        for (int i = 0; i < c->numChildren(); ++i)
            describe(c->getChildAt(i), out);
        out += ")";
    }
    out += ";";
}

// Two pictures are equal when nothing on the root was moved, hidden, added, removed or given
// another text or page. Changes that describe does not write, such as a colour, do not show.
std::string screen() {
    std::string out;
    describe(uikit::Root::inst(), out);
    return out;
}

}  // namespace

class LobbySceneTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        if (HasFatalFailure()) return;
        teardownIn = std::make_unique<services::ScopedService<LoginOutTeardown>>(&teardown);
        noticesIn = std::make_unique<services::ScopedService<SlotPushService>>(&pushes);
    }
    void TearDown() override {
        // The presenter may hold a lambda that refers to a test's local variables, which are gone
        // by now.
        AppAlert::setPresenter({});
        LoginState::LOGIN_OUT_FLAG = false;
        ZozeRoot::ZozeRootUI = {};
        // Class bindings outlast a test, so the empty ones take back what a test bound for these
        // items.
        for (const char* item :
             {"freecoinsWheel", "FreeCoinsMutipBar", "InboxItem", "FreeCoinsComp", "spinturntable"})
            LobbyItemClasses::bind(item, {});
        features.disposeWindows();
        engine::Engine::reset();  // the scene ends while its services are still in
        teardownIn.reset();
        noticesIn.reset();
        LobbyFixture::TearDown();
    }

    // The lobby scene as the engine loads it: made, then started on the next frame.
    MainScene* startScene() {
        // AddComponent leaves the scene made but not started, and frame runs its start. Conditions
        // such as the logout flag therefore have to be set before this call.
        scene = engine::GameObject::New("MainScene")->AddComponent<MainScene>();
        frame();
        return scene.get();
    }
    // The scene's end removes "main"; the next scene finds it again, as it would in its bundle.
    void endScene() {
        // Destroy takes effect with the next frame. The check for null lets this be called when
        // the scene is already gone.
        if (MainScene* s = scene.get()) engine::Engine::Destroy(s->gameObject());
        frame();
        uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/hall/ui/main.xml");
    }
    HallView* hallView() const { return scene ? scene->hallView.get() : nullptr; }
    static void notify(const std::string& name, std::any body = {}) {
        MVC::AppReg::Notify(name, std::move(body));
    }
    std::string money() const { return textOf(hallView()->topBar.get(), "moneyField.txtField"); }
    std::string gemsShown() const { return textOf(hallView()->topBar.get(), "jadeField.txtField"); }

    RecordedTeardown teardown;
    RecordedNotices pushes;
    engine::Ref<MainScene> scene;
    // Open to the tests, unlike noticesIn, because one of them removes the service while the scene
    // runs.
    std::unique_ptr<services::ScopedService<LoginOutTeardown>> teardownIn;

private:
    std::unique_ptr<services::ScopedService<SlotPushService>> noticesIn;
};

TEST_F(LobbySceneTest, ComingBackWithALoginShowsTheLobbyAndTakesTheBootScreenAway) {
    auto* boot = uikit::create<uikit::Component>();
    uikit::Root::inst()->addChild(boot);
    ZozeRoot::ZozeRootUI = boot;
    // Turns empty once the object is disposed and does not itself keep it alive; tests below use
    // such references to tell a disposed view from a hidden one.
    const uikit::Ref<uikit::Component> bootRef(boot);

    startScene();
    ASSERT_NE(hallView(), nullptr);
    EXPECT_EQ(scene->loginView, nullptr);
    EXPECT_FALSE(bootRef) << "the boot screen's UI is disposed";
    EXPECT_FALSE(ZozeRoot::ZozeRootUI);
    ASSERT_NE(hallView()->mainView.get(), nullptr);
    EXPECT_EQ(hallView()->mainView->parent(), uikit::Root::inst());
    EXPECT_EQ(MainSceneMediator::GetMediator()->mainSceneBehavior(), scene.get());
    EXPECT_EQ(engine::Engine::targetFrameRate(), 60);
}

TEST_F(LobbySceneTest, WithoutALoginTheLoginScreenShowsAboveTheLoadingLayer) {
    user->UserInfo.reset();
    GameLoadingLayout::Inst().show();  // as the boot leaves it
    startScene();
    EXPECT_EQ(hallView(), nullptr);
    ASSERT_NE(scene->loginView, nullptr);
    EXPECT_TRUE(MainScene::OneEnterScene);
    ASSERT_TRUE(GameLoadingLayout::exists());
    ASSERT_NE(GameLoadingLayout::Inst().loadingBg.get(), nullptr);
    // Index 0 is the bottom of the root's drawing order, so the login screen covers the loading
    // layer.
    EXPECT_EQ(uikit::Root::inst()->getChildIndex(GameLoadingLayout::Inst().loadingBg.get()), 0);

    // The lobby connection's staged load ends: the lobby panel replaces the login screen.
    notify(MainSceneMediator::HALL_LOGIN_SUCCEED);
    // The user record is still empty here: the switch to the lobby follows the notification alone.
    EXPECT_EQ(scene->loginView, nullptr);
    ASSERT_NE(hallView(), nullptr);
    EXPECT_EQ(hallView()->mainView->parent(), uikit::Root::inst());
}

// The fifteen items of "main" build as the lobby's classes; the rewards' five as whatever the
// rewards registered, and one they did not register is named in the log.
TEST_F(LobbySceneTest, TheLobbyItemsBuildAsTheirClasses) {
    // The number makes three distinct types of one template, so two items built as each other's
    // class would fail the check.
    LobbyItemClasses::bind<FeatureItem<0>>("freecoinsWheel");
    LobbyItemClasses::bind<FeatureItem<1>>("FreeCoinsMutipBar");
    LobbyItemClasses::bind<FeatureItem<2>>("InboxItem");
    LobbyItemClasses::bind<CountingFreeCoins>("FreeCoinsComp");
    // Drops the classes that the base fixture registered for "main", so the ones found below come
    // from the scene's own start.
    uikit::ObjectFactory::clear();
    startScene();

    struct Row {
        const char* item;
        std::function<bool(uikit::Object*)> is;
    };
    // The null pointer is passed just to name the type T and is not dereferenced. The lambda
    // returned accepts an object of T or of a class derived from it.
    auto as = []<class T>(T*) { return [](uikit::Object* o) { return dynamic_cast<T*>(o) != nullptr; }; };
    const Row rows[] = {
        {"IconItem", as((GameItemComponent*)nullptr)},
        {"IconColumnComp", as((IconColumnComp*)nullptr)},
        {"Jackpot_wheel", as((JackpotComp*)nullptr)},
        {"freecoinsWheel", as((FeatureItem<0>*)nullptr)},
        {"FreeCoinsMutipBar", as((FeatureItem<1>*)nullptr)},
        {"InboxItem", as((FeatureItem<2>*)nullptr)},
        {"BottomBar", as((BottomBar*)nullptr)},
        {"FreeCoinsComp", as((CountingFreeCoins*)nullptr)},
        {"MonthChardItem", as((MonthChardItem*)nullptr)},
        {"advertisementLocation", as((SlotAdvertisement::AdvertisementLocation*)nullptr)},
        {"advertisementItem", as((SlotAdvertisement::AdvertisementItem*)nullptr)},
        {"AreaItem", as((AreaItem*)nullptr)},
        {"BtnCode", as((BtnCode*)nullptr)},
        {"ui_phonelogin", as((UIPhonelogin*)nullptr)},
    };
    for (const Row& row : rows) {
        uikit::Object* o = uikit::Package::createObject("main", row.item);
        ASSERT_NE(o, nullptr) << row.item;
        EXPECT_TRUE(row.is(o)) << row.item;
        o->dispose();
    }
    EXPECT_TRUE(logged(errors, "no class is registered for the item \"spinturntable\""));
    // The bar in the lobby screen holds the registered free-coins button.
    ASSERT_NE(hallView(), nullptr);
    ASSERT_NE(hallView()->bottomBar.get(), nullptr);
    EXPECT_NE(dynamic_cast<CountingFreeCoins*>(hallView()->freecoins()), nullptr);
}

TEST_F(LobbySceneTest, WithoutThePackageTheSceneBuildsNothingAndKeepsGoing) {
    std::vector<std::string> boxes;
    AppAlert::setPresenter(
        {.show = [&](const std::string& mess, auto, auto) { boxes.push_back(mess); }, .reward = {}});
    // Removed before the scene starts, so its start finds no "main"; with the user record cleared
    // as well, it goes to the login screen.
    ASSERT_TRUE(uikit::Package::removePackage("main"));
    uikit::ObjectFactory::clear();
    user->UserInfo.reset();
    startScene();
    EXPECT_TRUE(logged(errors, "mainUIPackage is empty"));
    EXPECT_TRUE(logged(errors, "the lobby package \"main\" is not loaded"));
    EXPECT_EQ(scene->mainUIPackage.get(), nullptr);
    ASSERT_NE(scene->loginView, nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{MainScene::kMissingContentMessage}) << "the player is told";

    user->UserInfo = UserVO{};
    notify(MainSceneMediator::HALL_LOGIN_SUCCEED);
    advance(1);
    ASSERT_NE(hallView(), nullptr);
    EXPECT_EQ(hallView()->mainView.get(), nullptr) << "no screen from plain components";
    // Sends the mediator's notifications one by one, with an empty body, while the view exists but
    // has no screen. The logout is left out because it would replace that view with the login
    // screen.
    for (const std::string& name : MainSceneMediator::GetMediator()->ListNotificationInterests())
        if (name != MainSceneMediator::LOGIN_OUT_HANDING) notify(name);
    EXPECT_EQ(boxes.size(), 1u) << "once";
    endScene();
    EXPECT_EQ(MainSceneMediator::GetMediator(), nullptr);
}

TEST_F(LobbySceneTest, ALogoutFlagAtTheStartEndsTheLogoutAtTheLoginScreen) {
    LoginState::LOGIN_OUT_FLAG = true;
    teardown.onCall = [this] {
        EXPECT_EQ(hallView(), nullptr);
        ASSERT_NE(scene->loginView, nullptr);
        EXPECT_EQ(scene->loginView->connectionText(), "Connection Failed") << "shown while the flag is set";
        ASSERT_TRUE(GameLoadingLayout::exists());
        EXPECT_EQ(uikit::Root::inst()->getChildIndex(GameLoadingLayout::Inst().loadingBg.get()), 0);
    };
    startScene();
    // The count also proves that the checks inside onCall ran; without a call they would be
    // skipped and could not fail.
    EXPECT_EQ(teardown.calls, 1);
    EXPECT_EQ(hallView(), nullptr) << "a login in force does not show the lobby during a logout";
}

TEST_F(LobbySceneTest, ALogoutInTheLobbyDisposesTheLobbyViewAndTheWheel) {
    startScene();
    notify(MainSceneMediator::DAILY_BONUS_AUTO_SHOW);
    const uikit::Ref<AppWindowBase> wheel = scene->_dailyBonusView;
    ASSERT_TRUE(wheel);
    const uikit::Ref<uikit::Component> lobbyScreen = hallView()->mainView;

    notify(MainSceneMediator::LOGIN_OUT_HANDING);
    EXPECT_EQ(teardown.calls, 1);
    EXPECT_EQ(hallView(), nullptr);
    EXPECT_FALSE(lobbyScreen);
    EXPECT_FALSE(wheel);
    EXPECT_NE(scene->loginView, nullptr);
}

TEST_F(LobbySceneTest, ALogoutWithoutTheTeardownServiceSaysSo) {
    startScene();
    // The service is taken out after the start, so the message shows that the scene looks it up at
    // the logout itself.
    teardownIn.reset();
    notify(MainSceneMediator::LOGIN_OUT_HANDING);
    EXPECT_EQ(hallView(), nullptr);
    EXPECT_NE(scene->loginView, nullptr);
    EXPECT_TRUE(logged(logs, "no LoginOutTeardown service is installed"));
}

TEST_F(LobbySceneTest, TheWheelWindowIsMadeOncePerScene) {
    startScene();
    notify(MainSceneMediator::DAILY_BONUS_AUTO_SHOW);
    ASSERT_TRUE(scene->_dailyBonusView);
    AppWindowBase* first = scene->_dailyBonusView.get();
    EXPECT_TRUE(first->isShowing());
    EXPECT_TRUE(features.wheelWasShown);
    // Hidden, not disposed: the second notification shows the same window again, and the count of
    // windows made stays at 1.
    first->hideImmediately();

    notify(MainSceneMediator::DAILY_BONUS_AUTO_SHOW);
    EXPECT_EQ(features.wheelWindowsMade, 1);
    EXPECT_EQ(scene->_dailyBonusView.get(), first);
    EXPECT_TRUE(first->isShowing());

    const uikit::Ref<AppWindowBase> kept(first);
    endScene();
    EXPECT_FALSE(kept) << "the scene's end disposes it";
}

// What each notification reaches; a row that needs the lobby view does nothing without it.
TEST_F(LobbySceneTest, EachNotificationReachesItsPartOfTheLobby) {
    LobbyItemClasses::bind<CountingFreeCoins>("FreeCoinsComp");
    setGames({{.id = 6, .column = 1, .package = "slot3_bountyhunter"}});
    startScene();
    HallView* view = hallView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->topBar.get(), nullptr);
    ASSERT_NE(view->bottomBar.get(), nullptr);
    ASSERT_NE(view->topBar->level_vip, nullptr);
    advance(1);  // the entry has run

    // An icon in a column of the list, as the grid binds them.
    auto* icon = uikit::create<CountingIcon>();
    ASSERT_NE(view->listGame.get(), nullptr);
    auto* column = dynamic_cast<uikit::Component*>(view->listGame->getChildAt(0));
    ASSERT_NE(column, nullptr);
    column->addChild(icon);
    view->registerIcon(icon);
    // The advert strip and the month card are put into the view by hand, so their rows below have
    // something to fill.
    view->advertLocationA = make<SlotAdvertisement::AdvertisementLocation>("main", "advertisementLocation");
    view->monthCardItem = make<MonthChardItem>("main", "MonthChardItem");
    auto* adverts = MVC::AppReg::Instance()->RegisterProxy<SlotAdvertisement::AdvertisementNetProxy>();
    adverts->advertisementVOList = std::vector<SlotAdvertisement::AdvertisementVO>(2);
    features.monthCard = ShopWindows::MonthCardOffer{2'500'000, 40};
    auto* freeCoins = dynamic_cast<CountingFreeCoins*>(view->freecoins());
    ASSERT_NE(freeCoins, nullptr);
    // The lobby's start may already have refreshed the button, so the check looks for one more
    // than this count; the pages noted below serve the same purpose for their rows.
    const int freeCoinsBefore = freeCoins->updates;
    GameItemComponent* entry = nullptr;
    for (const auto& r : view->gameIcons)
        if (r && r->GameID() == 6) entry = r.get();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->state_icon_controller, nullptr);
    const int pageBefore = entry->state_icon_controller->selectedIndex();
    const int pagesBefore = view->arrageIconsCont()->pageCount;
    std::string shownBefore;

    // A row runs as before, notify, check. The rows share one scene, so their order counts: the
    // one that uses entry comes before REFRESH_GAME_LIST replaces the game table.
    struct Row {
        std::string name;
        std::any body;
        std::function<void()> before;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"UPDATE_LOBBY_BUFF",
         {},
         [&] {
             // The two times lie 60,000 after kStartTime and 1,000 before it, with the clock
             // between them, so the buff is running.
             buffs->UpdateOrAddBuf({UserBufProxy::DOUBLIE_EXP, 1, kStartTime + 60000, kStartTime - 1000});
         },
         [&] { EXPECT_NE(view->topBar->level_vip->expBuff, nullptr); }},
        {"UPDATE_JACKPOT", {}, {}, [&] { EXPECT_EQ(icon->updates, 1); }},
        {"UPDATE_FREE_COINS", {}, {}, [&] { EXPECT_EQ(freeCoins->updates, freeCoinsBefore + 1); }},
        {"UDPATE_INBOXMESSAGE",
         {},
         [&] { features.inbox = 3; },
         [&] { EXPECT_EQ(view->bottomBar->tempTip->Value(), 3); }},
        {"UPDATE_DAILY_BONUS_REMIAN_TIME",
         std::int64_t{86'400'123},
         {},
         [&] { EXPECT_EQ(view->_dailyBonusRemianTime, 86'400'123); }},
        {"UPDATE_ADVERTISEMENT_DATA",
         {},
         {},
         [&] {
             EXPECT_EQ(view->advertLocationA->Position(), "A");
             EXPECT_EQ(view->advertLocationA->bannerCount(), 2u);
             EXPECT_TRUE(view->advertLocationA->visible());
         }},
        {"INIT_DATA_NEXT_STEP", {}, [&] { hall->InitStep = 0; }, [&] { EXPECT_EQ(hall->InitStep, 1); }},
        {"PUSH_JACKPOT", {}, {}, [&] { EXPECT_EQ(pushes.next, 1); }},
        {"UPDATE_HALL_CAMEICON_STATE",
         {},
         [&] { GameDownLocalData::SaveDowningFlag("slot3_bountyhunter", 1); },
         [&] { EXPECT_NE(entry->state_icon_controller->selectedIndex(), pageBefore) << "now downloading"; }},
        // The club button's refresh has nothing to change yet: the row reaches the bar and leaves
        // the screen as it was.
        {"FACEBOOK_BIND_SUCCESS", true, [&] { shownBefore = screen(); },
         [&] { EXPECT_EQ(screen(), shownBefore); }},
        {"REFRESH_GAME_LIST",
         {},
         [&] {
             // The table goes from one column to twelve, which no longer fit on the pages there
             // were.
             std::vector<Game> games;
             for (int i = 1; i <= 12; ++i)
                 games.push_back({.id = 100 + i, .column = i, .package = "slot3_bountyhunter"});
             setGames(games);
         },
         [&] { EXPECT_GT(view->arrageIconsCont()->pageCount, pagesBefore); }},
        {"UPDATE_MONTH_CARD",
         {},
         {},
         [&] {
             EXPECT_EQ(textOf(view->monthCardItem.get(), "txtPoint"), "2.5M");
             EXPECT_EQ(textOf(view->monthCardItem.get(), "txtJade"), "40");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before) row.before();
        notify(row.name, row.body);
        row.check();
    }
    // Puts back the step that the INIT_DATA_NEXT_STEP row moved from 0 to 1.
    hall->InitStep = 0;

    // The rows that change nothing on screen.
    const std::string shown = screen();
    for (const char* name : {"UPDATE_MATCH_CAME_ICON_STATE", "_UPDATE_USER_ACTIVE_", "NERI_CHANGE_AD"}) {
        notify(name);
        // A frame runs before the comparison, so a change that is put off to the next frame is
        // caught as well.
        frame();
        EXPECT_EQ(screen(), shown) << name;
    }
}

TEST_F(LobbySceneTest, TheBalancesCountUpOverTheNotifiedTime) {
    startScene();
    ASSERT_NE(hallView(), nullptr);
    advance(1);
    ASSERT_EQ(money(), "5,000");
    ASSERT_EQ(gemsShown(), "20");
    struct Case {
        const char* name;
        // std::any keeps the exact type, so the times are given as float; a double would not come
        // out of a cast to float.
        std::any body;
        double notYet;  // seconds after which the count still runs
        // Counted from the end of notYet: for the default of 0.5 s the check falls at 0.4 + 0.15 =
        // 0.55 s, and for 2 s at 1.8 + 0.3 = 2.1 s.
        double done;    // seconds after which it shows the record
    };
    const Case cases[] = {
        {"no body: half a second", {}, 0.4, 0.15},
        {"2 s", 2.0f, 1.8, 0.3},
        {"at once", 0.0f, -1, 0.05},
    };
    std::int64_t coins = 5000, gems = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coins += 4000;
        gems += 1500;
        player().points = coins;
        player().jabe = gems;
        // Integer division gives a new status in each pass: 9000 / 4000 = 2, then 13000 gives 3
        // and 17000 gives 4.
        player().vip = static_cast<int>(coins / 4000);
        notify("UPDATE_MAIN_USER_MONEY", c.body);
        const std::string target = NumberUtil::NumberToStringP(static_cast<double>(coins));
        const std::string gemsTarget = NumberUtil::NumberToStringP(static_cast<double>(gems));
        // A negative notYet skips the check for a running count, as a time of 0 leaves nothing to
        // observe.
        if (c.notYet >= 0) {
            advance(c.notYet);
            EXPECT_NE(money(), target);
            EXPECT_NE(gemsShown(), gemsTarget);
        }
        advance(c.done);
        EXPECT_EQ(money(), target);
        EXPECT_EQ(gemsShown(), gemsTarget);
        if (uikit::Loader* vip = hallView()->topBar->load_vip_level) {
            EXPECT_NE(vip->url().find("vip_small_icon_" + std::to_string(coins / 4000)), std::string::npos);
        }
    }
}

TEST_F(LobbySceneTest, TheTournamentListIsRefreshedOnlyWhileItShows) {
    startScene();
    ASSERT_NE(hallView(), nullptr);
    BottomBar* bar = hallView()->bottomBar.get();
    ASSERT_NE(bar, nullptr);
    notify("UPDATE_MATCHLIST_WINDOW");
    EXPECT_EQ(features.matchListUpdates, 0) << "no window";
    bar->ShowMatchListWindow();
    AppWindowBase* list = hallView()->matchListWindow();
    ASSERT_NE(list, nullptr);
    // The window still exists after this, so the count of 0 below shows that being visible
    // decides, not being made.
    list->hideImmediately();
    notify("UPDATE_MATCHLIST_WINDOW");
    EXPECT_EQ(features.matchListUpdates, 0) << "hidden";
    list->show();
    notify("UPDATE_MATCHLIST_WINDOW");
    EXPECT_EQ(features.matchListUpdates, 1);
}

TEST_F(LobbySceneTest, JumpIdsOpenTheirWindows) {
    struct Case {
        std::string id;
        int wheels;
        std::vector<Features::Shop> shops;
    };
    const Case cases[] = {
        {"W01", 1, {}}, {"A01", 0, {}}, {"A02", 0, {{ShopWindows::GOLD, true}}}, {"G6", 0, {}}, {"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new scene for each id, because a scene makes its wheel window once and a later jump
        // would not raise the count.
        startScene();
        ASSERT_NE(hallView(), nullptr);
        // Cleared after the start, so that just what the jump opens is counted.
        features.wheelWindowsMade = 0;
        features.shops.clear();
        const std::string before = screen();
        JumpWindowMgr::inst().open(c.id);
        EXPECT_EQ(features.wheelWindowsMade, c.wheels);
        EXPECT_EQ(features.shops, c.shops);
        // The gold shop is recorded in features.shops and not drawn, so A02 leaves the screen as
        // it was, like the ids that open nothing.
        if (c.wheels == 0) {
            EXPECT_EQ(screen(), before);
        }
        endScene();
    }
    // No lobby scene: the wheel does not open.
    JumpWindowMgr::inst().open("W01");
    // The last case left the count at 0, so a wheel made here would show as 1.
    EXPECT_EQ(features.wheelWindowsMade, 0);
}

TEST_F(LobbySceneTest, TheSceneEndReleasesTheLobbyFoldersButTheGameBackgrounds) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    ASSERT_NE(mgr, nullptr);
    auto group = std::make_unique<AssetPackageManager>("hall");
    for (const char* folder : {"game_bg", "prefab", "ui"}) {
        const std::string bundle = std::string("hall/") + folder + ".ab";
        group->folderBundleDict[folder] = bundle;
        group->oneSceneAssetBundles.abRelationDict.push_back(
            std::make_shared<AssetBundleRelation>(bundle, LoadProgress{}, LoadError{}, nullptr));
    }
    // Kept as a plain pointer because the manager takes ownership on the next line, and the group
    // is read again after the scene is gone.
    AssetPackageManager* hallGroup = group.get();
    mgr->nameSceneDict["hall"] = std::move(group);

    startScene();
    const uikit::Ref<uikit::Component> lobbyScreen = hallView()->mainView;
    // The scene is destroyed directly and not through endScene, which would add "main" again and
    // defeat the check that the package is gone.
    engine::Engine::Destroy(scene->gameObject());
    frame();

    std::vector<std::string> released;
    // The release log writes 14 dashes and then the folder name, so substr(14) leaves the name.
    for (const std::string& line : logs)
        if (line.rfind("--------------", 0) == 0) released.push_back(line.substr(14));
    EXPECT_EQ(released, (std::vector<std::string>{"prefab", "ui"}));
    ASSERT_EQ(hallGroup->oneSceneAssetBundles.abRelationDict.size(), 1u);
    EXPECT_EQ(hallGroup->oneSceneAssetBundles.abRelationDict[0]->BundleName(), "hall/game_bg.ab");

    EXPECT_EQ(MainSceneMediator::GetMediator(), nullptr);
    EXPECT_EQ(uikit::Package::getByName("main"), nullptr);
    EXPECT_FALSE(lobbyScreen);
}

// The banner reply replaces the held banners and tells the lobby; a reply that cannot be read, or
// none, keeps them.
TEST_F(LobbySceneTest, TheBannerReplyIsKeptAndAnnounced) {
    listen({MainSceneMediator::UPDATE_ADVERTISEMENT_DATA});
    SlotAdvertisement::AdvertisementNetProxy adverts("banners");
    auto reply = [](std::vector<net::Bytes> records) {
        MessageVO m;
        m.action = NetConst::ADVERTISEMENT_GETS;
        m.data.emplace().data = std::move(records);
        return m;
    };
    const SlotAdvertisement::AdvertisementVO banner{.page = 1, .bgUrl = "a.png", .jumpId = "W01"};
    // The cases share one proxy, so held and notices carry over: the first reply leaves 3 banners
    // and 1 notice, the next three change neither, and the empty reply clears the banners and adds
    // a second notice.
    struct Case {
        const char* name;
        std::optional<MessageVO> reply;
        int action;
        std::size_t held;
        std::size_t notices;
    };
    // The broken reply starts with a readable record, so holding 3 and not 1 shows that a reply is
    // taken whole or not at all. The reply for another action is empty: were the action not
    // compared, the 3 banners would be gone.
    const Case cases[] = {
        {"three banners", reply({net::encode(banner), net::encode(banner), net::encode(banner)}),
         NetConst::ADVERTISEMENT_GETS, 3, 1},
        {"a broken record", reply({net::encode(banner), "\xff\xff"}), NetConst::ADVERTISEMENT_GETS, 3, 1},
        {"no reply", std::nullopt, NetConst::ADVERTISEMENT_GETS, 3, 1},
        {"another action", reply({}), NetConst::ADVERTISEMENT_GETS + 1, 3, 1},
        {"no banners", reply({}), NetConst::ADVERTISEMENT_GETS, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adverts.AdvertisementDataHandler(c.reply ? &*c.reply : nullptr, c.action);
        EXPECT_EQ(adverts.GetPosList("A").size(), c.held);
        EXPECT_EQ(adverts.hasData(), c.held > 0);
        EXPECT_EQ(notices.size(), c.notices);
    }
}

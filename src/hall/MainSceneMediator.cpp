/*
 * Routes notifications and direct calls from the rest of the client to the lobby scene and its
 * view. ListNotificationInterests decides which names arrive and HandleNotification maps them to
 * calls, so a new notification needs an entry in both. No pointer to the lobby view is stored:
 * each call looks it up through the scene given as view component, and does nothing when it is
 * absent. Names that concern the scene or a service are handled before the test for the view, the
 * others after it.
 */
#include "hall/MainSceneMediator.h"

#include <cstdint>

#include "core/AppReg.h"
#include "core/Services.h"
#include "hall/AdvertisementLocation.h"
#include "hall/BottomBar.h"
#include "hall/HallView.h"
#include "hall/LobbyScriptBindings.h"
#include "hall/MainScene.h"
#include "hall/MonthChardItem.h"
#include "hall/player/TopBarLevelComponent.h"
#include "hall/player/TopBarV2Component.h"
#include "script/Binding.h"
#include "session/HallSocketHandlerProxy.h"
#include "slots/engine/SlotServices.h"
#include "ui/AppWindowBase.h"
#include "ui/FeatureWindows.h"

namespace {

constexpr float kDefaultMoneyDuration = 0.5f;

// The seconds of an "UPDATE_MAIN_USER_MONEY": its float body (a script may send a double), else
// the default.
float moneyDuration(const mvc::Notification& n) {
    // Each type is asked for separately: a float is returned as it is, a double 1.5 becomes 1.5f,
    // and a notification without a body gives 0.5.
    if (const float* f = n.BodyAs<float>()) return *f;
    if (const double* d = n.BodyAs<double>()) return static_cast<float>(*d);
    return kDefaultMoneyDuration;
}

}  // namespace

MainSceneMediator::MainSceneMediator() = default;
MainSceneMediator::MainSceneMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {}
MainSceneMediator::MainSceneMediator(const std::string& mediatorName, const std::any& viewComponent)
    : AbsractMediator(mediatorName, viewComponent) {}

MainSceneMediator* MainSceneMediator::GetMediator() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveMediator<MainSceneMediator>() : nullptr;
}

MainScene* MainSceneMediator::mainSceneBehavior() const {
    return ViewObject<MainScene>();
}

// Either step can be absent, as before the first lobby show or after a logout. The scene owns the
// view and may destroy it, so the pointer is for immediate use and not for keeping.
HallView* MainSceneMediator::hallView() const {
    MainScene* scene = mainSceneBehavior();
    return scene ? scene->hallView.get() : nullptr;
}

// A name missing here is not delivered, even when HandleNotification has a branch for it.
std::vector<std::string> MainSceneMediator::ListNotificationInterests() {
    return {HALL_LOGIN_SUCCEED,
            UPDATE_MAIN_USER_MONEY,
            UPDATE_LOBBY_BUFF,
            UPDATE_JACKPOT,
            UPDATE_FREE_COINS,
            LOGIN_OUT_HANDING,
            UDPATE_INBOXMESSAGE,
            UPDATE_DAILY_BONUS_REMIAN_TIME,
            UPDATE_ADVERTISEMENT_DATA,
            DAILY_BONUS_AUTO_SHOW,
            INIT_DATA_NEXT_STEP,
            NERI_CHANGE_AD,
            UPDATE_MATCH_CAME_ICON_STATE,
            UPDATE_HALL_CAMEICON_STATE,
            UPDATE_MATCHLIST_WINDOW,
            UPDATE_USER_ACTIVE_INFO,
            PUSH_JACKPOT,
            FACEBOOK_BIND_SUCCESS,
            REFRESH_GAME_LIST,
            UPDATE_MONTH_CARD};
}

void MainSceneMediator::HandleNotification(const mvc::Notification& notification) {
    const std::string& name = notification.Name();
    MainScene* scene = mainSceneBehavior();
    // Taken once, before any branch runs. The scene branches below can create or destroy the lobby
    // view, so they return without touching this pointer.
    HallView* view = hallView();

    // Rows that do not need the lobby view.
    if (name == HALL_LOGIN_SUCCEED) {
        // This is how the first lobby view of a scene comes to exist after a login, so it cannot
        // wait behind the test for a view.
        if (scene) scene->showPanel(MainScene::PanelType::hall);
        return;
    }
    if (name == LOGIN_OUT_HANDING) {
        // The handler destroys the lobby view, which leaves `view` dangling; the return keeps the
        // rows below from using it.
        if (scene) scene->LoginOutHandler();
        return;
    }
    if (name == DAILY_BONUS_AUTO_SHOW) {
        if (scene) scene->ShowLuckyTurnTable();
        return;
    }
    if (name == INIT_DATA_NEXT_STEP) {
        MVC::AppReg* reg = MVC::AppReg::Instance();
        // Asks for the step after the proxy's current one: with InitStep at 2 the call passes 3.
        // Without a registry or a proxy no step is started.
        if (HallSocketHandlerProxy* hall = reg ? reg->RegisterProxy<HallSocketHandlerProxy>() : nullptr)
            hall->InitiationDatas(hall->InitStep + 1);
        return;
    }
    if (name == PUSH_JACKPOT) {
        if (SlotPushService* notices = services::get<SlotPushService>()) notices->DelayShowNext();
        return;
    }

    // Updates that arrive before a lobby view exists are dropped, not queued. A view that is
    // merely hidden behind the login panel still receives them.
    if (!view) return;
    if (name == UPDATE_MAIN_USER_MONEY) {
        UpdateUserGoldAndJade(moneyDuration(notification));
        view->UpdateLevelLoader();
    } else if (name == UPDATE_LOBBY_BUFF) {
        // Both the bar and its level part can be absent, and each is tested before the buff is
        // drawn.
        if (auto* bar = view->topBar.get(); bar && bar->level_vip) bar->level_vip->CreateOrUpdateExpBuf();
    } else if (name == UPDATE_JACKPOT) {
        updateJackpot();
    } else if (name == UPDATE_FREE_COINS) {
        if (FreeCoinsButton* freeCoins = view->freecoins()) freeCoins->UpdateData();
    } else if (name == UDPATE_INBOXMESSAGE) {
        view->UpdateImsIcon();
    } else if (name == UPDATE_DAILY_BONUS_REMIAN_TIME) {
        // Senders may use either integer width. An int 60000 fails the 64-bit test, is caught by
        // the second one and stored widened; a body of another type leaves the previous time in
        // place.
        if (const auto* ms = notification.BodyAs<std::int64_t>())
            view->_dailyBonusRemianTime = *ms;
        else if (const auto* ms32 = notification.BodyAs<int>())
            view->_dailyBonusRemianTime = *ms32;
    } else if (name == UPDATE_ADVERTISEMENT_DATA) {
        if (SlotAdvertisement::AdvertisementLocation* slot = view->advertLocationA.get()) {
            // The position is set before the update, so that DoUpdate already works for slot "A".
            slot->Position("A");
            slot->DoUpdate();
        }
    } else if (name == NERI_CHANGE_AD) {
        view->neriChangeAD();
    } else if (name == UPDATE_HALL_CAMEICON_STATE) {
        view->UpdateGameIconState();
    } else if (name == UPDATE_MATCHLIST_WINDOW) {
        AppWindowBase* matches = view->matchListWindow();
        // A list that is closed or was never made is left alone, and the tournament service is not
        // even looked up for it.
        if (matches && matches->isShowing()) {
            if (MatchWindows* windows = featureService<MatchWindows>("MainSceneMediator", "tournament list"))
                windows->updateRealTimeData(matches);
        }
    } else if (name == FACEBOOK_BIND_SUCCESS) {
        if (BottomBar* bar = view->bottomBar.get()) bar->UpdateFaceBookState();
    } else if (name == REFRESH_GAME_LIST) {
        view->RefreshGameList();
    } else if (name == UPDATE_MONTH_CARD) {
        if (MonthChardItem* card = view->monthCardItem.get()) card->UpdateData();
    }
    // UPDATE_MATCH_CAME_ICON_STATE and _UPDATE_USER_ACTIVE_ change nothing.
}

void MainSceneMediator::UpdateUserGoldAndJade(float duration) {
    HallView* view = hallView();
    auto* bar = view ? view->topBar.get() : nullptr;
    // A view can exist without its top bar; then neither amount is updated.
    if (!bar) return;
    bar->UpdateGold(duration);
    bar->UpdateJade(duration);
}

void MainSceneMediator::updateJackpot() {
    if (HallView* view = hallView()) view->UpdateJackpot();
}

// This and the forwarders after it drop the request silently when there is no lobby view, and the
// caller gets no sign of it.
void MainSceneMediator::GameUnlockCheck() {
    if (HallView* view = hallView()) view->GameUnlockHandler();
}

void MainSceneMediator::GameDownLoaderOrEnterRoom(const LocalDB::GameConfigTempData& row) {
    if (HallView* view = hallView()) view->GameDownLoaderOrEnterRoom(row);
}

void MainSceneMediator::PayScaleActive() {
    if (HallView* view = hallView()) view->PayScaleActive();
}

void MainSceneMediator::RequestPayLead() {
    if (HallView* view = hallView()) view->RequestPayLead();
}

// Goes to the scene and not to the lobby view, so it works before a view has been made, as
// DAILY_BONUS_AUTO_SHOW does.
void MainSceneMediator::ShowLuckyTurnTable() {
    if (MainScene* scene = mainSceneBehavior()) scene->ShowLuckyTurnTable();
}

// The getters of the notification names capture pointers to static strings, which stay valid for
// the whole run. The loop uses each string both as property name and as value, so it suits just
// those names whose text equals their identifier.
void MainSceneMediator::scriptBind(script::Binder<MainSceneMediator>& b) {
    bindLobbyScriptClasses();
    b.name("MainSceneMediator")
        .base<MVC::AbsractMediator>()
        .function("GetMediator", &MainSceneMediator::GetMediator)
        .property("mainSceneBehavior", &MainSceneMediator::mainSceneBehavior)
        .property("hallView", &MainSceneMediator::hallView)
        .method("UpdateUserGoldAndJade", &MainSceneMediator::UpdateUserGoldAndJade)
        .method("updateJackpot", &MainSceneMediator::updateJackpot)
        .method("GameUnlockCheck", &MainSceneMediator::GameUnlockCheck)
        .method("GameDownLoaderOrEnterRoom", &MainSceneMediator::GameDownLoaderOrEnterRoom)
        .method("PayScaleActive", &MainSceneMediator::PayScaleActive)
        .method("RequestPayLead", &MainSceneMediator::RequestPayLead)
        .method("ShowLuckyTurnTable", &MainSceneMediator::ShowLuckyTurnTable);
    // The notification names, for scripts that send or listen to them.
    for (const std::string* name :
         {&HALL_LOGIN_SUCCEED, &UPDATE_JACKPOT, &UPDATE_FREE_COINS, &LOGIN_OUT_HANDING, &NERI_CHANGE_AD,
          &UPDATE_MATCHLIST_WINDOW, &PUSH_JACKPOT, &REFRESH_GAME_LIST, &UPDATE_MAIN_USER_MONEY,
          &UPDATE_LOBBY_BUFF, &UPDATE_DAILY_BONUS_REMIAN_TIME, &DAILY_BONUS_AUTO_SHOW,
          &UPDATE_ADVERTISEMENT_DATA, &UPDATE_MATCH_CAME_ICON_STATE, &UPDATE_HALL_CAMEICON_STATE,
          &INIT_DATA_NEXT_STEP})
        b.staticProperty(*name, [name] { return *name; });
    // Bound apart from the loop because its text is "_UPDATE_USER_ACTIVE_": the loop would have
    // published it to scripts under that name.
    b.staticProperty("UPDATE_USER_ACTIVE_INFO", [] { return UPDATE_USER_ACTIVE_INFO; });
}

SCRIPT_GLOBAL_CLASS(MainSceneMediator);

/*
 * Drives the account's life cycle from notifications: HTTP login, handover to the lobby
 * connection, binding a second account, and logout. A login runs from ON_LOGIN through the HTTP
 * reply to LOGIN_SUCCEED, which stores the player and server records and opens the lobby
 * connection. LoginState::LOGIN_IN_FLIGHT spans that whole path and decides whether a login reply
 * still counts. Logout has two halves: loginOut brings the lobby back to its login panel, and
 * LoginOutSucceed then clears what belonged to the account. bindingUserId_ ties a binding reply to
 * the player who asked for it.
 */
#include "app/AppMediator.h"

#include <utility>

#include "app/ClientRoot.h"
#include "app/GamePackages.h"
#include "assets/GameSceneManager.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/TimeUtil.h"
#include "core/XLanguage.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "hall/AdvertisementNetProxy.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "hall/login/LoginView.h"
#include "match/MatchProxy.h"
#include "net/HttpManager.h"
#include "net/NetConst.h"
#include "net/NetScriptValues.h"
#include "net/ReplyRecords.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "rewards/ActivityProxy.h"
#include "rewards/DailyBonusMediator.h"
#include "rewards/DailyBonusNetProxy.h"
#include "rewards/MissionMediator.h"
#include "rewards/PlayGameNowWindow.h"
#include "script/HotfixCall.h"
#include "session/HallSocketHandlerProxy.h"
#include "shop/PayMediator.h"
#include "shop/PayProxy.h"
#include "shop/ShopProxy.h"
#include "slots/engine/SlotProxy.h"
#include "ui/SceneWindowMgr.h"
#include "wire/ServerInfoVO.h"
#include "wire/WireCodec.h"

namespace {

const std::string kHallScene = "hall";
// Notifications are matched by their text, so this must stay equal to the name the lobby login is
// announced under.
const std::string kHallLoginSucceed = "HALL_LOGIN_SUCCEED";

// A proxy that is not registered is skipped, so the teardown also works when only some of them
// exist.
template <class T>
void disposeProxy(MVC::AppReg& reg) {
    if (T* proxy = reg.RetrieveProxy<T>()) proxy->Dispose();
}

}  // namespace

AppMediator::AppMediator() {
    HOTFIX_CTOR_HOOK();
}

AppMediator::AppMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {
    HOTFIX_CTOR_HOOK(mediatorName);
}

AppMediator::AppMediator(const std::string& mediatorName, const std::any& viewComponent)
    : AbsractMediator(mediatorName, viewComponent) {
    HOTFIX_CTOR_HOOK(mediatorName, viewComponent);
}

AppMediator* AppMediator::GetMediator() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveMediator<AppMediator>() : nullptr;
}

void AppMediator::OnRegister() {
    HOTFIX_HOOK(OnRegister);
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (!reg) return;
    ClientRoot::registerLongLived(*reg);
}

std::vector<std::string> AppMediator::ListNotificationInterests() {
    HOTFIX_HOOK(ListNotificationInterests);
    // In the PureMVC pattern a mediator is notified only of the names it lists, so a branch added
    // to HandleNotification needs its name here too.
    return {LOGIN_SUCCEED,     LOGIN_OUT, LOGIN_FAULT,  SCENE_LOAD_COMPLETE,
            UN_GAMELOCK_CHECK, ON_LOGIN,  ON_VEXALOGIN, kHallLoginSucceed};
}

void AppMediator::HandleNotification(const mvc::Notification& notification) {
    HOTFIX_HOOK(HandleNotification, notification);
    const std::string& name = notification.Name();
    if (name == LOGIN_SUCCEED) {
        // A LOGIN_SUCCEED without a MessageVO body is ignored, which lets httpLoginSucceed
        // dereference its argument unchecked.
        if (const MessageVO* reply = notification.BodyAs<MessageVO>()) httpLoginSucceed(reply);
    } else if (name == LOGIN_OUT) {
        loginOut();
    } else if (name == UN_GAMELOCK_CHECK) {
        GameUnlockHandler();
    } else if (name == LOGIN_FAULT) {
        const std::string* text = notification.BodyAs<std::string>();
        // The text is optional: a fault without one still ends the login and brings back the
        // panel.
        loginFault(text ? *text : std::string());
    } else if (name == ON_LOGIN) {
        if (const ParamVO* param = notification.BodyAs<ParamVO>()) {
            OnLoginHandler(*param);
        } else {
            engine::Debug::LogError("ON_LOGIN without its login parameters");
        }
    } else if (name == ON_VEXALOGIN) {
        if (const auto* list = notification.BodyAs<std::vector<std::string>>()) vexalogin(*list);
    }
    if (name == kHallLoginSucceed) LoginState::LOGIN_IN_FLIGHT = false;  // the login reached the lobby
    // SCENE_LOAD_COMPLETE: nothing to do here.
}

void AppMediator::OnLoginHandler(ParamVO loginParam) {
    HOTFIX_HOOK(OnLoginHandler, loginParam);
    HttpManager* http = HttpManager::Instance();
    // Checked before the flag is raised, so that a login which cannot be sent does not leave
    // LOGIN_IN_FLIGHT set.
    if (!http) return;
    if (LoginState::refusesSecondLogin()) return;
    // Raised before sending, because OnLoginHandlerRequest drops a login reply that finds it
    // false. It stays true after the HTTP reply while the lobby connects, and falls on
    // HALL_LOGIN_SUCCEED, on a failure or in LoginOutSucceed.
    LoginState::LOGIN_IN_FLIGHT = true;
    http->StartHttpSend(NetConst::Http_Login, std::move(loginParam),
                        NetHandler(this, &AppMediator::OnLoginHandlerRequest));
}

// Common end of a login that failed over HTTP or brought unusable records. The flag falls before
// the box opens, so a reply arriving while the player reads it is dropped.
void AppMediator::loginFailed(const std::string& text) {
    LoginState::LOGIN_IN_FLIGHT = false;
    // OK and close both lead back to the login panel.
    auto logout = [this] { SendNotification(LOGIN_OUT); };
    AppAlert::show(text, logout, logout);
}

void AppMediator::OnLoginHandlerRequest(const MessageVO* reply, int action) {
    HOTFIX_HOOK(OnLoginHandlerRequest, reply, action);
    // Tested before the null check, so that a request that fails after the logout opens no error
    // box over the login panel.
    if (action == NetConst::Http_Login && !LoginState::LOGIN_IN_FLIGHT) {
        // The login was given up (a logout) before its answer came.
        engine::Debug::Log("login reply after the login ended: dropped");
        return;
    }
    if (!reply) {
        loginFailed(LOGIN_FAILED_TEXT);
        return;
    }
    // A refusal (phase 3) is one even when the server gave no code.
    if (reply->errorCode != 0 || reply->phase == 3) {
        engine::Debug::LogError("Login error code:" + std::to_string(reply->errorCode));
        const ParamVO* p = reply->data ? &*reply->data : nullptr;
        // The server's own text wins over the translated one, and the code is appended without a
        // space: "Banned" with code 12 shows as "Banned12". A phase 3 refusal without a code ends
        // in 0.
        const std::string text =
            p && !p->strValues.empty() ? p->strValues[0] : XLanguage::GetLanguage("LOGIN_ERROR");
        // A refusal also forgets the stored user id and token. A missing reply, handled above,
        // leaves them in place, since the server has not turned them down.
        engine::PlayerPrefs::DeleteKey(AppConst::USER_ID);
        engine::PlayerPrefs::DeleteKey(AppConst::QVD_TOKEN);
        engine::PlayerPrefs::Save();
        loginFailed(text + std::to_string(reply->errorCode));
        return;
    }
    if (action != NetConst::Http_Login) return;
    // A first value above 0 marks a test account; with no value IsTestID keeps what it had.
    if (reply->data && !reply->data->intValues.empty()) {
        if (UserProxy* user = UserProxy::getProxy()) user->IsTestID = reply->data->intValues[0] > 0;
    }
    // The body must be a MessageVO object, not the pointer, as HandleNotification asks for exactly
    // that type.
    SendNotification(LOGIN_SUCCEED, *reply);
}

void AppMediator::httpLoginSucceed(const MessageVO* reply) {
    HOTFIX_HOOK(httpLoginSucceed, reply);
    engine::Debug::Log("loginsucess");
    LOGIN_FALUT_FLAG = false;
    UserProxy* user = UserProxy::getProxy();
    HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy();
    // Both records are needed before anything of the login is kept.
    const ParamVO* p = reply->data ? &*reply->data : nullptr;
    std::optional<UserVO> player;
    std::optional<ServerInfoVO> server;
    // Index 0 holds the player and index 1 the lobby server, hence at least two records. A record
    // that cannot be read leaves its optional empty and fails the login below.
    if (p && p->data.size() >= 2) {
        player = net::recordAt<UserVO>(*reply, 0, "UserVO");
        server = net::recordAt<ServerInfoVO>(*reply, 1, "ServerInfoVO");
    } else {
        engine::Debug::LogError("login reply without the player and the lobby server records");
    }
    if (!player || !server || !user || !hall) {
        if (!hall) engine::Debug::LogError("login: no lobby connection registered");
        loginFailed(LOGIN_FAILED_TEXT);
        return;
    }
    NetConst::token = reply->token;
    NetConst::clientNumId = reply->clientNumId;
    // Read here because player is moved into the proxy a few lines down.
    engine::PlayerPrefs::SetString(AppConst::USER_ID, player->userId);
    // A reply without strings leaves the previously stored token untouched.
    if (!p->strValues.empty()) engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, p->strValues[0]);
    engine::PlayerPrefs::Save();
    user->UserInfo = std::move(player);
    user->HallServerInfo = std::move(server);
    if (TimeUtil* clock = TimeUtil::Instance()) clock->setServerTime(reply->sendAt);
    if (DataMonitor* monitor = DataMonitor::Instance())
        monitor->SendMonitor2Server(MonitorType::MT_LoginSuccess, {{"fb_login", std::string("1")}}, true,
                                    true, true);
    // Comes last, so that the connection starts with the token, the player and the server record
    // already in place.
    hall->connectionHall();
}

void AppMediator::loginFault(std::string message) {
    HOTFIX_HOOK(loginFault, message);
    MainSceneMediator* lobby = MainSceneMediator::GetMediator();
    MainScene* scene = lobby ? lobby->mainSceneBehavior() : nullptr;
    // Cleared before the scene check, so that a fault outside the lobby does not block the next
    // login.
    LoginState::LOGIN_IN_FLIGHT = false;  // whatever the login was, it has failed
    if (!scene) return;
    // Set before showLogin, so whatever that call runs already finds it true. The next successful
    // login reply clears it.
    LOGIN_FALUT_FLAG = true;
    scene->showLogin();
}

void AppMediator::GameUnlockHandler() {
    HOTFIX_HOOK(GameUnlockHandler);
    GamePackages* packages = services::get<GamePackages>();
    if (!packages) return;
    const std::shared_ptr<const LocalDB::GameConfigTempData> row = packages->findUnlockedGame();
    if (!row) return;
    if (SceneWindowMgr* windows = SceneWindowMgr::instance())
        windows->ShowWin<PlayGameNowWindow>(std::any(row), true, true);
}

// Serves two cases: while the login view exists the pair logs in through it, otherwise it is bound
// to the player already logged in. Entry 0 is the open id and entry 1 the token; a shorter list is
// ignored.
void AppMediator::vexalogin(std::vector<std::string> openIdAndToken) {
    HOTFIX_HOOK(vexalogin, openIdAndToken);
    MainSceneMediator* lobby = MainSceneMediator::GetMediator();
    MainScene* scene = lobby ? lobby->mainSceneBehavior() : nullptr;
    if (!scene || openIdAndToken.size() < 2) return;
    const std::string& openId = openIdAndToken[0];
    const std::string& token = openIdAndToken[1];
    if (LoginView* login = scene->loginView.get()) {
        login->vexalogin(openId, token);
        return;
    }
    // Logged in: bind the second account to this player.
    UserProxy* user = UserProxy::getProxy();
    HttpManager* http = HttpManager::Instance();
    if (!user || !user->UserInfo || !http) return;
    ParamVO param;
    param.strValues = {user->UserInfo->userId, openId, token};
    // Remembered for VEXALoginHandler, which credits the reply only if this player is still the
    // one logged in.
    bindingUserId_ = user->UserInfo->userId;
    http->StartHttpSend(NetConst::USER_BINDING_VEXA, std::move(param),
                        NetHandler(this, &AppMediator::VEXALoginHandler));
}

void AppMediator::VEXALoginHandler(const MessageVO* reply, int action) {
    HOTFIX_HOOK(VEXALoginHandler, reply, action);
    UserProxy* bound = UserProxy::getProxy();
    // If player "u1" asks for a binding, logs out and "u2" logs in before the answer,
    // LoginOutSucceed has cleared bindingUserId_, so the ids differ and the reply is dropped.
    // Otherwise u1's balances and token would land on u2.
    const bool sameLogin =
        bound && bound->Login_Flag && bound->UserInfo && bound->UserInfo->userId == bindingUserId_;
    // Cleared after the comparison but before any return, so that one stored id serves one reply.
    bindingUserId_.clear();
    if (!reply || !sameLogin) return;
    if (reply->errorCode != 0) {
        const std::string code = std::to_string(reply->errorCode);
        // Code 7 looks up "errorCode7"; if that has no text, the box reads "bind error:7".
        std::string text = XLanguage::GetLanguage("errorCode" + code);
        if (text.empty()) text = "bind error:" + code;
        AppAlert::show(text);
        return;
    }
    const ParamVO* p = reply->data ? &*reply->data : nullptr;
    if (p && !p->strValues.empty()) {
        engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, p->strValues[0]);
        engine::PlayerPrefs::Save();
    }
    UserProxy* user = UserProxy::getProxy();
    if (p && !p->longValues.empty() && user && user->UserInfo) {
        UserVO& u = *user->UserInfo;
        // Copied first, because u refers to the live player record and the next lines overwrite
        // it.
        const std::int64_t oldPoints = u.points;
        const std::int64_t oldJabe = u.jabe;
        // The reply carries new totals, not increments: 1000 points becoming 1500 shows a reward
        // of 500, and a fall to 900 shows 0. Without a second value jabe stays as it is and its
        // reward is 0.
        u.points = p->longValues[0];
        if (p->longValues.size() > 1) u.jabe = p->longValues[1];
        // The box shows what the binding credited: the rise of each balance.
        AppAlert::reward(
            "Hey! " + u.userName +
                ", there is the <b>VEXA binding bonus</b> for you!\rCollect the bonus!\rShare the game "
                "with your friends and let them play with you!",
            std::max<std::int64_t>(0, u.points - oldPoints), std::max<std::int64_t>(0, u.jabe - oldJabe));
    }
    // Reached by every reply without an error code, so the binding counts as done even when no
    // balances came and no reward box was shown.
    if (user) user->loginType = LoginType::phone;
    SendNotification(FACEBOOK_BIND_SUCCESS, true);
}

// Only starts the logout. LOGIN_OUT_FLAG stays true until LoginOutSucceed, which the lobby calls
// through the LoginOutTeardown service.
void AppMediator::loginOut() {
    HOTFIX_HOOK(loginOut);
    LOGIN_OUT_FLAG = true;
    if (engine::Engine::activeSceneName() == kHallScene) {
        SendNotification(MainSceneMediator::LOGIN_OUT_HANDING);
        return;
    }
    // A logout is never refused: a switch under way is given up first. The lobby's start sees the
    // flag and returns to its login panel.
    if (GameSceneManager::gameLoading) GameSceneManager::cancelSwitch();
    // GameSceneManager can already name the hall while the engine's active scene is another one.
    // The engine scene is then loaded directly; in the other case the manager makes the switch.
    if (GameSceneManager::currentScene == GameSceneManager::HALL_SCENE)
        engine::Engine::LoadScene(kHallScene);
    else
        GameSceneManager::LoadHallScene();
}

void AppMediator::LoginOutSucceed() {
    HOTFIX_HOOK(LoginOutSucceed);
    LOGIN_OUT_FLAG = false;
    // Together with the cleared id and Login_Flag below, this turns away late answers: a pending
    // login or binding reply finds nothing to match and is dropped.
    LoginState::LOGIN_IN_FLIGHT = false;
    bindingUserId_.clear();
    UserProxy* user = UserProxy::getProxy();
    if (user) user->Login_Flag = false;
    if (GamePackages* packages = services::get<GamePackages>()) packages->stopGameDownloads();
    if (SceneWindowMgr* windows = SceneWindowMgr::instance()) windows->HideAllWindow(true);
    MVC::AppReg* reg = MVC::AppReg::Instance();
    // registerLongLived runs when this mediator is registered, not at each login, so the same
    // proxy objects serve the next account and have to be emptied here.
    if (reg) {
        disposeProxy<HallSocketHandlerProxy>(*reg);
        disposeProxy<SlotDailyBonus::DailyBonusNetProxy>(*reg);
        disposeProxy<UserBufProxy>(*reg);
        disposeProxy<UserTaskProxy>(*reg);
        disposeProxy<SlotProxy>(*reg);
        disposeProxy<SlotMatch::MatchProxy>(*reg);
        disposeProxy<UserProxy>(*reg);
        disposeProxy<PayProxy>(*reg);
        if (MissionMediator* missions = reg->RetrieveMediator<MissionMediator>()) missions->Dispose();
    }
    // The activities are the account's too: the next login loads its own.
    ActivityProxy::inst()->Dispose();
    // The login values go with the account: the next login request must not carry them.
    NetConst::token.clear();
    NetConst::clientNumId.clear();
}

// The hooked names are the methods that open with HOTFIX_HOOK and stand in HOTFIX_CLASS in the
// header; keep the three in step. Scripts can write only the two flags, as the other properties
// have no setter.
void AppMediator::scriptBind(script::Binder<AppMediator>& b) {
    b.name("AppMediator")
        .base<MVC::AbsractMediator>()
        .staticProperty("LOGIN_SUCCEED", [] { return LOGIN_SUCCEED; })
        .staticProperty("LOGIN_OUT", [] { return LOGIN_OUT; })
        .staticProperty("ON_LOGIN", [] { return ON_LOGIN; })
        .staticProperty("SCENE_LOAD_COMPLETE", [] { return SCENE_LOAD_COMPLETE; })
        .staticProperty("LOGIN_FAULT", [] { return LOGIN_FAULT; })
        .staticProperty("UN_GAMELOCK_CHECK", [] { return UN_GAMELOCK_CHECK; })
        .staticProperty("ON_VEXALOGIN", [] { return ON_VEXALOGIN; })
        .staticProperty("FACEBOOK_BIND_SUCCESS", [] { return FACEBOOK_BIND_SUCCESS; })
        .staticProperty("LOGIN_FAILED_TEXT", [] { return LOGIN_FAILED_TEXT; })
        .staticProperty(
            "LOGIN_OUT_FLAG", [] { return LOGIN_OUT_FLAG; }, [](bool v) { LOGIN_OUT_FLAG = v; })
        .staticProperty(
            "LOGIN_FALUT_FLAG", [] { return LOGIN_FALUT_FLAG; }, [](bool v) { LOGIN_FALUT_FLAG = v; })
        .function("GetMediator", &AppMediator::GetMediator)
        .hooked(SCRIPT_HOOKED(AppMediator, OnRegister))
        .hooked(SCRIPT_HOOKED(AppMediator, ListNotificationInterests))
        .hooked(SCRIPT_HOOKED(AppMediator, HandleNotification))
        .hooked(SCRIPT_HOOKED(AppMediator, LoginOutSucceed))
        .hooked(SCRIPT_HOOKED(AppMediator, httpLoginSucceed))
        .hooked(SCRIPT_HOOKED(AppMediator, loginOut))
        .hooked(SCRIPT_HOOKED(AppMediator, GameUnlockHandler))
        .hooked(SCRIPT_HOOKED(AppMediator, loginFault))
        .hooked(SCRIPT_HOOKED(AppMediator, OnLoginHandler))
        .hooked(SCRIPT_HOOKED(AppMediator, vexalogin))
        .hooked(SCRIPT_HOOKED(AppMediator, OnLoginHandlerRequest))
        .hooked(SCRIPT_HOOKED(AppMediator, VEXALoginHandler));
}

SCRIPT_GLOBAL_CLASS(AppMediator);

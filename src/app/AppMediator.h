#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"
#include "script/Hotfix.h"
#include "session/LoginState.h"
#include "wire/MessageVO.h"

namespace script {
template <class T>
class Binder;
}

// The one mediator of the whole run. Registering it registers the long-lived proxies and
// mediators; it owns the HTTP login, the handling of a successful login, the binding of a second
// account while logged in, and the logout, which disposes the player's proxies so that the next
// login starts clean.
class AppMediator : public MVC::AbsractMediator {
    HOTFIX_CLASS(AppMediator, "AppMediator", ctor, OnRegister, ListNotificationInterests, HandleNotification,
                 LoginOutSucceed, httpLoginSucceed, loginOut, GameUnlockHandler, loginFault, OnLoginHandler,
                 vexalogin, OnLoginHandlerRequest, VEXALoginHandler);

public:
    static inline const std::string LOGIN_SUCCEED = "LOGIN_SUCCEED";
    static inline const std::string& LOGIN_OUT = LoginState::LOGIN_OUT;
    static inline const std::string& ON_LOGIN = LoginState::ON_LOGIN;
    static inline const std::string SCENE_LOAD_COMPLETE = "SCENE_LOAD_COMPLETE";
    static inline const std::string LOGIN_FAULT = "LOGIN_FAULT";
    static inline const std::string UN_GAMELOCK_CHECK = "UN_GAME_LOCK_CHECK";
    static inline const std::string ON_VEXALOGIN = "ON_VEXALOGIN";
    static inline const std::string FACEBOOK_BIND_SUCCESS = "FACEBOOK_BIND_SUCCESS";

    static inline bool& LOGIN_OUT_FLAG = LoginState::LOGIN_OUT_FLAG;
    static inline bool& LOGIN_FALUT_FLAG = LoginState::LOGIN_FALUT_FLAG;

    static inline const std::string LOGIN_FAILED_TEXT =
        "Can't login in at this moment， please come back later. For further support, please contace us.";

    AppMediator();
    explicit AppMediator(const std::string& mediatorName);
    AppMediator(const std::string& mediatorName, const std::any& viewComponent);

    // The registered root mediator, or none.
    static AppMediator* GetMediator();

    void OnRegister() override;
    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(const mvc::Notification& notification) override;

    // The logout teardown, once the lobby is back at its login panel.
    void LoginOutSucceed();

    static void scriptBind(script::Binder<AppMediator>& b);

private:
    void httpLoginSucceed(const MessageVO* reply);
    void loginOut();
    void GameUnlockHandler();
    void loginFault(std::string message);
    void OnLoginHandler(ParamVO loginParam);
    void vexalogin(std::vector<std::string> openIdAndToken);
    void OnLoginHandlerRequest(const MessageVO* reply, int action);
    void VEXALoginHandler(const MessageVO* reply, int action);

    void loginFailed(const std::string& text);
    std::string bindingUserId_;
};

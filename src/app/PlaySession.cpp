#include "app/PlaySession.h"

#include <cstdio>

#include "app/AppMediator.h"
#include "core/AppAlert.h"
#include "core/DigitalFormatTool.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "hall/login/LoginView.h"
#include "player/UserProxy.h"
#include "uikit/Button.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

namespace {

MainScene* lobbyScene() {
    MainSceneMediator* m = MainSceneMediator::GetMediator();
    return m ? m->mainSceneBehavior() : nullptr;
}

std::string coins(std::int64_t v) {
    return DigitalFormatTool::DigitalToTakeComma(v);
}

}  // namespace

PlaySession::PlaySession(const std::string& mediatorName) : AbsractMediator(mediatorName) {}

std::vector<std::string> PlaySession::ListNotificationInterests() {
    return {"HALL_LOGIN_SUCCEED", "UPDATE_MAIN_USER_MONEY", AppMediator::LOGIN_OUT};
}

void PlaySession::say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void PlaySession::showBalance(const std::string& what) {
    UserProxy* user = UserProxy::getProxy();
    if (!user || !user->UserInfo) return;
    const UserVO& u = *user->UserInfo;
    say(what + ": coins " + coins(u.points) + ", gems " + coins(u.jabe) + ", level " +
        std::to_string(u.level) + ", VIP " + std::to_string(u.vip));
    shownPoints_ = u.points;
}

void PlaySession::begin() {
    AppAlert::setPresenter({[this](const std::string& mess, AppAlert::Callback onOk, AppAlert::Callback) {
                                say("[message box] " + mess);
                                say("[player] presses OK");
                                // A box on this road means it went wrong; OK still leads where the client
                                // says.
                                if (stage != Stage::Done) stage = Stage::Failed;
                                if (onOk) onOk();
                            },
                            [this](const std::string& mess, std::int64_t points, std::int64_t jades) {
                                say("[reward box] " + mess + " (+" + coins(points) + " coins, +" +
                                    coins(jades) + " gems)");
                            }});
}

void PlaySession::HandleNotification(const mvc::Notification& notification) {
    const std::string& name = notification.Name();
    if (name == "HALL_LOGIN_SUCCEED") {
        stage = Stage::InLobby;
        say("[lobby] the hall opens");
        UserProxy* user = UserProxy::getProxy();
        if (user && user->UserInfo)
            say("[lobby] welcome, " + user->UserInfo->userName + " (UID " +
                std::to_string(user->UserInfo->id) + ")");
        showBalance("[lobby] top bar");
        if (user) {
            for (const JackpotInfoVO& p : user->JackpotInfos().jackpotInfos)
                say("[lobby] jackpot " + std::to_string(p.jackpotId) + "/" + std::to_string(p.type) + ": " +
                    coins(p.rewardPoint));
        }
    } else if (name == "UPDATE_MAIN_USER_MONEY") {
        UserProxy* user = UserProxy::getProxy();
        if (stage != Stage::InLobby || !user || !user->UserInfo) return;
        const std::int64_t before = shownPoints_;
        showBalance("[lobby] coins arrive");
        if (before >= 0) say("[lobby] credited " + coins(user->UserInfo->points - before) + " coins");
        pushSeen_ = true;
    } else if (name == AppMediator::LOGIN_OUT) {
        say("[logout] back to the login panel");
    }
}

bool PlaySession::tap(uikit::Object* target, const std::string& what) {
    say("[player] " + what);
    if (target && uikit::Root::inst()->click(target)) return true;
    say("[play] that cannot be tapped");
    return false;
}

bool PlaySession::playGuest(LoginView& login) {
    if (!login.contentPane) {
        say("[play] the login screen was not built: the lobby package \"main\" is not loaded");
        return false;
    }
    if (login.btn_privcay_policy && !login.btn_privcay_policy->selected() &&
        !tap(login.btn_privcay_policy, "ticks \"Privacy Policy\""))
        return false;
    if (!tap(login.btn_local, "taps \"Play as guest\"")) return false;
    if (login.page() == LoginView::PAGE_DEBUG) {
        // A debug build opens its developer form first: an empty name logs in as a guest.
        say("[login] the developer form shows");
        if (login.inputField) login.inputField->setText("");
        if (!tap(login.btn_login3, "leaves the name empty and taps \"LOGIN\"")) return false;
    }
    const std::string status = login.connectionText();
    say("[login] " + (status.empty() ? std::string("nothing happens") : status));
    return login.page() == LoginView::PAGE_CONNECTING;
}

void PlaySession::update() {
    MainScene* scene = lobbyScene();
    switch (stage) {
        case Stage::LoginPanel:
            if (!scene || !scene->loginView) return;
            say("[login] the login panel shows");
            stage = playGuest(*scene->loginView) ? Stage::LoggingIn : Stage::Failed;
            return;
        case Stage::InLobby:
            if (!pushSeen_) return;
            say("[player] opens the settings and logs out");
            stage = Stage::LoggingOut;
            SendNotification(AppMediator::LOGIN_OUT);
            return;
        case Stage::LoggingOut: {
            UserProxy* user = UserProxy::getProxy();
            if (AppMediator::LOGIN_OUT_FLAG || !scene || !scene->loginView || (user && user->UserInfo))
                return;
            say("[login] the login panel shows: " + scene->loginView->connectionText());
            say("[logout] the player's data is gone: " + std::string(user && user->UserInfo ? "no" : "yes"));
            stage = Stage::Done;
            return;
        }
        default:
            return;
    }
}

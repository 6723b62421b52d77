/*
 * Turns each way of logging in into an ordered list of strings and sends it as one ON_LOGIN
 * notification. The public login methods pair a value builder with a login type and pass both to
 * send, which refuses a second login. AutoShow is the entry that can start a login by itself, from
 * the stored token. The strings carry no names, so their order and number are the contract with
 * whoever reads them.
 */
#include "hall/LoginView.h"

#include <sys/utsname.h>

#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "player/UserProxy.h"
#include "session/HallSocketHandlerProxy.h"
#include "session/LoginState.h"
#include "ui/ProxyMakers.h"

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // A blank string has to leave here, since substr with npos as its start would throw. For " ab
    // " b is 1 and the last match 2, so the length is 2 and the result "ab".
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

LoginView::LoginView() {
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
        reg->RegisterProxy<HallSocketHandlerProxy>();
        ProxyMakers::ensure(*reg, matchNetHandlerProxyKey);
    }
}

std::string LoginView::osText() {
    utsname u{};
    // The fallback keeps this entry filled when the system call fails.
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::vector<std::string> LoginView::autoLoginValues() {
    return {AppConst::BUSINESS_QVD_LOACAL,
            engine::PlayerPrefs::GetString(AppConst::USER_ID),
            engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN),
            osText(),
            engine::Application::deviceUniqueIdentifier(),
            CLIENT_VERSION,
            CHANNEL_ID,
            "",
            ""};
}

std::vector<std::string> LoginView::vexaValues(const std::string& open_id, const std::string& token) {
    return {
        AppConst::BUSINESS_VEXA, open_id,    token, osText(), engine::Application::deviceUniqueIdentifier(),
        CLIENT_VERSION,          CHANNEL_ID, "",    ""};
}

std::vector<std::string> LoginView::deviceValues() {
    return {AppConst::BUSINESS_LOCAL, osText(),   engine::Application::deviceUniqueIdentifier(),
            CLIENT_VERSION,           CHANNEL_ID, ""};
}

std::vector<std::string> LoginView::phoneValues(const std::string& phone, const std::string& countryCode,
                                                const std::string& code) {
    return {AppConst::BUSINESS_QVD,
            phone,
            countryCode,
            code,
            osText(),
            engine::Application::deviceUniqueIdentifier(),
            CLIENT_VERSION,
            CHANNEL_ID,
            "",
            ""};
}

std::vector<std::string> LoginView::debugValues(const std::string& userid, int serverChoice) {
    // Choice 3 has the layout of deviceValues, with the platform name in place of the system text
    // and the user id in place of the device id.
    if (serverChoice == 3)
        return {
            AppConst::BUSINESS_LOCAL, PathUtil::GetPlatformName(), userid, CLIENT_VERSION, CHANNEL_ID, ""};
    return {AppConst::BUSINESS_DEBUG, userid, osText(), engine::Application::deviceUniqueIdentifier(),
            CLIENT_VERSION,           ""};
}

void LoginView::AutoShow() {
    visible = true;
    // After a failed login or a logout the stored token is not used, so showing the panel does not
    // log the player straight back in.
    if (LoginState::LOGIN_FALUT_FLAG || LoginState::LOGIN_OUT_FLAG) {
        connectionText = "Connection Failed";
        return;
    }
    connectionText.clear();
    // Trimming makes a token of nothing but whitespace count as none.
    if (!trimmed(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN)).empty()) AotolocalLogin();
}

void LoginView::send(std::vector<std::string> values, int loginType) {
    // Checked before anything changes, so a refused call leaves the connection text and the user's
    // login type as they were.
    if (LoginState::refusesSecondLogin()) return;
    ParamVO param;
    param.strValues = std::move(values);
    connectionText = "Connecting to Server...";
    if (MVC::AppReg* reg = MVC::AppReg::Instance())
        reg->facade().SendNotification(LoginState::ON_LOGIN, param);
    if (UserProxy* user = UserProxy::getProxy()) user->loginType = static_cast<LoginType>(loginType);
}

void LoginView::AotolocalLogin() {
    // A login with the stored token is recorded under the same type as a phone login.
    send(autoLoginValues(), static_cast<int>(LoginType::phone));
}

void LoginView::vexalogin(const std::string& open_id, const std::string& token) {
    send(vexaValues(open_id, token), static_cast<int>(LoginType::vexa));
}

void LoginView::DeviceLogin() {
    send(deviceValues(), static_cast<int>(LoginType::device));
}

void LoginView::QVDLogin(const std::string& phone, const std::string& countryCode, const std::string& code) {
    send(phoneValues(phone, countryCode, code), static_cast<int>(LoginType::phone));
}

void LoginView::Login(const std::string& userid, int serverChoice) {
    send(debugValues(userid, serverChoice), static_cast<int>(LoginType::device));
}

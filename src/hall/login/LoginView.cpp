#include "hall/login/LoginView.h"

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

const std::string kClientVersion = "1.0.2";
const std::string kChannel = "10000";

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

LoginView::LoginView() : USER_NAME_KEY("__USER_NAME_INPUT_VALUE__") {
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
        reg->RegisterProxy<HallSocketHandlerProxy>();
        ProxyMakers::ensure(*reg, matchNetHandlerProxyKey);
    }
}

LoginView::~LoginView() = default;

std::string LoginView::connectionText() const {
    return status_;
}
void LoginView::Show() {}
void LoginView::Hide() {}
void LoginView::Dispose() {}
void LoginView::OnSizeHandler() {}
void LoginView::InternalInit() {}
void LoginView::changeDebugview() {}
void LoginView::OnClickBtn() {}
void LoginView::onGuestClick() {}
void LoginView::onPhoneLoginClick() {}
void LoginView::onPrivacyClick() {}
void LoginView::onBgClick() {}
void LoginView::clearConnectionFailed() {}

std::string LoginView::osText() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::vector<std::string> LoginView::autoLoginValues() {
    return {AppConst::BUSINESS_QVD_LOACAL,
            engine::PlayerPrefs::GetString(AppConst::USER_ID),
            engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN),
            osText(),
            engine::Application::deviceUniqueIdentifier(),
            kClientVersion,
            kChannel,
            "",
            ""};
}

std::vector<std::string> LoginView::vexaValues(const std::string& open_id, const std::string& token) {
    return {
        AppConst::BUSINESS_VEXA, open_id,    token, osText(), engine::Application::deviceUniqueIdentifier(),
        kClientVersion,          kChannel, "",    ""};
}

std::vector<std::string> LoginView::deviceValues() {
    return {AppConst::BUSINESS_LOCAL, osText(),   engine::Application::deviceUniqueIdentifier(),
            kClientVersion,           kChannel, ""};
}

std::vector<std::string> LoginView::phoneValues(const std::string& phone, const std::string& countryCode,
                                                const std::string& code) {
    return {AppConst::BUSINESS_QVD,
            phone,
            countryCode,
            code,
            osText(),
            engine::Application::deviceUniqueIdentifier(),
            kClientVersion,
            kChannel,
            "",
            ""};
}

std::vector<std::string> LoginView::debugValues(const std::string& userid, int serverChoice) {
    if (serverChoice == 3)
        return {
            AppConst::BUSINESS_LOCAL, PathUtil::GetPlatformName(), userid, kClientVersion, kChannel, ""};
    return {AppConst::BUSINESS_DEBUG, userid, osText(), engine::Application::deviceUniqueIdentifier(),
            kClientVersion,           ""};
}

void LoginView::AutoShow() {
    if (LoginState::LOGIN_FALUT_FLAG || LoginState::LOGIN_OUT_FLAG) {
        status_ = CONNECTION_FAILED_TEXT;
        return;
    }
    status_.clear();
    if (!trimmed(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN)).empty()) AotolocalLogin();
}

void LoginView::sendLogin(std::vector<std::string> values, LoginType loginType, bool, bool) {
    if (LoginState::refusesSecondLogin()) return;
    ParamVO param;
    param.strValues = std::move(values);
    status_ = CONNECTING_TEXT;
    if (MVC::AppReg* reg = MVC::AppReg::Instance())
        reg->facade().SendNotification(LoginState::ON_LOGIN, param);
    if (UserProxy* user = UserProxy::getProxy()) user->loginType = loginType;
}

void LoginView::AotolocalLogin() {
    sendLogin(autoLoginValues(), LoginType::phone, true, true);
}

void LoginView::vexalogin(const std::string& open_id, const std::string& token) {
    sendLogin(vexaValues(open_id, token), LoginType::vexa, true, true);
}

void LoginView::DeviceLogin() {
    sendLogin(deviceValues(), LoginType::device, false, true);
}

void LoginView::QVDLogin() {}

void LoginView::Login(const std::string& userid) {
    sendLogin(debugValues(userid, 0), LoginType::device, false, false);
}

/*
 * Builds the login screen and turns each way in into a list of strings that goes out as one
 * notification. InternalInit creates the pane, binds its children and wires the clicks; AutoShow
 * then puts it on screen and may log in at once with the stored token. Each way in builds its list
 * with a static ...Values method and passes it to sendLogin, which moves the page to "connecting"
 * before it notifies. Child pointers may be null, since a missing child is logged and skipped, so
 * each use checks first. PlayerPrefs carries the debug name and server from one start to the next.
 */
#include "hall/login/LoginView.h"

#include <sys/utsname.h>

#include "assets/ClientTempProxy.h"
#include "assets/GameLoadingLayout.h"
#include "assets/SystemUtil.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/PathUtil.h"
#include "core/UrlOpener.h"
#include "core/XLanguage.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "hall/login/UIPhonelogin.h"
#include "session/HallSocketHandlerProxy.h"
#include "session/LoginState.h"
#include "ui/FeatureWindows.h"
#include "ui/ItemChildren.h"
#include "ui/ProxyMakers.h"
#include "uikit/Button.h"
#include "uikit/ComboBox.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Timers.h"

namespace {

const std::string kWho = "LoginView";

// Cuts whitespace at both ends and keeps it inside. For " bob " the first kept index is 1 and the
// last is 3, so 3 - 1 + 1 = 3 characters remain. Text made of whitespace alone has no first index
// and returns empty before the subtraction.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A field that was not found reads the same as an empty one, so callers need no null check of
// their own.
std::string textOf(const uikit::TextField* field) {
    return field ? field->text() : std::string();
}

// The text of a key in an OK box; a key without a text shows nothing.
void tell(const std::string& key) {
    const std::string text = XLanguage::GetLanguage(key);
    if (!text.empty()) AppAlert::show(text);
}

// The account part of a login followed by what every account login sends about this client.
std::vector<std::string> withDeviceTail(std::vector<std::string> values) {
    // Six entries follow the caller's values, the last two empty. The automatic login's three
    // values thus become nine, and the phone login's four become ten. The receiver gets bare
    // strings without names, so order and count carry the meaning.
    values.insert(values.end(), {LoginView::osText(), SystemUtil::GetDeviceID(),
                                 SystemUtil::getClientVersion(), SystemUtil::GetChannelID(), "", ""});
    return values;
}

}  // namespace

// The key has to be set before InternalInit runs, because the stored name and server are read
// under it there.
LoginView::LoginView() : USER_NAME_KEY("__USER_NAME_INPUT_VALUE__") {
    InternalInit();
}

LoginView::~LoginView() {
    Dispose();
}

void LoginView::InternalInit() {
    GameLoadingLayout::builtinPackage(GameLoadingLayout::LOADING_PACKAGE, GameLoadingLayout::LOADING_PATH);
    // Registered ahead of the package check, so the proxies exist even when the screen cannot be
    // built and a login is sent without it.
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
        reg->RegisterProxy<HallSocketHandlerProxy>();
        ProxyMakers::ensure(*reg, matchNetHandlerProxyKey);
    }

    if (!uikit::Package::getByName(PACKAGE)) {
        engine::Debug::LogError(kWho + ": the package \"" + PACKAGE +
                                "\" is not loaded; no login screen is built");
        return;
    }
    uikit::Object* made = uikit::Package::createObject(PACKAGE, ITEM);
    auto* pane = dynamic_cast<uikit::Component*>(made);
    if (!pane) {
        // An object of another type is owned by nobody yet, so it is disposed here before giving
        // up.
        if (made) made->dispose();
        engine::Debug::LogError(kWho + ": the package \"" + PACKAGE + "\" has no component \"" + ITEM +
                                "\"; no login screen is built");
        return;
    }
    // From here on contentPane marks a built screen: Show, AutoShow's timer and Dispose all test
    // it.
    contentPane = pane;
    uikit::Root* root = uikit::Root::inst();
    pane->setSize(root->width(), root->height());

    // Binding comes first, since the page switch, the prefill and the click wiring below all work
    // on the pointers it fills.
    bindFields();
    setPage(PAGE_BUTTONS);

    const std::string name = engine::PlayerPrefs::GetString(USER_NAME_KEY);
    if (inputField && !name.empty()) inputField->setText(name);
    const std::string server = engine::PlayerPrefs::GetString(USER_NAME_KEY + "s");
    // Without a stored server the field starts with the current base address, so pressing the
    // debug login button unchanged submits that same base.
    if (txt_address) txt_address->setText(server.empty() ? AppConst::BaseHttpAddress() : server);

    if (engine::Application::isDebugBuild()) {
        // The background acts as the way back from the debug form, which onGuestClick opens in
        // debug builds only.
        if (uikit::Object* bg = pane->getChild("bg")) bg->onClick.add({this, &LoginView::onBgClick});
    }

    if (connectionTxt) connectionTxt->setVisible(false);
    if (btn_local) {
        btn_local->setVisible(true);
        btn_local->onClick.add({this, &LoginView::onGuestClick});
    }
    if (btn_facebook)
        btn_facebook->onClick.add({this, "phone", [this](uikit::EventContext&) { setPage(PAGE_PHONE); }});
    if (btn_vexa) {
        btn_vexa->onClick.add({this, &LoginView::onVexaClick});
        btn_vexa->setVisible(ClientTempProxy::isVersion());
    }
    if (btn_login3) btn_login3->onClick.add({this, &LoginView::OnClickBtn});

    DataMonitor::report(MonitorType::MT_FirstStartUpSuccess, "firststartupsuccess");
    DataMonitor::report(MonitorType::MT_HotFixSuccess, "hotfixsuccess");

    if (phoneview) {
        // These buttons were bound by the phone form's own onConstruct; the form leaves them
        // unwired, because what they do depends on this screen's pages.
        if (phoneview->m_closeButton)
            phoneview->m_closeButton->onClick.add(
                {this, "closePhone", [this](uikit::EventContext&) { setPage(PAGE_BUTTONS); }});
        if (phoneview->m_loginbtn) phoneview->m_loginbtn->onClick.add({this, &LoginView::onPhoneLoginClick});
    }
}

// Looks up every child once by its name in the package. The names are the contract with the
// authored item: renaming one there leaves the pointer null here, and the matching function is
// then off.
void LoginView::bindFields() {
    uikit::Component* pane = contentPane.get();
    c_login = pane->getController("c_login");
    btn_privcay_policy = pane->getChild<uikit::Button>("btn_privcay_policy");
    txt_privcay_policy = pane->getChild<uikit::Component>("txt_privcay_policy");
    btn_local = pane->getChild<uikit::Button>("btn_local");
    btn_facebook = pane->getChild<uikit::Button>("btn_facebook");
    btn_vexa = pane->getChild<uikit::Button>("btn_vexa");
    connectionTxt = pane->getChild<uikit::TextField>("connectionTxt");
    auto* debugForm = pane->getChild<uikit::Component>("n20");
    // The debug form's children are searched inside "n20". The phone form is also called "n21",
    // but it sits directly on the pane, so it does not clash with the button "n20.n21".
    if (debugForm) {
        btn_login3 = debugForm->getChild<uikit::Button>("n21");
        combox_address = debugForm->getChild<uikit::ComboBox>("combox_address");
        inputField = debugForm->getChild<uikit::TextField>("username");
        txt_address = debugForm->getChild<uikit::TextField>("server");
    }
    uikit::Object* phone = pane->getChild("n21");
    phoneview = dynamic_cast<UIPhonelogin*>(phone);
    // The "!debugForm ||" entries count as present when the form itself is missing, so the log
    // names "n20" once instead of its four children as well.
    logMissingChildren(kWho, {{c_login != nullptr, "c_login"},
                              {btn_privcay_policy != nullptr, "btn_privcay_policy"},
                              {txt_privcay_policy != nullptr, "txt_privcay_policy"},
                              {btn_local != nullptr, "btn_local"},
                              {btn_facebook != nullptr, "btn_facebook"},
                              {btn_vexa != nullptr, "btn_vexa"},
                              {connectionTxt != nullptr, "connectionTxt"},
                              {debugForm != nullptr, "n20"},
                              {!debugForm || btn_login3, "n20.n21"},
                              {!debugForm || combox_address, "n20.combox_address"},
                              {!debugForm || inputField, "n20.username"},
                              {!debugForm || txt_address, "n20.server"},
                              {phone != nullptr, "n21"}});
    // Present but of another class is a different case from missing, which the list above reports.
    // It happens when the toolkit made a plain component because UIPhonelogin was not bound to the
    // item's URL.
    if (phone && !phoneview)
        engine::Debug::LogError(kWho + ": \"n21\" is not built as the phone form (" + UIPhonelogin::URL +
                                " has no class bound); the phone login is off");
    if (txt_privcay_policy) txt_privcay_policy->onClick.add({this, &LoginView::onPrivacyClick});
}

std::string LoginView::connectionText() const {
    return connectionTxt && connectionTxt->visible() ? connectionTxt->text() : std::string();
}

int LoginView::page() const {
    return c_login ? c_login->selectedIndex() : -1;
}

// Does nothing without the controller, which lets the ways in run without a screen.
void LoginView::setPage(int page) {
    if (c_login) c_login->setSelectedIndex(page);
}

void LoginView::showStatus(const std::string& text) {
    if (!connectionTxt) return;
    connectionTxt->setVisible(true);
    connectionTxt->setText(text);
}

// Index 0 places the pane beneath the root's other children on its first showing. The size is
// taken again each time, because Hide drops the resize handler and the root may have changed
// since.
void LoginView::Show() {
    uikit::Component* pane = contentPane.get();
    if (!pane) return;
    uikit::Root* root = uikit::Root::inst();
    // Shown again (a login fault): it keeps its place, which the lobby put above the loading layer.
    if (pane->parent() != root) root->addChildAt(pane, 0);
    OnSizeHandler();
    root->onSizeChanged.add({this, &LoginView::OnSizeHandler});
}

// Only takes the pane off the root; it stays alive with its bindings, so Show can bring it back.
// Dispose is what ends it.
void LoginView::Hide() {
    uikit::Root::inst()->onSizeChanged.remove({this, &LoginView::OnSizeHandler});
    if (uikit::Component* pane = contentPane.get()) pane->removeFromParent();
}

// Runs from the destructor and may also be called earlier: the first call empties contentPane, so
// a second one returns at once. The handler and timer are removed before the pane goes.
void LoginView::Dispose() {
    // Without a screen nothing was subscribed or armed (the toolkit may be gone by then).
    uikit::Component* pane = contentPane.get();
    if (!pane) return;
    uikit::Root::inst()->onSizeChanged.remove({this, &LoginView::OnSizeHandler});
    uikit::Timers::remove({this, &LoginView::clearConnectionFailed});
    pane->dispose();
    contentPane = {};
    // These pointers were borrowed from the pane and dangle once it is disposed. Cleared, they
    // make later calls fall into the null checks.
    c_login = nullptr;
    btn_privcay_policy = btn_local = btn_facebook = btn_vexa = btn_login3 = nullptr;
    txt_privcay_policy = nullptr;
    combox_address = nullptr;
    inputField = txt_address = connectionTxt = nullptr;
    phoneview = nullptr;
}

void LoginView::OnSizeHandler() {
    uikit::Component* pane = contentPane.get();
    if (!pane) return;
    uikit::Root* root = uikit::Root::inst();
    pane->setSize(root->width(), root->height());
}

// Decides between three starts. After a login fault or a logout the screen shows the status for a
// second and waits for the player; otherwise a stored token logs in at once, and without one the
// buttons stay.
void LoginView::AutoShow() {
    const std::string token = engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN);
    if (LoginState::LOGIN_FALUT_FLAG || LoginState::LOGIN_OUT_FLAG) {
        // Back from a logout or a failed login: no automatic login, whatever is stored.
        Show();
        showStatus(CONNECTION_FAILED_TEXT);
        // Fires once. It is armed only with a pane, which matches Dispose: that returns early
        // without one and would not remove the timer.
        if (contentPane) uikit::Timers::add(FAILED_SECONDS, 1, {this, &LoginView::clearConnectionFailed});
        return;
    }
    Show();
    // Trimming only decides whether there is a token, so one made of spaces counts as none.
    // autoLoginValues reads the preference again and sends it as stored.
    if (!trimmed(token).empty()) AotolocalLogin();
}

void LoginView::clearConnectionFailed() {
    setPage(PAGE_BUTTONS);
    if (connectionTxt) connectionTxt->setVisible(false);
}

// The privacy tick is required, and a missing tick button counts as not ticked. Past it, a debug
// build opens the developer form instead of logging in; the guest event is reported on either
// path.
void LoginView::onGuestClick() {
    if (!btn_privcay_policy || !btn_privcay_policy->selected()) {
        tell("PRIVACY_POLICY");
        return;
    }
    if (engine::Application::isDebugBuild()) {
        changeDebugview();
        return;
    }
    DeviceLogin();
    DataMonitor::report(MonitorType::MT_GuestLogin, "guest_login");
}

void LoginView::changeDebugview() {
    setPage(PAGE_DEBUG);
    DataMonitor::report(MonitorType::MT_GuestLogin, "guest_login");
}

void LoginView::onBgClick() {
    // The page check keeps background clicks from leaving the phone form or interrupting the
    // connecting page.
    if (page() == PAGE_DEBUG) setPage(PAGE_BUTTONS);
}

// Sends no login itself. That takes an open id and a token, which vexalogin receives as arguments.
void LoginView::onVexaClick() {
    if (NativeBridge* native = featureService<NativeBridge>(kWho, "native bridge")) native->vexaLogin();
}

void LoginView::onPrivacyClick() {
    openPrivacyPage(kWho);
}

// Static and told who asks, so that the agreement window can use it without a login screen.
void LoginView::openPrivacyPage(const std::string& who) {
    if (UrlOpener* opener = featureService<UrlOpener>(who, "URL opener"))
        opener->OpenURL(AppConst::APP_PRIVCE_ADDRESS());
}

// The first empty field decides the message: with both empty the player is asked for the phone
// number, and for the code only once a number is there.
void LoginView::onPhoneLoginClick() {
    if (!phoneview) return;
    if (phoneview->phoneText().empty()) {
        tell("ENTER_PHONE");
    } else if (phoneview->codeText().empty()) {
        tell("ENTER_CODE");
    } else {
        QVDLogin();
    }
}

// The server is taken over before the login goes out, so the logged address and the login both use
// it. An empty name keeps the stored one and logs in as a guest; "bob" is stored and goes to
// Login.
void LoginView::OnClickBtn() {
    const std::string name = trimmed(textOf(inputField));
    if (!name.empty()) engine::PlayerPrefs::SetString(USER_NAME_KEY, name);
    keepServer(trimmed(textOf(txt_address)));
    engine::PlayerPrefs::Save();
    engine::Debug::Log("Http Login " + AppConst::HttpAddress());
    if (name.empty())
        DeviceLogin();
    else
        Login(name);
}

// An empty field leaves both the current base and the stored server as they are. The caller has to
// call PlayerPrefs::Save.
void LoginView::keepServer(const std::string& server) {
    if (server.empty()) return;
    // A base the setter refused (a port, a path, another scheme) is logged there and not kept:
    // the next start would prefill it and fail again.
    if (AppConst::setBaseHttpAddress(server)) engine::PlayerPrefs::SetString(USER_NAME_KEY + "s", server);
}

// Serves the logins that do not pass through the debug form's button, so a server typed there
// still applies to them. Other builds return before touching the address.
void LoginView::keepDebugServer() {
    if (!engine::Application::isDebugBuild()) return;
    keepServer(trimmed(textOf(txt_address)));
    engine::PlayerPrefs::Save();
}

// Gives the kernel's name and release with a space between them, or plain "Linux" when uname
// fails, so the entry is never empty.
std::string LoginView::osText() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::vector<std::string> LoginView::autoLoginValues() {
    return withDeviceTail({AppConst::BUSINESS_QVD_LOACAL, engine::PlayerPrefs::GetString(AppConst::USER_ID),
                           engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN)});
}

std::vector<std::string> LoginView::vexaValues(const std::string& open_id, const std::string& token) {
    return withDeviceTail({AppConst::BUSINESS_VEXA, open_id, token});
}

// Built by hand because this list differs from the common tail: six entries in all, with one empty
// entry at the end instead of two.
std::vector<std::string> LoginView::deviceValues() {
    return {AppConst::BUSINESS_LOCAL,   osText(), SystemUtil::GetDeviceID(), SystemUtil::getClientVersion(),
            SystemUtil::GetChannelID(), ""};
}

std::vector<std::string> LoginView::phoneValues(const std::string& phone, const std::string& areaCode,
                                                const std::string& code) {
    return withDeviceTail({AppConst::BUSINESS_QVD, phone, areaCode, code});
}

// With the combo at COMBO_LOCAL the list has the guest login's shape, but the typed name stands
// third, where deviceValues puts the device id, so each name acts as its own device. Any other
// index sends the debug code with the name second and the real device id fourth.
std::vector<std::string> LoginView::debugValues(const std::string& userName, int comboIndex) {
    if (comboIndex == COMBO_LOCAL)
        return {AppConst::BUSINESS_LOCAL,       PathUtil::GetPlatformName(), userName,
                SystemUtil::getClientVersion(), SystemUtil::GetChannelID(),  ""};
    return {AppConst::BUSINESS_DEBUG,       userName, osText(), SystemUtil::GetDeviceID(),
            SystemUtil::getClientVersion(), ""};
}

// The single exit for all ways in. The status and page change first, then the server is taken
// over, then the notification goes out with the values.
void LoginView::sendLogin(std::vector<std::string> values, LoginType loginType, bool keepServer,
                          bool logAddress) {
    // Checked before anything changes, so a refused second login leaves the page, the status and
    // the stored server alone.
    if (LoginState::refusesSecondLogin()) return;
    ParamVO param;
    param.strValues = std::move(values);
    setPage(PAGE_CONNECTING);
    showStatus(CONNECTING_TEXT);
    // Has to precede the log line and the notification, or both would still work with the former
    // address.
    if (keepServer) keepDebugServer();
    // The address only: the values may carry the stored token.
    if (logAddress) engine::Debug::Log("Http Login " + AppConst::HttpAddress());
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

// Passes false for keepServer: when the debug form leads here, OnClickBtn has already taken the
// server.
void LoginView::DeviceLogin() {
    sendLogin(deviceValues(), LoginType::device, false, true);
}

void LoginView::QVDLogin() {
    // Without the form there is no number or code to read, so nothing is sent and the page stays.
    if (!phoneview) {
        engine::Debug::LogError(kWho + ": no phone form; the phone login is not sent");
        return;
    }
    sendLogin(phoneValues(phoneview->phoneText(), phoneview->areaCode(), phoneview->codeText()),
              LoginType::phone, false, true);
}

// A missing combo box counts as index 0, which selects the debug code. Both flags are false
// because OnClickBtn has already kept the server and logged the address.
void LoginView::Login(const std::string& userName) {
    sendLogin(debugValues(userName, combox_address ? combox_address->selectedIndex() : 0), LoginType::device,
              false, false);
}

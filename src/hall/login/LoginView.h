#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Lifetime.h"
#include "player/UserProxy.h"
#include "uikit/Object.h"
#include "wire/MessageVO.h"

class UIPhonelogin;
namespace uikit {
class Button;
class ComboBox;
class Component;
class Controller;
class TextField;
}  // namespace uikit

// The login screen, a plain object of the lobby scene: "UI_login" of the package "main" with its
// four ways in (automatic with the stored token, guest, phone code, second account) and, in debug
// builds, a developer form. Each way builds its parameter list and sends "ON_LOGIN" with it; the
// root mediator does the rest. Making it registers the lobby connection and the tournament
// requests. Without the package the screen is not built (logged); the ways in still send.
class LoginView {
public:
    // The tournament requests' registry key (their full type name): a class of the tournaments,
    // made by the maker they add to ProxyMakers.
    static inline const std::string matchNetHandlerProxyKey = "SlotMatch.MatchNetHandlerProxy";
    static inline const std::string PACKAGE = "main";
    static inline const std::string ITEM = "UI_login";
    static inline const std::string CONNECTING_TEXT = "Connecting to Server...";
    static inline const std::string CONNECTION_FAILED_TEXT = "Connection Failed";
    // Pages of "c_login".
    static constexpr int PAGE_CONNECTING = 0;
    static constexpr int PAGE_BUTTONS = 1;
    static constexpr int PAGE_DEBUG = 2;
    static constexpr int PAGE_PHONE = 3;
    // The debug form's combo entry that logs in with the guest code.
    static constexpr int COMBO_LOCAL = 3;
    // How long "Connection Failed" stays before the buttons come back (seconds).
    static constexpr float FAILED_SECONDS = 1;

    LoginView();
    ~LoginView();
    LoginView(const LoginView&) = delete;
    LoginView& operator=(const LoginView&) = delete;

    // "__USER_NAME_INPUT_VALUE__"; the debug server address is kept under it followed by "s".
    std::string USER_NAME_KEY;

    uikit::Ref<uikit::Component> contentPane;
    uikit::Controller* c_login = nullptr;
    uikit::Button* btn_privcay_policy = nullptr;
    uikit::Component* txt_privcay_policy = nullptr;
    uikit::Button* btn_local = nullptr;
    uikit::Button* btn_facebook = nullptr;
    uikit::Button* btn_vexa = nullptr;
    uikit::Button* btn_login3 = nullptr;
    uikit::ComboBox* combox_address = nullptr;
    uikit::TextField* inputField = nullptr;
    uikit::TextField* txt_address = nullptr;
    uikit::TextField* connectionTxt = nullptr;
    UIPhonelogin* phoneview = nullptr;

    // The status line as the player sees it: its text while it is visible, else empty.
    std::string connectionText() const;
    // The page of "c_login"; -1 without the screen.
    int page() const;

    void AutoShow();
    void Show();
    void Hide();
    void Dispose();
    void OnSizeHandler();

    // The ways in.
    void AotolocalLogin();
    void vexalogin(const std::string& open_id, const std::string& token);
    void DeviceLogin();
    void QVDLogin();
    // The debug form's named login.
    void Login(const std::string& userName);

    // The parameter lists of the ways in (business code first).
    static std::vector<std::string> autoLoginValues();
    static std::vector<std::string> vexaValues(const std::string& open_id, const std::string& token);
    static std::vector<std::string> deviceValues();
    static std::vector<std::string> phoneValues(const std::string& phone, const std::string& areaCode,
                                                const std::string& code);
    static std::vector<std::string> debugValues(const std::string& userName, int comboIndex);
    // The operating-system description sent with each login.
    static std::string osText();
    // Opens the privacy page in the system browser (the login screen's and the agreement's link).
    static void openPrivacyPage(const std::string& who);

    // Member handlers of the toolkit's events and timers do nothing once the view is gone.
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }

private:
    void InternalInit();
    void bindFields();
    void changeDebugview();
    void OnClickBtn();
    void onGuestClick();
    void onPhoneLoginClick();
    void onVexaClick();
    void onPrivacyClick();
    void onBgClick();
    void setPage(int page);
    void showStatus(const std::string& text);
    // The typed server becomes the login address and, when it was taken, is kept for the next
    // start.
    void keepServer(const std::string& server);
    // Debug builds: keepServer with the debug form's server.
    void keepDebugServer();
    void sendLogin(std::vector<std::string> values, LoginType type, bool keepServer, bool logAddress);
    void clearConnectionFailed();

    engine::Lifetime alive_;
};

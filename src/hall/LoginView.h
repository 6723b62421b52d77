#pragma once

#include <string>
#include <vector>

#include "wire/MessageVO.h"

// The login screen: builds the login request of each way in and sends "ON_LOGIN" with it. Making
// it registers the lobby connection and the tournament requests, one instance for every login.
class LoginView {
public:
    static inline bool OneEnterScene = false;
    static inline const std::string CHANNEL_ID = "10000";
    // The version of the content shipped with the app.
    static inline const std::string CLIENT_VERSION = "1.0.2";
    // The tournament requests' registry key (their full type name): a class of the tournaments,
    // made by the maker they add to ProxyMakers.
    static inline const std::string matchNetHandlerProxyKey = "SlotMatch.MatchNetHandlerProxy";

    LoginView();

    // What the connection text shows, and whether the panel is on show.
    std::string connectionText;
    bool visible = false;

    // After a fault or a logout: the panel with "Connection Failed"; else the panel, and the
    // automatic login when a login token is stored.
    void AutoShow();
    void hide() { visible = false; }

    // The ways in.
    void AotolocalLogin();
    void vexalogin(const std::string& open_id, const std::string& token);
    void DeviceLogin();
    void QVDLogin(const std::string& phone, const std::string& countryCode, const std::string& code);
    // The debug form: a typed user id on the chosen server (3 is the local one).
    void Login(const std::string& userid, int serverChoice);

    // The login requests' values by kind.
    static std::vector<std::string> autoLoginValues();
    static std::vector<std::string> vexaValues(const std::string& open_id, const std::string& token);
    static std::vector<std::string> deviceValues();
    static std::vector<std::string> phoneValues(const std::string& phone, const std::string& countryCode,
                                                const std::string& code);
    static std::vector<std::string> debugValues(const std::string& userid, int serverChoice);
    static std::string osText();

private:
    void send(std::vector<std::string> values, int loginType);
};

#pragma once

#include <string>

// The client's constants: login kinds, preference keys, the design screen, the
// versions and the service addresses. The four operator endpoints are settings
// (engine::Settings keys of the same names); the addresses are built from them.
class AppConst {
public:
    static inline const std::string BUSINESS_DEBUG = "10000000";
    static inline const std::string BUSINESS_LOCAL = "10000001";
    static inline const std::string BUSINESS_FACEBOOK_PHONE = "10000002";
    static inline const std::string BUSINESS_FACEBOOK_WEB = "10000003";
    static inline const std::string BUSINESS_FACEBOOK_PHONE_LOACAL = "10000004";
    static inline const std::string BUSINESS_QVD = "10000005";
    static inline const std::string BUSINESS_QVD_LOACAL = "10000006";
    static inline const std::string BUSINESS_VEXA = "10000007";
    static inline const std::string BUSINESS_VEXA_LOCAL = "10000008";
    static inline const std::string BUSINESS_VEXA_MACHINE_LOCAL = "10000009";

    static constexpr int FPS_FRAME_RATE = 60;

    static inline const std::string GAME_DOWN_KEY_UFIX = "_DG_";
    static inline const std::string GAME_DOWN_ING_KEY_ = "_DG_ING_";
    static inline const std::string GAME_UNLOCK_KEY = "__UNLOCK_KEY__";
    static inline const std::string USER_ID = "__USER_ID__";
    static inline const std::string QVD_TOKEN = "__QVD_TOKEN__";
    static inline const std::string FACEBOOK_USER_ID = "__FACE_BOOK_USER_ID";
    static inline const std::string INSTALL_ZIP_FLAG = "___INSTALL_ZIP_FLAG_";
    static inline const std::string IGNOR_CURRENT_CLIENT = "_IGNOR_CURRENT_CLIENT_";
    static inline const std::string UPDATE_USER_LEVEL_COMPS = "UPDATE_USER_LEVEL_COMPS";
    static inline const std::string USER_AGREEMENT = "__USER_AGREEMENT__";
    static inline const std::string MATCH_SHARE = "_match_share_flag_";

    static constexpr int USER_MAX_LEVEL = 500;
    static constexpr int SCREEN_WIDTH = 1366;
    static constexpr int SCREEN_HEIGHT = 768;
    static constexpr int SocketPort = 8885;
    static inline const std::string SocketAddress = "127.0.0.1";

    static inline const std::string assetVer = "1_0_3";
    static constexpr int clientVer = 9;
    static inline const std::string CLIENT_VERSION_XML = "ClientVersion.xml";
    static inline const std::string TIPS_SUB_MAIL = "TIPS_SUB_MAIL";

    // Settings, read on first use. Each must be an http or https address; one that is not is
    // refused (logged, and the default stands). A trailing "/" on the service base and a missing
    // one on the asset domain are tolerated.
    static const std::string& phonecode();
    static const std::string& BaseHttpAddress();
    // Only the debug builds' login form replaces it; a base that is refused leaves it unchanged.
    // False (logged) when the base is refused and the address in use stays.
    static bool setBaseHttpAddress(std::string base);
    static const std::string& GAME_SHARE_LINK();
    static const std::string& ASSERT_WEB_DOMAIN();

    static std::string AssetAddress();
    static std::string APP_PRIVCE_ADDRESS();
    static std::string HTTP_CLIENT_VERSION_XML();

    // The service addresses: their setters change nothing.
    static std::string HttpAddress();
    static void setHttpAddress(const std::string&) {}
    static std::string MatchAddress();
    static void setMatchAddress(const std::string&) {}
    static std::string CheckGoogleGoods();
    static void setCheckGoogleGoods(const std::string&) {}
    static std::string CheckAppStore();
    static void setCheckAppStore(const std::string&) {}

    // Reads the settings again (after the app loaded its settings file, or in tests).
    static void reloadSettings();
    // Why the last read refused a setting; empty when every one was taken.
    static std::string settingsError();
};

#include "core/AppConst.h"

#include "engine/Settings.h"

namespace {

// The remote content is laid out per platform; this build is always the Android one.
const std::string kPlatformName = "Android";

struct Endpoints {
    bool loaded = false;
    std::string phonecode, baseHttp, shareLink, assetDomain;
};

Endpoints& endpoints() {
    static Endpoints e;
    if (!e.loaded) {
        e.loaded = true;
        e.phonecode = engine::Settings::get("phonecode", "http://127.0.0.1:8090/phonecode");
        e.baseHttp = engine::Settings::get("BaseHttpAddress", "http://127.0.0.1");
        e.shareLink = engine::Settings::get("GAME_SHARE_LINK", "http://127.0.0.1:8090/share.html");
        e.assetDomain = engine::Settings::get("ASSERT_WEB_DOMAIN", "http://127.0.0.1:8090/");
    }
    return e;
}

}  // namespace

const std::string& AppConst::phonecode() { return endpoints().phonecode; }
const std::string& AppConst::BaseHttpAddress() { return endpoints().baseHttp; }
void AppConst::setBaseHttpAddress(std::string base) { endpoints().baseHttp = std::move(base); }
const std::string& AppConst::GAME_SHARE_LINK() { return endpoints().shareLink; }
const std::string& AppConst::ASSERT_WEB_DOMAIN() { return endpoints().assetDomain; }

std::string AppConst::AssetAddress() {
    return ASSERT_WEB_DOMAIN() + kPlatformName + "/" + assetVer + "/StreamingAssets/" + kPlatformName;
}
std::string AppConst::APP_PRIVCE_ADDRESS() { return ASSERT_WEB_DOMAIN() + "privacy/privacy.html"; }
std::string AppConst::HTTP_CLIENT_VERSION_XML() { return ASSERT_WEB_DOMAIN() + CLIENT_VERSION_XML; }

std::string AppConst::HttpAddress() { return BaseHttpAddress() + ":5000"; }
std::string AppConst::MatchAddress() { return BaseHttpAddress() + ":9900"; }
std::string AppConst::CheckGoogleGoods() { return BaseHttpAddress() + ":8080/v1/notify/qvdGooglePayPayNotify"; }
std::string AppConst::CheckAppStore() { return BaseHttpAddress() + ":8081/v1/notify/appstorePayNotify"; }

void AppConst::reloadSettings() { endpoints().loaded = false; }

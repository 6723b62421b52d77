/*
 * Reads four endpoint settings on first use, checks and normalises them, and builds the service
 * and asset addresses from the result. A value that fails its check is logged and replaced by its
 * default. The accessors share one cached record, which a reload marks stale so that the next
 * access reads it again. The references they return stay valid, but the text behind them changes
 * with a reload or a new base address.
 */
#include "core/AppConst.h"

#include <optional>

#include "engine/Debug.h"
#include "engine/Settings.h"

namespace {

// The remote content is laid out per platform; this build is always the Android one.
const std::string kPlatformName = "Android";

struct Endpoints {
    bool loaded = false;
    std::string phonecode, baseHttp, shareLink, assetDomain;
    std::string error;
};

// Where the host of an http(s) address starts; 0 when `url` is not one (another scheme, no host,
// blanks).
std::size_t hostStart(const std::string& url) {
    // rfind with position 0 is a prefix test. The result is the length of the scheme part: 8 for
    // https, 7 for http.
    const std::size_t start = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (start == 0 || url.size() == start || url[start] == '/' ||
        url.find_first_of(" \t\r\n") != std::string::npos) {
        return 0;
    }
    return start;
}

// An http(s) address with a host.
std::optional<std::string> webAddress(std::string url) {
    if (hostStart(url) == 0) return std::nullopt;
    return url;
}

// The scheme and host of an http(s) address, or none: "https://host" from "https://host/".
std::optional<std::string> serviceBase(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    const std::size_t start = hostStart(url);
    if (start == 0) return std::nullopt;
    // The ports and paths of the services are appended: the base carries neither.
    const bool hostOnly = url[start] == '['  // an IPv6 literal
                              ? url.find(']', start) == url.size() - 1
                              : url.find_first_of("/:?#@", start) == std::string::npos;
    // A base with a port, path, query or user part is refused. A bracketed IPv6 host may contain
    // colons, but its closing bracket must be the last character.
    if (!hostOnly) return std::nullopt;
    return url;
}

// Asset paths are appended: the domain ends with "/".
std::optional<std::string> folderAddress(std::string url) {
    auto a = webAddress(std::move(url));
    if (a && a->back() != '/') *a += '/';
    return a;
}

std::string refusal(const std::string& key, const std::string& value, const std::string& kept) {
    return "setting " + key + ": \"" + value + "\" is not an http or https address" +
           (key == "BaseHttpAddress" ? " of a host alone" : "") + "; using " + kept;
}

// Returns the checked form of the setting, which may differ from the raw text, such as a folder
// address with its slash added. The default must itself pass the check, because its result is
// dereferenced without a test. Every refusal is logged, but error keeps only the first.
template <class Check>
std::string readSetting(const std::string& key, const std::string& def, Check check, std::string& error) {
    const std::string value = engine::Settings::get(key, def);
    if (auto ok = check(value)) return *ok;
    const std::string kept = *check(def);
    const std::string why = refusal(key, value, kept);
    if (error.empty()) error = why;
    engine::Debug::LogError(why);
    return kept;
}

Endpoints& endpoints() {
    static Endpoints e;
    if (!e.loaded) {
        e.loaded = true;
        // Cleared so that the error describes this read and not one before a reload.
        e.error.clear();
        e.phonecode = readSetting("phonecode", "http://127.0.0.1:8090/phonecode", webAddress, e.error);
        e.baseHttp = readSetting("BaseHttpAddress", "http://127.0.0.1", serviceBase, e.error);
        e.shareLink = readSetting("GAME_SHARE_LINK", "http://127.0.0.1:8090/share.html", webAddress, e.error);
        e.assetDomain = readSetting("ASSERT_WEB_DOMAIN", "http://127.0.0.1:8090/", folderAddress, e.error);
    }
    return e;
}

}  // namespace

const std::string& AppConst::phonecode() {
    return endpoints().phonecode;
}
const std::string& AppConst::BaseHttpAddress() {
    return endpoints().baseHttp;
}
bool AppConst::setBaseHttpAddress(std::string base) {
    if (auto ok = serviceBase(base)) {
        // Going through endpoints() loads the settings first, so a later first read cannot
        // overwrite the new base. A reload does discard it.
        endpoints().baseHttp = *ok;
        return true;
    }
    engine::Debug::LogError(refusal("BaseHttpAddress", base, endpoints().baseHttp));
    return false;
}
const std::string& AppConst::GAME_SHARE_LINK() {
    return endpoints().shareLink;
}
const std::string& AppConst::ASSERT_WEB_DOMAIN() {
    return endpoints().assetDomain;
}

std::string AppConst::AssetAddress() {
    // The platform name appears twice, giving Android/1_0_3/StreamingAssets/Android after the
    // domain, which already ends in a slash.
    return ASSERT_WEB_DOMAIN() + kPlatformName + "/" + assetVer + "/StreamingAssets/" + kPlatformName;
}
std::string AppConst::APP_PRIVCE_ADDRESS() {
    return ASSERT_WEB_DOMAIN() + "privacy/privacy.html";
}
std::string AppConst::HTTP_CLIENT_VERSION_XML() {
    return ASSERT_WEB_DOMAIN() + CLIENT_VERSION_XML;
}

std::string AppConst::HttpAddress() {
    // The port can be appended directly because serviceBase lets through neither a port nor a
    // trailing slash. The three addresses below rely on the same rule.
    return BaseHttpAddress() + ":5000";
}
std::string AppConst::MatchAddress() {
    return BaseHttpAddress() + ":9900";
}
std::string AppConst::CheckGoogleGoods() {
    return BaseHttpAddress() + ":8080/v1/notify/qvdGooglePayPayNotify";
}
std::string AppConst::CheckAppStore() {
    return BaseHttpAddress() + ":8081/v1/notify/appstorePayNotify";
}

void AppConst::reloadSettings() {
    // Only marks the record stale; the reading happens at the next access.
    endpoints().loaded = false;
}
std::string AppConst::settingsError() {
    // Triggers the read if it is still pending, so the answer is current even right after a
    // reload.
    return endpoints().error;
}

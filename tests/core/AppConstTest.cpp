/*
 * Checks how the service and asset addresses are derived from two settings, BaseHttpAddress and
 * ASSERT_WEB_DOMAIN. Each test writes the settings, calls reloadSettings and then compares the
 * derived addresses. The settings are static state shared by the whole process, so both tests end
 * by clearing them and reloading, which brings the defaults back.
 */
#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "engine/Settings.h"

namespace {

// rfind with start position 0 can match at index 0 alone, so this tests for a prefix without
// searching the rest of s.
bool startsWith(const std::string& s, const std::string& p) {
    return s.rfind(p, 0) == 0;
}

TEST(AppConstTest, AddressesAreBuiltFromTheTwoBaseSettings) {
    engine::Settings::set("BaseHttpAddress", "http://10.1.2.3");
    engine::Settings::set("ASSERT_WEB_DOMAIN", "https://cdn.example/");
    AppConst::reloadSettings();
    EXPECT_EQ(AppConst::HttpAddress(), "http://10.1.2.3:5000");
    EXPECT_EQ(AppConst::MatchAddress(), "http://10.1.2.3:9900");
    EXPECT_EQ(AppConst::CheckGoogleGoods(), "http://10.1.2.3:8080/v1/notify/qvdGooglePayPayNotify");
    EXPECT_EQ(AppConst::CheckAppStore(), "http://10.1.2.3:8081/v1/notify/appstorePayNotify");
    EXPECT_EQ(AppConst::AssetAddress(), "https://cdn.example/Android/1_0_3/StreamingAssets/Android");
    EXPECT_EQ(AppConst::APP_PRIVCE_ADDRESS(), "https://cdn.example/privacy/privacy.html");
    EXPECT_EQ(AppConst::HTTP_CLIENT_VERSION_XML(), "https://cdn.example/ClientVersion.xml");

    // This setter leaves the derived address as it was, while setBaseHttpAddress below takes
    // effect at once, without a reload.
    AppConst::setHttpAddress("http://elsewhere");
    EXPECT_EQ(AppConst::HttpAddress(), "http://10.1.2.3:5000");
    AppConst::setBaseHttpAddress("http://debug-host");
    EXPECT_EQ(AppConst::MatchAddress(), "http://debug-host:9900");

    engine::Settings::clear();
    AppConst::reloadSettings();
    // With nothing set, the checks compare addresses with each other instead of with fixed text,
    // so they hold whatever the defaults are.
    EXPECT_TRUE(startsWith(AppConst::AssetAddress(), AppConst::ASSERT_WEB_DOMAIN()));
    EXPECT_EQ(AppConst::HttpAddress(), AppConst::BaseHttpAddress() + ":5000");
}

TEST(AppConstTest, BasesJoinWithOrWithoutTheirSlashAndOtherSchemesAreRefused) {
    struct Case {
        const char* base;
        const char* domain;
        const char* http;   // HttpAddress, or the default's when refused
        const char* asset;  // APP_PRIVCE_ADDRESS
        bool refused;
    };
    const Case cases[] = {
        {"https://host/", "https://cdn", "https://host:5000", "https://cdn/privacy/privacy.html", false},
        {"https://host//", "https://cdn/root/", "https://host:5000", "https://cdn/root/privacy/privacy.html",
         false},
        {"http://[::1]", "http://cdn/", "http://[::1]:5000", "http://cdn/privacy/privacy.html", false},
        {"ftp://host", "http://cdn/", "http://127.0.0.1:5000", "http://cdn/privacy/privacy.html", true},
        {"host", "http://cdn/", "http://127.0.0.1:5000", "http://cdn/privacy/privacy.html", true},
        {"https://host:8000", "http://cdn/", "http://127.0.0.1:5000", "http://cdn/privacy/privacy.html",
         true},
        {"https://host/api", "http://cdn/", "http://127.0.0.1:5000", "http://cdn/privacy/privacy.html", true},
        {"http://host", "file:///tmp/", "http://host:5000", "http://127.0.0.1:8090/privacy/privacy.html",
         true},
        {"http://host", "https://", "http://host:5000", "http://127.0.0.1:8090/privacy/privacy.html", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.domain);
        engine::Settings::clear();
        engine::Settings::set("BaseHttpAddress", c.base);
        engine::Settings::set("ASSERT_WEB_DOMAIN", c.domain);
        AppConst::reloadSettings();
        EXPECT_EQ(AppConst::HttpAddress(), c.http);
        EXPECT_EQ(AppConst::APP_PRIVCE_ADDRESS(), c.asset);
        EXPECT_EQ(!AppConst::settingsError().empty(), c.refused) << AppConst::settingsError();
    }
    EXPECT_NE(AppConst::settingsError().find(
                  "setting ASSERT_WEB_DOMAIN: \"https://\" is not an http or https address"),
              std::string::npos);

    // The debug form's base is checked the same way.
    AppConst::setBaseHttpAddress("https://debug-host/");
    EXPECT_EQ(AppConst::BaseHttpAddress(), "https://debug-host");
    // A refused debug base leaves the previous base in place, whereas a refused setting falls back
    // to the default.
    AppConst::setBaseHttpAddress("file:///etc");
    EXPECT_EQ(AppConst::BaseHttpAddress(), "https://debug-host");

    engine::Settings::clear();
    AppConst::reloadSettings();
    EXPECT_TRUE(AppConst::settingsError().empty());
}

}  // namespace

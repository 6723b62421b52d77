#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "engine/Settings.h"

namespace {

bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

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

    AppConst::setHttpAddress("http://elsewhere");
    EXPECT_EQ(AppConst::HttpAddress(), "http://10.1.2.3:5000");
    AppConst::setBaseHttpAddress("http://debug-host");
    EXPECT_EQ(AppConst::MatchAddress(), "http://debug-host:9900");

    engine::Settings::clear();
    AppConst::reloadSettings();
    EXPECT_TRUE(startsWith(AppConst::AssetAddress(), AppConst::ASSERT_WEB_DOMAIN()));
    EXPECT_EQ(AppConst::HttpAddress(), AppConst::BaseHttpAddress() + ":5000");
}

}  // namespace

/*
 * Runs script chunks against the content layer and reads the results back through script globals.
 * SetUp publishes a group whose main bundle depends on a second one; a test starts a load or a
 * download from script, pumps frames until it ends and checks the text its callbacks left.
 */
#include <gtest/gtest.h>

#include "BundleHostFixture.h"
#include "assets/AssetBundleManager.h"
#include "script/Ref.h"
#include "script/State.h"

namespace {

using bundlehost::pumpUntil;

// Scripts drive the content layer: a group load with its progress record, and the zip downloads.
class AssetScriptTest : public bundlehost::BundleHostTest {
protected:
    void SetUp() override {
        BundleHostTest::SetUp();
        addBundle({"hall/base.ab", {}, [](auto& w) { w.addText("base", "b"); }});
        addBundle({"hall/hall.ab", {"hall/base.ab"}, [](auto& w) { w.addText("greeting", "hello"); }});
        addScene("hall", "base", "hall/base.ab");
        addScene("hall", "hall", "hall/hall.ab");
        publish();
        loadHotUpdate();
    }
    // Gives "(unset)" for a missing global, so a chunk that did not run is told apart from one
    // that left an empty string.
    std::string global(const char* name) {
        auto value = script::State::shared().globals().get<std::string>(name);
        return value ? *value : "(unset)";
    }
};

TEST_F(AssetScriptTest, AScriptLoadsAGroupAndReadsItsProgressRecord) {
    ASSERT_TRUE(script::State::shared().run(R"(
        seen = ""
        AssetBundleManager.Instance():LoadAssetBundle("hall", "hall",
            function(d) seen = d.bundleName .. ":" .. d.nowLoadFile .. ":" .. tostring(d.totalBytes > 0) end,
            function(name, msg) seen = "error " .. msg end, false)
    )",
                                            "=test"));
    ASSERT_TRUE(pumpUntil([] { return AssetBundleManager::Instance()->IsFinsh("hall", "hall"); }));
    // The callback overwrites seen at each call, so this is the last record: the bundle itself
    // comes after its dependency hall/base.ab.
    EXPECT_EQ(global("seen"), "hall/hall.ab:hall/hall.ab:true");
}

TEST_F(AssetScriptTest, AScriptStartsAZipDownloadAndHearsItsError) {
    ASSERT_TRUE(script::State::shared().run(R"(
        zipError = ""
        HotUpdateManager.Instance():LoadDataZipFile(function(url) zipError = "done" end,
            function(name, msg) zipError = name .. "|" .. msg end, "http://127.0.0.1:1/movies.zip", true)
    )",
                                            "=test"));
    ASSERT_TRUE(pumpUntil([&] { return global("zipError") != ""; }, 1000));
    // The name is the last part of the address. The zip is not in the version data, so the error
    // is about that and not about a connection to port 1.
    EXPECT_EQ(global("zipError"), "movies.zip|no version information found");
}

}  // namespace

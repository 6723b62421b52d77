/*
 * Checks how the app decides whether to offer a new client, from the client-version table through
 * ClientTempProxy to the update window. Rows are rendered to XML and loaded into the table, then a
 * test asks the proxy for its answer or shows the window and clicks its buttons. The table, the
 * stored prefs, the window and the debug-build flag are shared state, so the order of steps inside
 * a test matters. The last two tests get the table over HTTP from a content host, with success or
 * failure arriving in callbacks while frames are pumped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/ClientTempProxy.h"
#include "assets/ClientUpdateWindow.h"
#include "config/LocalDBMgr.h"
#include "core/AppReg.h"
#include "script/State.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

namespace {

namespace fs = std::filesystem;
using bundlehost::pumpUntil;
using Type = ClientTempProxy::UPDATE_TYPE;

// One row of the client-version file.
struct Release {
    std::string version;
    std::string androidVer = "9";
    std::string storeUrl = "https://store.example.com/app";
};

// Values go in unescaped, so a version or address holding & or < would break the XML. foreUpdate
// is 0 in each row, so a forced update in these tests follows from the version numbers alone. No
// rows still gives a well-formed, empty Root.
std::string clientVersionXml(const std::vector<Release>& rows) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n";
    for (const Release& r : rows)
        xml += "  <ClientVersion><client_version>" + r.version +
               "</client_version><foreUpdate>0</foreUpdate>" + "<android_down_url>" + r.storeUrl +
               "</android_down_url><android_ver>" + r.androidVer + "</android_ver></ClientVersion>\n";
    return xml + "</Root>\n";
}

// Takes the place of the real opener, so a click on the update button leaves an address to compare
// instead of starting a browser.
class RecordingOpener : public UrlOpener {
public:
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// The app (version 1.0.2, build 9) as a release build against a client-version table, with the
// built-in "loading" package in the app's data folder and the update window one call away.
class ClientVersionTest : public bundlehost::BundleHostTest {
protected:
    // The base SetUp runs first because the data folder is made under its dir.
    void SetUp() override {
        BundleHostTest::SetUp();
        ASSERT_NE(MVC::AppReg::Instance(), nullptr);
        MVC::AppReg::Instance()->init();
        // A debug build is told NOT_UPDATE whatever the table holds, so the comparisons need this
        // off.
        engine::Application::setDebugBuild(false);
        // Has to be read before setPaths below replaces it; TearDown puts it back.
        savedDataPath_ = engine::Application::dataPath();
        const fs::path data = dir / "data";
        fs::create_directories(data / "builtin" / "ui");
        fs::copy_file(fs::path(SLOT_SOURCE_DIR) / "content/builtin/ui/loading.xml",
                      data / "builtin/ui/loading.xml");
        engine::Application::setPaths("", "", data.string());
        uikit::Root::inst()->setScreenSize(1366, 768);
        // Registers a plain pointer to a fixture member, so TearDown must withdraw it before the
        // fixture is destroyed.
        services::set<UrlOpener>(&opener);
    }
    void TearDown() override {
        services::set<UrlOpener>(nullptr);
        engine::Application::setPaths("", "", savedDataPath_);
        BundleHostTest::TearDown();
    }

    // Goes through the same XML loader as real data, then hands out the registered proxy. Tests
    // call it repeatedly and index GetData() from 0, so they count on a new table taking the place
    // of the old one. EXPECT is used because ASSERT cannot return from a function with a result.
    static ClientTempProxy* load(const std::vector<Release>& rows) {
        EXPECT_TRUE(
            (LocalDB::LocalDBMgr::LoadXMLContent<ClientTempProxy, ClientTempData>(clientVersionXml(rows))));
        return ClientTempProxy::GetProxy();
    }
    // Shown as the boot shows it; frames until the opening animation is over.
    ClientUpdateWindow* showWindow(Type type) {
        ClientUpdateWindow* win = SceneWindowMgr::instance()->ShowWin<ClientUpdateWindow>(type, true, true);
        engine::Engine::advance(0.5);
        return win;
    }
    // False means the click was not taken, as with the disabled Later button of a forced update.
    static bool click(uikit::Object* o) { return uikit::Root::inst()->click(o); }

    RecordingOpener opener;

private:
    std::string savedDataPath_;
};

TEST_F(ClientVersionTest, CompareVersionAgainstTheNewestRow) {
    struct Case {
        const char* what;
        std::vector<Release> rows;
        Type expected;
        int newest;  // index of the newest row, -1 for none
    };
    // The weights are 100, 10 and 1: 1.0.12 gives 100 + 0 + 12 = 112, and both 1.10.0 and 2.0.0
    // give 200. A comparison by sum would therefore pick the wrong row or see a tie, which is what
    // the two ordering cases guard against.
    const std::vector<Case> cases = {
        {"newer patch", {{"1.0.2"}, {"1.0.3"}}, Type::UPDATE, 1},
        {"newer minor", {{"1.1.0"}}, Type::FORGE_UPDATE, 0},
        {"newer major", {{"2.0.0"}}, Type::FORGE_UPDATE, 0},
        {"a missing part counts 0", {{"1.1"}}, Type::FORGE_UPDATE, 0},
        {"older", {{"0.9.9"}}, Type::NOT_UPDATE, 0},
        {"the same", {{"1.0.2"}}, Type::NOT_UPDATE, 0},
        // By the weighted sums 1.0.12 (112) would beat 1.1.0 (110) and ask only for an optional update.
        {"minor before patch", {{"1.1.0"}, {"1.0.12"}}, Type::FORGE_UPDATE, 0},
        // Equal sums (200): the part-by-part order, not the file order, decides.
        {"major before minor", {{"1.10.0"}, {"2.0.0"}}, Type::FORGE_UPDATE, 1},
        {"equal versions: the first in the file",
         {{"1.0.3", "9", "https://a"}, {"1.0.3", "9", "https://b"}},
         Type::UPDATE,
         0},
        {"a non-numeric row is left out", {{"1.x.9"}, {"1.0.3"}}, Type::UPDATE, 1},
        {"only unreadable rows", {{""}, {"one.two"}}, Type::NOT_UPDATE, -1},
        {"no rows", {}, Type::NOT_UPDATE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClientTempProxy* proxy = load(c.rows);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->CompareVersion(), c.expected);
        const auto newest = proxy->maxClientTempData();
        // Compares the row object itself, not its version text, so the two equal 1.0.3 rows can be
        // told apart. An unreadable row is passed over but keeps its place in GetData(), which is
        // why 1.0.3 after 1.x.9 has index 1. The sign is tested before the cast, as -1 would
        // become a huge index.
        EXPECT_EQ(newest, c.newest < 0 ? nullptr : proxy->GetData()[static_cast<size_t>(c.newest)]);
    }
    // The log speaks in debug builds only.
    engine::Application::setDebugBuild(true);
    load({{"1.x.9"}})->maxClientTempData();
    EXPECT_TRUE(logged("\"1.x.9\" is not made of whole numbers", engine::LogType::Error));
}

// The same 2.0.0 row is a forced update for a release build in the comparison test, so the flag
// alone changes the answer.
TEST_F(ClientVersionTest, ADebugBuildIsNeverAskedToUpdate) {
    engine::Application::setDebugBuild(true);
    EXPECT_EQ(load({{"2.0.0"}})->CompareVersion(), Type::NOT_UPDATE);
}

// One window, one proxy and the stored prefs run through all the steps, and each step builds on
// what the one before left behind.
TEST_F(ClientVersionTest, SkippingAPatchReleaseHoldsUntilTheNextOne) {
    ClientTempProxy* proxy = load({{"1.0.2"}, {"1.0.3"}});
    ASSERT_EQ(proxy->CompareVersion(), Type::UPDATE);
    ClientUpdateWindow* win = showWindow(Type::UPDATE);
    ASSERT_TRUE(win->btnLater && win->check_box);
    int goneOn = 0;

    // Without its action the button does nothing.
    ASSERT_TRUE(click(win->btnLater.get()));
    EXPECT_TRUE(win->isShowing());

    // Later without the box: the window goes, the boot goes on, nothing is remembered.
    win->laterFunc = [&] { ++goneOn; };
    ASSERT_TRUE(click(win->btnLater.get()));
    // Closing is animated too, so the window needs these frames before isShowing() can turn false.
    engine::Engine::advance(0.5);
    EXPECT_FALSE(win->isShowing());
    EXPECT_EQ(goneOn, 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppConst::IGNOR_CURRENT_CLIENT));

    // Next time with the box ticked: this release is skipped from then on, also after a restart.
    ASSERT_EQ(showWindow(Type::UPDATE), win);
    // showWindow returned the same window object, so the laterFunc set for the first showing is
    // still in place and counts this click as well.
    ASSERT_TRUE(click(win->check_box.get()));
    ASSERT_TRUE(win->check_box->selected());
    ASSERT_TRUE(click(win->btnLater.get()));
    EXPECT_EQ(goneOn, 2);
    // Stands in for the restart: the skipped release has to come back from the stored prefs.
    engine::PlayerPrefs::reload();
    // The skipped version itself is stored, not a yes/no flag. That is what lets 1.0.4 be offered
    // below while 1.0.3 stays quiet.
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::IGNOR_CURRENT_CLIENT), "1.0.3");
    EXPECT_EQ(proxy->CompareVersion(), Type::NOT_UPDATE);

    // A later patch release is offered again.
    EXPECT_EQ(load({{"1.0.2"}, {"1.0.3"}, {"1.0.4"}})->CompareVersion(), Type::UPDATE);
}

TEST_F(ClientVersionTest, AForcedUpdateLeavesOnlyTheUpdateButton) {
    load({{"2.0.0"}});
    // The package must not be there yet, or the window's parts would not prove that showing it
    // adds the package.
    ASSERT_EQ(uikit::Package::getByName(ClientUpdateWindow::kPackageName), nullptr);
    ClientUpdateWindow* win = showWindow(Type::FORGE_UPDATE);
    // Built from the app's built-in package, added for it.
    ASSERT_TRUE(win->btnLater && win->btnUpdate && win->check_box);
    bool goneOn = false;
    // The action is set so that a click slipping through would be seen; without one the button
    // does nothing anyway.
    win->laterFunc = [&] { goneOn = true; };
    EXPECT_FALSE(win->btnLater->enabled());
    EXPECT_FALSE(win->check_box->visible());
    EXPECT_FALSE(click(win->btnLater.get()));
    EXPECT_FALSE(goneOn);
    EXPECT_TRUE(click(win->btnUpdate.get()));
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://store.example.com/app"});
    // Opening the store does not close the window, so the player cannot get past a forced update
    // this way.
    EXPECT_TRUE(win->isShowing());

    // The same window shown for an optional update offers both again.
    showWindow(Type::UPDATE);
    // The window object is kept between showings, so each showing must set both states again
    // rather than rely on how the window was built.
    EXPECT_TRUE(win->btnLater->enabled());
    EXPECT_TRUE(win->check_box->visible());
}

// The scheme must be http or https in either letter case. The address is not trimmed, so a leading
// space is enough to have it refused, and an empty one is refused too.
TEST_F(ClientVersionTest, OnlyAWebStoreAddressIsOpened) {
    engine::Application::setDebugBuild(true);  // for the log
    struct Case {
        const char* url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://store.example.com/app", true},
        {"HTTP://Store.Example.com/app", true},
        {"market://details?id=app", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {" https://store.example.com/app", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Both records are emptied per address, so an opening or an error from the case before
        // cannot count for this one.
        opener.opened.clear();
        clearLogs();
        load({{"1.0.3", "9", c.url}});
        // A new window per address: it takes the newest row when it is built.
        SceneWindowMgr::instance()->DesWin<ClientUpdateWindow>();
        ClientUpdateWindow* win = showWindow(Type::UPDATE);
        ASSERT_TRUE(win->btnUpdate);
        ASSERT_TRUE(click(win->btnUpdate.get()));
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u);
        // Holds in both directions: a refused address must be logged, and an opened one must not
        // be.
        EXPECT_EQ(logged("not http(s); not opened", engine::LogType::Error), !c.opened);
    }
}

// The app's build is 9. The answer is true when the newest readable row has a higher build, and
// also when there is no such row to compare with.
TEST_F(ClientVersionTest, IsVersionComparesTheBuildOfTheNewestRow) {
    engine::Application::setDebugBuild(true);  // for the log; the answer does not depend on it
    // Must come before the first load, while no table is registered.
    EXPECT_TRUE(ClientTempProxy::isVersion()) << "no table";
    struct Case {
        const char* what;
        std::vector<Release> rows;
        bool expected;
    };
    // With 1.0.2/10 and 1.0.3/8 the newest row is 1.0.3, and 8 is not above 9, so the 10 does not
    // count. With 1.0.3/ten that row drops out, 1.0.2 becomes the newest, and 10 is above 9.
    const std::vector<Case> cases = {
        {"no rows", {}, true},
        {"newer build", {{"1.0.3", "10"}}, true},
        {"this build", {{"1.0.3", "9"}}, false},
        {"the newest row decides, not the highest build", {{"1.0.2", "10"}, {"1.0.3", "8"}}, false},
        {"an unreadable build leaves its row out", {{"1.0.2", "10"}, {"1.0.3", "ten"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.rows);
        EXPECT_EQ(ClientTempProxy::isVersion(), c.expected);
    }
    EXPECT_TRUE(logged("android_ver \"ten\"", engine::LogType::Error));
}

TEST_F(ClientVersionTest, ScriptsReadTheTableAndItsVersionCodes) {
    load({{"1.0.2"}, {"1.0.3"}});
    script::State& lua = script::State::shared();
    // 2.3 becomes 2 * 100, 3 * 10 and 0 for the missing part; 1.0.2 becomes 100 + 0 + 2 = 102.
    // pcall gets p as an explicit argument because p.getCode is taken without the colon, and its
    // false shows that 1.x raises an error in the script.
    ASSERT_TRUE(lua.run(R"(
        local p = ClientTempProxy.GetProxy()
        local code = p:getVersionCode("2.3")
        cvResult = table.concat(code, ",") .. "|" .. p:getCode("1.0.2") .. "|" ..
            tostring(p:CompareVersion() == ClientTempProxy.UPDATE) .. "|" .. p:maxClientTempData().client_version ..
            "|" .. tostring(p:findClientTemp("1.0.9") == nil) .. "|" .. tostring(pcall(p.getCode, p, "1.x"))
    )",
                        "=test"));
    EXPECT_EQ(lua.globals().get<std::string>("cvResult").value_or("(unset)"),
              "200,30,0|102|true|1.0.3|true|false");
}

// The loader against a content host on loopback.
class ClientVersionLoaderTest : public ClientVersionTest {
protected:
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before publishing.
    void SetUp() override {
        ClientVersionTest::SetUp();
        if (HasFatalFailure()) return;
        publish();
    }
    // Optionals keep a callback that did not run apart from one that ran with an empty string.
    struct Outcome {
        std::optional<std::string> completed;
        std::optional<std::pair<std::string, std::string>> failed;
    };
    // The callbacks write into out by reference, so frames are pumped here until one of them has
    // run.
    Outcome fetch() {
        Outcome out;
        hotUpdate()->loadClientVersion([&](const std::string& url) { out.completed = url; },
                                       [&](const std::string& url, const std::string& error) {
                                           out.failed = std::make_pair(url, error);
                                       });
        EXPECT_TRUE(pumpUntil([&] { return out.completed || out.failed; }));
        return out;
    }
    std::string fileUrl() const { return server->url() + "/ClientVersion.xml"; }
};

TEST_F(ClientVersionLoaderTest, FetchesTheFileAndRegistersItsRows) {
    writeFile(root / "ClientVersion.xml", clientVersionXml({{"1.0.2"}, {"1.1.0"}}));
    const Outcome out = fetch();
    // On a mismatch the loader's own error text is printed, which says more than an empty
    // optional.
    ASSERT_EQ(out.completed, fileUrl()) << (out.failed ? out.failed->second : "");
    ClientTempProxy* proxy = ClientTempProxy::GetProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetData().size(), 2u);
    EXPECT_EQ(proxy->CompareVersion(), Type::FORGE_UPDATE);
}

TEST_F(ClientVersionLoaderTest, AFileThatIsMissingOrNotATableIsAnError) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        const char* error;
    };
    // The second file is broken XML; the third is well formed but has another root element. Both
    // must end in the same error.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "404"},
        {"not XML", std::string("<html>maintenance"), "does not read as the client-version table"},
        {"no table", std::string("<?xml version=\"1.0\"?><Other/>"),
         "does not read as the client-version table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Clears what the previous case wrote. The error_code form keeps an absent file from
        // throwing.
        fs::remove(root / "ClientVersion.xml", ec);
        if (c.file) writeFile(root / "ClientVersion.xml", *c.file);
        const Outcome out = fetch();
        EXPECT_FALSE(out.completed);
        ASSERT_TRUE(out.failed);
        EXPECT_EQ(out.failed->first, fileUrl());
        EXPECT_NE(out.failed->second.find(c.error), std::string::npos) << out.failed->second;
        // A failed load must not leave a table behind, not even an empty one.
        EXPECT_EQ(ClientTempProxy::GetProxy(), nullptr);
    }
}

}  // namespace

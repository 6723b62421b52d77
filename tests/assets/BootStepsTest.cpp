/*
 * Runs the whole boot of ZozeRoot against a local content host, from the network check to the
 * lobby scene, with first starts, later starts, failures, time-outs and installs. A test arranges
 * the host and the disk, then start() or startAfresh() makes a boot object in a new engine run.
 * run() steps frames until the lobby loads or a message box shows, while observe() keeps what the
 * boot object showed. pressOk() answers a box, which repeats the failed step. Boxes, log lines,
 * host requests and written files are what the tests judge by.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/AssetBundleLoader.h"
#include "assets/BootCore.h"
#include "assets/BundleUIPackageSource.h"
#include "assets/ClientTempProxy.h"
#include "assets/ClientUpdateWindow.h"
#include "assets/ContentRequest.h"
#include "assets/GameDownLocalData.h"
#include "assets/InstallZipPackage.h"
#include "assets/SystemUtil.h"
#include "assets/VersionData.h"
#include "assets/WriteOutRecord.h"
#include "assets/ZozeRoot.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppReg.h"
#include "core/ScopedService.h"
#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "ui/AppWindowBase.h"
#include "ui/CommonUIPackage.h"
#include "ui/SceneWindowMgr.h"
#include "ui/UIPackageSource.h"
#include "uikit/Component.h"
#include "uikit/ProgressBar.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

namespace {

using namespace bundlehost;

const std::string kScript = "return { greeting = \"hello\" }\n";
const std::string kTables = PathUtil::LOCALDB_DIRECTORY;
const std::string kScripts = PathUtil::LUA_DIRECTORY;
// The log line of the usage event a failed step reports.
const std::string kFailureReport = "usage event MT_HotFixFailed";

// GameID 1 is the row the tests look up with findById(1). The name is the part that varies, so it
// tells which version of the tables was written and read.
std::string gameConfigXml(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n  <GameConfig>\n    <GameID>1</GameID>\n"
           "    <Name>" +
           name + "</Name>\n    <PackageName>slot3_wildafrica</PackageName>\n  </GameConfig>\n</Root>\n";
}
const std::string kUserXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n  <User>\n    <UserLevelId>1</UserLevelId>\n"
    "    <Exp>100</Exp>\n  </User>\n</Root>\n";

// The part of the boot run above the asset layer, as the composition root would do it.
struct CoreRecorder : BootCore {
    void registerRoot() override {
        calls.push_back("registerRoot");
        MVC::AppReg::Instance()->init();
    }
    void registerScenes() override {
        calls.push_back("registerScenes");
        // Taken at the moment of the call: a proxy that can be had here means the tables were
        // loaded before the scenes are registered.
        tablesLoadedFirst = LocalDB::GameConfigTempProxy::GetProxy() != nullptr;
    }
    std::vector<std::string> calls;
    bool tablesLoadedFirst = false;
};

// The boot against a content host: "common" (its bundle depending on the tables, the scripts and
// the common UI package) and "hall", the client-version file beside them, a copy the app carries
// that holds only the version file, the app's built-in packages and a fresh persistent folder.
// Each start is a new run of the engine with the boot object made as the boot scene makes it.
class BootStepsTest : public BundleHostTest {
protected:
    void SetUp() override {
        BundleHostTest::SetUp();
        // Kept for TearDown, since the data path belongs to the whole process and later tests need
        // the former one.
        savedDataPath_ = engine::Application::dataPath();
        const fs::path app = dir / "app";
        // Copied into the test's own folder, so that a test can alter loading.xml without touching
        // the source tree.
        for (const char* file : {"ui/loading.xml", "Alert/Alert.xml"}) {
            fs::create_directories((app / "builtin" / file).parent_path());
            fs::copy_file(fs::path(SLOT_SOURCE_DIR) / "content/builtin" / file, app / "builtin" / file);
        }
        engine::Application::setPaths("", "", app.string());
        engine::Settings::set(ContentRequest::TIMEOUT_SETTING, "5");
        // Boxes are recorded and not shown. The count of failure reports and the boot's step are
        // taken at this moment, because both can have changed when a test looks at the box.
        AppAlert::setPresenter({[this](const std::string& text, AppAlert::Callback ok, AppAlert::Callback) {
                                    boxes.push_back({text, std::move(ok), countLogged(kFailureReport),
                                                     boot ? boot->nowStep : -1});
                                },
                                {}});

        addTables("First");
        addBundle({"common/luascript.ab", {}, [](auto& w) { w.addText("Language.lua", kScript); }});
        addBundle({"common/ui.ab", {}, [](auto& w) {
                       w.addUIPackage("Common", panelPackageXml("cmn0", "Common"));
                   }});
        // Loading this one bundle pulls in the other three, which is why the tests find all four
        // among the fetches of a first boot.
        addBundle({"common/common.ab",
                   {"common/localdb.ab", "common/luascript.ab", "common/ui.ab"},
                   [](auto& w) { w.addText("about", "the common group"); }});
        addBundle({"hall/hall.ab", {}, [](auto& w) { w.addText("about", "the lobby"); }});
        for (const char* folder : {"localdb", "luascript", "ui", "common"})
            addScene("common", folder, std::string("common/") + folder + ".ab");
        addScene("hall", "hall", "hall/hall.ab");
        publish();
        newestRelease("1.0.0");
        embedCopy();
    }
    void TearDown() override {
        // The test's hold on the boot object is given up before the base class takes down what it
        // ran on.
        boot.reset();
        engine::Settings::erase(ContentRequest::TIMEOUT_SETTING);
        // Set by some tests and not by SetUp; erased here so that it does not reach the next test.
        engine::Settings::erase(ZozeRoot::STEP_TIMEOUT_SETTING);
        engine::Application::setPaths("", "", savedDataPath_);
        BundleHostTest::TearDown();
    }

    // The client-version file on the host, with one release.
    void newestRelease(const std::string& release) {
        writeFile(
            root / AppConst::CLIENT_VERSION_XML,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n  <ClientVersion><client_version>" +
                release +
                "</client_version><foreUpdate>0</foreUpdate><android_down_url>https://store.example.com/app"
                "</android_down_url><android_ver>1</android_ver></ClientVersion>\n</Root>\n");
    }

    // The tables' bundle, made anew on the host (listed with its new md5) when it is there already.
    void addTables(const std::string& gameName, const std::string& extraName = "") {
        const std::string name = "common/localdb.ab";
        // The old entries go first, from the version list and the manifest alike; otherwise
        // addBundle would leave the bundle listed twice, with two md5s. A later publish() brings
        // the change to the host.
        std::erase_if(version.files, [&](const VersionFileInfo& f) { return f.bundleName == name; });
        std::erase_if(manifest, [&](const auto& e) { return e.bundle == name; });
        addBundle({name, {}, [gameName, extraName](auto& w) {
                       w.addText("GameConfig", gameConfigXml(gameName));
                       w.addText("User", kUserXml);
                       if (!extraName.empty()) w.addText(extraName, "out of place");
                   }});
    }

    // A start of the app: the preferences saved and read back, a new run of the engine with the
    // lobby scene registered, and the boot object made (its start comes with the first frame).
    void start() {
        // Saved before the reset and read back after it, so the new run sees what a restarted app
        // would find.
        engine::PlayerPrefs::Save();
        engine::Engine::reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::PlayerPrefs::reload();
        // Debug builds are not asked to update. A test that wants the offer turns this off after
        // start(), since start() sets it each time.
        engine::Application::setDebugBuild(true);
        uikit::Root::inst()->setScreenSize(1366, 768);
        engine::Engine::registerScene("hall", [this] { ++lobbyLoads; });
        // Marks where this start begins in the host's request list. The server can be null here,
        // when a test has taken the host down.
        requestsBefore = server ? server->requests().size() : 0;
        boxes.clear();
        frames.clear();
        writeOut.clear();
        clearLogs();
        // Made last and not yet stepped, so a test can still change the network state or the
        // windows before the boot's first frame.
        boot = engine::GameObject::New("ZozeRoot")->AddComponent<ZozeRoot>();
    }
    // A first start on this device: no hot-update folder, no preferences.
    void startAfresh() {
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::Save();
        // The stored files go together with the preferences that hold their md5s, so neither is
        // left to vouch for the other.
        fs::remove_all(dir / "persistent");
        start();
    }

    // Stuck means that the frame limit ran out with neither the lobby nor a box.
    enum class Outcome { Lobby, Box, Stuck };
    // Frames until the lobby scene loads or a message box shows. The network is waited for without
    // moving the clock; the boot run's half-second wait is stepped.
    Outcome run(int maxFrames = 3'000'000) {
        // The counter runs over all starts of a test, so the lobby is recognised by a rise: a
        // second start goes from 1 to 2.
        const int before = lobbyLoads;
        for (int i = 0; i < maxFrames; ++i) {
            if (lobbyLoads > before) return Outcome::Lobby;
            // A box that is still unanswered ends the run before any frame is stepped, so
            // pressOk() has to come before the next run().
            if (!boxes.empty()) return Outcome::Box;
            const ZozeRoot* r = boot.get();
            // With a step of 0 no time-out can fire, however slow the machine is. From step 10 on,
            // 0.1 a frame covers the half-second wait in about five frames.
            engine::Engine::step(r && r->nowStep >= 10 ? 0.1f : 0.0f);
            observe();
            // Lets the threads that serve and receive the content run between frames.
            std::this_thread::yield();
        }
        return Outcome::Stuck;
    }
    // Whole seconds of the clock, a frame each, with frames for the network between, until a box shows.
    double stepClockUntilBox(double limit) {
        // Returns the seconds passed. If no box comes, that is the limit, so callers check boxes
        // as well as the result.
        double passed = 0;
        while (boxes.empty() && passed < limit) {
            engine::Engine::step(1);
            passed += 1;
            pumpFrames(20);
            observe();
        }
        return passed;
    }
    void pressOk() {
        ASSERT_FALSE(boxes.empty());
        AppAlert::Callback ok = boxes.front().ok;
        // The callback is copied and its box removed before the call, because the callback may
        // bring up a new box, which would then be added to a list still holding the old one.
        boxes.erase(boxes.begin());
        if (ok) ok();
    }
    std::string boxTexts() const {
        std::string out;
        for (const Box& b : boxes)
            out += "[" + b.text + "]";
        return out;
    }

    // What the loading screen showed after one frame. The frames are kept in order and judged
    // after the boot has ended.
    struct Frame {
        int step;
        double value;
        std::string text;
        bool fetching;  // the step's record has a request
    };
    void observe() {
        const ZozeRoot* r = boot.get();
        if (!r) return;
        // Copied each frame, because the boot object may be gone once the lobby has loaded; the
        // last copy stays for the test.
        writeOut = r->writeOutCount;
        if (!r->progressBar || !r->txtProgress) return;
        // Step 8 loads the common group and step 9 the lobby's. At other steps the record chosen
        // here is not used, since the fetching flag demands step 8 or 9.
        const auto& record = r->nowStep == 8 ? r->commonLoadInfo : r->hallLoadInfo;
        frames.push_back({r->nowStep, r->progressBar->value(), r->txtProgress->text(),
                          (r->nowStep == 8 || r->nowStep == 9) && record && record->www});
    }

    // The steps in the order they ran, from their log lines.
    std::vector<int> stepsRun() {
        std::vector<int> steps;
        const std::string mark = "Hot Update Setp:";
        for (const auto& [type, line] : logs())
            if (line.rfind(mark, 0) == 0) steps.push_back(std::stoi(line.substr(mark.size())));
        return steps;
    }
    // Bundle files asked of the host since the last start.
    std::vector<std::string> bundleFetches() {
        // Sorted so that tests need not depend on the order of the fetches. Repeats stay in, which
        // lets a test count the tries.
        std::vector<std::string> out = bundleFetchesSince(requestsBefore);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Path of a bundle on the host, for setting faults. Given PathUtil::ANDROID in place of a
    // bundle name, it gives the path of the manifest.
    static std::string urlPathOf(const std::string& bundleName) {
        return "/Android/" + AppConst::assetVer + "/StreamingAssets/Android/" + bundleName;
    }
    static fs::path hot(const std::string& rel) { return fs::path(PathUtil::GetHotUpdatePath()) / rel; }
    // A file that cannot be opened reads as empty text, so a missing file fails the comparison and
    // does not throw. Binary mode keeps the line ends as they were written.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Expects the tables named "First"; tests that publish other tables compare GameConfig.xml
    // themselves.
    void expectFilesWritten() {
        EXPECT_EQ(read(hot(kTables + "GameConfig.xml")), gameConfigXml("First"));
        EXPECT_EQ(read(hot(kTables + "User.xml")), kUserXml);
        EXPECT_EQ(read(hot(kScripts + "Language.lua")), kScript);
    }

    struct Box {
        std::string text;
        AppAlert::Callback ok;
        int reportsBefore;  // failure reports logged when it showed
        int step;           // the boot's step when it showed
    };
    std::vector<Box> boxes;
    std::vector<Frame> frames;
    std::map<std::string, int> writeOut;  // the boot's writeOutCount as last seen
    int lobbyLoads = 0;
    size_t requestsBefore = 0;
    engine::Ref<ZozeRoot> boot;
    CoreRecorder core;
    BundleUIPackageSource packages;

private:
    std::string savedDataPath_;
    // Declared after core and packages, which they point to. Members are destroyed in reverse
    // order, so both registrations end before the objects do.
    services::ScopedService<BootCore> coreService_{&core};
    services::ScopedService<UIPackageSource> packageService_{&packages};
};

using Written = std::map<std::string, int>;

TEST_F(BootStepsTest, AFirstBootBringsEverythingAndASecondOneFetchesAndWritesNothing) {
    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    // Each step once and in order: no step failed and was repeated.
    EXPECT_EQ(stepsRun(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(lobbyLoads, 1);
    EXPECT_EQ(core.calls, (std::vector<std::string>{"registerRoot", "registerScenes"}));
    EXPECT_TRUE(core.tablesLoadedFirst);
    EXPECT_EQ(bundleFetches(),
              (std::vector<std::string>{"common/common.ab", "common/localdb.ab", "common/luascript.ab",
                                        "common/ui.ab", "hall/hall.ab"}));
    expectFilesWritten();
    // Counts files by folder: the two tables and the one script.
    EXPECT_EQ(writeOut, (Written{{kTables, 2}, {kScripts, 1}}));
    // A folder is owed from the time its bundle is stored until its files are written, so nothing
    // may be owed after a full boot.
    EXPECT_FALSE(WriteOutRecord::owed(kTables));
    EXPECT_FALSE(WriteOutRecord::owed(kScripts));
    // What the boot run built: the tables read from the files written, the common package.
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    ASSERT_NE(games, nullptr);
    ASSERT_NE(games->findById(1), nullptr);
    EXPECT_EQ(games->findById(1)->Name, "First");
    ASSERT_NE(CommonUIPackage::CommonPackage(), nullptr);
    EXPECT_EQ(CommonUIPackage::CommonPackage()->name(), "Common");
    ASSERT_TRUE(ZozeRoot::ZozeRootUI);
    EXPECT_EQ(ZozeRoot::ZozeRootUI->getChild<uikit::ProgressBar>("loadingbar")->value(), 100);
    EXPECT_EQ(ZozeRoot::ZozeRootUI->getChild<uikit::TextField>("num_loading")->text(), "100%");
    EXPECT_TRUE(boxes.empty()) << boxTexts();

    // Same disk and preferences, new engine run: the stored bundles and their md5s must be enough.
    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    EXPECT_EQ(bundleFetches(), std::vector<std::string>{});
    EXPECT_EQ(writeOut, Written{});
    EXPECT_EQ(lobbyLoads, 2);
    expectFilesWritten();
}

TEST_F(BootStepsTest, AChangedTableArrivesAtTheNextBootWhereTheTableLoaderReadsIt) {
    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    // Shorter than the first: the file holds exactly the new text afterwards.
    addTables("2nd");
    publish();

    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    // Just the tables' md5 differs from the remembered one, so the other bundles come from disk.
    EXPECT_EQ(bundleFetches(), std::vector<std::string>{"common/localdb.ab"});
    // Both tables are written although one changed, because the write-out goes by bundle.
    EXPECT_EQ(writeOut, (Written{{kTables, 2}}));
    EXPECT_EQ(read(hot(kTables + "GameConfig.xml")), gameConfigXml("2nd"));
    ASSERT_NE(LocalDB::GameConfigTempProxy::GetProxy()->findById(1), nullptr);
    EXPECT_EQ(LocalDB::GameConfigTempProxy::GetProxy()->findById(1)->Name, "2nd");
}

TEST_F(BootStepsTest, DeletingOneHotUpdateFolderWritesOnlyThatFolderAgain) {
    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    // Each pair gives the folder to delete and the number of files that must come back. The other
    // folder must not appear in writeOut.
    for (const auto& [folder, files] : Written{{kScripts, 1}, {kTables, 2}}) {
        SCOPED_TRACE(folder);
        fs::remove_all(hot(folder));
        start();
        ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        EXPECT_EQ(writeOut, (Written{{folder, files}}));
        // The files are written from the stored bundle, without asking the host.
        EXPECT_EQ(bundleFetches(), std::vector<std::string>{});
        expectFilesWritten();
    }
}

TEST_F(BootStepsTest, ARunKilledBetweenStoringTheTablesAndWritingThemOutHasThemWrittenAtTheNextBoot) {
    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    addTables("Fresh");
    publish();

    // The next run stores the new tables' bundle and its md5 (and saves them), then dies.
    engine::Engine::reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    loadHotUpdate();
    bool stored = false;
    std::string error;
    // Run directly and not through the boot, so the bundle is stored and nothing follows that
    // would write the tables out. The loader has to live until the wait below ends, because its
    // routine runs inside it.
    AssetBundleLoader loader(
        "common/localdb.ab", [&](const std::string&) { stored = true; }, nullptr,
        [&](const std::string&, const std::string& e) { error = e; }, nullptr);
    hotUpdate()->StartCoroutine(loader.Load());
    ASSERT_TRUE(pumpUntil([&] { return stored || !error.empty(); }));
    ASSERT_EQ(error, "");
    engine::PlayerPrefs::Save();
    // This record is what makes the next boot write the files: the bundle's md5 is up to date by
    // then and would give no reason to.
    EXPECT_TRUE(WriteOutRecord::owed(kTables));
    EXPECT_EQ(read(hot(kTables + "GameConfig.xml")), gameConfigXml("First"));

    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    EXPECT_EQ(bundleFetches(), std::vector<std::string>{});  // the stored copy is the current one
    EXPECT_EQ(writeOut, (Written{{kTables, 2}}));
    EXPECT_EQ(read(hot(kTables + "GameConfig.xml")), gameConfigXml("Fresh"));
    EXPECT_EQ(LocalDB::GameConfigTempProxy::GetProxy()->findById(1)->Name, "Fresh");
    EXPECT_FALSE(WriteOutRecord::owed(kTables));
}

TEST_F(BootStepsTest, AFailedStepShowsItsBoxAndItsOkCompletesTheBootOnceTheFaultIsGone) {
    const std::string www = PathUtil::GetWWWPath();
    testserver::FileFault missing, broken;
    missing.status = 404;
    broken.status = 500;
    // One fault per case: how to cause it, the box it must bring and how to end it. refetched is
    // empty where no bundle is involved.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::string box;  // the box's text, or its start when it ends with the error text
        bool exact;
        std::function<void()> mend;
        std::string refetched;  // a bundle fetched again by the repeated step
        bool reported;          // the failure is reported as a usage event
    };
    const std::string manifestPath = urlPathOf(PathUtil::ANDROID);
    const std::string versionPath =
        "/Android/" + AppConst::assetVer + "/StreamingAssets/" + PathUtil::VERSION;
    // The box text joins its parts without a space, as in "load fail" followed directly by the
    // address. Cases with exact false end in an error text that is not pinned, so just their start
    // is compared.
    const std::vector<Case> cases = {
        {"the host down", [&] { takeHostDown(); }, "load fail" + AppConst::HTTP_CLIENT_VERSION_XML(), true,
         [&] { bringHostBack(); }, "", false},
        {"no manifest", [&] { server->setFault(manifestPath, missing); }, "load fail" + www + "/Android",
         true, [&] { server->clearFaults(); }, "", true},
        {"a broken version file", [&] { server->setFault(versionPath, broken); },
         "load fail" + www.substr(0, www.rfind('/')) + "/" + PathUtil::VERSION, true,
         [&] { server->clearFaults(); }, "", true},
        {"a dependency of common missing", [&] { dropFromHost("common/luascript.ab"); },
         "load failcommon/luascript.abmsg:", false, [&] { restoreOnHost("common/luascript.ab"); },
         "common/luascript.ab", true},
        {"the lobby's bundle missing", [&] { server->setFault(urlPathOf("hall/hall.ab"), missing); },
         "load failhall/hall.abmsg:", false, [&] { server->clearFaults(); }, "hall/hall.ab", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        // A fresh start for each case, since files stored by the case before would hide the fault.
        startAfresh();
        ASSERT_EQ(run(), Outcome::Box);
        ASSERT_EQ(boxes.size(), 1u) << boxTexts();
        if (c.exact)
            EXPECT_EQ(boxes[0].text, c.box);
        else
            EXPECT_EQ(boxes[0].text.rfind(c.box, 0), 0u) << boxes[0].text;
        // Reported once the player has the box in front of him, not before.
        EXPECT_EQ(boxes[0].reportsBefore, 0);
        // The host-down case is the one that expects no usage event; the others expect one.
        EXPECT_EQ(countLogged(kFailureReport), c.reported ? 1 : 0);
        // The same step again, as long as the fault lasts: a new box each time.
        pressOk();
        ASSERT_EQ(run(), Outcome::Box);
        EXPECT_EQ(boxes[0].text.rfind(c.box, 0), 0u) << boxes[0].text;

        c.mend();
        pressOk();
        ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        expectFilesWritten();
        // Fetched by each of the three tries.
        const auto fetched = bundleFetches();
        // One fetch at the first try, one after the OK during the fault and one after the OK that
        // follows the mending. They add up because requestsBefore moves at start() alone.
        if (!c.refetched.empty()) {
            EXPECT_EQ(std::count(fetched.begin(), fetched.end(), c.refetched), 3);
        }
    }
}

TEST_F(BootStepsTest, WithoutNetworkTheBoxComesAfterThreeSecondsAndOkChecksAgain) {
    start();
    // Set after start() but before the first frame, so the boot's first check already finds no
    // network.
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    // 2.9 seconds is just short of the three-second wait; the 0.2 added below makes 3.1 and brings
    // the box.
    engine::Engine::advance(2.9);
    EXPECT_TRUE(boxes.empty()) << boxTexts();
    EXPECT_TRUE(logged("Not network!"));
    engine::Engine::advance(0.2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "It seems that you lost internet connection.");

    pressOk();
    // The OK begins a new three-second wait, and the boot stays at step 0 while the network is
    // gone.
    engine::Engine::advance(3.1);
    ASSERT_EQ(boxes.size(), 1u) << "the network is still gone";
    EXPECT_EQ(boot->nowStep, 0);

    engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    pressOk();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    EXPECT_EQ(stepsRun().front(), 0);
    EXPECT_EQ(stepsRun().back(), 10);
}

TEST_F(BootStepsTest, AnOfferedUpdateWaitsForThePlayerHoweverLongAndItsLaterGoesOn) {
    const auto app = ClientTempProxy::versionParts(SystemUtil::getClientVersion());
    ASSERT_TRUE(app);
    // For an app version 1.2.3 this publishes 1.2.4.
    newestRelease(std::to_string((*app)[0]) + "." + std::to_string((*app)[1]) + "." +
                  std::to_string((*app)[2] + 1));
    // The wait of 30 seconds below is three times this time-out, so a box would have come if the
    // offer were subject to it.
    engine::Settings::set(ZozeRoot::STEP_TIMEOUT_SETTING, "10");
    start();
    // After start(), which turns debug builds on.
    engine::Application::setDebugBuild(false);  // debug builds are never asked to update
    ClientUpdateWindow* win = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        win = SceneWindowMgr::instance()->FindWin<ClientUpdateWindow>();
        return win && win->isShowing();
    }));
    engine::Engine::advance(30);
    EXPECT_TRUE(boxes.empty()) << boxTexts();
    EXPECT_EQ(boot->nowStep, 1);
    ASSERT_TRUE(win->btnLater);
    ASSERT_TRUE(uikit::Root::inst()->click(win->btnLater.get()));
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    expectFilesWritten();
}

TEST_F(BootStepsTest, AnUpdateWindowThatDoesNotShowFailsStepOneWithABoxInPlaceOfWaiting) {
    const auto app = ClientTempProxy::versionParts(SystemUtil::getClientVersion());
    ASSERT_TRUE(app);
    newestRelease(std::to_string((*app)[0]) + "." + std::to_string((*app)[1]) + "." +
                  std::to_string((*app)[2] + 1));
    engine::Settings::set(ZozeRoot::STEP_TIMEOUT_SETTING, "10");
    const fs::path package = fs::path(engine::Application::dataPath()) / "builtin/ui/loading.xml";
    // The original text is kept, because one case rewrites the package; it is written back at the
    // end of each case.
    const std::string packageXml = read(package);
    const std::string box = "load failUpdateWindowmsg:the window did not show";
    struct Case {
        const char* what;
        std::function<void()> breakIt;  // between the start and its first frame
        bool retryShows;                // the box's OK brings the window up
    };
    const Case cases[] = {
        {"another window held under its name",
         [] {
             (*SceneWindowMgr::instance()->allWin())[SceneWindowMgr::keyOf<ClientUpdateWindow>()] =
                 uikit::Ref<AppWindowBase>(uikit::create<AppWindowBase>());
         },
         true},
        {"no window in the package",
         [&] {
             std::string xml = packageXml;
             const std::string item = "name=\"UpdateWindow\"";
             // Renames the item inside the package. The name must be there: find would otherwise
             // give npos, and replace would throw.
             xml.replace(xml.find(item), item.size(), "name=\"Gone\"");
             writeFile(package, xml);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        engine::Application::setDebugBuild(false);  // debug builds are never asked to update
        c.breakIt();
        ASSERT_TRUE(pumpUntil([&] { return !boxes.empty(); }))
            << "the boot waits on a window nobody can answer";
        ASSERT_EQ(boxes.size(), 1u) << boxTexts();
        EXPECT_EQ(boxes[0].text, box);
        EXPECT_EQ(boot->nowStep, 1);
        // The failed attempt must leave no window open behind the box.
        EXPECT_EQ(SceneWindowMgr::instance()->OpenWindowNum(), 0);

        pressOk();
        // In the first case the retry brings up the real window, and its Later button leads on to
        // the lobby. In the second the package still lacks the window, so the same box returns.
        if (c.retryShows) {
            ClientUpdateWindow* win = nullptr;
            ASSERT_TRUE(pumpUntil([&] {
                win = SceneWindowMgr::instance()->FindWin<ClientUpdateWindow>();
                return (win && win->isShowing()) || !boxes.empty();
            }));
            ASSERT_TRUE(boxes.empty()) << boxTexts();
            ASSERT_TRUE(win->btnLater);
            ASSERT_TRUE(uikit::Root::inst()->click(win->btnLater.get()));
            ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        } else {
            ASSERT_EQ(run(), Outcome::Box);
            EXPECT_EQ(boxes[0].text, box);
            EXPECT_EQ(SceneWindowMgr::instance()->OpenWindowNum(), 0);
        }
        writeFile(package, packageXml);
    }
}

TEST_F(BootStepsTest, AFirstRunInstallLongerThanTheStepTimeOutIsWaitedForWhileItInstalls) {
    // A copy of many files, installed one a frame.
    constexpr int kCarried = 40;
    const fs::path embed =
        fs::path(engine::Application::streamingAssetsPath()) / (PathUtil::ANDROID + "_embed");
    // Begins with the host's entries and adds the carried files, each with its true size and md5.
    VersionData carried = version;
    std::string listing;
    for (int i = 0; i < kCarried; ++i) {
        const std::string rel = "extra/" + std::to_string(i) + ".ab";
        const std::string bytes = "carried file " + std::to_string(i);
        writeFile(embed / rel, bytes);
        VersionFileInfo info;
        info.assetBundle = std::to_string(i) + ".ab";
        info.path = PathUtil::STREAMINGASSETS + PathUtil::ANDROID + "/" + rel;
        info.fileSize = static_cast<int64_t>(bytes.size());
        info.md5 = versionMd5Text(bytes);
        info.platform = PathUtil::ANDROID;
        info.bundleName = rel;
        carried.files.push_back(info);
        // One line per file in the listing, for example "Android_embed/extra/0.ab" when the
        // platform folder is "Android".
        listing += PathUtil::ANDROID + "_embed/" + rel + "\n";
    }
    writeFile(embed / PathUtil::VERSION, carried.ToJson());
    writeFile(embed / PathUtil::EMBED_FILES_TXT,
              listing + PathUtil::ANDROID + "_embed/" + PathUtil::VERSION + "\n");
    engine::Settings::set(ZozeRoot::STEP_TIMEOUT_SETTING, "5");
    startAfresh();
    // Step 7 at once, with the install just begun: the fetches of the steps before it would leave
    // the install a number of frames no test can fix.
    ASSERT_TRUE(
        pumpUntil([&] { return boot->installPackage && boot->installPackage->filesInstalled() > 0; }));
    boot->AppHotUpdateLoader(7);
    // A second a frame: the install lasts many times the time-out. Step 8 is left to fail: the
    // version file it needs was not loaded.
    int seconds = 0;
    // The limit of 160 frames ends the loop if the install hangs.
    while (boot->nowStep == 7 && boxes.empty() && seconds < 4 * kCarried) {
        engine::Engine::step(1);
        ++seconds;
    }
    // A box raised at step 8 is allowed here, but none from step 7, where the install is waited
    // for.
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(), [](const Box& b) { return b.step == 7; }))
        << boxTexts();
    // Two less than the number of carried files, to allow for those installed before the jump to
    // step 7.
    EXPECT_GE(seconds, kCarried - 2);
    EXPECT_EQ(boot->nowStep, 8);
    // 41 in all: the 40 carried files and the version file, which the listing names too.
    EXPECT_EQ(boot->installPackage->filesInstalled(), kCarried + 1);
    EXPECT_EQ(boot->installPackage->failure(), "");
    EXPECT_TRUE(boot->ABUpdateFlag);
}

TEST_F(BootStepsTest, AStalledFetchEndsInATimeOutBoxAndItsRetryCompletes) {
    testserver::FileFault stalled;
    // The host sends 10 bytes and then goes quiet with the connection open, so no error comes from
    // the network.
    stalled.stall = true;
    stalled.stallAfter = 10;
    struct Case {
        const char* what;
        const char* contentTimeout;
        const char* stepTimeout;
        std::string box;
        double atLeast;  // seconds of the clock before the box
    };
    // Each case makes one time-out the shorter: 5 against 60 for the fetch, and for the step 20
    // with the fetch's own at 0, which stands for no limit.
    const Case cases[] = {
        {"the fetch's own time-out", "5", "60", "load failcommon/common.abmsg:Request timeout", 5},
        {"the step's time-out, for a fetch that would wait for good", "0", "20",
         "load failcommon/common.abmsg:time-out", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Settings::set(ContentRequest::TIMEOUT_SETTING, c.contentTimeout);
        engine::Settings::set(ZozeRoot::STEP_TIMEOUT_SETTING, c.stepTimeout);
        server->setFault(urlPathOf("common/common.ab"), stalled);
        startAfresh();
        // The clock stands still while the request travels, so the seconds counted below belong to
        // the stall.
        ASSERT_TRUE(pumpUntil([&] {
            const auto fetched = bundleFetches();
            return std::count(fetched.begin(), fetched.end(), "common/common.ab") == 1;
        }));
        // The bytes sent before the stall are in: they would restart both waits if they came while
        // the clock runs.
        ASSERT_TRUE(pumpUntil([&] {
            const auto& record = boot->commonLoadInfo;
            return record && record->nowLoadFile == "common/common.ab" && record->www &&
                   record->www->downloadProgress() > 0;
        }));
        pumpFrames(50);
        EXPECT_TRUE(boxes.empty()) << boxTexts();
        // 60 seconds is well above both expected waits; reaching it leaves boxes empty and fails
        // the next check.
        const double waited = stepClockUntilBox(60);
        ASSERT_EQ(boxes.size(), 1u) << "nothing after " << waited << " s";
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_GE(waited, c.atLeast);
        // The allowed windows are 5 to 8 seconds and 20 to 23. The slack covers whole-second
        // steps.
        EXPECT_LE(waited, c.atLeast + 3);

        server->clearFaults();
        pressOk();
        ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        const auto fetched = bundleFetches();
        // The stalled fetch and its retry.
        EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "common/common.ab"), 2);
        expectFilesWritten();
    }
}

TEST_F(BootStepsTest, AWriteFailureShowsTheWriteBoxAndTheRetryCompletesOnceItCanWrite) {
    struct Case {
        const char* what;
        std::string blocked;  // the folder or file that cannot be written
        std::function<void()> block;
    };
    // Built with CombineInside because the box names the path, and the text compared below has to
    // match it character for character.
    const std::string tables = *PathUtil::CombineInside(PathUtil::GetHotUpdatePath(), kTables);
    const std::string table = *PathUtil::CombineInside(tables, "GameConfig.xml");
    const Case cases[] = {
        {"the tables' folder is a file", tables, [] { writeFile(hot("LocalDB"), "in the way"); }},
        {"a table's file is a folder", table,
         [] { fs::create_directories(hot(kTables + "GameConfig.xml/in")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Done by hand and not with startAfresh(), which would remove the persistent folder and
        // the obstacle with it. The obstacle has to be in place before the boot runs.
        engine::PlayerPrefs::DeleteAll();
        fs::remove_all(dir / "persistent");
        c.block();
        start();
        ASSERT_EQ(run(), Outcome::Box);
        ASSERT_EQ(boxes.size(), 1u) << boxTexts();
        EXPECT_EQ(boxes[0].text.rfind("write fail " + c.blocked + " msg:", 0), 0u) << boxes[0].text;
        EXPECT_EQ(boot->nowStep, 8);
        // The failed write leaves the record standing, so even a restart at this point would write
        // the tables.
        EXPECT_TRUE(WriteOutRecord::owed(kTables));

        // Clears either obstacle, since the folder and the file in question both lie at or below
        // LocalDB.
        fs::remove_all(hot("LocalDB"));
        pressOk();
        ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        expectFilesWritten();
        EXPECT_FALSE(WriteOutRecord::owed(kTables));
    }
}

TEST_F(BootStepsTest, AScriptNamedToLeaveItsFolderIsRefusedAndWrittenNowhere) {
    // Bundles hold no names with separators; ".." is the one name left that would climb out.
    const std::string scripts = "common/luascript.ab";
    // Replaces the scripts' bundle on the host by one whose single entry has the given name. The
    // old entries are erased first so that the bundle is listed once.
    auto scriptsNamed = [&](const std::string& name) {
        std::erase_if(version.files, [&](const VersionFileInfo& f) { return f.bundleName == scripts; });
        std::erase_if(manifest, [&](const auto& e) { return e.bundle == scripts; });
        addBundle({scripts, {}, [name](auto& w) { w.addText(name, kScript); }});
        publish();
    };
    scriptsNamed("..");
    start();
    ASSERT_EQ(run(), Outcome::Box);
    EXPECT_EQ(boxes[0].text.rfind("write fail .. msg:", 0), 0u) << boxes[0].text;
    EXPECT_TRUE(WriteOutRecord::owed(kScripts));
    // Looks through everything below the persistent folder, so a file written beside the script
    // folder would be found too.
    for (const auto& e : fs::recursive_directory_iterator(dir / "persistent"))
        EXPECT_NE(e.path().filename(), "..part") << e.path();
    // The box's OK meets the same bundle again; a host that mends it mends the next start.
    pressOk();
    ASSERT_EQ(run(), Outcome::Box);
    scriptsNamed("Language.lua");
    // A plain start keeps the stored bundle. Its md5 no longer matches the new listing, so the
    // mended one is fetched in its place.
    start();
    ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
    expectFilesWritten();
    EXPECT_FALSE(WriteOutRecord::owed(kScripts));
}

TEST_F(BootStepsTest, TheSlotPackageIsMarkedDownloadedOnlyWhenTheAppCarriesIt) {
    const std::string slot = "slot3_wildafrica";
    const std::string bundle = slot + "/" + slot + ".ab";
    // The host serves the package either way, so the embedded version file lists it either way.
    addBundle({bundle, {}, [](auto& w) { w.addText("about", "a machine"); }});
    // Listed as a scene of its own that the boot does not load, so the mark cannot come from a
    // fetch.
    addScene(slot, slot, bundle);
    publish();
    struct Case {
        const char* what;
        bool carried;
        bool windowsLines;  // the listing written with "\\" and "\r\n", which the install reads as well
    };
    const Case cases[] = {{"not carried", false, false},
                          {"carried", true, false},
                          {"carried, a listing with Windows lines", true, true}};
    for (const auto& [what, carried, windowsLines] : cases) {
        SCOPED_TRACE(what);
        // The copy is made anew for each case, with the slot's bundle in it or without.
        embedCopy(carried ? std::vector<std::string>{bundle} : std::vector<std::string>{});
        if (windowsLines) {
            const fs::path listing = fs::path(engine::Application::streamingAssetsPath()) /
                                     (PathUtil::ANDROID + "_embed") / PathUtil::EMBED_FILES_TXT;
            std::string lines;
            // Turns "Android_embed/a.ab" plus a line feed into "Android_embed\a.ab" plus a
            // carriage return and a line feed.
            for (const char ch : read(listing)) {
                if (ch == '\n') lines += '\r';
                lines += ch == '/' ? '\\' : ch;
            }
            writeFile(listing, lines);
        }
        // The first start reads the copy's version file through the install, the next from the copy.
        startAfresh();
        ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        EXPECT_EQ(GameDownLocalData::GetDownFlag(slot), carried ? 1 : 0);
        EXPECT_EQ(logged(slot + " is not marked as downloaded"), !carried);
        // Cleared so that the second start has to set the mark itself. With the package not
        // carried, it must stay 0.
        GameDownLocalData::SaveDownFlag(slot, 0);
        start();
        ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        EXPECT_EQ(GameDownLocalData::GetDownFlag(slot), carried ? 1 : 0);
    }
}

TEST_F(BootStepsTest, TheBarShowsEachStepsBandAndItsTextTheBarsValue) {
    struct Band {
        double low, high;
    };
    // Bounds are inclusive. The bar moves from 5 to 10 over steps 3 to 7, and the common group
    // fills 45 to 75 and the lobby 75 to 100. Values between 10 and 45 belong to no step, so a bar
    // there fails.
    const std::map<int, Band> bands = {{0, {0, 0}},   {1, {0, 0}},    {2, {0, 5}},    {3, {5, 10}},
                                       {4, {5, 10}},  {5, {5, 10}},   {6, {5, 10}},   {7, {5, 10}},
                                       {8, {45, 75}}, {9, {75, 100}}, {10, {75, 100}}};
    for (const bool sizeless : {false, true}) {
        SCOPED_TRACE(sizeless ? "files listed with 0 bytes" : "files listed with their sizes");
        if (sizeless) {
            // Done in the second round, so the first still sees the true sizes. The sizes are what
            // progress is worked out from, and a total of 0 must not lead to a division that gives
            // a wrong value.
            for (VersionFileInfo& f : version.files)
                f.fileSize = 0;
            publish();
        }
        startAfresh();
        ASSERT_EQ(run(), Outcome::Lobby) << boxTexts();
        std::map<int, int> seen;
        for (const Frame& f : frames) {
            ++seen[f.step];
            // at() throws for a step outside 0 to 10, so an unknown step fails the test and is not
            // passed over.
            const Band band = bands.at(f.step);
            EXPECT_GE(f.value, band.low) << "step " << f.step;
            EXPECT_LE(f.value, band.high) << "step " << f.step;
            // The cast cuts off the fraction: a bar at 47.9 must read "47%".
            EXPECT_EQ(f.text, std::to_string(static_cast<int>(f.value)) + "%") << "step " << f.step;
            // A group of no bytes is complete as soon as its fetch shows.
            if (sizeless && f.fetching) {
                EXPECT_EQ(f.value, f.step == 8 ? 75 : 100) << "step " << f.step;
            }
        }
        // Guards the loop above, which would pass without checking anything if no frames had been
        // recorded at these steps.
        for (int step : {2, 3, 8, 9})
            EXPECT_GT(seen[step], 0) << "no frame seen at step " << step;
    }
}

}  // namespace

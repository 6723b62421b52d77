/*
 * Drives switches between a lobby scene and machine scenes against a local content host, and
 * checks the loading screen, the progress text, the active engine scene, the alerts and the hooks
 * along the way. The fixture publishes bundles, adds configuration rows and server descriptors,
 * and leaves the lobby active with its group held. A test then starts a switch, moves engine time
 * on with advance or step, and awaits host traffic with pumpUntil. The scene manager, the download
 * controllers and the hook service outlive a single test, so set-up and tear-down both reset them.
 * A second fixture covers the loading layer alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/GameDownLoaderControler.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameDownQueue.h"
#include "assets/GameLoading.h"
#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "assets/ImageLoaderManager.h"
#include "assets/ImageUrlLoader.h"
#include "assets/SceneSwitchHooks.h"
#include "config/GameConfigTempProxy.h"
#include "config/LocalDBMgr.h"
#include "core/AppAlert.h"
#include "core/AppReg.h"
#include "core/PathUtil.h"
#include "engine/Texture2D.h"
#include "player/UserProxy.h"
#include "uikit/Component.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Texture.h"

namespace {

namespace fs = std::filesystem;
using bundlehost::pumpUntil;

// Binary mode keeps the PNG bytes unchanged. A file that cannot be opened gives an empty string,
// not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the app's built-in packages into `data`/builtin.
void copyBuiltin(const fs::path& data) {
    const fs::path content = fs::path(SLOT_SOURCE_DIR) / "content";
    fs::create_directories(data / "builtin/ui");
    fs::create_directories(data / "builtin/Alert");
    // copy_file without options fails when the target exists, so `data` must not hold these files
    // yet.
    fs::copy_file(content / "builtin/ui/loading.xml", data / "builtin/ui/loading.xml");
    fs::copy_file(content / "builtin/Alert/Alert.xml", data / "builtin/Alert/Alert.xml");
}

// Keeps the hook calls in order, with their arguments, so a test can compare the whole sequence.
// The service holds a plain pointer to it, so it has to outlive its registration.
struct HookRecorder : SceneSwitchHooks {
    void gameChosen(int32_t gameId, const std::string& packageName) override {
        chosen.emplace_back(gameId, packageName);
    }
    void loadingScreenGone() override { ++gone; }
    std::vector<std::pair<int32_t, std::string>> chosen;
    int gone = 0;
};

// A scene that ends the switch once its interface is built, as the lobby and the machines do.
struct SceneProbe : engine::Behaviour {
    void Start() override {
        // False ends the switch without the fade-out; ReturningToTheLobby passes true to get the
        // "hide" transition.
        if (endsSwitch) GameSceneManager::DisposeLoadingUI(false);
    }
    // Static because the scene builders create the probes and a test has no instance at hand. The
    // value would carry over to the next test, so SetUp sets it back to true.
    static inline bool endsSwitch = true;
};

// The lobby ("hall", its group held as the boot leaves it) and machines on a content host: game 1
// "slot_alpha" (fetched on entry), game 2 "slot_broken" (its bundle missing from the host), game 3
// with a configuration row but no game server; the loading pictures in the "common" group.
class GameSceneSwitchTest : public bundlehost::BundleHostTest {
protected:
    void SetUp() override {
        BundleHostTest::SetUp();
        GameSceneManager::reset();
        GameDownLocalData::reset();
        SceneProbe::endsSwitch = true;
        // Taken before setPaths overwrites it; TearDown puts it back.
        savedDataPath_ = engine::Application::dataPath();
        copyBuiltin(dir / "data");
        engine::Application::setPaths("", "", (dir / "data").string());
        uikit::Root::inst()->setScreenSize(1366, 768);
        ASSERT_NE(uikit::Package::addPackage(fs::path(SLOT_SOURCE_DIR) / "content/common/ui/Common.xml"),
                  nullptr);
        uikit::ObjectFactory::setLoaderExtension<ImageUrlLoader>();
        services::set<SceneSwitchHooks>(&hooks);

        // One real PNG serves as both pictures. Its size is read from the bytes because addTexture
        // wants width and height beside them.
        const std::string png = readFile(fs::path(SLOT_SOURCE_DIR) / "content/common/game_bg/loading_bg.png");
        const auto size = engine::Texture2D::pngSize(png);
        ASSERT_TRUE(size);
        addBundle({"common/game_bg.ab", {}, [&](auto& w) {
                       // The name matches the LoadingAssembly of game 1 in the configuration
                       // below; loading_brelix is the picture of the lobby's own loading screen.
                       w.addTexture("alpha_bg", size->width, size->height, png);
                       w.addTexture("loading_brelix", size->width, size->height, png);
                   }});
        addScene("common", "game_bg", "common/game_bg.ab");
        addBundle({"hall/hall.ab", {}, [](auto& w) { w.addText("greeting", "hi"); }});
        addScene("hall", "hall", "hall/hall.ab");
        // Large enough that a slowed fetch shows progress over many frames.
        addBundle(
            {"slot_alpha/shared.ab", {}, [](auto& w) { w.addText("symbols", std::string(100'000, 's')); }});
        // The second field names shared.ab as a dependency. Both bundles also get a folder entry
        // of their own below, so a test can hold "shared" alone and leave slot_alpha.ab to be
        // fetched.
        addBundle({"slot_alpha/slot_alpha.ab", {"slot_alpha/shared.ab"}, [](auto& w) {
                       w.addText("reels", std::string(160'000, 'r'));
                   }});
        addScene("slot_alpha", "shared", "slot_alpha/shared.ab");
        addScene("slot_alpha", "slot_alpha", "slot_alpha/slot_alpha.ab");
        addBundle({"slot_broken/slot_broken.ab", {}, [](auto& w) { w.addText("reels", "x"); }});
        addScene("slot_broken", "slot_broken", "slot_broken/slot_broken.ab");
        // The bundle stays declared although its file is gone from the host, so a test can bring
        // it back with restoreOnHost and needs no second publish.
        dropFromHost("slot_broken/slot_broken.ab");
        publish();
        loadHotUpdate();

        ASSERT_TRUE(LocalDB::LocalDBMgr::LoadXMLContent<LocalDB::GameConfigTempProxy>(R"(<Root>
            <GameConfig><GameID>1</GameID><PackageName>slot_alpha</PackageName><LoadingAssembly>alpha_bg</LoadingAssembly></GameConfig>
            <GameConfig><GameID>2</GameID><PackageName>slot_broken</PackageName><LoadingAssembly>broken_bg</LoadingAssembly></GameConfig>
            <GameConfig><GameID>3</GameID><PackageName>slot_unserved</PackageName><LoadingAssembly>x</LoadingAssembly></GameConfig>
        </Root>)"));
        user = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
        // Game 3 is left out, which is what gets its entry refused. The port is 9000 plus the id,
        // so 9001 shows that the descriptor of game 1 was picked.
        for (int id : {1, 2}) {
            ServerInfoVO server;
            server.gameId = id;
            server.ip = "127.0.0.1";
            server.tport = 9000 + id;
            user->GameServerInfos[id] = server;
        }

        // The builder keeps its own copy of the name, since it runs at a later LoadScene when the
        // loop variable is gone. The name is recorded when the scene is built; the probe's Start
        // follows in a later frame.
        for (const std::string name : {"hall", "slot_alpha", "slot_broken"})
            engine::Engine::registerScene(name, [this, name] {
                built.push_back(name);
                engine::GameObject::New("probe")->AddComponent<SceneProbe>();
            });
        // No probe here: nothing in the empty scene ends the switch, so the loading screen stays
        // up while a fetch runs.
        engine::Engine::registerScene(GameSceneManager::EMPTY_SCENE,
                                      [this] { built.push_back("EmptyScene"); });
        ASSERT_TRUE(engine::Engine::LoadScene("hall"));
        holdGroup("hall");
        engine::Engine::step(0);  // the lobby's start (no switch to end yet)
        // Drops what the set-up itself recorded, so that a test sees just its own switches.
        built.clear();
        hooks.gone = 0;
    }
    void TearDown() override {
        GameSceneManager::reset();
        GameDownLocalData::reset();
        // The service points at a member of this fixture, which is destroyed after TearDown.
        services::set<SceneSwitchHooks>(nullptr);
        engine::Application::setPaths("", "", savedDataPath_);
        BundleHostTest::TearDown();
    }

    // Loads one folder of a group into memory and waits for it to finish. An empty folder stands
    // for the group's own name: holdGroup("slot_alpha") loads slot_alpha/slot_alpha, while
    // holdGroup("slot_alpha", "shared") loads the shared bundle alone. A failed ASSERT_TRUE leaves
    // this helper, not the calling test.
    static void holdGroup(const std::string& group, const std::string& folder = "") {
        const std::string f = folder.empty() ? group : folder;
        AssetBundleManager::Instance()->LoadAssetBundle(group, f, {}, {}, group != "hall");
        ASSERT_TRUE(pumpUntil([&] { return AssetBundleManager::Instance()->IsFinsh(group, f); }));
    }
    // Turns a bundle name into the path the host sees in a request: relative to the host's root,
    // with forward slashes and a leading one. Faults and request counts are both keyed by it.
    std::string urlPathOf(const std::string& bundleName) const {
        return "/" + fs::relative(assetRoot() / bundleName, root).generic_string();
    }
    // Counts the requests the host recorded for the bundle, whatever came of them, so a stalled
    // fetch counts too.
    int fetchesOf(const std::string& bundleName) const {
        int n = 0;
        for (const auto& r : server->requests())
            if (r.path == urlPathOf(bundleName)) ++n;
        return n;
    }
    static const std::string& scene() { return engine::Engine::activeSceneName(); }
    // The loading screen of the switch on show (none between switches).
    static uikit::Component* screen() {
        return GameSceneManager::gameLoading ? GameSceneManager::gameLoading->loadingUI.get() : nullptr;
    }
    // The fallback is no percentage on purpose: the pattern in the fetch test rejects it, so a
    // missing text field fails there instead of passing unnoticed.
    static std::string progressText() {
        GameLoading* g = GameSceneManager::gameLoading.get();
        uikit::TextField* t = g ? g->txtProgress.get() : nullptr;
        return t ? t->text() : "(no text)";
    }
    // Tells a screen that is shown from one that merely exists; null counts as not shown.
    static bool onRoot(const uikit::Object* o) { return o && o->parent() == uikit::Root::inst(); }

    // Enters slot_alpha with its fetch held by the host after the headers; answers its controller.
    GameDownLoaderControler* enterStalledMachine() {
        server->setFault(urlPathOf("slot_alpha/slot_alpha.ab"), {.stall = true});
        GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
        // Longer than the half-second delay after a switch starts, which the held-package test
        // places between 0.45 and 0.6 s.
        engine::Engine::advance(0.6);
        GameDownLoaderControler* down = GameDownLocalData::GetDownByName("slot_alpha");
        // Waits until the fetch of the machine's own bundle is under way, so callers may
        // dereference loadInfo and know that its numbers stand still. EXPECT_TRUE is used because
        // a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(pumpUntil([&] {
            return down->loadInfo && down->loadInfo->www &&
                   down->loadInfo->nowLoadFile == "slot_alpha/slot_alpha.ab";
        }));
        return down;
    }

    HookRecorder hooks;
    UserProxy* user = nullptr;
    std::vector<std::string> built;  // the engine scenes built, in order

private:
    std::string savedDataPath_;
};

// Follows one failed entry and one good one. The failure makes the lobby the current scene at
// once, while the engine scene follows after the usual delay. Both attempts get past the entry
// checks, so gameChosen is recorded twice.
TEST_F(GameSceneSwitchTest, EnteringAMachineWhosePackageFailsReturnsToTheLobby) {
    GameSceneManager::LoadGameScene("slot_broken", "broken_bg", 2);
    // This Ref does not keep the component alive: it turns false once the component is disposed,
    // which is how the tests see a screen go.
    uikit::Ref<uikit::Component> machineScreen = screen();
    ASSERT_TRUE(onRoot(machineScreen.get()));
    EXPECT_EQ(GameSceneManager::currentScene, "slot_broken");
    EXPECT_EQ(scene(), "EmptyScene") << "the foreground load leaves the lobby first";

    engine::Engine::advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return !alerts.empty(); }));
    ASSERT_EQ(alerts.size(), 1u);
    // rfind with position 0 is a "starts with" check. The reason after the prefix comes from the
    // failed fetch, so the next check asks merely that there is some text.
    EXPECT_EQ(alerts[0].rfind("load fail slot_broken/slot_broken.ab msg:", 0), 0u) << alerts[0];
    EXPECT_GT(alerts[0].size(), std::string("load fail slot_broken/slot_broken.ab msg:").size())
        << "the reason";
    EXPECT_TRUE(logged("slot_broken/slot_broken.ab:", engine::LogType::Error));
    EXPECT_FALSE(machineScreen) << "the machine's loading screen is gone";
    EXPECT_EQ(GameSceneManager::currentScene, "hall");
    // Asked before Inst(), because Inst() makes a layer when there is none and would hide its
    // absence.
    ASSERT_TRUE(GameLoadingLayout::exists());
    EXPECT_TRUE(onRoot(GameLoadingLayout::Inst().loadingBg.get())) << "the lobby's loading layer";

    engine::Engine::advance(0.6);
    EXPECT_EQ(scene(), "hall");
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr) << "the lobby ended its switch";
    EXPECT_EQ(built, (std::vector<std::string>{"EmptyScene", "hall"}));

    // The machine can be entered once its package is there, and the switch ends as usual.
    restoreOnHost("slot_broken/slot_broken.ab");
    GameSceneManager::LoadGameScene("slot_broken", "broken_bg", 2);
    ASSERT_NE(screen(), nullptr);
    engine::Engine::advance(0.6);
    // A name keeps its controller across attempts, so this one has the failed load behind it and
    // must still be able to complete a new one.
    GameDownLoaderControler* down = GameDownLocalData::GetDownByName("slot_broken");
    ASSERT_TRUE(pumpUntil([&] { return down->IsComplete(); }));
    // Leaves time for the entry after the load's end and for the frame in which the probe's Start
    // ends the switch.
    engine::Engine::advance(1.2);
    EXPECT_EQ(scene(), "slot_broken");
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(hooks.chosen,
              (std::vector<std::pair<int32_t, std::string>>{{2, "slot_broken"}, {2, "slot_broken"}}));
}

TEST_F(GameSceneSwitchTest, AHeldPackageIsEnteredHalfASecondAfterTheSwitchWithoutAFetch) {
    holdGroup("slot_alpha");
    // Holding the group has fetched the bundle once already, so the later check is that the count
    // stays at 1, not that it is 0.
    const int fetched = fetchesOf("slot_alpha/slot_alpha.ab");
    ASSERT_EQ(fetched, 1);

    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    uikit::Ref<uikit::Component> machineScreen = screen();
    ASSERT_TRUE(onRoot(machineScreen.get()));
    EXPECT_EQ(machineScreen->size(), uikit::Root::inst()->size());
    ASSERT_TRUE(user->GameServerInfo);
    EXPECT_EQ(user->GameServerInfo->tport, 9001);
    EXPECT_EQ(hooks.chosen, (std::vector<std::pair<int32_t, std::string>>{{1, "slot_alpha"}}));

    // 0.45 s is just short of the half second; the further 0.15 s makes 0.6 s and passes it.
    // Together the two checks pin the delay from both sides.
    engine::Engine::advance(0.45);
    EXPECT_EQ(scene(), "hall");
    engine::Engine::advance(0.15);
    EXPECT_EQ(scene(), "slot_alpha");
    // One more frame without any time passing, so that the new scene's probe has started and ended
    // the switch.
    engine::Engine::step(0);
    EXPECT_FALSE(machineScreen) << "the machine ended the switch";
    EXPECT_EQ(built, std::vector<std::string>{"slot_alpha"}) << "no empty scene in between";
    EXPECT_EQ(fetchesOf("slot_alpha/slot_alpha.ab"), fetched);
    EXPECT_EQ(hooks.gone, 1);
}

TEST_F(GameSceneSwitchTest, AFetchedMachineIsEnteredAfterTheFetchWithItsProgressShown) {
    // Part of the group is held already: its bytes are never fetched, yet the load ends whole.
    holdGroup("slot_alpha", "shared");
    // At this rate 160,000 bytes, the length of the bundle's text, take 0.4 s, which leaves
    // pumpUntil many frames in which to sample the progress.
    server->setFault(urlPathOf("slot_alpha/slot_alpha.ab"), {.bytesPerSecond = 400'000});
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    GameLoading* loading = GameSceneManager::gameLoading.get();
    ASSERT_NE(loading, nullptr);
    engine::Engine::step(0);
    // The text has to be a valid percentage even while there is no load record to compute it from.
    EXPECT_EQ(progressText(), "0%") << "before the first record";

    std::vector<std::string> texts;
    engine::Engine::advance(0.6);
    GameDownLoaderControler* down = GameDownLocalData::GetDownByName("slot_alpha");
    ASSERT_TRUE(pumpUntil([&] {
        // Runs at each poll and stores a text when it differs from the last one, so the list holds
        // the changes in order.
        if (texts.empty() || texts.back() != progressText()) texts.push_back(progressText());
        return down->IsComplete();
    }));
    // The load can be complete before the screen has drawn its last value, so one more frame is
    // run and sampled.
    engine::Engine::step(0);
    texts.push_back(progressText());
    const std::regex percent("([0-9]+)%");
    // Starts below zero so that a first "0%" passes. After that a value may repeat but not fall,
    // and at least one must lie strictly between 0 and 100, or a bar that jumps from start to end
    // would pass.
    int last = -1;
    bool between = false;
    for (const std::string& t : texts) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(t, m, percent)) << t;
        const int v = std::stoi(m[1]);
        EXPECT_GE(v, last) << t;
        EXPECT_LE(v, 100) << t;
        between = between || (v > 0 && v < 100);
        last = v;
    }
    EXPECT_EQ(texts.back(), "100%");
    EXPECT_TRUE(between) << "the bar moved with the fetch";
    ASSERT_TRUE(loading->loadBgTexture) << "the machine's picture from the common group";
    EXPECT_EQ(loading->img_loading->texture(), loading->loadBgTexture);

    // The fetch has ended, but the entry comes a moment later, so the empty scene is still the
    // active one here.
    EXPECT_EQ(scene(), "EmptyScene") << "entered only after the fetch";
    engine::Engine::advance(1.2);
    EXPECT_EQ(scene(), "slot_alpha");
    EXPECT_EQ(built, (std::vector<std::string>{"EmptyScene", "slot_alpha"}));
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
    EXPECT_TRUE(alerts.empty());
}

// Writes numbers straight into the load record of a stalled fetch and reads the text the next
// frame makes of them. The stall matters: arriving bytes would overwrite the numbers.
TEST_F(GameSceneSwitchTest, TheProgressNeverDividesByZeroNorPassesTheWhole) {
    GameDownLoaderControler* down = enterStalledMachine();
    ASSERT_NE(down, nullptr);
    AssetBundleLoadData& record = *down->loadInfo;
    struct Case {
        double loaded, total;
        const char* text;
    };
    // 50 of 200 is 25%. 199.2 of 200 is 99.6% and shows as 99%, so the value is cut, not rounded,
    // and 100% does not appear early. 300 of 200 is capped at 100% and -5 is raised to 0%. With a
    // total of 0 there is nothing left to load, which shows as 100%.
    const std::vector<Case> cases = {
        {0, 0, "100%"},      {0, 200, "0%"},     {50, 200, "25%"},
        {199.2, 200, "99%"}, {300, 200, "100%"}, {-5, 200, "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + " of " + std::to_string(c.total));
        record.loadBytes = c.loaded;
        record.totalBytes = c.total;
        // Set to zero so that the text depends on the two numbers of the row alone.
        record.prevLoadBytes = 0;
        engine::Engine::step(0);
        EXPECT_EQ(progressText(), c.text);
    }
}

// One row fails for want of a configuration row, the other has its row but no server descriptor.
// Both are turned down before any state changes: no current scene, no chosen server, no hook, no
// loading screen.
TEST_F(GameSceneSwitchTest, RefusedEntriesShowTheirBoxEachTimeAndChangeNothing) {
    struct Case {
        const char* scene;
        int gameId;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"slot_missing", 9, "game name is: slot_missing has no game configuration row"},
        {"slot_unserved", 3, "gameId: 3 has no game server descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Boxes and log lines are counted exactly, two for each row, so those of the row before
        // must go first.
        alerts.clear();
        clearLogs();
        GameSceneManager::LoadGameScene(c.scene, "x", c.gameId);
        GameSceneManager::LoadGameScene(c.scene, "x", c.gameId);
        EXPECT_EQ(alerts, (std::vector<std::string>{c.box, c.box})) << "a second tap shows it again";
        EXPECT_EQ(countLogged(c.box, engine::LogType::Error), 2);
        EXPECT_EQ(GameSceneManager::currentScene, "hall");
        EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
        EXPECT_FALSE(user->GameServerInfo);
        EXPECT_TRUE(hooks.chosen.empty());
        // Runs past the delay, to show that no entry was left pending behind the box.
        engine::Engine::advance(0.6);
        EXPECT_EQ(scene(), "hall");
        EXPECT_TRUE(built.empty());
    }
}

TEST_F(GameSceneSwitchTest, TwoQuickTapsEnterOnceAndTheCurrentMachineIsNotEnteredAgain) {
    holdGroup("slot_alpha");
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    uikit::Component* first = screen();
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    // Refused because the enter is still pending with the lobby on show. Once a switch sits in the
    // empty scene the same call is accepted, as TheLobbyGivesUpAMachineSwitchStuckInTheEmptyScene
    // shows.
    GameSceneManager::LoadHallScene();
    EXPECT_EQ(screen(), first) << "refused while switching";
    engine::Engine::advance(0.6);
    EXPECT_EQ(built, std::vector<std::string>{"slot_alpha"});
    EXPECT_EQ(hooks.chosen.size(), 1u);

    // The switch has ended by now, so it is the scene itself that turns the call down; the missing
    // loading screen is the sign of it, and no alert is shown.
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr) << "the current scene";
    engine::Engine::advance(0.6);
    EXPECT_EQ(built, std::vector<std::string>{"slot_alpha"});
    EXPECT_TRUE(alerts.empty());
}

TEST_F(GameSceneSwitchTest, ReturningToTheLobby) {
    GameSceneManager::LoadHallScene();
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr) << "from the lobby: nothing";
    EXPECT_FALSE(GameLoadingLayout::exists());

    holdGroup("slot_alpha");
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    engine::Engine::advance(0.6);
    ASSERT_EQ(scene(), "slot_alpha");
    // Two caches are created, to show that going back releases the machine's and leaves the
    // lobby's alone.
    engine::Ref<ImageLoaderManager> machineImages =
        ImageLoaderManager::CreateLoadManagerForCache("slot_alpha");
    engine::Ref<ImageLoaderManager> lobbyImages = ImageLoaderManager::CreateLoadManagerForCache("hall");
    ASSERT_TRUE(machineImages);
    built.clear();

    // Keeps the switch open once the lobby is built, so the test can look at the loading screen
    // and end the switch itself further down.
    SceneProbe::endsSwitch = false;
    GameSceneManager::LoadHallScene();
    EXPECT_FALSE(machineImages) << "the machine's image loader is released";
    EXPECT_TRUE(lobbyImages);
    EXPECT_EQ(GameSceneManager::currentScene, "hall");
    ASSERT_TRUE(GameLoadingLayout::exists());
    EXPECT_TRUE(onRoot(GameLoadingLayout::Inst().loadingBg.get())) << "the layer at once";
    // The screen exists from the start of the switch but is not on the root yet; until then the
    // layer alone covers the view.
    uikit::Ref<uikit::Component> lobbyScreen = screen();
    ASSERT_TRUE(lobbyScreen);
    EXPECT_EQ(lobbyScreen->packageItem()->name, "loading_brelix");
    EXPECT_FALSE(onRoot(lobbyScreen.get()));
    engine::Engine::advance(0.45);
    EXPECT_FALSE(onRoot(lobbyScreen.get()));
    engine::Engine::advance(0.15);
    EXPECT_TRUE(onRoot(lobbyScreen.get())) << "the lobby's loading screen 0.5 s later";
    // The picture is loaded apart from the screen and may come some frames after it, so it is
    // waited for.
    ASSERT_TRUE(pumpUntil([] { return GameSceneManager::gameLoading->loadBgTexture != nullptr; }))
        << "its picture from the common group";
    EXPECT_EQ(GameSceneManager::gameLoading->loadBgTexture->name, "loading_brelix.png");
    EXPECT_EQ(scene(), "hall");
    EXPECT_EQ(built, std::vector<std::string>{"hall"}) << "the lobby's group is held: no empty scene";

    // The lobby ends the switch with the screen's "hide" transition.
    const int gone = hooks.gone;
    GameSceneManager::DisposeLoadingUI(true);
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
    EXPECT_EQ(hooks.gone, gone + 1);
    EXPECT_TRUE(lobbyScreen) << "still fading out";
    // Long enough for the "hide" transition to finish; the screen is disposed at its end, not when
    // the switch ends.
    engine::Engine::advance(0.4);
    EXPECT_FALSE(lobbyScreen);
    EXPECT_EQ(uikit::Package::getByName("loading"), nullptr) << "the screen took its package with it";
}

// The stalled fetch would otherwise hold the player in the empty scene for good. Going to the
// lobby has to stop that load as well, or its late end could still enter the machine.
TEST_F(GameSceneSwitchTest, TheLobbyGivesUpAMachineSwitchStuckInTheEmptyScene) {
    GameDownLoaderControler* down = enterStalledMachine();
    ASSERT_NE(down, nullptr);
    uikit::Ref<uikit::Component> machineScreen = screen();
    ASSERT_EQ(scene(), "EmptyScene");

    // As the controller's missing-video box or a logout does.
    GameSceneManager::LoadHallScene();
    EXPECT_FALSE(machineScreen);
    EXPECT_FALSE(down->IsLoading()) << "the machine's load is stopped";
    EXPECT_EQ(GameSceneManager::currentScene, "hall");
    engine::Engine::advance(0.6);
    EXPECT_EQ(scene(), "hall");
    engine::Engine::step(0);
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr);

    // Without this the second entry would stall like the first. The same controller then carries a
    // fresh load to its end.
    server->clearFaults();
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    engine::Engine::advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return down->IsComplete(); }));
    engine::Engine::advance(1.2);
    EXPECT_EQ(scene(), "slot_alpha");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(GameSceneSwitchTest, ALobbyPackageThatFailsToLoadIsOfferedAgain) {
    std::vector<AppAlert::Callback> oks;
    // Stands in for the usual presenter to keep the box's OK callback, so the test can press the
    // button itself; the text still goes to `alerts`.
    AppAlert::setPresenter({[&](const std::string& text, AppAlert::Callback ok, AppAlert::Callback) {
                                alerts.push_back(text);
                                oks.push_back(std::move(ok));
                            },
                            {}});
    // The machine is entered first because a switch to the lobby from the lobby does nothing.
    holdGroup("slot_alpha");
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    engine::Engine::advance(0.6);
    ASSERT_EQ(scene(), "slot_alpha");
    // Neither in memory, nor on this device, nor on the host.
    AssetBundleManager::Instance()->DisposeAndUnLoadAll("hall");
    fs::remove(fs::path(PathUtil::GetHotUpdatePath()) / "StreamingAssets/Android/hall/hall.ab");
    dropFromHost("hall/hall.ab");

    GameSceneManager::LoadHallScene();
    engine::Engine::advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0].rfind("load fail hall/hall.ab msg:", 0), 0u) << alerts[0];
    // A failed machine falls back to the lobby, but a failed lobby has nothing to fall back to.
    // The switch is over, the empty scene stays, and the box is the way on.
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
    EXPECT_EQ(scene(), "EmptyScene");

    restoreOnHost("hall/hall.ab");
    ASSERT_EQ(oks.size(), 1u);
    ASSERT_TRUE(oks[0]);
    // OK starts the switch again within the call itself: the screen is on the root before another
    // frame has run, without the half-second wait of a normal return.
    oks[0]();
    ASSERT_TRUE(onRoot(screen())) << "shown again at once";
    engine::Engine::advance(0.6);
    ASSERT_TRUE(pumpUntil([] { return GameDownLocalData::GetDownByName("hall")->IsComplete(); }));
    engine::Engine::advance(1.2);
    EXPECT_EQ(scene(), "hall");
    EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(GameSceneSwitchTest, OnlyTheEndOfItsOwnLoadEntersTheMachine) {
    // A download only ends; its completion is still to be sent when the player enters the machine,
    // whose package must now be fetched again (held by the host).
    GameDownLoaderControler* down = GameDownLocalData::GetDownByName("slot_alpha");
    // In this mode Loader stores the files on the device but does not load them into memory, which
    // the IsFinsh check below confirms.
    down->IsDownLoaderMode = true;
    down->Loader();
    engine::Engine::advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return down->IsComplete(); }));
    ASSERT_FALSE(AssetBundleManager::Instance()->IsFinsh("slot_alpha", "slot_alpha")) << "download only";
    // With the stored copy gone, entering the machine has to fetch again, and the stall keeps that
    // second fetch from ending.
    fs::remove(fs::path(PathUtil::GetHotUpdatePath()) / "StreamingAssets/Android/slot_alpha/slot_alpha.ab");
    server->setFault(urlPathOf("slot_alpha/slot_alpha.ab"), {.stall = true});
    // Short on purpose, so that the download's completion is still outstanding when the switch
    // starts.
    engine::Engine::advance(0.1);
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    engine::Engine::advance(0.6);
    // One request came from the download and one from the entry.
    ASSERT_TRUE(pumpUntil([&] { return fetchesOf("slot_alpha/slot_alpha.ab") == 2; })) << "fetched again";
    // Ample time for the earlier download's completion to arrive; had the switch taken it for its
    // own, the machine would be entered by now.
    engine::Engine::advance(1.5);
    EXPECT_EQ(scene(), "EmptyScene");

    // Whatever else the controller reports while this load runs.
    down->OnComplete->Send("slot_alpha/slot_alpha.ab");
    engine::Engine::advance(1.5);
    EXPECT_EQ(scene(), "EmptyScene");
    EXPECT_EQ(built, std::vector<std::string>{"EmptyScene"});
    EXPECT_NE(GameSceneManager::gameLoading, nullptr);
}

TEST_F(GameSceneSwitchTest, ACancelledSwitchIsDroppedAndTheMachineCanBeEnteredAgain) {
    struct Case {
        const char* name;
        bool held;  // the package is held: the enter is pending; else its fetch runs (stalled)
    };
    // The fetch first: the held row leaves the package stored on this device.
    for (const Case c : {Case{"fetch running", false}, Case{"enter pending", true}}) {
        SCOPED_TRACE(c.name);
        GameDownLoaderControler* down = nullptr;
        if (c.held) {
            holdGroup("slot_alpha");
            GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
            // Short of the half second, so the enter is still pending when the switch is
            // cancelled.
            engine::Engine::advance(0.3);
        } else {
            down = enterStalledMachine();
        }
        uikit::Ref<uikit::Component> machineScreen = screen();
        ASSERT_TRUE(machineScreen);
        // The empty scene in the stalled row, the lobby in the pending one. cancelSwitch loads no
        // scene itself, so whichever it is must stay.
        const std::string before = scene();
        built.clear();

        GameSceneManager::cancelSwitch();
        EXPECT_FALSE(machineScreen) << "gone at once";
        EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
        EXPECT_EQ(GameSceneManager::currentScene, "hall");
        if (down) {
            EXPECT_FALSE(down->IsLoading()) << "its load is stopped";
        }
        // Far beyond the 0.2 s that the pending enter had left, so an enter that was not dropped
        // would show in `built`.
        engine::Engine::advance(1.5);
        EXPECT_EQ(scene(), before) << "the caller takes the player on";
        EXPECT_TRUE(built.empty());

        server->clearFaults();
        GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
        ASSERT_NE(GameSceneManager::gameLoading, nullptr) << "not refused";
        engine::Engine::advance(0.6);
        // Asks the bundle manager and not the controller, since the held row has no controller at
        // hand and its package is in memory already.
        ASSERT_TRUE(
            pumpUntil([] { return AssetBundleManager::Instance()->IsFinsh("slot_alpha", "slot_alpha"); }));
        engine::Engine::advance(1.2);
        EXPECT_EQ(scene(), "slot_alpha");
        EXPECT_EQ(GameSceneManager::gameLoading, nullptr);

        // Back in the lobby, without the machine's package, for the next row.
        GameSceneManager::reset();
        // The next row holds the group itself, so it has to start with the package out of memory.
        AssetBundleManager::Instance()->DisposeAndUnLoadAll("slot_alpha");
        ASSERT_TRUE(engine::Engine::LoadScene("hall"));
        engine::Engine::step(0);
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(GameSceneSwitchTest, AMachineWaitingInTheDownloadQueue) {
    // Another package's download is the active one; the machine's controller waits behind it.
    GameDownLoaderControler* ahead = GameDownLocalData::GetDownByName("slot_broken");
    GameDownLoaderControler* down = GameDownLocalData::GetDownByName("slot_alpha");
    ahead->IsDownLoaderMode = true;
    down->IsDownLoaderMode = true;
    // The first one added becomes the active download; the second gets isWaitFlag and starts when
    // the first has ended.
    GameDownQueue::instance().AddToQueue(ahead);
    GameDownQueue::instance().AddToQueue(down);
    ASSERT_TRUE(down->isWaitFlag);
    GameSceneManager::LoadGameScene("slot_alpha", "alpha_bg", 1);
    uikit::Ref<uikit::Component> machineScreen = screen();
    ASSERT_TRUE(onRoot(machineScreen.get()));
    // The loading screen is up, but the lobby is not left for the empty scene while the load has
    // yet to start.
    EXPECT_EQ(scene(), "hall") << "still waiting";

    // A completion that is not of its load (none has run) enters nothing.
    down->OnComplete->Send("slot_alpha/slot_alpha.ab");
    engine::Engine::advance(1.5);
    EXPECT_EQ(scene(), "hall");
    EXPECT_TRUE(built.empty());

    // A logout in the lobby gives the switch up; the download goes on in the background when its
    // turn comes, and the player stays in the lobby.
    GameSceneManager::cancelSwitch();
    EXPECT_FALSE(machineScreen);
    EXPECT_EQ(GameSceneManager::currentScene, "hall");
    // The failure frees the queue, and the waiting controller then starts without a call from
    // here.
    ahead->Loader();  // fails: its bundle is missing from the host
    engine::Engine::advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return down->IsLoading(); }));
    engine::Engine::advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return down->IsComplete(); }));
    engine::Engine::advance(1.2);
    EXPECT_EQ(scene(), "hall");
    EXPECT_TRUE(built.empty());
    EXPECT_FALSE(AssetBundleManager::Instance()->IsFinsh("slot_alpha", "slot_alpha")) << "download only";
    // The failed background download shows no box, unlike a failed load of a switch the player is
    // waiting for.
    EXPECT_TRUE(alerts.empty());
}

// The loading layer against the app's built-in resources (or none).
class GameLoadingLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        savedDataPath_ = engine::Application::dataPath();
        // The process id keeps runs at the same time out of each other's folder.
        data_ = fs::temp_directory_path() / ("loading-layout-" + std::to_string(::getpid()));
        fs::remove_all(data_);
        uikit::Root::inst()->setScreenSize(1280, 768);
    }
    void TearDown() override {
        engine::Engine::reset();
        engine::Application::setPaths("", "", savedDataPath_);
        fs::remove_all(data_);
    }
    // Has to come before the first Inst(), since the layer picks up its packages when it is made.
    // create_directories serves the case without packages: the data path then exists but is empty.
    void useBuiltin(bool present) {
        if (present) copyBuiltin(data_);
        fs::create_directories(data_);
        engine::Application::setPaths("", "", data_.string());
    }

    fs::path data_;
    std::string savedDataPath_;
};

TEST_F(GameLoadingLayoutTest, TheBackgroundLiesUnderEverythingAndIsMadeAfreshAfterDispose) {
    useBuiltin(true);
    uikit::Root* root = uikit::Root::inst();
    // Another child on the root first, or index 0 would be true of the background without any
    // ordering.
    root->addChild(uikit::create<uikit::Component>());
    GameLoadingLayout& layer = GameLoadingLayout::Inst();
    EXPECT_NE(uikit::Package::getByName("Alert"), nullptr);
    uikit::Ref<uikit::Component> bg = layer.loadingBg;
    ASSERT_TRUE(bg);
    ASSERT_NE(layer.hideT, nullptr);

    layer.show();
    EXPECT_EQ(root->getChildIndex(bg.get()), 0);
    EXPECT_EQ(bg->size(), root->size());
    root->setScreenSize(1600, 768);
    EXPECT_EQ(bg->size(), root->size()) << "follows the root";

    // Puts a new child below the background, which moves the background up to index 1 until
    // layoutToBottom brings it back to 0.
    root->addChildAt(uikit::create<uikit::Component>(), 0);
    layer.layoutToBottom();
    EXPECT_EQ(root->getChildIndex(bg.get()), 0);
    layer.hide();
    EXPECT_EQ(bg->parent(), nullptr);
    layer.layoutToBottom();
    EXPECT_EQ(bg->parent(), nullptr) << "only moves a background on the root";

    // `layer` must not be used after this; the lines below get the new layer through Inst().
    layer.Dispose();
    EXPECT_FALSE(bg);
    EXPECT_FALSE(GameLoadingLayout::exists());
    uikit::Ref<uikit::Component> fresh = GameLoadingLayout::Inst().loadingBg;
    ASSERT_TRUE(fresh);
    GameLoadingLayout::Inst().show();
    EXPECT_TRUE(fresh->onStage());
}

// The layer object is still made, but without a background or a transition. Its calls must then do
// nothing, which the unchanged child count of the root shows.
TEST_F(GameLoadingLayoutTest, WithoutTheLoadingPackageItDoesNothing) {
    useBuiltin(false);
    uikit::Root* root = uikit::Root::inst();
    const int children = root->numChildren();
    GameLoadingLayout& layer = GameLoadingLayout::Inst();
    EXPECT_FALSE(layer.loadingBg);
    EXPECT_EQ(layer.hideT, nullptr);
    layer.show();
    layer.layoutToBottom();
    layer.hide();
    EXPECT_EQ(root->numChildren(), children);
    layer.Dispose();
    EXPECT_FALSE(GameLoadingLayout::exists());
}

}  // namespace

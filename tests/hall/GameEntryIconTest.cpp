#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HotUpdateLoad.h"
#include "LobbyFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/GameDownLoaderControler.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameDownQueue.h"
#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "assets/SceneSwitchHooks.h"
#include "assets/VersionData.h"
#include "config/StatusConfigTempProxy.h"
#include "core/AppConst.h"
#include "core/PathUtil.h"
#include "core/ScopedService.h"
#include "engine/AssetBundleWriter.h"
#include "engine/Settings.h"
#include "hall/GameItemComponent.h"
#include "hall/JackpotComp.h"
#include "player/JackpotCalc.h"
#include "script/State.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"
#include "ui/Alert.h"
#include "uikit/Controller.h"
#include "uikit/Image.h"
#include "uikit/Loader.h"
#include "uikit/ObjectFactory.h"
#include "uikit/TextField.h"

namespace {

namespace fs = std::filesystem;
using testserver::pumpUntil;

constexpr int kLock = 0, kDownload = 1, kLoading = 2;  // pages of the state icon

struct SwitchRecorder : SceneSwitchHooks {
    void gameChosen(int32_t gameId, const std::string& packageName) override {
        chosen.emplace_back(gameId, packageName);
    }
    void loadingScreenGone() override {}
    std::vector<std::pair<int32_t, std::string>> chosen;
};

// The entry icons of "main" with their classes bound, the text table, a status table whose level 1
// is "Gold Status", and the player at level 5 without status.
class GameEntryIconTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        if (HasFatalFailure()) return;
        GameDownLocalData::reset();
        GameSceneManager::reset();
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<GameItemComponent>(
            uikit::Package::getItemURL("main", "IconItem")));
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<JackpotComp>(
            uikit::Package::getItemURL("main", "Jackpot_wheel")));
        ASSERT_NE(GameLoadingLayout::builtinPackage(GameLoadingLayout::ALERT_PACKAGE,
                                                    GameLoadingLayout::ALERT_PATH),
                  nullptr);

        const fs::path texts = fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / "Language.lua";
        fs::create_directories(texts.parent_path());
        fs::copy_file(fs::path(SLOT_SOURCE_DIR) / "content/common/luascript/Language.lua", texts,
                      fs::copy_options::overwrite_existing);
        script::State::shared().run("package.loaded['Language'] = nil LANGUAGE = nil", "reset");

        auto status = std::make_shared<LocalDB::StatusConfigTempData>();
        status->Level = 1;
        status->Describe = "Gold Status";
        MVC::AppReg::Instance()->RegisterProxy<LocalDB::StatusConfigTempProxy>()->replaceRows({status});
        player().vip = 0;
        switches = std::make_unique<services::ScopedService<SceneSwitchHooks>>(&recorder);
        listen({"UPDATE_MATCH_CAME_ICON_STATE"});
    }
    void TearDown() override {
        GameSceneManager::reset();
        GameDownLocalData::reset();
        JackpotCalc::calcDict.clear();
        switches.reset();
        LobbyFixture::TearDown();
    }

    GameItemComponent* icon(int gameId) {
        auto* made = make<GameItemComponent>("main", "IconItem");
        if (made) made->setGameID(gameId);
        return made;
    }
    static int statePage(GameItemComponent* i) { return i->state_icon_controller->selectedIndex(); }
    static int progressPage(GameItemComponent* i) { return i->loadingState->selectedIndex(); }
    static int hintPage(GameItemComponent* i) { return i->state_Unlock_controller->selectedIndex(); }
    static std::string progress(GameItemComponent* i) { return i->txtProgress->text(); }
    static GameDownLoaderControler* controller(const std::string& package) {
        return GameDownLocalData::GetDownByName(package);
    }
    static bool queued(const std::string& package) {
        const GameDownQueue& q = GameDownQueue::instance();
        GameDownLoaderControler* c = controller(package);
        return std::find(q.queueList.begin(), q.queueList.end(), c) != q.queueList.end() ||
               std::find(q.awaitList.begin(), q.awaitList.end(), c) != q.awaitList.end();
    }
    // The message boxes on screen, and their texts.
    static std::vector<Alert*> alerts() {
        std::vector<Alert*> out;
        for (uikit::Object* o : uikit::Root::inst()->children())
            if (auto* box = dynamic_cast<Alert*>(o)) out.push_back(box);
        return out;
    }
    static std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (Alert* box : alerts())
            out.push_back(textOf(box->contentPane(), "txt_mess"));
        return out;
    }
    static void closeBoxes() {
        for (Alert* box : alerts())
            box->dispose();
    }
    void serveGame(int id) {
        ServerInfoVO server;
        server.gameId = id;
        server.ip = "127.0.0.1";
        server.tport = 9000 + id;
        user->GameServerInfos[id] = server;
    }

    SwitchRecorder recorder;

private:
    std::unique_ptr<services::ScopedService<SceneSwitchHooks>> switches;
};

TEST_F(GameEntryIconTest, StateFollowsLockQueueAndDownloadRecordsInOrder) {
    struct Case {
        const char* name;
        bool debugBuild;
        int needLevel, needVip;
        int downFlag, downingFlag;
        bool waiting, loading;  // the controller's flags
        bool stateShown;
        int page;  // -1: the overlay is hidden (ready)
        int progressPage;
        const char* progressText;  // nullptr: not checked
    };
    const Case cases[] = {
        {"locked by level", false, 9, 0, 0, 0, false, false, true, kLock, 0, nullptr},
        {"locked by status", false, 1, 1, 1, 0, false, false, true, kLock, 0, nullptr},
        {"lock not shown in a debug build", true, 9, 1, 0, 0, false, false, true, kDownload, 0, nullptr},
        {"waiting in the queue", false, 1, 0, 0, 0, true, false, true, kLoading, 1, "0"},
        {"downloading", false, 1, 0, 0, 1, false, true, true, kLoading, 1, nullptr},
        {"needs download", false, 1, 0, 0, 0, false, false, true, kDownload, 0, nullptr},
        {"ready", false, 1, 0, 1, 0, false, false, true, -1, 0, nullptr},
        {"ready though locked in a debug build", true, 9, 0, 1, 0, false, false, true, -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDownLocalData::reset();
        engine::Application::setDebugBuild(c.debugBuild);
        setGames({{.id = 6,
                   .column = 1,
                   .needLevel = c.needLevel,
                   .needVip = c.needVip,
                   .package = "slot3_bountyhunter"}});
        GameDownLocalData::SaveDownFlag("slot3_bountyhunter", c.downFlag);
        GameDownLocalData::SaveDowningFlag("slot3_bountyhunter", c.downingFlag);
        GameDownLoaderControler* down = controller("slot3_bountyhunter");
        down->isWaitFlag = c.waiting;
        down->isLoadingFlag = c.loading;

        GameItemComponent* i = icon(6);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->state_icon->visible(), c.stateShown);
        if (c.page < 0) {
            EXPECT_FALSE(i->unlock_level->visible());
            EXPECT_TRUE(i->btnImage->touchable());
        } else {
            EXPECT_TRUE(i->unlock_level->visible());
            EXPECT_EQ(statePage(i), c.page);
        }
        EXPECT_EQ(progressPage(i), c.progressPage);
        if (c.progressText) {
            EXPECT_EQ(progress(i), c.progressText);
        }
        EXPECT_EQ(down->IsLoading(), c.loading) << "binding restarts nothing";
        down->isWaitFlag = false;
        down->isLoadingFlag = false;
        i->dispose();
    }

    // No game hides the state icon; a row without a package shows the lock and takes no click.
    engine::Application::setDebugBuild(false);
    setGames({{.id = 4, .column = 1, .needLevel = 3, .package = "", .displayMode = 0},
              {.id = 6, .column = 2, .package = "slot3_bountyhunter"}});
    GameItemComponent* none = icon(0);
    EXPECT_FALSE(none->state_icon->visible());
    GameItemComponent* soon = icon(6);
    soon->setGameID(4);  // keeps nothing of the game bound before
    EXPECT_TRUE(soon->state_icon->visible());
    EXPECT_EQ(statePage(soon), kLock);
    EXPECT_EQ(soon->isDown, 1);
    soon->UpdateState();  // the lobby's state refresh reads no records for it
    EXPECT_TRUE(soon->unlock_level->visible());
    EXPECT_EQ(statePage(soon), kLock);
    EXPECT_TRUE(click(soon));
    EXPECT_EQ(hintPage(soon), 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GameEntryIconTest, ArtTextAndPlaceholderAndTheIconsThatIgnoreClicks) {
    setGames({{.id = 7, .column = 1, .needLevel = 3, .package = "slot3_seven"},
              {.id = 123, .column = 2, .needLevel = 12, .package = "slot3_big"},
              {.id = 8, .column = 3, .package = "slot3_soon", .displayMode = GameItemComponent::OPEN_SOON}});
    GameItemComponent* built = make<GameItemComponent>("main", "IconItem");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->needLevelText->text(), "lv.1");

    struct Case {
        int id;
        const char* url;
        const char* text;
    };
    for (const Case& c : {Case{7, "ui://main/game007rukou", "Unlocks at level 3"},
                          Case{123, "ui://main/game123rukou", "Unlocks at level 12"},
                          Case{0, "ui://0kthf2udbg0yxg25x", nullptr}}) {
        built->setGameID(c.id);  // the same icon rebound, as the grid does
        EXPECT_EQ(built->img_Loader->url(), c.url) << c.id;
        if (c.text) {
            EXPECT_EQ(built->needLevelText->text(), c.text) << c.id;
        }
    }
    EXPECT_EQ(progressPage(built), 0);

    // A column without a game and a coming-soon row do nothing on a click: no download, no box.
    GameItemComponent* soon = icon(8);
    ASSERT_EQ(statePage(soon), kDownload);
    for (GameItemComponent* i : {built, soon}) {
        click(i);
        click(i->btnDown);
    }
    EXPECT_FALSE(queued("slot3_soon"));
    EXPECT_FALSE(controller("slot3_soon")->IsLoading());
    EXPECT_EQ(soon->downLoading, 0);
    EXPECT_EQ(statePage(soon), kDownload);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(recorder.chosen.empty());
}

TEST_F(GameEntryIconTest, StatusGateSpeaksFirstAndALockedGameNeverLoads) {
    engine::Application::setDebugBuild(false);
    setGames(
        {{.id = 3, .column = 1, .vipRoot = 1, .needLevel = 9, .needVip = 1, .package = "slot3_chinesefu"}});
    GameDownLocalData::SaveDownFlag("slot3_chinesefu", 1);  // downloaded, still locked
    serveGame(3);
    GameItemComponent* i = icon(3);
    ASSERT_EQ(statePage(i), kLock);

    ASSERT_TRUE(click(i));
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Oops! Sorry!\r You need to reach the Gold Status to enter the HIGH LIMIT room."});
    EXPECT_EQ(hintPage(i), 0) << "no level hint besides the message";
    EXPECT_TRUE(recorder.chosen.empty());

    // With the status reached, the level lock answers with the hint only.
    closeBoxes();
    player().vip = 1;
    i->setGameID(3);
    ASSERT_TRUE(click(i));
    EXPECT_EQ(hintPage(i), 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(recorder.chosen.empty());
    EXPECT_FALSE(queued("slot3_chinesefu"));
}

TEST_F(GameEntryIconTest, UnlockHintEndsThreeSecondsAfterTheLastClick) {
    engine::Application::setDebugBuild(false);
    setGames({{.id = 2, .column = 1, .needLevel = 9, .package = "slot3_zeus"}});
    GameItemComponent* i = icon(2);
    ASSERT_TRUE(click(i));
    EXPECT_EQ(hintPage(i), 1);
    advance(2);
    ASSERT_TRUE(click(i->btnLock));  // on the lock itself: the click reaches the icon
    advance(2.9);
    EXPECT_EQ(hintPage(i), 1) << "restarted by the second click";
    advance(0.2);
    EXPECT_EQ(hintPage(i), 0);
    EXPECT_FALSE(queued("slot3_zeus"));

    // A rebinding during the hint takes it down; its cut-short timer cannot bring it back.
    ASSERT_TRUE(click(i));
    i->setGameID(2);
    EXPECT_EQ(hintPage(i), 0);
    advance(3.5);
    EXPECT_EQ(hintPage(i), 0);
}

TEST_F(GameEntryIconTest, ProgressIsTheFloorOfTheLoadedShareCappedAt100) {
    setGames({{.id = 6, .column = 1, .package = "slot3_bountyhunter"}});
    GameDownLocalData::SaveDowningFlag("slot3_bountyhunter", 1);
    GameDownLoaderControler* down = controller("slot3_bountyhunter");
    down->isLoadingFlag = true;  // under way: the binding listens instead of restarting
    GameItemComponent* i = icon(6);
    ASSERT_EQ(statePage(i), kLoading);
    down->loadInfo = std::make_shared<AssetBundleLoadData>("slot3_bountyhunter");

    struct Case {
        double loaded, total;
        const char* text;
        float fill;
    };
    for (const Case& c : {Case{0, 1000, "0", 0}, Case{570, 1000, "57", 0.57f}, Case{996, 1000, "99", 0.996f},
                          Case{1000, 1000, "100", 1}, Case{1300, 1000, "100", 1}, Case{40, 0, "0", 0}}) {
        down->loadInfo->loadBytes = c.loaded;
        down->loadInfo->totalBytes = c.total;
        frame();
        EXPECT_EQ(progress(i), c.text) << c.loaded << "/" << c.total;
        EXPECT_FLOAT_EQ(i->fillImage->fillAmount(), c.fill) << c.loaded << "/" << c.total;
    }
    // Waiting in the queue shows no share.
    down->isWaitFlag = true;
    frame();
    EXPECT_EQ(progress(i), "0");
    down->isWaitFlag = false;
    down->isLoadingFlag = false;
    down->loadInfo.reset();
}

TEST_F(GameEntryIconTest, WheelRollsTheLargestPoolOfTheGamesJackpotType) {
    setGames({{.id = 6, .column = 1, .package = "slot3_bountyhunter", .jackpotType = 7},
              {.id = 1, .column = 2, .package = "slot3_wildafrica", .jackpotType = 99}});
    JackpotInfosVO pools;
    pools.jackpotInfos = {{.jackpotId = 7, .type = 1, .rewardPoint = 5000},
                          {.jackpotId = 8, .type = 1, .rewardPoint = 99999},
                          {.jackpotId = 7, .type = 2, .rewardPoint = 9000},
                          {.jackpotId = 7, .type = 3, .rewardPoint = 9000}};
    user->updateJackpotDatas(pools);

    GameItemComponent* i = icon(6);
    JackpotComp* wheel = i->jackpot_comp;
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->GameId, 6);
    ASSERT_EQ(wheel->Datas().size(), 3u);
    EXPECT_EQ(wheel->Datas()[1].type, 2);
    ASSERT_NE(wheel->jackportCacl, nullptr);
    EXPECT_EQ(wheel->jackportCacl->updateData.get(), JackpotCalc::GetCalc(pools.jackpotInfos[2]))
        << "the first of the two largest";
    advance(61);  // a full roll
    EXPECT_EQ(wheel->text_pool->text(), "9,000");

    // An update that finds no pool of the game leaves the wheel as it was.
    JackpotInfosVO others;
    others.jackpotInfos = {{.jackpotId = 8, .type = 1, .rewardPoint = 99999}};
    user->updateJackpotDatas(others);
    i->UpdateData();
    EXPECT_EQ(wheel->GameId, 6);
    EXPECT_EQ(wheel->Datas().size(), 3u);
    EXPECT_NE(wheel->jackportCacl, nullptr);
    EXPECT_EQ(wheel->text_pool->text(), "9,000");

    // Rebound to a game without pools, the wheel drops the other game's: no roll, no amount.
    user->updateJackpotDatas(pools);
    i->setGameID(1);
    EXPECT_EQ(wheel->GameId, 0);
    EXPECT_TRUE(wheel->Datas().empty());
    EXPECT_EQ(wheel->jackportCacl, nullptr);
    EXPECT_EQ(wheel->text_pool->text(), "");
    advance(2);
    EXPECT_EQ(wheel->text_pool->text(), "") << "nothing rolls into it";
    i->setGameID(6);
    EXPECT_EQ(wheel->GameId, 6) << "its own game fills it again";
    EXPECT_EQ(wheel->Datas().size(), 3u);

    // No pools: the roll stops and its display is dropped.
    wheel->setDatas({});
    EXPECT_EQ(wheel->jackportCacl, nullptr);
    const std::string shown = wheel->text_pool->text();
    advance(1);
    EXPECT_EQ(wheel->text_pool->text(), shown);
}

TEST_F(GameEntryIconTest, TheOverlaySitsLowOnTallArtOnlyAndReturnsWhenRebound) {
    setGames({{.id = 6, .column = 1, .package = "slot3_bountyhunter"}});
    GameItemComponent* i = icon(6);
    ASSERT_NE(i->jackpot_comp, nullptr);
    const float authored = i->unlock_level->y();
    ASSERT_NE(authored, i->_posY);
    const float x = i->unlock_level->x();
    struct Case {
        int mode;
        float y;
    };
    // In the order a grid might rebind one icon: tall and plain art alternating.
    for (const Case& c :
         {Case{GameItemComponent::JACKPORT, 355}, Case{GameItemComponent::NORMAL, authored},
          Case{GameItemComponent::BIG_ICON, 355}, Case{GameItemComponent::OPEN_SOON, authored},
          Case{GameItemComponent::JACKPORT2, 355}, Case{GameItemComponent::AD, authored}}) {
        i->setGameID(6);
        i->SetUnLockPos(c.mode);
        EXPECT_FLOAT_EQ(i->unlock_level->y(), c.y) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(i->unlock_level->x(), x);
    }
}

// Machine packages on a content host of this test's own loopback address, one bundle each
// ("<pkg>/<pkg>.ab", bulky enough that a slowed host spreads its fetch over many frames), with the
// client's asset address pointing at it and the manifest and version file loaded as the boot does.
class GameEntryDownloadTest : public GameEntryIconTest {
protected:
    static inline const std::string kFirst = "slot3_bountyhunter";
    static inline const std::string kSecond = "slot3_zeus";

    void SetUp() override {
        GameEntryIconTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Application::setPaths({}, (dir / "embedded").string());
        engine::Engine::registerScene(GameSceneManager::EMPTY_SCENE, [] {});
        hostRoot = dir / "host";
        for (const std::string& p : {kFirst, kSecond})
            addPackage(p);
        publish();
        ASSERT_EQ(bundlehost::tryLoadManifest(), "");
        ASSERT_EQ(bundlehost::tryLoadVersionFile(), "");
        setGames({{.id = 6, .column = 1, .package = kFirst}, {.id = 2, .column = 2, .package = kSecond}});
        serveGame(6);
        serveGame(2);
    }
    void TearDown() override {
        GameSceneManager::reset();
        GameDownLocalData::reset();
        server.reset();
        engine::Settings::erase("ASSERT_WEB_DOMAIN");
        AppConst::reloadSettings();
        GameEntryIconTest::TearDown();
    }

    fs::path assetRoot() const {
        return hostRoot / "Android" / AppConst::assetVer / "StreamingAssets" / "Android";
    }
    std::string urlPath(const std::string& package) const {
        return "/" + fs::relative(assetRoot() / bundleOf(package), hostRoot).generic_string();
    }
    static std::string bundleOf(const std::string& package) { return package + "/" + package + ".ab"; }
    void addPackage(const std::string& package) {
        engine::AssetBundleWriter writer(bundleOf(package));
        writer.addText("main", std::string(96 * 1024, 'm'));
        std::string error;
        const std::string bytes = writer.finish(&error);
        ASSERT_FALSE(bytes.empty()) << error;
        hostBytes[package] = bytes;
        restoreOnHost(package);
        VersionFileInfo info;
        info.assetBundle = package + ".ab";
        info.path = PathUtil::STREAMINGASSETS + PathUtil::ANDROID + "/" + bundleOf(package);
        info.fileSize = static_cast<int64_t>(bytes.size());
        info.md5 = versionMd5Text(bytes);
        info.fileVersion = 1;
        info.platform = PathUtil::ANDROID;
        info.bundleName = bundleOf(package);
        version.files.push_back(info);
        version.scenes.push_back({package, package, bundleOf(package)});
        manifest.push_back({bundleOf(package), {}});
    }
    void dropFromHost(const std::string& package) { fs::remove(assetRoot() / bundleOf(package)); }
    void restoreOnHost(const std::string& package) {
        const fs::path file = assetRoot() / bundleOf(package);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << hostBytes.at(package);
    }
    void publish() {
        std::ofstream(assetRoot().parent_path() / PathUtil::VERSION, std::ios::trunc) << version.ToJson();
        engine::AssetBundleWriter writer(PathUtil::ANDROID);
        writer.addManifest(manifest);
        std::string error;
        const std::string bytes = writer.finish(&error);
        ASSERT_FALSE(bytes.empty()) << error;
        std::ofstream(assetRoot() / PathUtil::ANDROID, std::ios::binary | std::ios::trunc) << bytes;
        server = std::make_unique<testserver::HttpServer>(testserver::uniqueLoopback(), 0);
        server->serveDirectory("/", hostRoot.string());
        engine::Settings::set("ASSERT_WEB_DOMAIN", server->url() + "/");
        AppConst::reloadSettings();
    }
    int fetches(const std::string& package) const {
        int n = 0;
        for (const auto& r : server->requests())
            n += r.path == urlPath(package);
        return n;
    }
    // Past the controller's delays (the group load, the completion send) and the fetch between.
    bool downloadEnds(const std::string& package) {
        GameDownLoaderControler* c = controller(package);
        if (!pumpUntil([&] { return c->IsLoading(); }, 1000)) return false;  // begun: Loader marks it at once
        advance(0.6);
        if (!pumpUntil([&] { return !c->IsLoading(); })) return false;
        advance(0.6);
        return true;
    }
    bool warned(const std::string& part) const { return logged(logs, part); }

    fs::path hostRoot;
    VersionData version;
    std::vector<engine::AssetBundleManifest::Entry> manifest;
    std::map<std::string, std::string> hostBytes;
    std::unique_ptr<testserver::HttpServer> server;
};

TEST_F(GameEntryDownloadTest, DownloadsOneAtATimeWithProgressThenEnters) {
    server->setFault(urlPath(kFirst), {.bytesPerSecond = 256 * 1024});
    GameItemComponent* first = icon(6);
    GameItemComponent* second = icon(2);
    ASSERT_EQ(statePage(first), kDownload);

    ASSERT_TRUE(click(first->btnDown));
    EXPECT_EQ(statePage(first), kLoading);
    EXPECT_EQ(progressPage(first), 1);
    EXPECT_EQ(progress(first), "0");
    ASSERT_TRUE(click(second));
    EXPECT_TRUE(controller(kSecond)->isWaitFlag);
    EXPECT_EQ(statePage(second), kLoading);
    EXPECT_EQ(progress(second), "0");

    // Partway: a share below 100 shows; a click meanwhile starts nothing.
    advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return progress(first) != "0"; }));
    const int shown = std::stoi(progress(first));
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    EXPECT_EQ(progress(second), "0") << "still waiting";
    ASSERT_TRUE(click(first));
    EXPECT_EQ(GameDownQueue::instance().queueList.size(), 1u);
    EXPECT_EQ(statePage(first), kLoading);

    ASSERT_TRUE(pumpUntil([&] { return !controller(kFirst)->IsLoading(); }));
    advance(0.6);  // the completion is sent half a second later
    EXPECT_FALSE(first->unlock_level->visible());
    EXPECT_EQ(progressPage(first), 0);
    EXPECT_EQ(first->isDown, 1);
    ASSERT_TRUE(uikit::Root::inst()->lastPlayedSound());
    EXPECT_EQ(uikit::Root::inst()->lastPlayedSound()->name, "mp3_download");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].substr(0, notices[0].find('=')), "UPDATE_MATCH_CAME_ICON_STATE");
    EXPECT_EQ(fetches(kFirst), 1);

    // The second follows on its own and becomes ready too.
    ASSERT_TRUE(downloadEnds(kSecond));
    EXPECT_FALSE(second->unlock_level->visible());
    EXPECT_EQ(uikit::Root::inst()->lastPlayedSound()->name, "mp3_download");
    EXPECT_EQ(notices.size(), 2u);

    ASSERT_TRUE(click(first));
    EXPECT_EQ(recorder.chosen, (std::vector<std::pair<int32_t, std::string>>{{6, kFirst}}));
    EXPECT_EQ(GameSceneManager::currentScene, kFirst);
}

TEST_F(GameEntryDownloadTest, FailedDownloadSaysSoOnTheIconAndATapRetries) {
    dropFromHost(kFirst);
    GameItemComponent* i = icon(6);
    ASSERT_TRUE(click(i));
    ASSERT_TRUE(downloadEnds(kFirst));
    EXPECT_EQ(statePage(i), kDownload);
    EXPECT_EQ(progressPage(i), 1);
    EXPECT_EQ(progress(i), GameItemComponent::kDownloadFailedText);
    EXPECT_EQ(i->isDown, 0);
    EXPECT_EQ(i->downLoading, 0);
    EXPECT_TRUE(warned("GameItemComponent: the download of slot3_bountyhunter failed"));
    EXPECT_EQ(GameDownLocalData::GameDowningFlag(kFirst), 0);

    // The lobby's state refresh and a rebuild of the grid keep the message.
    i->UpdateState();
    i->setGameID(6);
    EXPECT_EQ(progress(i), GameItemComponent::kDownloadFailedText);
    EXPECT_EQ(progressPage(i), 1);

    restoreOnHost(kFirst);
    ASSERT_TRUE(click(i));
    EXPECT_EQ(statePage(i), kLoading);
    EXPECT_EQ(progress(i), "0");
    ASSERT_TRUE(downloadEnds(kFirst));
    EXPECT_FALSE(i->unlock_level->visible());
    EXPECT_EQ(GameDownLocalData::GetDownFlag(kFirst), 1);
    EXPECT_EQ(fetches(kFirst), 2);
}

TEST_F(GameEntryDownloadTest, InterruptedDownloadRestartsAtTheNextBindingAndIsHeardOnce) {
    GameDownLocalData::SaveDowningFlag(kFirst, 1);  // a run that ended mid-download
    const int sounds = uikit::Root::inst()->playedSoundCount();
    GameItemComponent* i = icon(6);
    EXPECT_TRUE(controller(kFirst)->IsLoading());
    EXPECT_EQ(statePage(i), kLoading);

    // Bound again while it runs (the grid rebuilt; a second icon of the same game; one that goes):
    // they listen to the running download, which is not started again.
    i->setGameID(6);
    GameItemComponent* twin = icon(6);
    GameItemComponent* gone = icon(6);
    gone->dispose();
    ASSERT_TRUE(downloadEnds(kFirst));
    EXPECT_EQ(fetches(kFirst), 1);
    for (GameItemComponent* each : {i, twin})
        EXPECT_FALSE(each->unlock_level->visible());
    EXPECT_EQ(uikit::Root::inst()->playedSoundCount() - sounds, 2) << "one sound per living icon";
}

}  // namespace

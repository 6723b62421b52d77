#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "BarStandIns.h"
#include "HotUpdateLoad.h"
#include "OwedReplies.h"
#include "ReelCells.h"
#include "TestbedMachine.h"
#include "assets/AssetBundleManager.h"
#include "assets/BundlePrefabSource.h"
#include "assets/BundleUIPackageSource.h"
#include "assets/GameSceneManager.h"
#include "assets/ImageUrlLoader.h"
#include "assets/ReplaceFile.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "config/LocalDBMgr.h"
#include "config/PayLineTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"
#include "config/TaskNewGuideBetTempProxy.h"
#include "config/UserTempProxy.h"
#include "contentbuilder/ContentBuilder.h"
#include "core/AlertService.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/PathUtil.h"
#include "core/ScopedService.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "gameserver/GameServer.h"
#include "gameserver/SpinScripts.h"
#include "net/NetConst.h"
#include "net/SocketClient.h"
#include "net/SocketManager.h"
#include "player/UserProxy.h"
#include "script/Hotfix.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SlotServices.h"
#include "slots/engine/SlotTime.h"
#include "slots/engine/SpecialBonus.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"
#include "tween/Tweens.h"
#include "ui/ISoundCtrl.h"
#include "ui/PrefabSource.h"
#include "ui/SoundUtil.h"
#include "ui/UIPackageSource.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

// A machine as the client runs it, against its game server on loopback. MachineHarnessOf<Scene> is
// the fixture of any machine; the subclass names the machine (machine()): its package (also the name
// of its content group and scene), its game id, the folder its group is built from, and the bundle
// group whose folder "localdb" holds the tables; and it plays the machine's pick games
// (playFeatureGames). MachineHarness below is the test machine "slot_testbed".
//
// Set-up: the machine's group and the client's own groups "common" and "game_common" are built with
// the content builder into a host tree, served over HTTP on loopback and loaded the way the client
// loads them: the manifest and the version file, the group "common" as the boot loads it, the
// machine's group with the game common folders as a game download loads it, its movies (folder
// "viedo") written out to the hot-update movie folder; the UI packages come through the asset layer
// (AssetUtil::GetUIPackage) and the object templates through the bundle prefab source. The tables are
// written out to the hot-update folder and loaded from there as the boot's tables are. Then come the
// slot state, the player record with the game server's descriptor as the current game server, and
// the socket manager; startMachine() makes the scene object with Scene and runs it until the login
// reply has restored the reels.
//
// Time: the network is waited for with frames that do not move the clock (pumpUntil); everything
// the machine times runs on the engine clock, moved in whole frames of 1/60 s (advance). playUntil
// moves it only while no reply is owed: a reply that is late on a loaded machine never looks like
// time passing (nor runs out a wait or the request's 60 s watchdog).
template <class Scene>
class MachineHarnessOf : public ::testing::Test {
public:
    static constexpr double kSlack = 0.1;  // a few frames either way

protected:
    // What makes the fixture this machine's.
    struct Machine {
        std::string package;  // the UI package, the content group and the scene's name
        int gameId = 0;
        std::filesystem::path group;  // the folder the group is built from (copied as content/<package>)
        std::string tableGroup;       // the bundle group whose "localdb" holds the tables
    };
    virtual Machine machine() const = 0;
    // The player's part in the machine's pick games (called by takeOffers); none by default.
    virtual void playFeatureGames() {}

    // Items of the machine's package the content is built without (a fixture subclass names them).
    virtual std::vector<std::string> leftOutItems() const { return {}; }
    // Edits the copy of the machine's group before it is built (a fixture subclass takes out a
    // child of a package component or an object template, say).
    virtual void editGroup(const std::filesystem::path& /*group*/) const {}
    virtual std::uint32_t serverSeed() const { return 7; }
    // The client's own content groups built beside the machine's ("hall" too, for a test that
    // goes back to the lobby).
    virtual std::vector<std::string> clientGroups() const { return {"common", "game_common"}; }

    const std::string& machinePackage() const { return machine_.package; }
    int machineGameId() const { return machine_.gameId; }

    void SetUp() override {
        machine_ = machine();
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("slot-machine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // The reset saves the preferences: into this test's folder, not the last one's, and then gone.
        engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
        engine::Engine::reset();
        std::filesystem::remove_all(dir);
        engine::Application::setPaths((dir / "persistent").string(), (dir / "embedded").string());
        engine::PlayerPrefs::reload();
        engine::Application::setDebugBuild(true);
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(logMutex_);
            (type == engine::LogType::Error ? errors_ : logs_).emplace_back(line);
        });
        AppAlert::setPresenter({[this](const std::string& text, AppAlert::Callback ok, AppAlert::Callback) {
                                    alerts.push_back({text, std::move(ok)});
                                },
                                {}});
        tween::setDefaultEase(tween::Ease::OutQuad);

        buildContent();
        if (HasFatalFailure()) return;
        web = std::make_unique<testserver::HttpServer>(testserver::uniqueLoopback(), 0);
        web->serveDirectory("/", (dir / "host").string());
        engine::Settings::set("ASSERT_WEB_DOMAIN", web->url() + "/");
        AppConst::reloadSettings();

        MVC::AppReg* reg = MVC::AppReg::Instance();
        ASSERT_NE(reg, nullptr);
        reg->init();
        uikit::ObjectFactory::setLoaderExtension<ImageUrlLoader>();
        uikit::Root::inst()->setScreenSize(1366, 768);

        ASSERT_EQ(bundlehost::tryLoadManifest(), "");
        ASSERT_EQ(bundlehost::tryLoadVersionFile(), "");
        ASSERT_EQ(bundlehost::tryLoadGroup("common", "common", false), "");
        ASSERT_EQ(bundlehost::tryLoadGroup(machinePackage(), machinePackage(), true), "");
        writeMovies();
        if (HasFatalFailure()) return;
        loadTables();
        if (HasFatalFailure()) return;

        slot = reg->RegisterProxy<SlotProxy>();
        ASSERT_NE(slot, nullptr);
        // What the scene switch tells the slot state when a machine is entered.
        slot->gameId = machineGameId();
        slot->packageName = machinePackage();
        GameSceneManager::currentScene = machinePackage();

        server =
            std::make_unique<testserver::GameServer>(testserver::MachineConfig::fromTables(machineGameId()),
                                                     testserver::uniqueLoopback(), 0, serverSeed());
        user = reg->RegisterProxy<UserProxy>();
        ASSERT_NE(user, nullptr);
        UserVO record = testserver::userOf(server->player());
        record.userName = "tester";
        user->UserInfo = record;
        user->GameServerInfo = server->descriptor();

        sockets = SocketManager::Instance();
        ASSERT_NE(sockets, nullptr);
        // Counted after the scene's own handlers, so a count means the scene has had the reply.
        for (int action : {NetConst::Socket_Login, NetConst::Slots_Spin_Normal, NetConst::Slots_Spin_Free,
                           NetConst::Slots_RESpin, NetConst::Slots_Spin_Bouns, NetConst::Slots_Spin_Jackpot,
                           NetConst::Slots_Spin_Burts, NetConst::Slots_Commit_BOUNS})
            sockets->AddHandler(NetConst::getHandId(machineGameId(), action),
                                [this, action](const MessageVO*, int) { delivered.push_back(action); });
        SoundUtil::soundCtrl = &sounds;
        GameCommonUIPackage::bindItemClass<RecordingTopBar>("Buycoins2");
        GameCommonUIPackage::bindItemClass<RecordingLevelBar>("Level_bar");
    }

    void TearDown() override {
        // A failed run shows what the machine logged.
        if (HasFailure()) {
            for (const auto& l : errors())
                std::cout << "  machine error: " << l << "\n";
            const std::vector<std::string> lines = logs();
            for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
                std::cout << "  machine log: " << lines[i] << "\n";
        }
        GameCommonUIPackage::bindItemClass("Buycoins2", {});
        GameCommonUIPackage::bindItemClass("Level_bar", {});
        SoundUtil::soundCtrl = nullptr;
        uikit::ObjectFactory::clear();
        script::clearHotfixes();
        engine::Engine::reset();  // stops the network threads before the servers go
        server.reset();
        web.reset();
        GameSceneManager::reset();
        engine::Debug::setSink({});
        AppAlert::setPresenter({});
        engine::Settings::erase("ASSERT_WEB_DOMAIN");
        AppConst::reloadSettings();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // ---- the machine ----

    // Makes the scene object and runs it until its view is built and the login reply has restored the
    // reels: the start-up's frame, the connection and login, then the second of the start-up.
    void startMachine() {
        auto* go = engine::GameObject::New("SlotScene");
        scene = go->AddComponent<Scene>();
        ASSERT_NE(scene, nullptr);
        frame();
        ASSERT_TRUE(pumpUntil([&] { return deliveredCount(NetConst::Socket_Login) > 0; }))
            << "no login reply from the game server";
        advance(1);
        frames(2);
        ASSERT_TRUE(scene->view) << "the view was not made one second after the start";
        onStarted();
        if (HasFatalFailure()) return;
        // Whatever the start-up played is not what a test looks at.
        sounds.clear();
    }
    // What the player does once the machine is up, before a test looks at it (nothing by default).
    virtual void onStarted() {}

    // The machine started on a plain last result showing `grid`, with the bet of `bet` chosen.
    void startOn(const testserver::spins::Grid& grid, std::int64_t bet) {
        SlotsGameResultVO last = testserver::spins::result(testserver::spins::stage(grid));
        last.betNum = bet;
        last.points = server->player().points;
        server->setLastResult(last);
        startMachine();
    }

    SlotBaseView* view() const { return scene ? scene->view.get() : nullptr; }
    SlotBottomComp* bar() const { return view() ? view()->bottomcomp : nullptr; }
    SlotResult* overlay() const { return view() ? view()->result : nullptr; }
    uikit::Component* mainView() const { return view() ? view()->mainView : nullptr; }
    // A child of the main view by a path of names ("swich_bottom.win.text_win").
    template <class T = uikit::Object>
    T* child(const std::string& path) const {
        auto* main = mainView();
        return main ? dynamic_cast<T*>(main->getChildByPath(path)) : nullptr;
    }
    std::string textOf(const std::string& path) const {
        auto* t = child<uikit::TextField>(path);
        return t ? t->text() : std::string("<no text " + path + ">");
    }
    std::string winText() const { return textOf("swich_bottom.win.text_win"); }
    std::string messText() const { return textOf("swich_bottom.win.text_mess"); }
    std::string freeSpinText() const { return textOf("swich_bottom.freespin_times.text_freespin_times"); }
    int spinFace() const {
        auto* spin = child<uikit::Component>("swich_bottom.btn_spin");
        auto* c = spin ? spin->getController("spin_stop") : nullptr;
        return c ? c->selectedIndex() : -1;
    }

    // ---- input ----

    // A player's click: false when the object is missing, hidden, disabled or covered.
    bool press(uikit::Object* obj) { return obj && uikit::Root::inst()->click(obj); }
    bool pressSpin() { return press(bar() ? bar()->btn_spin : nullptr); }
    bool pressStop() {
        if (!bar()) return false;
        return press(spinFace() == 2 ? bar()->btn_stopauto : bar()->btn_stop);
    }
    // Holds the spin button until auto-spin starts (the gesture fires after 0.5 s).
    bool longPressSpin() { return bar() && uikit::Root::inst()->longPress(bar()->btn_spin, 0.6f); }
    // The collect button of the big-win panel while it is up.
    bool pressBigWinCollect() {
        auto* panel = overlay() ? overlay()->newWin : nullptr;
        return panel && press(panel->getChild("btn_collent"));
    }
    bool pressOverlayCollect() { return overlay() && press(overlay()->btn_collect); }
    // Presses spin and waits (without time) until the scene has the reply of `action`.
    void spin(int action = testserver::spins::kPaidSpin) {
        const int before = deliveredCount(action);
        ASSERT_TRUE(pressSpin()) << "the spin button takes no press";
        ASSERT_TRUE(waitReplies(action, before + 1)) << "no reply to " << action;
    }
    // The player's part: collects the big win and the totals once they can be collected, plays the
    // pick games (playFeatureGames).
    void takeOffers() {
        if (bigWinCollectShown()) pressBigWinCollect();
        if (overlay() && overlay()->visible() && (overlayPage() == 1 || overlayPage() == 5))
            pressOverlayCollect();
        playFeatureGames();
    }
    bool bigWinCollectShown() const {
        auto* panel = overlay() ? overlay()->newWin : nullptr;
        auto* collect = panel ? panel->getChild("btn_collent") : nullptr;
        return collect && collect->visible();
    }
    // The totals' page on the overlay.
    int overlayPage() const {
        return overlay() && overlay()->result_num_c1 ? overlay()->result_num_c1->selectedIndex() : -1;
    }
    // The first direct child of `parent` of type T.
    template <class T>
    static T* findChild(uikit::Component* parent) {
        for (int i = 0; parent && i < parent->numChildren(); ++i)
            if (auto* t = dynamic_cast<T*>(parent->getChildAt(i))) return t;
        return nullptr;
    }

    // ---- what the player sees ----

    std::int64_t coins() const { return user && user->UserInfo ? user->UserInfo->points : -1; }
    RecordingTopBar* topBar() const {
        return view() ? dynamic_cast<RecordingTopBar*>(view()->topBar) : nullptr;
    }
    // The coins the top bar shows.
    std::string shownCoins() const { return textOf("top.buycoins.coins_clickArea.n27"); }

    // The symbol ids the cells on screen show, reel by reel, top first ("-" for an empty cell).
    std::vector<std::vector<std::string>> reelWindow() const {
        std::vector<std::vector<std::string>> window;
        if (!view()) return window;
        for (SlotBaseList* reel : view()->itemList) {
            std::vector<std::string> ids;
            // A reel the machine lacks shows nothing.
            for (SlotBaseListItem* cell : reel ? visibleCells(reel) : std::vector<SlotBaseListItem*>{})
                ids.push_back(cell->vo() && cell->vo()->temp ? cell->vo()->temp->SymbolsId : "-");
            window.push_back(ids);
        }
        return window;
    }
    bool reelsMoving() const {
        if (!view()) return false;
        return std::any_of(view()->itemList.begin(), view()->itemList.end(),
                           [](auto* r) { return r && r->isMove; });
    }

    // ---- the network ----

    template <class F>
    bool pumpUntil(F&& done, int maxFrames = 3'000'000) {
        return testserver::pumpUntil(std::forward<F>(done), maxFrames);
    }
    int deliveredCount(int action) const {
        return static_cast<int>(std::count(delivered.begin(), delivered.end(), action));
    }
    // Replies of every action the scene has had.
    int deliveredCount() const { return static_cast<int>(delivered.size()); }
    // Frames without time until the scene has had `n` replies of `action` in all.
    bool waitReplies(int action, int n = 1) {
        return pumpUntil([&] { return deliveredCount(action) >= n; });
    }
    // Requests of the view under way: each one sent through its sendMessage arms a watchdog on the
    // timer list, which its reply takes off again.
    int watchdogs() const {
        auto* timers = engine::Engine::FindObjectOfType<SlotTime>();
        if (!timers || !scene) return 0;
        return timers->count({static_cast<SlotBaseScene*>(scene), &SlotBaseScene::connectedToServer});
    }
    std::vector<int> requestedActions() const {
        std::vector<int> actions;
        for (const auto& r : server->requests())
            actions.push_back(r.action);
        return actions;
    }

    // ---- the clock ----

    static void frame() { engine::Engine::step(); }
    static void frames(int n) { engine::Engine::runFrames(n); }
    // Whole frames of 1/60 s covering `seconds`.
    static void advance(double seconds) {
        engine::Engine::runFrames(static_cast<int>(std::ceil(seconds * 60 - 1e-6)));
    }
    static double now() { return engine::Time::unscaledTime(); }
    // Runs frames until `done` holds, at most `limit` seconds of the engine clock; the seconds it took.
    // The clock alone: for a wait that no reply can be part of (see playUntil).
    template <class F>
    double advanceUntil(F&& done, double limit) {
        const double start = now();
        while (!done() && now() - start < limit)
            frame();
        return now() - start;
    }

    // ---- the clock, the network first ----

    // advanceUntil, with every reply owed had before the clock moves on (OwedReplies::playUntil).
    template <class F>
    double playUntil(F&& done, double limit) {
        return replies_.playUntil(std::forward<F>(done), limit);
    }
    // Frames without time until no reply is owed (OwedReplies::await).
    void awaitReplies() { replies_.await(); }

    // ---- the log ----

    std::vector<std::string> logs() const {
        std::lock_guard lock(logMutex_);
        return logs_;
    }
    std::vector<std::string> errors() const {
        std::lock_guard lock(logMutex_);
        return errors_;
    }
    bool logged(std::string_view part) const {
        for (const auto& lines : {logs(), errors()})
            for (const auto& l : lines)
                if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Every one-shot sound by name with the engine time it started; all sounds play on.
    struct SoundLog : ISoundCtrl {
        struct Played {
            std::string name;
            double at = 0;
        };
        std::vector<Played> played;
        bool hasVolumeCtrl(const std::string&) override { return false; }
        float getSoundVolume(const std::string&) override { return 1; }
        bool onSoundPlay(engine::AudioSource*, const std::string&) override { return false; }
        bool onSoundPlay(engine::AudioClip*, const std::string& name) override {
            played.push_back({name, engine::Time::unscaledTime()});
            return false;
        }
        bool onSoundStop() override { return false; }
        ISoundCtrl* getOtherProxy(const std::string&) override { return nullptr; }

        void clear() { played.clear(); }
        int count(const std::string& name) const {
            return static_cast<int>(
                std::count_if(played.begin(), played.end(), [&](const Played& p) { return p.name == name; }));
        }
        // When `name` first played; -1 when it did not.
        double firstAt(const std::string& name) const {
            for (const Played& p : played)
                if (p.name == name) return p.at;
            return -1;
        }
    };

    struct Box {
        std::string text;
        AppAlert::Callback ok;
    };

    std::filesystem::path dir;
    std::unique_ptr<testserver::HttpServer> web;
    std::unique_ptr<testserver::GameServer> server;
    SlotProxy* slot = nullptr;
    UserProxy* user = nullptr;
    SocketManager* sockets = nullptr;
    Scene* scene = nullptr;
    SoundLog sounds;
    std::vector<int> delivered;  // the actions of the replies the scene has had, in order
    std::vector<Box> alerts;

private:
    // content/ClientVersion.xml, the client's groups and the machine's group, built into dir/host.
    void buildContent() {
        namespace fs = std::filesystem;
        const fs::path content = dir / "content";
        const fs::path source = fs::path(SLOT_SOURCE_DIR) / "content";
        fs::create_directories(content);
        fs::copy_file(source / "ClientVersion.xml", content / "ClientVersion.xml");
        for (const std::string& group : clientGroups())
            fs::copy(source / group, content / group, fs::copy_options::recursive);
        ASSERT_TRUE(fs::is_directory(machine_.group)) << "no content group at " << machine_.group;
        fs::copy(machine_.group, content / machinePackage(), fs::copy_options::recursive);
        editGroup(content / machinePackage());
        if (HasFatalFailure()) return;
        if (!leftOutItems().empty()) {
            const fs::path xml = content / machinePackage() / "ui" / (machinePackage() + ".xml");
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(xml.c_str()));
            for (const std::string& item : leftOutItems()) {
                pugi::xml_node node = doc.child("package").find_child_by_attribute("name", item.c_str());
                ASSERT_TRUE(node) << "the machine's package has no item " << item;
                doc.child("package").remove_child(node);
            }
            ASSERT_TRUE(doc.save_file(xml.c_str()));
        }
        std::string error;
        ASSERT_TRUE(ContentBuilder::build(content.string(), (dir / "host").string(), (dir / "embed").string(),
                                          (dir / "cache").string(), &error))
            << error;
    }

    // The machine's movies (its group's folder "viedo"), written out to the hot-update movie folder
    // as a game download writes them, so that a machine with videos finds them when it starts.
    void writeMovies() {
        engine::AssetBundle* movies = AssetBundleManager::Instance()->GetAB(machinePackage(), "viedo");
        if (!movies) return;
        const std::filesystem::path folder = std::filesystem::path(PathUtil::GetHotUpdatePath()) /
                                             PathUtil::VIEDO_DIRECTORY / machinePackage();
        int written = 0;
        const auto failure =
            writeTextAssets(movies->LoadAllAssets(), folder.string(), "", written, MovieAssets::Write);
        ASSERT_FALSE(failure) << failure->file << ": " << failure->reason;
    }

    // The tables, written out of their bundle to the hot-update folder and read from there.
    void loadTables() {
        engine::AssetBundle* localdb = AssetBundleManager::Instance()->GetAB(machine_.tableGroup, "localdb");
        ASSERT_NE(localdb, nullptr);
        for (const std::string& name : localdb->GetAllAssetNames()) {
            auto text = localdb->LoadAsset<engine::TextAsset>(name);
            ASSERT_NE(text, nullptr) << name;
            const std::filesystem::path file = LocalDB::LocalDBMgr::tablePath(name);
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text->bytes;
        }
        using namespace LocalDB;
        ASSERT_TRUE(LocalDBMgr::LoadXML<GameConfigTempProxy>("GameConfig"));
        ASSERT_TRUE(LocalDBMgr::LoadXML<SymbolsConfigTempProxy>("SymbolsConfig"));
        // The client's one table set has them already.
        if (machine_.tableGroup != "common") addSpecialBonusSymbols();
        ASSERT_TRUE(LocalDBMgr::LoadXML<BetLevelTempProxy>("BetLevel"));
        ASSERT_TRUE(LocalDBMgr::LoadXML<PayLineTempProxy>("PayLine"));
        ASSERT_TRUE(LocalDBMgr::LoadXML<UserTempProxy>("User"));
        ASSERT_TRUE(LocalDBMgr::LoadXML<TaskNewGuideBetTempProxy>("task_new_guide_bet"));
    }

    // The client's own table carries the special bonus symbols (game id 9999) for every machine: its
    // rows join the machine's symbols, as they stand together in the client's one table.
    void addSpecialBonusSymbols() {
        engine::AssetBundle* common = AssetBundleManager::Instance()->GetAB("common", "localdb");
        ASSERT_NE(common, nullptr);
        auto text = common->LoadAsset<engine::TextAsset>("SymbolsConfig");
        ASSERT_NE(text, nullptr);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(text->bytes.data(), text->bytes.size()));
        auto* table = MVC::AppReg::Instance()->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>();
        ASSERT_NE(table, nullptr);
        LocalDB::SymbolsConfigTempProxy::RowList rows = table->GetData();
        for (pugi::xml_node node : doc.child("Root").children("SymbolsConfig")) {
            std::vector<std::string> problems;
            auto row = LocalDB::SymbolsConfigTempProxy::readRow(node, problems);
            if (row && row->GameId == SpecialBonus::kSymbolsGameId) rows.push_back(row);
        }
        table->replaceRows(std::move(rows));
    }

    // The asset layer's own loaders: the packages of the loaded bundles and their object templates.
    BundleUIPackageSource packages_;
    BundlePrefabSource prefabs_;
    services::ScopedService<UIPackageSource> packageService_{&packages_};
    services::ScopedService<PrefabSource> prefabService_{&prefabs_};
    mutable std::mutex logMutex_;
    std::vector<std::string> logs_, errors_;
    Machine machine_;
    OwedReplies replies_{{[this] { return server.get(); }, [this] { return deliveredCount(); },
                          [this] { return watchdogs(); }}};
};

// The test machine "slot_testbed" (tests/slots/machine) with its own tables.
class MachineHarness : public MachineHarnessOf<SlotTestbed::SlotScene> {
public:
    static constexpr std::int64_t kBet = 500;

    // Five reels of three rows, no feature symbol and no line.
    static testserver::spins::Grid restGrid() {
        return {{"A", "K", "B"}, {"Q", "B", "K"}, {"B", "Q", "A"}, {"K", "A", "Q"}, {"Q", "K", "B"}};
    }

protected:
    static constexpr int kGameId = 999;

    Machine machine() const override {
        return {
            SlotTestbed::kPackage, kGameId,
            std::filesystem::path(SLOT_SOURCE_DIR) / "tests" / "slots" / "machine" / SlotTestbed::kPackage,
            SlotTestbed::kPackage};
    }
    // Picks in the bonus game, finishes the jackpot game.
    void playFeatureGames() override {
        if (auto* bonus = findChild<SlotTestbed::BonusView>(mainView())) bonus->pick();
        if (auto* jackpot = findChild<SlotTestbed::JackpotView>(mainView())) jackpot->finish();
    }

    // The machine started on a plain last result with the bet of kBet chosen.
    void startOnRest() { startOn(restGrid(), kBet); }
};

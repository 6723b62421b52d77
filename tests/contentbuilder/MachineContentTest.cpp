#include <gtest/gtest.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HotUpdateLoad.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetUtil.h"
#include "assets/VersionSignature.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/VideoClip.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Package.h"
#include "uikit/PackageItem.h"
#include "video/Mp4Info.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMachine = "slot3_bountyhunter";

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

// BountyHunter's group as the build made it, served and loaded the way entering the machine loads
// it (with the shared machine content), after the boot's "common" group that carries the tables.
class MachineContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        skeleton::SkeletonAnimation::registerTemplate();
        dir = fs::temp_directory_path() / ("machine-content-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::Application::setPaths((dir / "persistent").string(), (dir / "embedded").string());
        engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
        engine::PlayerPrefs::reload();
        AppAlert::setPresenter({[this](const std::string& text, auto, auto) { alerts.push_back(text); }, {}});
        ASSERT_EQ(engine::Settings::load(SLOT_CONTENT_SETTINGS), std::nullopt);
        server = std::make_unique<testserver::HttpServer>(testserver::uniqueLoopback(), 0);
        server->serveDirectory("/", SLOT_CONTENT_HOST_DIR);
        engine::Settings::set("ASSERT_WEB_DOMAIN", server->url() + "/");
        AppConst::reloadSettings();

        ASSERT_EQ(bundlehost::tryLoadManifest(), "");
        ASSERT_EQ(bundlehost::tryLoadVersionFile(), "");
        ASSERT_EQ(bundlehost::tryLoadGroup("common", "common", false), "");
        ASSERT_EQ(bundlehost::tryLoadGroup(kMachine, kMachine, true), "");
        ASSERT_TRUE(alerts.empty()) << alerts.front();
        bundles = AssetBundleManager::Instance();
    }
    void TearDown() override {
        uikit::Package::removeAllPackages();
        engine::Engine::reset();
        server.reset();
        AppAlert::setPresenter({});
        engine::Settings::erase("ASSERT_WEB_DOMAIN");
        engine::Settings::erase(VersionSignature::PUBLIC_KEY_SETTING);
        AppConst::reloadSettings();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The machine's package, registered from its bundle after the shared one it names items of.
    uikit::Package* machinePackage() {
        if (!AssetUtil::GetUIPackage("Assets/Res/game_common/game_common_ui/game_common_ui", kMachine,
                                     "game_common_ui"))
            return nullptr;
        return AssetUtil::GetUIPackage("Assets/Res/slot3_bountyhunter/ui/slot3_bountyhunter", kMachine, "ui");
    }

    // The rows of a table of the built "common/localdb" bundle.
    pugi::xml_document table(const std::string& name) {
        pugi::xml_document doc;
        engine::AssetBundle* localdb = bundles->GetAB("common", "localdb");
        auto text = localdb ? localdb->LoadAsset<engine::TextAsset>(name) : nullptr;
        EXPECT_NE(text, nullptr) << name;
        if (text) {
            EXPECT_TRUE(doc.load_string(text->bytes.c_str())) << name;
        }
        return doc;
    }

    fs::path dir;
    std::unique_ptr<testserver::HttpServer> server;
    std::vector<std::string> alerts;
    AssetBundleManager* bundles = nullptr;
};

TEST_F(MachineContentTest, EnteringTheMachineLoadsItsPackageTemplatesAndMovies) {
    // The movies come in with the scene bundle, so that the download writes them out.
    for (const char* folder : {"ui", "prefab", "viedo", "game_common_ui", "game_common_prefab"})
        EXPECT_TRUE(bundles->IsFinsh(kMachine, folder)) << folder;

    uikit::Package* pkg = machinePackage();
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->name(), kMachine);
    // Every item the engine and the machine build, with the shared items they name resolved.
    for (const char* item : {"game1", "List_slot", "Item_slot", "ui_paytable", "ui_bonusgame", "roleItem",
                             "aim", "ui_jackpotgame", "jp_item"}) {
        uikit::Object* made = pkg->createObject(item);
        EXPECT_NE(made, nullptr) << item;
        if (made) made->dispose();
    }

    engine::AssetBundle* prefabs = bundles->GetAB(kMachine, "prefab");
    ASSERT_NE(prefabs, nullptr);
    for (const char* name : {"pf_bg", "pf_SJfreespin_xin", "pf_jiuping_posui", "pf_jiuping_changjing"})
        EXPECT_NE(prefabs->LoadPrefab(name), nullptr) << name;
    // The background plays "start" then "loop"; the shatter's inner burst can be switched off.
    auto bg = prefabs->LoadPrefab("pf_bg");
    ASSERT_NE(bg, nullptr);
    engine::GameObject* made = engine::Instantiate(bg->prefab);
    ASSERT_NE(made, nullptr);
    auto* animation = made->GetComponent<skeleton::SkeletonAnimation>();
    ASSERT_TRUE(animation && animation->skeletonData());
    for (const char* clip : {"start", "loop"})
        EXPECT_NE(animation->skeletonData()->FindAnimation(clip), nullptr) << clip;
    auto shatter = prefabs->LoadPrefab("pf_jiuping_posui");
    ASSERT_NE(shatter, nullptr);
    engine::GameObject* burst = engine::Instantiate(shatter->prefab);
    ASSERT_NE(burst, nullptr);
    EXPECT_NE(burst->transform()->Find("P_pingposui"), nullptr);

    engine::AssetBundle* movies = bundles->GetAB(kMachine, "viedo");
    ASSERT_NE(movies, nullptr);
    ASSERT_FALSE(movies->GetAllAssetNames().empty());
    for (const std::string& name : movies->GetAllAssetNames()) {
        auto movie = movies->LoadAsset<engine::VideoClip>(name);
        ASSERT_NE(movie, nullptr) << name;
        std::string why;
        EXPECT_TRUE(video::Mp4Info::parse(movie->bytes, &why)) << name << ": " << why;
    }
}

// The tables name pictures, sounds, movies and rows by text; a name the content lacks shows as an
// empty cell or a silent win, so each is checked against what the build carries.
TEST_F(MachineContentTest, EveryNameTheGamesRowsGiveIsInTheMachinesContent) {
    uikit::Package* pkg = machinePackage();
    ASSERT_NE(pkg, nullptr);
    engine::AssetBundle* movies = bundles->GetAB(kMachine, "viedo");
    ASSERT_NE(movies, nullptr);
    auto has = [&](const std::string& name, uikit::ItemType type) {
        const uikit::PackageItem* item = pkg->getItem(name);
        return item && item->type == type;
    };

    pugi::xml_document symbols = table("SymbolsConfig");
    std::set<std::string> ids, types;
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row : symbols.child("Root").children("SymbolsConfig")) {
        if (std::string(row.child_value("GameId")) != "6") continue;
        rows.push_back(row);
        ids.insert(row.child_value("SymbolsId"));
        types.insert(row.child_value("SymbolsType"));
    }
    // The default grid names 4001 to 4009; the tall huntress is drawn by its own row.
    for (int id = 4001; id <= 4015; ++id)
        EXPECT_TRUE(ids.count(std::to_string(id))) << id;
    for (const char* type : {"1", "2", "3", "4", "5", "6"})
        EXPECT_TRUE(types.count(type)) << "no symbol of type " << type;
    int tall = 0;
    for (pugi::xml_node row : rows) {
        const std::string id = row.child_value("SymbolsId");
        EXPECT_TRUE(has(row.child_value("PictureId"), uikit::ItemType::Image)) << id;
        EXPECT_EQ(std::string(row.child_value("PictureUrl")),
                  std::string("ui://slot3_bountyhunter/") + row.child_value("PictureId"))
            << id;
        if (const std::string sound = row.child_value("Sound"); !sound.empty()) {
            EXPECT_TRUE(has(sound, uikit::ItemType::Sound)) << id << ": " << sound;
        }
        if (const std::string movie = row.child_value("WinMovieId"); !movie.empty()) {
            EXPECT_NE(movies->LoadAsset<engine::VideoClip>(movie), nullptr) << id << ": " << movie;
        }
        if (const std::string relation = row.child_value("RelationSymbolsId"); !relation.empty()) {
            ++tall;
            EXPECT_EQ(relation, "4015") << id;
            EXPECT_EQ(std::string(row.child_value("RelationSymbolsNum")), "3") << id;
        }
    }
    EXPECT_EQ(tall, 1);

    pugi::xml_document games = table("GameConfig");
    pugi::xml_node game = games.child("Root").find_child(
        [](pugi::xml_node n) { return std::string(n.child_value("GameID")) == "6"; });
    ASSERT_TRUE(game);
    EXPECT_EQ(std::string(game.child_value("PackageName")), kMachine);
    for (const char* column : {"Sound", "FreeSpinSound"})
        for (const std::string& sound : split(game.child_value(column)))
            EXPECT_TRUE(has(sound, uikit::ItemType::Sound)) << column << ": " << sound;

    // 25 distinct lines, numbered from 1, each a row 0 to 2 of every reel.
    pugi::xml_document lines = table("PayLine");
    std::set<std::string> shapes;
    std::set<int> numbers;
    for (pugi::xml_node row : lines.child("Root").children("PayLine")) {
        if (std::string(row.child_value("GameId")) != "6") continue;
        numbers.insert(row.child("LineId").text().as_int());
        std::string shape;
        for (int c = 1; c <= 5; ++c) {
            const int r = row.child(("Column" + std::to_string(c)).c_str()).text().as_int(-1);
            EXPECT_TRUE(r >= 0 && r <= 2) << "line " << row.child_value("LineId");
            shape += std::to_string(r);
        }
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 25u);
    EXPECT_EQ(numbers.size(), 25u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 25);
}

}  // namespace

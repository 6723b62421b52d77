/*
 * Loads the built bundles of one slot machine from a served host and checks that names used by the
 * game tables and the machine's code lead to content of the right kind. SetUp loads the manifest,
 * the version file, the "common" group and then the machine's group; the tests work on that loaded
 * state through `bundles`. Items come from the package that `machinePackage` registers, and table
 * rows from `table`, which parses XML text out of the "localdb" bundle. Lookups mostly use EXPECT,
 * so one run reports many missing names, while ASSERT guards what later lines dereference.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltHostFixture.h"
#include "HotUpdateLoad.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetUtil.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Transform.h"
#include "engine/VideoClip.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"
#include "uikit/Package.h"
#include "uikit/PackageItem.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"
#include "video/Mp4Info.h"

namespace {

// The same text is the bundle group, the package name and the PackageName cell of GameConfig. It
// is also spelled out in the package path and in the picture address prefix below, so those must
// change with it.
constexpr const char* kMachine = "slot3_bountyhunter";

// Cuts at commas and drops empty parts: "a,,b," gives "a" and "b", and an empty list gives no
// parts. Spaces are kept, so "a, b" would yield " b" and fail a lookup by name.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

// BountyHunter's group as the build made it, served and loaded the way entering the machine loads
// it (with the shared machine content), after the boot's "common" group that carries the tables.
class MachineContentTest : public BuiltHostFixture {
protected:
    void SetUp() override {
        engine::Engine::reset();
        skeleton::SkeletonAnimation::registerTemplate();
        serveBuiltHost("machine-content");
        // A fatal assertion inside a helper only leaves that helper, so SetUp has to ask whether
        // one failed before it goes on loading from the host.
        ASSERT_FALSE(HasFatalFailure());

        // Each load step answers an error text, empty on success. Comparing with "" puts that text
        // in the failure message, and ASSERT stops at the first broken step.
        ASSERT_EQ(bundlehost::tryLoadManifest(), "");
        ASSERT_EQ(bundlehost::tryLoadVersionFile(), "");
        ASSERT_EQ(bundlehost::tryLoadGroup("common", "common", false), "");
        ASSERT_EQ(bundlehost::tryLoadGroup(kMachine, kMachine, true), "");
        // The streamed part is evaluated only when the assertion fails, which is when `alerts` has
        // a first entry to show.
        ASSERT_TRUE(alerts.empty()) << alerts.front();
        bundles = AssetBundleManager::Instance();
    }
    // Runs even when SetUp stopped halfway. The packages are removed before the engine is reset,
    // and the host stops serving last.
    void TearDown() override {
        uikit::Package::removeAllPackages();
        engine::Engine::reset();
        stopServing();
    }

    // The machine's package, registered from its bundle after the shared one it names items of.
    uikit::Package* machinePackage() {
        // Both packages are asked for under the machine's group. A null from the shared one ends
        // the method early, so callers check one pointer for both.
        if (!AssetUtil::GetUIPackage("Assets/Res/game_common/game_common_ui/game_common_ui", kMachine,
                                     "game_common_ui"))
            return nullptr;
        return AssetUtil::GetUIPackage("Assets/Res/slot3_bountyhunter/ui/slot3_bountyhunter", kMachine, "ui");
    }

    // The rows of a table of the built "common/localdb" bundle.
    pugi::xml_document table(const std::string& name) {
        // A missing or malformed table is recorded with EXPECT, because ASSERT cannot be used in a
        // function that returns a value. The caller then gets an empty document, whose child
        // lookups give null nodes and whose loops run zero times.
        pugi::xml_document doc;
        engine::AssetBundle* localdb = bundles->GetAB("common", "localdb");
        auto text = localdb ? localdb->LoadAsset<engine::TextAsset>(name) : nullptr;
        EXPECT_NE(text, nullptr) << name;
        if (text) {
            EXPECT_TRUE(doc.load_string(text->bytes.c_str())) << name;
        }
        return doc;
    }

    // Set as the last step of SetUp. It stays null when loading fails, but then gtest does not run
    // the test body.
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
    // Both pointers are checked here, since the clip lookup below goes through the skeleton data.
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
    // With an empty bundle the loop below would run zero times and the test would pass without
    // having looked at a movie.
    ASSERT_FALSE(movies->GetAllAssetNames().empty());
    for (const std::string& name : movies->GetAllAssetNames()) {
        auto movie = movies->LoadAsset<engine::VideoClip>(name);
        ASSERT_NE(movie, nullptr) << name;
        std::string why;
        // Loading proves only that an asset of that name exists; parsing its bytes shows that they
        // form an MP4. On failure `why` gives the reason for the message.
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
    // The type is compared as well as the name, so an image that happens to bear a sound's name
    // does not count. An unknown name gives false.
    auto has = [&](const std::string& name, uikit::ItemType type) {
        const uikit::PackageItem* item = pkg->getItem(name);
        return item && item->type == type;
    };

    pugi::xml_document symbols = table("SymbolsConfig");
    std::set<std::string> ids, types;
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row : symbols.child("Root").children("SymbolsConfig")) {
        // Cells are compared as text. A row without a GameId reads as "" and is skipped like
        // another game's row.
        if (std::string(row.child_value("GameId")) != "6") continue;
        rows.push_back(row);
        ids.insert(row.child_value("SymbolsId"));
        types.insert(row.child_value("SymbolsType"));
    }
    // The default grid names 4001 to 4009; the tall huntress is drawn by its own row.
    for (int id = 4001; id <= 4015; ++id)
        EXPECT_TRUE(ids.count(std::to_string(id))) << id;
    // Each of the six types needs at least one symbol; the set drops repeats, so how many share a
    // type is not checked.
    for (const char* type : {"1", "2", "3", "4", "5", "6"})
        EXPECT_TRUE(types.count(type)) << "no symbol of type " << type;
    // Counts the rows that name a related symbol. Without the count, a table that had lost that
    // column would skip the checks inside the `if` and still pass.
    int tall = 0;
    for (pugi::xml_node row : rows) {
        const std::string id = row.child_value("SymbolsId");
        EXPECT_TRUE(has(row.child_value("PictureId"), uikit::ItemType::Image)) << id;
        EXPECT_EQ(std::string(row.child_value("PictureUrl")),
                  std::string("ui://slot3_bountyhunter/") + row.child_value("PictureId"))
            << id;
        // An empty cell means the symbol has no sound, which is allowed; only a name that is given
        // must exist. The movie cell below follows the same rule.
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
    // This table spells its column "GameID", while the other two use "GameId". XML names are
    // case-sensitive, so the two spellings cannot be unified here alone.
    pugi::xml_node game = games.child("Root").find_child(
        [](pugi::xml_node n) { return std::string(n.child_value("GameID")) == "6"; });
    ASSERT_TRUE(game);
    EXPECT_EQ(std::string(game.child_value("PackageName")), kMachine);
    // Both cells hold comma-separated lists, so each sound is looked up by itself and an empty
    // cell passes.
    for (const char* column : {"Sound", "FreeSpinSound"})
        for (const std::string& sound : split(game.child_value(column)))
            EXPECT_TRUE(has(sound, uikit::ItemType::Sound)) << column << ": " << sound;

    // 25 distinct lines, numbered from 1, each a row 0 to 2 of every reel.
    pugi::xml_document lines = table("PayLine");
    // Both sets drop repeats, so two lines with the same shape or the same number leave fewer than
    // 25 entries.
    std::set<std::string> shapes;
    std::set<int> numbers;
    for (pugi::xml_node row : lines.child("Root").children("PayLine")) {
        if (std::string(row.child_value("GameId")) != "6") continue;
        numbers.insert(row.child("LineId").text().as_int());
        std::string shape;
        for (int c = 1; c <= 5; ++c) {
            // A missing cell reads as -1 and fails the range check; with the usual default of 0 it
            // would pass as the top of the range.
            const int r = row.child(("Column" + std::to_string(c)).c_str()).text().as_int(-1);
            EXPECT_TRUE(r >= 0 && r <= 2) << "line " << row.child_value("LineId");
            // Valid rows are single digits, so the joined text is unique to a shape: rows 1, 0, 0,
            // 0, 1 give "10001".
            shape += std::to_string(r);
        }
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 25u);
    EXPECT_EQ(numbers.size(), 25u);
    // With 25 distinct whole numbers, a lowest of 1 and a highest of 25 leave no room for a gap.
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 25);
}

// The machine and its games look their parts up by name inside the items; a part the package lacks
// is only logged and left out, so a misnamed one would pass unseen: each is looked up here.
TEST_F(MachineContentTest, EveryPartTheMachineLooksUpIsInItsItems) {
    uikit::Package* pkg = machinePackage();
    ASSERT_NE(pkg, nullptr);

    // In `item`, the object at `path` ("" the item itself); with `name`, that object's transition or
    // controller of that name, the controller with `pages` pages when that is above 0.
    enum class Kind { Child, Text, Graph, Image, Transition, Controller };
    struct Part {
        std::string item;
        std::string path;
        Kind kind = Kind::Child;
        std::string name{};
        int pages = 0;
    };
    // The first entry reads: create "game1", go to its child "bg_wheel", and expect a controller
    // "bouns" with 7 pages there. Names are matched letter for letter, so spellings such as
    // "coin_swich_jp" and "ben_statrt" must stay as the content has them.
    std::vector<Part> parts = {
        {"game1", "bg_wheel", Kind::Controller, "bouns", 7},
        {"game1", "bg_wheel.bounsicon", Kind::Transition, "show"},
        {"ui_jackpotgame", "all_potnum.txt_epic", Kind::Text},
        {"ui_jackpotgame", "all_potnum.txt_mega", Kind::Text},
        {"ui_jackpotgame", "all_potnum.txt_medium", Kind::Text},
        {"ui_jackpotgame", "all_potnum.txt_minor", Kind::Text},
        {"ui_jackpotgame", "light", Kind::Graph},
        {"ui_jackpotgame", "bg_jackpotgame"},
        {"ui_jackpotgame", "", Kind::Transition, "show"},
        {"ui_jackpotgame", "", Kind::Transition, "hide"},
        {"jp_item", "", Kind::Controller, "item_c1", 3},
        {"jp_item", "Candys_jp", Kind::Controller, "coin_swich_jp", 4},
        {"jp_item", "holes", Kind::Graph},
        {"jp_item", "kong", Kind::Image},
        {"jp_item", "effect", Kind::Graph},
        {"ui_bonusgame", "bg.holes", Kind::Graph},
        {"ui_bonusgame", "bg.beshoot.icon.txt_cions", Kind::Text},
        {"ui_bonusgame", "bg.beshoot", Kind::Transition, "heart"},
        {"ui_bonusgame", "bg.beshoot", Kind::Transition, "addMoney"},
        {"ui_bonusgame", "txtRobber", Kind::Text},
        {"ui_bonusgame", "coins.txt.txt_cions", Kind::Text},
        {"ui_bonusgame", "hearts", Kind::Controller, "c1", 4},
        {"ui_bonusgame", "qiang", Kind::Image},
        {"ui_bonusgame", "bgcomp"},
        {"ui_bonusgame", "help.ben_statrt"},
        {"roleItem", "role", Kind::Controller, "role_c1", 2},
        {"roleItem", "role", Kind::Transition, "shoot"},
        {"aim", "role", Kind::Controller, "item_c1"},
        {"aim", "role", Kind::Transition, "shoot"},
    };
    for (const char* t : {"show", "hide", "shoot", "shake", "hidehelp"})
        parts.push_back({"ui_bonusgame", "", Kind::Transition, t});
    // Each numbered role is paired with a transition of the same number, which belongs to "bg" and
    // not to the role itself.
    for (int k = 1; k <= 17; ++k) {
        parts.push_back({"ui_bonusgame", "bg.role" + std::to_string(k)});
        parts.push_back({"ui_bonusgame", "bg", Kind::Transition, "t" + std::to_string(k)});
    }
    // These controllers share the name "c1" with the one on their parent "hearts", but have 2
    // pages where the parent's has 4.
    for (int k = 1; k <= 3; ++k)
        parts.push_back({"ui_bonusgame", "hearts.h" + std::to_string(k), Kind::Controller, "c1", 2});
    for (int k = 1; k <= 12; ++k)
        parts.push_back({"ui_jackpotgame", "items_jpgame.jp_item" + std::to_string(k)});
    for (int k = 1; k <= 5; ++k)
        parts.push_back({"game1", "bg_wheel.list" + std::to_string(k)});
    for (int k = 1; k <= 7; ++k)
        parts.push_back({"game1", "bg_wheel.b" + std::to_string(k)});
    // Each line adds its number text and a point for 5 columns by 3 rows, 16 parts in all, so 25
    // lines give 400. A path looks like "panel_swich.panel_paylines1.pl1.col1_0.point".
    for (int k = 1; k <= 25; ++k) {
        const std::string line = "panel_swich.panel_paylines1.pl" + std::to_string(k);
        parts.push_back({"ui_paytable", line + ".orderTxt.order_number", Kind::Text});
        for (int c = 1; c <= 5; ++c)
            for (int r = 0; r <= 2; ++r)
                parts.push_back(
                    {"ui_paytable", line + ".col" + std::to_string(c) + "_" + std::to_string(r) + ".point"});
    }

    // Holds one object per item name, since hundreds of parts share a few items.
    std::map<std::string, uikit::Component*> items;
    for (const Part& part : parts) {
        // Adds the item, path and name to failures in this round, as the messages below do not say
        // which part they mean.
        SCOPED_TRACE(part.item + " " + part.path + (part.name.empty() ? "" : " " + part.name));
        // A reference into the map: the first use of a name inserts null, and the object created
        // on the next line is stored for later parts.
        uikit::Component*& made = items[part.item];
        if (!made) made = dynamic_cast<uikit::Component*>(pkg->createObject(part.item));
        ASSERT_NE(made, nullptr) << "no component item";
        uikit::Object* found = part.path.empty() ? made : made->getChildByPath(part.path);
        EXPECT_NE(found, nullptr) << "no such child";
        // The missing child is already recorded, so the loop moves on and reports the remaining
        // parts too.
        if (!found) continue;
        // Null when the object is not a component. Transitions and controllers exist on components
        // only, so those two cases test it first.
        auto* holder = dynamic_cast<uikit::Component*>(found);
        switch (part.kind) {
            case Kind::Child:
                break;
            case Kind::Text:
                EXPECT_NE(dynamic_cast<uikit::TextField*>(found), nullptr) << "not a text";
                break;
            case Kind::Graph:
                EXPECT_NE(dynamic_cast<uikit::Graph*>(found), nullptr) << "not a graph";
                break;
            case Kind::Image:
                EXPECT_NE(dynamic_cast<uikit::Image*>(found), nullptr) << "not an image";
                break;
            case Kind::Transition:
                EXPECT_TRUE(holder && holder->getTransition(part.name)) << "no transition";
                break;
            case Kind::Controller: {
                uikit::Controller* c = holder ? holder->getController(part.name) : nullptr;
                EXPECT_NE(c, nullptr) << "no controller";
                // A `pages` of 0 means the count is not checked, as for "item_c1" of "aim".
                if (c && part.pages > 0) {
                    EXPECT_EQ(c->pageCount(), part.pages);
                }
                break;
            }
        }
    }
    // Waits until all parts are checked, because later entries come back to items created earlier.
    for (auto& [name, made] : items)
        if (made) made->dispose();

    // The sounds the machine and its games play by name.
    for (const char* sound :
         {"mp3_girl_freespin", "mp3_Game_Welcome", "mp3_Bonusgamebgm", "mp3_Jackpotgamebgm", "mp3_robber",
          "mp3_deductlife", "mp3_fail", "mp3_victory", "mp3_Bonusgamepick"}) {
        const uikit::PackageItem* item = pkg->getItem(sound);
        EXPECT_TRUE(item && item->type == uikit::ItemType::Sound) << sound;
    }
}

}  // namespace

/*
 * Loads the shared game UI package and ties its items to the C++ classes that build them. Features
 * first hand in their own creators, which wait in a table. Installing then walks a fixed list of
 * items and registers a creator for each one found in the package, or clears its registration when
 * there is none. The id of the installed package is the shared state: the lookups and the removal
 * go through it.
 */
#include "slots/engine/GameCommonUIPackage.h"

#include <map>
#include <vector>

#include "assets/GameSceneManager.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "slots/engine/MultiplierComp.h"
#include "slots/engine/SlotBgComp.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotDebugPanel.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SpecialBonus.h"
#include "ui/UIPackageSource.h"
#include "uikit/Package.h"

namespace {

using uikit::ObjectFactory;

struct Row {
    const char* item;
    // An empty creator is a valid entry: it keeps the item in the list so that a creator bound
    // later is picked up.
    uikit::ObjectFactory::Creator engineClass;  // none: a feature's item, bound from above
};

// The bound items in binding order.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"Level_bar", {}},
        {"Buycoins2", {}},
        {"swich_bottom2", ObjectFactory::creatorOf<SlotBottomComp>()},
        {"SlotDebugPanel", ObjectFactory::creatorOf<SlotDebugPanel>()},
        {"Slot_BgMask", ObjectFactory::creatorOf<SlotBgComp>()},
        {"effect_result", ObjectFactory::creatorOf<SlotResult>()},
        {"multiplier", ObjectFactory::creatorOf<MultiplierComp>()},
        {"item_specialbonus", ObjectFactory::creatorOf<SpecialBonusListItem>()},
        {"list_specialbonus", ObjectFactory::creatorOf<SpecialBonusList>()},
        {"LevelPanel", {}},
    };
    return all;
}

std::map<std::string, uikit::ObjectFactory::Creator, std::less<>>& bound() {
    // A local static is built on first use, so binding works even from another file's static
    // initialiser. The transparent comparator lets find take the rows' char pointers without
    // building a string.
    static std::map<std::string, uikit::ObjectFactory::Creator, std::less<>> classes;
    return classes;
}

}  // namespace

uikit::Component* GameCommonUIPackage::createComponent(const std::string& item, std::string_view who,
                                                       bool required) {
    // The object is made first and its kind tested after. An object of the wrong kind is disposed
    // here, since the caller gets only null and could not release it.
    uikit::Object* made = uikit::Package::createObject(packageName, item);
    auto* component = made ? made->as<uikit::Component>() : nullptr;
    if (made && !component) {
        engine::Debug::LogWarning(std::string(who) + ": item '" + item + "' of '" + packageName +
                                  "' is not a component");
        made->dispose();
    } else if (!made && required) {
        // `required` decides only whether a missing item is logged; the caller gets null either
        // way.
        engine::Debug::LogError(std::string(who) + ": no component '" + item + "' in '" + packageName + "'");
    }
    return component;
}

// An empty creator takes the binding back, and the item falls to its engine class again. The table
// is read only during InstallPackage, so a change made later shows at the next install.
void GameCommonUIPackage::bindItemClass(const std::string& item, uikit::ObjectFactory::Creator make) {
    if (make)
        bound()[item] = std::move(make);
    else
        bound().erase(item);
}

uikit::Package* GameCommonUIPackage::game_common_ui() {
    // Only the id is stored and the package is looked up on each call, so no pointer to it is kept
    // here.
    return installedId_.empty() ? nullptr : uikit::Package::getById(installedId_);
}

std::string GameCommonUIPackage::PackageName() {
    uikit::Package* pkg = game_common_ui();
    // Empty while nothing is installed, unlike the constant packageName.
    return pkg ? pkg->name() : std::string();
}

void GameCommonUIPackage::InstallPackage() {
    uikit::Package* pkg = loadUIPackage("Assets/Res/game_common/game_common_ui/game_common_ui",
                                        GameSceneManager::currentScene, packageName, packageName);
    if (!pkg) {
        // A failed load also forgets the earlier id, so game_common_ui then answers null.
        installedId_.clear();
        engine::Debug::LogError("not find game_common_ui==============");
        return;
    }
    installedId_ = pkg->id();

    for (const Row& row : rows()) {
        auto it = bound().find(row.item);
        // A bound creator wins over the engine class. "multiplier" builds a MultiplierComp unless
        // something else is bound, while "LevelPanel" has no class until one is bound.
        const uikit::ObjectFactory::Creator& make = it != bound().end() ? it->second : row.engineClass;
        if (!pkg->hasItem(row.item)) {
            engine::Debug::LogWarning("GameCommonUIPackage: no item '" + std::string(row.item) + "' in '" +
                                      pkg->name() + "'; it is not bound");
            // One missing item is skipped and the rest are still bound.
            continue;
        }
        const std::string url = pkg->itemURL(row.item);
        if (!make) {
            // A feature that is not linked (a test, a tool): the item stays a plain component.
            uikit::ObjectFactory::removePackageItemExtension(url);
            engine::Debug::Log("GameCommonUIPackage: no class is bound to '" + std::string(row.item) +
                               "'; it builds as the toolkit's component");
            continue;
        }
        uikit::ObjectFactory::setPackageItemExtension(url, make);
    }
}

void GameCommonUIPackage::UnPackage() {
    // The package is removed before the id is cleared, because the lookup needs that id. A second
    // call finds no id and removes nothing.
    if (uikit::Package* pkg = game_common_ui()) uikit::Package::removePackage(pkg->id());
    installedId_.clear();
}

// bindItemClass is left out: it takes C++ creators.
void GameCommonUIPackage::scriptBind(script::Binder<GameCommonUIPackage>& b) {
    // The properties are lambdas, so a script reads the current package at each access and not the
    // one present at binding.
    b.name("GameCommonUIPackage")
        .staticProperty("packageName", [] { return packageName; })
        .staticProperty("game_common_ui", [] { return game_common_ui(); })
        .function("InstallPackage", &GameCommonUIPackage::InstallPackage)
        .staticProperty("PackageName", [] { return PackageName(); })
        .function("UnPackage", &GameCommonUIPackage::UnPackage);
}

SCRIPT_GLOBAL_CLASS(GameCommonUIPackage);

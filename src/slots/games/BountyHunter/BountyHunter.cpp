/*
 * Supplies what the client needs to run the machine: a builder that makes its scene object, and a
 * step that ties eight package items to the C++ classes behind them. A package that is not loaded
 * ends the binding with a warning, while a single lacking item is skipped and the others are still
 * bound.
 */
#include "slots/games/BountyHunter/BountyHunter.h"

#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "slots/games/BountyHunter/SlotBounsView.h"
#include "slots/games/BountyHunter/SlotJackpotView.h"
#include "slots/games/BountyHunter/SlotList.h"
#include "slots/games/BountyHunter/SlotListItem.h"
#include "slots/games/BountyHunter/SlotPaytableComp.h"
#include "slots/games/BountyHunter/SlotScene.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"

namespace SlotBountyHunter {

namespace {

template <class T>
void bindItem(uikit::Package& pkg, const std::string& item) {
    // A lacking item costs only its own class, so one warning names it and bindItems carries on.
    if (!pkg.hasItem(item)) {
        engine::Debug::LogWarning(std::string("BountyHunter: no item '") + item + "' in the package " +
                                  kPackage);
        return;
    }
    uikit::ObjectFactory::setPackageItemExtension<T>(uikit::Package::getItemURL(kPackage, item));
}

}  // namespace

engine::Engine::SceneBuilder sceneBuilder() {
    // The lambda captures nothing, so it may be kept and run later; each run makes a new scene
    // object.
    return [] { engine::GameObject::New("SlotScene")->AddComponent<SlotScene>(); };
}

void bindItems() {
    uikit::Package* pkg = uikit::Package::getByName(kPackage);
    if (!pkg) {
        engine::Debug::LogWarning(std::string("BountyHunter: the package ") + kPackage + " is not loaded");
        return;
    }
    bindItem<SlotList>(*pkg, "List_slot");
    bindItem<SlotListItem>(*pkg, "Item_slot");
    bindItem<SlotPaytableComp>(*pkg, "ui_paytable");
    bindItem<SlotJackpotView>(*pkg, "ui_jackpotgame");
    bindItem<JackpotChestItemComp>(*pkg, "jp_item");
    bindItem<SlotBounsView>(*pkg, "ui_bonusgame");
    bindItem<BounsAimItemComp>(*pkg, "aim");
    bindItem<BounsRoleItemComp>(*pkg, "roleItem");
}

}  // namespace SlotBountyHunter

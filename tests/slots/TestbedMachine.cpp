/*
 * Sets up a small slot machine on the engine's base classes for tests. The scene binds package
 * items to view classes and creates the slot view, which takes its reels from the main view and
 * hooks their scroll callbacks to the base view's handlers. The two feature views wire their pick
 * buttons to one closing action each, and their public counters let a test see what ran.
 */
#include "TestbedMachine.h"

#include <memory>
#include <utility>

#include "engine/Debug.h"
#include "net/NetConst.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "uikit/Button.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/TextField.h"

namespace SlotTestbed {

namespace {

// Binds an item of the machine's package when the package has it (a package may leave a feature out).
template <class T>
void bindItem(const std::string& item) {
    uikit::Package* pkg = uikit::Package::getByName(kPackage);
    // A missing package and a missing item end the same way: a warning and no binding, so one
    // absent feature doesn't stop the other bindings.
    if (!pkg || !pkg->hasItem(item)) {
        engine::Debug::LogWarning(std::string("SlotTestbed: no item '") + item + "' in the package " +
                                  kPackage);
        return;
    }
    uikit::ObjectFactory::setPackageItemExtension<T>(uikit::Package::getItemURL(kPackage, item));
}

}  // namespace

void SlotScene::initPackage() {
    // Must come first: bindItem looks the package up by name and skips every binding while it
    // isn't loaded.
    SlotBaseScene::initPackage();
    bindItem<SlotBaseListItem>("Item_slot");
    bindItem<SlotBaseList>("List_slot");
    bindItem<BonusView>("ui_bonusgame");
    bindItem<JackpotView>("ui_jackpotgame");
}

// The outer list is reels and the inner one rows, five by three to match kReels and kRows; row
// index 1 reads K, A, Q, B, Q across.
std::vector<std::vector<std::string>> SlotScene::defaultGrid() {
    return {{"A", "K", "B"}, {"Q", "A", "K"}, {"B", "Q", "A"}, {"K", "B", "Q"}, {"A", "Q", "B"}};
}

void SlotScene::CreateSlotView() {
    view = std::make_unique<SlotView>(this);
    defaultTemp = defaultGrid();
    playEffectSound("mp3_Game_Welcome");
}

void SlotView::OnCreateGUI() {
    auto* wheel = mainView ? mainView->getChild<uikit::Component>("bg_wheel") : nullptr;
    if (!wheel) {
        engine::Debug::LogWarning("SlotTestbed: the main view has no 'bg_wheel'");
        return;
    }
    for (int i = 0; i < kReels; ++i) {
        auto* reel = wheel->getChild<SlotBaseList>("list" + std::to_string(i + 1));
        if (!reel) {
            engine::Debug::LogWarning("SlotTestbed: 'bg_wheel' has no reel 'list" + std::to_string(i + 1) +
                                      "'");
            continue;
        }
        // Names count from 1 but reel indexes from 0, so "list1" gets index 0 and "list5" index 4.
        reel->init(kRows, kRowHeight, i, nullptr);
        reel->scrollCompleteFun = {this, &SlotBaseView::itemlistPlayEnd};
        reel->scrollTweenCompleteFun = {this, &SlotBaseView::itemlistPlayTweenEnd};
        itemList.push_back(reel);
    }
    showTransitionFun();
    setLines("25", false);
}

void BonusView::onConstruct() {
    SlotBaseBounsView::onConstruct();
    for (const char* name : {"pick1", "pick2", "pick3"})
        if (auto* button = getChild<uikit::Button>(name)) button->onClick.add([this] { pick(); });
}

bool BonusView::pick() {
    SlotBaseScene* scene = parentScene.get();
    // The counter makes the pick one-shot: with three buttons, a second click returns false and
    // sends no second commit.
    if (picks > 0 || !scene || !scene->view) return false;
    ++picks;
    itemClick();
    scene->view->sendMessage(NetConst::Slots_Commit_BOUNS, ParamVO{});
    // The commit reply ends the feature in the slot view; the pick game is done with.
    removeFromParent();
    dispose();
    return true;
}

void JackpotView::onConstruct() {
    SlotBaseJackpotView::onConstruct();
    text_epic = getChild<uikit::TextField>("text_epic");
    text_mega = getChild<uikit::TextField>("text_mega");
    text_medium = getChild<uikit::TextField>("text_medium");
    text_minor = getChild<uikit::TextField>("text_minor");
    // Order runs epic, mega, medium, minor, so an index into texts depends on it.
    texts = {text_epic, text_mega, text_medium, text_minor};
    for (const char* name : {"pick1", "pick2"})
        if (auto* button = getChild<uikit::Button>(name)) button->onClick.add([this] { finish(); });
}

void JackpotView::refvo(std::optional<JackpotFishResultVO> fish, std::optional<SlotsGameResultVO> result) {
    // Counts every call, whether or not fish or result holds a value.
    ++refs;
    SlotBaseJackpotView::refvo(std::move(fish), std::move(result));
}

void JackpotView::finish() {
    showResult();
}

}  // namespace SlotTestbed

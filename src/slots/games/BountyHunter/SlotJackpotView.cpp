/*
 * Plays the pick-three jackpot board from the server's award to the win. refvo checks the award
 * and has getrewardOrder draw the board; itemclick then gives each accepted tap the next value of
 * that draw, whichever item was tapped, and checkComp runs after a pause to allow another pick or
 * reveal what is left. canopen is the gate between these steps: a tap shuts it, and it opens again
 * only when refvo has a playable draw or checkComp finds picks and closed items remaining. Items
 * hold only what they show; the board holds the order and the count of picks.
 */
#include "slots/games/BountyHunter/SlotJackpotView.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/Random.h"
#include "script/Binding.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBgComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotTime.h"
#include "ui/EffectUtil.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace SlotBountyHunter {

namespace {

// The machine's presentation of the deck, all of it.
const PickThreeDeck::Variant& variant() {
    return PickThreeDeck::bountyHunter();
}

constexpr float kDesignWidth = 1366;

void warnMissing(const char* owner, const std::string& what) {
    engine::Debug::LogWarning(std::string("SlotBountyHunter.") + owner + ": no " + what + "; left out");
}

}  // namespace

// --- an item ---

void JackpotChestItemComp::onConstruct() {
    uikit::Component::onConstruct();
    item_c1 = getController("item_c1");
    if (!item_c1) warnMissing("JackpotChestItemComp", "controller 'item_c1'");
    // coin_swich_jp belongs to the nested component, so it is fetched from there and not from the
    // item itself.
    if (auto* candys = getChild<uikit::Component>("Candys_jp")) {
        coin_swich_jp = candys->getController("coin_swich_jp");
        if (!coin_swich_jp) warnMissing("JackpotChestItemComp", "controller 'coin_swich_jp' in 'Candys_jp'");
    } else {
        warnMissing("JackpotChestItemComp", "component 'Candys_jp'");
    }
    holes = getChild<uikit::Graph>("holes");
    kong = getChild<uikit::Image>("kong");
    effect = getChild<uikit::Graph>("effect");
    // The hole shows only where a pick has put it.
    if (kong) kong->setVisible(false);
}

// value is the drawn number with the board's px already added. Its page is (value + 3) mod 4, so 1
// gives page 0, 4 gives page 3 and 5 wraps round to page 0.
void JackpotChestItemComp::openBox(int value, bool picked) {
    const PickThreeDeck::Variant& v = variant();
    if (item_c1) item_c1->setSelectedIndex(picked ? v.pickedPage : v.revealedPage);
    if (picked) {
        engine::GameObject* shatter = effect ? EffectUtil::addOwnedPrefab(effect, SlotProxy::currentPackage(),
                                                                          std::string(v.pickedEffect))
                                             : nullptr;
        // Without the shatter there is no hole either.
        if (v.pickedHole && shatter && holes && kong) {
            // holes and kong are siblings, so the area's corner plus a whole-number offset inside
            // its size can be used directly as kong's position.
            kong->setXY(
                holes->x() + static_cast<float>(engine::Random::Range(0, static_cast<int>(holes->width()))),
                holes->y() + static_cast<float>(engine::Random::Range(0, static_cast<int>(holes->height()))));
            kong->setVisible(true);
        }
    }
    // Stored even when the controller is absent, because isSelect compares against jType and not
    // against the controller.
    jType = PickThreeDeck::shownPage(value);
    if (coin_swich_jp) coin_swich_jp->setSelectedIndex(jType);
}

bool JackpotChestItemComp::isOpen() const {
    return item_c1 && item_c1->selectedIndex() != 0;
}

// Levels count from 1 and pages from 0, hence the + 1: for level 3 an item with jType 2 keeps its
// opacity, while one with jType 0 is dimmed.
void JackpotChestItemComp::isSelect(int level) {
    if (level != jType + 1) setAlpha(PickThreeDeck::kDimmed);
}

// Undoes the dimming of isSelect and the alpha set by checkComp as well as the page. jType keeps
// its old value, which the next openBox overwrites.
void JackpotChestItemComp::closeBox() {
    if (item_c1) item_c1->setSelectedIndex(0);
    if (kong) kong->setVisible(false);
    setAlpha(1);
}

// --- the board ---

PickThreeDeck::IndexSource SlotJackpotView::drawSource;

void SlotJackpotView::onConstruct() {
    SlotBaseJackpotView::onConstruct();
    if (auto* items = getChild<uikit::Component>("items_jpgame")) {
        // Names count from 1. An absent item is skipped, so chestlist can be shorter than kItems
        // and its positions need not match the name numbers.
        for (int k = 1; k <= PickThreeDeck::kItems; ++k) {
            const std::string name = "jp_item" + std::to_string(k);
            auto* item = items->getChild<JackpotChestItemComp>(name);
            if (!item) {
                warnMissing("SlotJackpotView", "item '" + name + "' of the class of \"jp_item\"");
                continue;
            }
            item->onClick.add({this, &SlotJackpotView::itemclick});
            chestlist.push_back(item);
        }
    } else {
        warnMissing("SlotJackpotView", "component 'items_jpgame'");
    }

    if (auto* pots = getChild<uikit::Component>("all_potnum")) {
        text_epic = pots->getChild<uikit::TextField>("txt_epic");
        text_mega = pots->getChild<uikit::TextField>("txt_mega");
        text_medium = pots->getChild<uikit::TextField>("txt_medium");
        text_minor = pots->getChild<uikit::TextField>("txt_minor");
        texts = {text_epic, text_mega, text_medium, text_minor};
    } else {
        warnMissing("SlotJackpotView", "component 'all_potnum'");
    }
    showTransition = getTransition("show");
    hideTransition = getTransition("hide");

    light = getChild<uikit::Graph>("light");
    if (light)
        EffectUtil::addOwnedPrefab(light, SlotProxy::currentPackage(), std::string(variant().boardEffect));

    if (showTransition) showTransition->play();
    bg_jackpotgame = getChild<SlotBgComp>("bg_jackpotgame");
}

void SlotJackpotView::changeSize(float w, float h) {
    SlotBaseJackpotView::changeSize(w, h);
    if (variant().blackSideBands && bg_jackpotgame) bg_jackpotgame->initColor(kDesignWidth, 0, 0, 0);
}

// The award is checked before the base sees the reply. Without a level the base call is skipped,
// and the reply is stored here by hand because handBack reads jresultvo.
void SlotJackpotView::refvo(std::optional<JackpotFishResultVO> fish,
                            std::optional<SlotsGameResultVO> result) {
    const std::optional<int> level = fish ? PickThreeDeck::awardedLevel(fish->type) : std::nullopt;
    if (!level) {
        engine::Debug::LogError(
            fish ? "SlotBountyHunter.SlotJackpotView: the jackpot type " + std::to_string(fish->type) +
                       " names no jackpot level; the game is not played"
                 : std::string(
                       "SlotBountyHunter.SlotJackpotView: the jackpot reply carries no award; the game "
                       "is not played"));
        // Moved only now, since the message above still reads fish->type.
        jfishresultvo = std::move(fish);
        jresultvo = std::move(result);
        handBack();
        return;
    }
    SlotBaseJackpotView::refvo(std::move(fish), std::move(result));
    openindex = 0;
    canopen = false;
    if (!getrewardOrder(*level)) {
        // The award stands; only the board cannot be played.
        selectType = *level;
        showResult();
        return;
    }
    if (chestlist.empty()) {
        engine::Debug::LogError(
            "SlotBountyHunter.SlotJackpotView: the board has no items; the win is shown at once");
        showResult();
        return;
    }
    canopen = true;
}

// The old draw is cleared first, so a failed one leaves both orders empty and px at kNoOffset
// rather than values from the board before. selectType is set either way.
bool SlotJackpotView::getrewardOrder(int level) {
    selectType = level;
    rewardOrder.clear();
    otherOrder.clear();
    px = PickThreeDeck::kNoOffset;
    const std::optional<PickThreeDeck::Draw> d =
        PickThreeDeck::draw(level, drawSource ? drawSource : PickThreeDeck::randomSource(), rewardtypes);
    if (!d) return false;
    rewardOrder = d->rewardOrder;
    otherOrder = d->otherOrder;
    px = d->px;
    return true;
}

// Any failed check leaves the board untouched. A tap counts only on a closed item of this board,
// with the gate open and a drawn value left.
void SlotJackpotView::itemclick(uikit::EventContext& event) {
    auto* item = dynamic_cast<JackpotChestItemComp*>(event.sender);
    if (!item || !canopen || item->isOpen()) return;
    if (std::find(chestlist.begin(), chestlist.end(), item) == chestlist.end()) return;
    if (openindex < 0 || openindex >= static_cast<int>(rewardOrder.size())) return;
    // Shut before the item opens, so a second tap during the pause cannot use up another value.
    canopen = false;
    // openindex picks the value, not the item's place. With openindex 0, a first value of 2 and a
    // px of 1, openBox gets 3 and shows page 2.
    item->openBox(rewardOrder[static_cast<std::size_t>(openindex)] + px, true);
    if (SlotBaseScene* scene = parentScene.get()) scene->playEffectSound("mp3_Bonusgamepick");
    ++openindex;
    if (SlotTime* timers = SlotTime::instance())
        timers->DelayedCall(variant().pickPause, {this, &SlotJackpotView::checkComp}, true);
}

// Picks remain while openindex is below the size of rewardOrder: with five values, the fourth pick
// still reopens the gate and the fifth leads to the reveal.
void SlotJackpotView::checkComp() {
    const bool closedLeft = std::any_of(chestlist.begin(), chestlist.end(),
                                        [](JackpotChestItemComp* item) { return !item->isOpen(); });
    if (openindex < static_cast<int>(rewardOrder.size())) {
        if (closedLeft) {
            canopen = true;
            return;
        }
        // A board short of items cannot reach the last pick: it ends with what it has.
        engine::Debug::LogWarning("SlotBountyHunter.SlotJackpotView: no closed item left for the next pick");
    }
    // n counts only the items found closed, so otherOrder is dealt in board order without gaps. If
    // items 2 and 5 were picked, items 1, 3, 4 and 6 take its entries 0, 1, 2 and 3.
    std::size_t n = 0;
    for (JackpotChestItemComp* item : chestlist) {
        if (item->isOpen()) {
            item->isSelect(selectType);
            continue;
        }
        if (n < otherOrder.size()) item->openBox(otherOrder[n] + px, false);
        item->setAlpha(variant().revealedAlpha);
        ++n;
    }
    if (SlotTime* timers = SlotTime::instance())
        timers->DelayedCall(PickThreeDeck::kResultDelay, {this, &SlotJackpotView::showResult}, true);
}

void SlotJackpotView::handBack() {
    canopen = false;
    if (SlotBaseScene* scene = parentScene.get()) {
        if (jresultvo)
            scene->setResultvo(jresultvo);
        else
            engine::Debug::LogWarning(
                "SlotBountyHunter.SlotJackpotView: the jackpot reply carries no result");
    }
    close();
}

// The gate is shut first so no tap is accepted meanwhile; the items are then reset, when the
// variant asks for it, before the base closes the view.
void SlotJackpotView::close() {
    canopen = false;
    if (variant().closeItemsOnClose)
        for (JackpotChestItemComp* item : chestlist)
            item->closeBox();
    SlotBaseJackpotView::close();
}

// --- scripts ---

void JackpotChestItemComp::scriptBind(script::Binder<JackpotChestItemComp>& b) {
    b.name("SlotBountyHunter.JackpotChestItemComp")
        .base<uikit::Component>()
        .field("item_c1", &JackpotChestItemComp::item_c1)
        .field("coin_swich_jp", &JackpotChestItemComp::coin_swich_jp)
        .field("jType", &JackpotChestItemComp::jType)
        .field("holes", &JackpotChestItemComp::holes)
        .field("kong", &JackpotChestItemComp::kong)
        .field("effect", &JackpotChestItemComp::effect)
        .method("openBox", &JackpotChestItemComp::openBox)
        .method("isOpen", &JackpotChestItemComp::isOpen)
        .method("isSelect", &JackpotChestItemComp::isSelect)
        .method("closeBox", &JackpotChestItemComp::closeBox);
}

void SlotJackpotView::scriptBind(script::Binder<SlotJackpotView>& b) {
    b.name("SlotBountyHunter.SlotJackpotView")
        .base<SlotBaseJackpotView>()
        .field("rewardtypes", &SlotJackpotView::rewardtypes)
        .field("chestlist", &SlotJackpotView::chestlist)
        .field("rewardOrder", &SlotJackpotView::rewardOrder)
        .field("otherOrder", &SlotJackpotView::otherOrder)
        .field("px", &SlotJackpotView::px)
        .field("openindex", &SlotJackpotView::openindex)
        .field("canopen", &SlotJackpotView::canopen)
        .field("showTransition", &SlotJackpotView::showTransition)
        .field("light", &SlotJackpotView::light)
        .field("bg_jackpotgame", &SlotJackpotView::bg_jackpotgame)
        .method("getrewardOrder", &SlotJackpotView::getrewardOrder)
        // A script taps an item by naming it.
        .method("itemclick",
                [](SlotJackpotView& view, uikit::Object* item) {
                    // sender is what itemclick casts and checks, so a scripted tap passes the same
                    // tests as a real one and is ignored while the gate is shut.
                    uikit::EventContext event;
                    event.sender = item;
                    event.initiator = item;
                    view.itemclick(event);
                })
        .method("checkComp", &SlotJackpotView::checkComp);
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::JackpotChestItemComp);
SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotJackpotView);

/*
 * Runs the five reels, the bonus meter and the animated background of one slot machine.
 * OnCreateGUI finds the parts on the main view and wires each reel's end callbacks. A spin starts
 * in randomScoll, and scollSlotsGameVO then lays the result. In free spins, lengthenForEffect also
 * stretches the strips it has just been given, and itemlistPlayEnd keeps the landings of effect
 * reels from the base class. After a bonus result the icon flies to the meter, and
 * CollectElementstEffectComp continues the spin. Parts missing from the view stay null, so later
 * methods check for them.
 */
#include "slots/games/BountyHunter/SlotView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "script/Binding.h"
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonAnimation.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBgComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/games/BountyHunter/SlotList.h"
#include "tween/Shortcuts.h"
#include "ui/EffectUtil.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/Transition.h"

namespace SlotBountyHunter {

namespace {

void warn(const std::string& what) {
    engine::Debug::LogWarning("SlotBountyHunter.SlotView: " + what);
}

// Each call makes a fresh record, so no two strip cells share one. A null row is accepted and
// gives a cell without a symbol.
SlotBaseListItemVOPtr recordOf(SlotBaseListItemVO::SymbolRow temp) {
    auto vo = std::make_shared<SlotBaseListItemVO>();
    vo->temp = std::move(temp);
    return vo;
}

// Where new cells go in a strip: just before its last two, the first cells a restarted reel shows.
SlotBaseListItemVOList::iterator beforeLastTwo(SlotBaseListItemVOList& strip) {
    // A strip of 35 cells gives index 33. With one cell or none the offset shrinks to the size, so
    // the iterator never falls before begin().
    return strip.end() - std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(strip.size()));
}

}  // namespace

SlotView::SlotView(SlotBaseScene* scene) : SlotBaseView(scene) {}

// The cast also gives null for a reel of another class, so callers check the result before use.
SlotList* SlotView::reel(int k) const {
    return dynamic_cast<SlotList*>(reelAt(k));
}

void SlotView::OnCreateGUI() {
    scolldelay = 0.1f;
    stopDelayItems = 2;
    wheel = mainView ? mainView->getChild<uikit::Component>("bg_wheel") : nullptr;
    if (!wheel) {
        warn("the main view has no 'bg_wheel'; the machine has no reels");
    } else {
        for (int i = 0; i < kReels; ++i) {
            auto* list = wheel->getChild<SlotBaseList>("list" + std::to_string(i + 1));
            if (!list) {
                // Its slot stays empty (the engine skips it), so the result's reel k still lands on
                // reel k.
                warn("'bg_wheel' has no reel 'list" + std::to_string(i + 1) + "'; that reel stays empty");
                itemList.push_back(nullptr);
                continue;
            }
            list->init(kRows, kRowHeight, i, nullptr);
            // The pointer names the base method, but the call is virtual, so landings reach this
            // class's itemlistPlayEnd and its test for effect reels.
            list->scrollCompleteFun = {this, &SlotBaseView::itemlistPlayEnd};
            list->scrollTweenCompleteFun = {this, &SlotBaseView::itemlistPlayTweenEnd};
            itemList.push_back(list);
        }
        bounsController = wheel->getController("bouns");
        if (!bounsController) warn("'bg_wheel' has no controller 'bouns'; no bonus meter");
        bounsicon = wheel->getChild("bounsicon");
        if (auto* icon = dynamic_cast<uikit::Component*>(bounsicon)) bounsT = icon->getTransition("show");
        if (bounsicon)
            bounsicon->setVisible(false);  // shown only in flight
        else
            warn("'bg_wheel' has no 'bounsicon'; the bonus symbols do not fly to the meter");
    }
    bg = mainView ? mainView->getChild<SlotBgComp>("bg") : nullptr;
    if (!bg) warn("the main view has no background 'bg'");

    showTransitionFun();
    startBackground();
    if (bg) bg->initScale(kDesignWidth);
    setLines("25", false);
}

// Without a background, its holder or a scene there is nothing to attach to, and the method leaves
// quietly.
void SlotView::startBackground() {
    if (!bg || !bg->bg || !parent) return;
    engine::GameObject* go = EffectUtil::addOwnedPrefab(bg->bg, parent->machinePackage(), "pf_bg");
    if (!go) return;
    // Kept before the animation is looked for, so wrapper is set even when the template turns out
    // to hold no skeleton.
    wrapper = go;
    auto* anim = go->GetComponentInChildren<skeleton::SkeletonAnimation>();
    if (!anim || !anim->state()) {
        warn("'pf_bg' holds no skeletal animation; the background stands still");
        return;
    }
    animation = anim;
    // The clips run on separate tracks: "start" plays once on track 0 while "loop" repeats on
    // track 1 from the same moment, not queued behind it.
    anim->state()->SetAnimation(0, "start", false);
    anim->state()->SetAnimation(1, "loop", true);
}

// The press does nothing on this machine, as the base handler is not called.
void SlotView::onTestClick() {}

void SlotView::onStopClick() {
    // A reel running its effect's lengthened strip is not cut short; the press is not kept either.
    if (isFree && isScoll() && isMove) {
        // One moving reel with the effect is enough to ignore the press for all reels.
        for (int k = 0; k < reelsInUse(); ++k)
            if (SlotList* r = reel(k); r && r->isMove && r->isShowEffect) return;
    }
    SlotBaseView::onStopClick();
}

void SlotView::randomScoll() {
    // Effects are cleared on every start, normal spins included, so that one left from the last
    // free spin does not make itemlistPlayEnd swallow a landing.
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotList* r = reel(k)) r->showEffect(false);
    if (!isFree) return SlotBaseView::randomScoll();
    // Free spins start all five reels together.
    const float delay = scolldelay;
    // The base start reads the stagger from this member, so it is zeroed only for that call and
    // put back for later normal spins.
    scolldelay = 0;
    SlotBaseView::randomScoll();
    scolldelay = delay;
}

void SlotView::scollSlotsGameVO(const SlotsGameVO& slotsGame) {
    // The base class must lay the strips first, because the lengthening reads the result cells and
    // edits those same strips.
    SlotBaseView::scollSlotsGameVO(slotsGame);
    if (isFree) lengthenForEffect();
}

// Works in two passes. The first finds the moving reels that show the effect symbol and gives the
// j-th of them a strip of j * 35 cells, so they stop one after another. The second adds 35 cells
// per effect reel to every other moving reel: with two effect reels, those have strips of 35 and
// 70 cells, and each plain reel gains 70.
void SlotView::lengthenForEffect() {
    std::vector<SlotList*> effectReels;
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotList* r = reel(k);
        if (!r || !r->isMove) continue;
        const SlotBaseListItemVOList& cells = r->showdataProvider();
        const SlotBaseListItemVO* third = cells.size() > 2 ? cells[2].get() : nullptr;
        // Only the third cell counts, and it must be marked liantemp as well as hold the symbol. A
        // reel with fewer than three cells is passed over.
        if (!third || !third->liantemp || !third->temp || third->temp->RelationSymbolsId != kEffectSymbol)
            continue;
        const int j = static_cast<int>(effectReels.size()) + 1;
        const size_t length = static_cast<size_t>(j * kEffectStrip);
        SlotBaseListItemVOList strip = r->dataProvider();
        // Trimming and filling both work just ahead of the last two cells, so the front of the
        // strip and those two survive. From 40 cells to 35, the cells at indices 33 to 37 go.
        while (strip.size() > length && strip.size() > 2)
            strip.erase(beforeLastTwo(strip) - 1);
        while (strip.size() < length)
            strip.insert(beforeLastTwo(strip), recordOf(parent ? parent->getRandomTemp(r->index) : nullptr));
        r->nextAddspeed = false;
        r->setDataProvider(std::move(strip));
        r->scrollToTop(-1, false);
        // The time the reel needs for all but its last cells.
        const float cell = r->height() / static_cast<float>(kRows);
        // The floor of 1 keeps a zero speed from dividing by zero. The first effect reel then
        // waits for the travel of 35 - 10 = 25 cells, the second for 70 - 10 = 60.
        const float speed = static_cast<float>(std::max(r->defaultSpeed, 1));
        r->showEffect(true, static_cast<float>(j * kEffectStrip - kEffectLead) * cell / speed);
        effectReels.push_back(r);
    }
    if (effectReels.empty()) return;

    const int more = static_cast<int>(effectReels.size()) * kEffectStrip;
    auto isEffectReel = [&](SlotBaseList* r) {
        return std::find(effectReels.begin(), effectReels.end(), r) != effectReels.end();
    };
    SlotBaseList* lastPlain = nullptr;
    for (int k = reelsInUse() - 1; k >= 0; --k) {
        SlotList* r = reel(k);
        if (!r || !r->isMove || isEffectReel(r)) continue;
        if (!lastPlain) lastPlain = r;
        SlotBaseListItemVOList strip = r->dataProvider();
        for (int n = 0; n < more; ++n)
            strip.insert(beforeLastTwo(strip), recordOf(parent ? parent->getRandomTemp(r->index) : nullptr));
        r->setDataProvider(std::move(strip));
    }
    // Landings of effect reels never reach the base handler, so LastList moves to the rightmost
    // moving plain reel, whose landing does.
    if (lastPlain && isEffectReel(LastList)) LastList = lastPlain;
}

void SlotView::itemlistPlayEnd(SlotBaseList* list) {
    // An effect reel lands silently: no stop sound, no speed-up of the next reel, the win kept.
    if (auto* r = dynamic_cast<SlotList*>(list); r && r->isShowEffect) return;
    SlotBaseView::itemlistPlayEnd(list);
}

void SlotView::showCollectElementstEffect() {
    if (bounsicon) bounsicon->setVisible(false);
    SlotBaseListItem* from = nullptr;
    // The search stops at the first reel with a bonus cell, so one icon flies however many bonus
    // symbols landed.
    for (int k = 0; k < reelsInUse() && !from; ++k)
        if (SlotBaseList* r = reelAt(k)) {
            const std::vector<SlotBaseListItem*> cells = r->GetElementType(SlotProxy::TypeBonus);
            if (!cells.empty()) from = cells.front();
        }
    const int page = bounsController ? bounsController->selectedIndex() : 0;
    // The page is still the one from before this result, so page 2 sends the icon to "b3", the
    // next slot.
    const std::string slotName = "b" + std::to_string(page + 1);
    uikit::Object* slotObj = wheel && from ? wheel->getChild(slotName) : nullptr;
    uikit::Component* frame = bounsicon ? bounsicon->parent() : nullptr;
    if (wheel && from && !slotObj)
        warn("'bg_wheel' has no meter slot '" + slotName + "'; the icon does not fly");
    // With no bonus cell, slot or icon to animate, the end step runs at once; without it the spin
    // would not go on.
    if (!slotObj || !frame) return CollectElementstEffectComp();

    // setXY counts from the icon's parent, so the cell's corner goes through root coordinates into
    // that parent's space.
    const uikit::Vec2 start = frame->rootToLocal(from->localToRoot(uikit::Vec2{0, 0}));
    bounsicon->setXY(start.x, start.y);
    bounsicon->setVisible(true);
    if (bounsT) bounsT->play();
    // The view may be gone before the flight ends. The callback holds a raw this, so it tests the
    // token before touching it.
    const std::weak_ptr<const void> alive = aliveToken();
    // A slot at (300, 200) gives a landing point of (238, 154).
    tween::move(*bounsicon, {slotObj->x() - kFlightOffsetX, slotObj->y() - kFlightOffsetY}, kFlightTime)
        .onComplete([this, alive] {
            if (!alive.expired()) CollectElementstEffectComp();
        });
}

void SlotView::CollectElementstEffectComp() {
    if (bounsicon) bounsicon->setVisible(false);
    checkOtherGame();
    undatabouns();
}

// The first collect element with a bonus row decides the page; without a result or such an element
// the meter returns to 0. A count of 9 is clamped to 6, and on a meter with five pages it then
// becomes 4.
void SlotView::undatabouns() {
    int page = 0;
    if (const SlotsGameResultVO* res = currentResult()) {
        for (const CollectElementVO& e : res->collectElements) {
            SlotBaseListItemVO::SymbolRow row = symbolRow(e.symbols);
            if (!row || row->SymbolsType != SlotProxy::TypeBonus) continue;
            page = e.num;
            break;
        }
    }
    page = std::clamp(page, 0, kMeterTop);
    if (!bounsController) return;
    // A meter drawn with fewer pages shows its last.
    page = std::min(page, bounsController->pageCount() - 1);
    // A controller without pages brings the value to -1, which must not be selected.
    if (page >= 0) bounsController->setSelectedIndex(page);
}

void SlotView::showLines() {
    if (isFree)
        for (int k = 0; k < reelsInUse(); ++k)
            if (SlotList* r = reel(k)) r->showEffect(false);
    SlotBaseView::showLines();
}

// The two Ref members are bound through getters that hand scripts the plain object, while the raw
// pointers are bound as fields.
void SlotView::scriptBind(script::Binder<SlotView>& b) {
    b.name("SlotBountyHunter.SlotView")
        .base<SlotBaseView>()
        .field("wheel", &SlotView::wheel)
        .field("bg", &SlotView::bg)
        .field("bounsController", &SlotView::bounsController)
        .field("bounsicon", &SlotView::bounsicon)
        .field("bounsT", &SlotView::bounsT)
        .property("wrapper", [](SlotView& v) { return v.wrapper.get(); })
        .property("animation", [](SlotView& v) { return v.animation.get(); })
        .method("undatabouns", &SlotView::undatabouns)
        .method("CollectElementstEffectComp", &SlotView::CollectElementstEffectComp);
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotView);

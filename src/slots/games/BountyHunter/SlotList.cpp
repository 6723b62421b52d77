/*
 * Lights the tall symbols of a reel and runs its free-spin effect. showEffect marks the reel,
 * shows the holder and queues attachEffect on the timer list; attachEffect fills the holder when
 * the wait ends, unless the mark has been cleared or the holder already filled. isShowEffect and
 * attachTimer_ tie these together, and cancelAttach drops a waiting call when the effect is turned
 * off, asked for again or the reel is disposed.
 */
#include "slots/games/BountyHunter/SlotList.h"

#include "engine/Debug.h"
#include "script/Binding.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotTime.h"
#include "slots/games/BountyHunter/SlotListItem.h"
#include "ui/EffectUtil.h"
#include "ui/SoundUtil.h"
#include "uikit/Graph.h"

namespace SlotBountyHunter {

SlotList::SlotList() {
    // Read by the base construction: the clip and the stop bounce.
    overwidth = 20;
    stopback = 4;
    stopbackTime = 0.15f;
}

void SlotList::ConstructFromXML() {
    SlotBaseList::ConstructFromXML();
    freeeffect = getChild<uikit::Graph>("freeeffect");
    if (!freeeffect)
        engine::Debug::LogWarning(
            "SlotBountyHunter.SlotList: the reel has no 'freeeffect'; no free-spin effect");
    else
        freeeffect->setVisible(false);
}

void SlotList::dispose() {
    if (isDisposed()) return;
    // Before the base dispose, so no timer is left to call into a reel that is gone.
    cancelAttach();
    SlotBaseList::dispose();
}

void SlotList::showLineByIndex(int index_, bool clear) {
    SlotBaseList::showLineByIndex(index_, clear);
    const SlotBaseListItemVOList& cells = showdataProvider();
    if (index_ < 0 || index_ >= static_cast<int>(cells.size())) return;
    const SlotBaseListItemVOPtr& lit = cells[static_cast<size_t>(index_)];
    // A tall symbol's cell does not light itself: the line's part shows its frame here.
    if (!lit || !lit->liantemp) return;
    for (SlotBaseListItem* cell : activeRenderers) {
        auto* item = dynamic_cast<SlotListItem*>(cell);
        if (!item) continue;
        // Matches by the data entry itself, not by its symbol, so another entry with the same
        // symbol is not lit. Without clear, frames lit earlier stay on.
        if (cell->vo() == lit)
            item->showLightMV();
        else if (clear)
            item->hideLightMV();
    }
}

void SlotList::cancelAttach() {
    // Removed from the list the call was queued on, which attachTimer_ remembers, rather than from
    // the current instance.
    if (SlotTime* timers = attachTimer_.get()) timers->removeCallBack({this, &SlotList::attachEffect});
    attachTimer_.reset();
}

void SlotList::showEffect(bool on, float delay_) {
    if (!on) {
        isShowEffect = false;
        cancelAttach();
        if (freeeffect) {
            // Emptying matters as well as hiding: a filled holder makes the next showEffect(true)
            // return before it attaches anything.
            freeeffect->clearNativeObject(true);
            freeeffect->setVisible(false);
        }
        return;
    }
    isShowEffect = true;
    if (!freeeffect) return;
    freeeffect->setVisible(true);
    if (uikit::Component* holderParent = freeeffect->parent())
        holderParent->setChildIndex(freeeffect, holderParent->numChildren() - 1);
    if (freeeffect->nativeObject()) return;
    // One attach per spin: a second call while the first waits replaces it.
    cancelAttach();
    SlotTime* timers = SlotTime::instance();
    if (!timers) return;
    timers->DelayedCall(delay_, {this, &SlotList::attachEffect}, true);
    attachTimer_ = timers;
}

void SlotList::attachEffect() {
    attachTimer_.reset();
    // Tested again because the state may have changed during the wait.
    if (!isShowEffect || !freeeffect || freeeffect->nativeObject()) return;
    const std::string package = SlotProxy::currentPackage();
    // A missing template leaves the holder empty (logged); the reel plays on.
    EffectUtil::addOwnedPrefab(freeeffect, package, kEffect);
    SoundUtil::playEffectSound(package, kEffectSound);
}

void SlotList::scriptBind(script::Binder<SlotList>& b) {
    b.name("SlotBountyHunter.SlotList")
        .base<SlotBaseList>()
        .field("freeeffect", &SlotList::freeeffect)
        .field("isShowEffect", &SlotList::isShowEffect)
        .method("showEffect", &SlotList::showEffect);
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotList);

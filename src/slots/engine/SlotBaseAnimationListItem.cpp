/*
 * Plays a symbol's win animation in the cell's holder `mv`, in place of the still icon. playPF
 * puts an instance of the machine's template into the holder and, if a clip is named, leaves the
 * icon up until State_Start reports that the clip has begun. mvAnimation is set just while that
 * report is awaited. Replacing the instance, hiding the light and disposing all go through
 * dropAnimation first, so no old animation can call back into the cell.
 */
#include "slots/engine/SlotBaseAnimationListItem.h"

#include "assets/AssetUtil.h"
#include "assets/ImageUrlLoader.h"
#include "engine/Debug.h"
#include "engine/Prefab.h"
#include "script/Binding.h"
#include "slots/engine/SlotProxy.h"
#include "ui/EffectUtil.h"
#include "uikit/Graph.h"

namespace {
// Both add and remove build the delegate here, so the two match and the removal finds what was
// added.
skeleton::TrackEntryDelegate startHandler(SlotBaseAnimationListItem* cell) {
    return {cell, &SlotBaseAnimationListItem::State_Start};
}
}  // namespace

SlotBaseAnimationListItem::SlotBaseAnimationListItem() = default;

SlotBaseAnimationListItem::~SlotBaseAnimationListItem() = default;

void SlotBaseAnimationListItem::dispose() {
    if (isDisposed()) return;
    dropAnimation();
    SlotBaseListItem::dispose();
}

void SlotBaseAnimationListItem::hideLight() {
    SlotBaseListItem::hideLight();
    dropAnimation();
    // Destroyed, not only let go of: every win would leave another instance behind.
    if (mv) mv->clearNativeObject(true);
}

bool SlotBaseAnimationListItem::playWinMovie(const SymbolRow& temp) {
    // A missing row or a failed playPF gives false, so the caller can tell that no movie is
    // showing.
    return temp && playPF(temp->WinMovieId, temp->DisappearMovieId, false, false) != nullptr;
}

uikit::Object* SlotBaseAnimationListItem::playPF(const std::string& mvid, const std::string& DisappearMovieId,
                                                 bool imagevisable, bool loop) {
    if (mvid.empty() || !mv) return nullptr;
    // The machine's own templates, never the shared game folder.
    auto prefab = EffectUtil::loadPrefab(SlotProxy::currentPackage(), AssetUtil::PREFAB, mvid, false);
    if (!prefab) return nullptr;
    // Loaded and instantiated before the holder is touched: if either fails, the animation already
    // showing stays as it was.
    engine::GameObject* instance = engine::Instantiate(prefab->prefab);
    if (!instance) return nullptr;
    // The handler is taken off while the old instance still exists; the next line destroys it.
    dropAnimation();
    mv->clearNativeObject(true);
    mv->setNativeObject(instance);
    // The holder is the toolkit's side of the instance.
    uikit::Object* wrapper = mv;
    if (imagevisable) return wrapper;
    // No clip means no Start to wait for, so the icon is hidden at once.
    if (DisappearMovieId.empty()) {
        if (iconImage) iconImage->setVisible(false);
        return wrapper;
    }
    auto* animation = instance->GetComponentInChildren<skeleton::SkeletonAnimation>();
    skeleton::AnimationState* state = animation ? animation->state() : nullptr;
    if (!state) {
        engine::Debug::LogFault("SlotBaseAnimationListItem: template '" + mvid +
                                "' has no skeletal animation to play '" + DisappearMovieId + "'");
        if (iconImage) iconImage->setVisible(false);
        return wrapper;
    }
    // Stored before the clip is set, because State_Start can run inside SetAnimation and needs it
    // to find the state to unhook from.
    mvAnimation = animation;
    state->Start.add(startHandler(this));
    // The state tells Start while the clip is set: State_Start may have run (and let go) already.
    state->SetAnimation(1, DisappearMovieId, loop);
    return wrapper;
}

// Works once per playPF: it unhooks itself, so a later clip on the same state does not hide the
// icon again.
void SlotBaseAnimationListItem::State_Start(skeleton::TrackEntry* trackEntry) {
    (void)trackEntry;
    if (iconImage) iconImage->setVisible(false);
    dropAnimation();
}

// Can be called at any time, also twice: with no animation, or one already destroyed, there is
// just the reference to reset. The instance in the holder is left alone.
void SlotBaseAnimationListItem::dropAnimation() {
    if (skeleton::SkeletonAnimation* animation = mvAnimation.get())
        if (skeleton::AnimationState* state = animation->state()) state->Start.remove(startHandler(this));
    mvAnimation.reset();
}

void SlotBaseAnimationListItem::scriptBind(script::Binder<SlotBaseAnimationListItem>& b) {
    b.name("SlotBaseAnimationListItem")
        .base<SlotBaseListItem>()
        .property("mvAnimation", [](SlotBaseAnimationListItem& c) { return c.mvAnimation.get(); })
        .method("playPF", &SlotBaseAnimationListItem::playPF)
        .method("State_Start", &SlotBaseAnimationListItem::State_Start);
}

SCRIPT_GLOBAL_CLASS(SlotBaseAnimationListItem);

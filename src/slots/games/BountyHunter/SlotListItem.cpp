/*
 * Gives a symbol cell a looping light frame that lives on the reel while shown. ConstructFromXML
 * takes the frame off the cell and keeps its offset; showLightMV places it on the cell's parent,
 * and hideLightMV takes it off again. Since the frame is then no child of the cell, leaving the
 * reel and disposal each have to deal with it explicitly.
 */
#include "slots/games/BountyHunter/SlotListItem.h"

#include "assets/ImageUrlLoader.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "uikit/Component.h"
#include "uikit/MovieClip.h"

namespace SlotBountyHunter {

SlotListItem::SlotListItem() {
    defaultxy = {80, 76};
}

void SlotListItem::ConstructFromXML() {
    SlotBaseViedoListItem::ConstructFromXML();
    auto* frame = getChild<uikit::MovieClip>("light");
    if (!frame) {
        engine::Debug::LogWarning("SlotBountyHunter.SlotListItem: the cell has no movie clip 'light'");
        return;
    }
    light = frame;
    // Saved now because showLightMV later overwrites the frame's own position.
    lightx = frame->x();
    lighty = frame->y();
    frame->setPlaying(false);
    frame->setVisible(false);
    frame->removeFromParent();
}

void SlotListItem::dispose() {
    if (isDisposed()) return;
    if (uikit::MovieClip* frame = light.get(); frame && !frame->isDisposed()) frame->dispose();
    light.reset();
    SlotBaseViedoListItem::dispose();
}

void SlotListItem::showLight() {
    if (vo() && !vo()->liantemp) showLightMV();
}

void SlotListItem::hideLight() {
    SlotBaseViedoListItem::hideLight();
    hideLightMV();
}

void SlotListItem::removeFromParent() {
    // Otherwise the frame would stay on the reel with no cell beneath it.
    hideLightMV();
    SlotBaseViedoListItem::removeFromParent();
}

void SlotListItem::showLightMV() {
    uikit::MovieClip* frame = light.get();
    uikit::Component* reel = parent();
    if (!frame || !reel) return;
    frame->setVisible(true);
    // In the parent's coordinates: a cell at (0, 152) with an offset of (-10, -8) puts the frame
    // at (-10, 144).
    frame->setXY(x() + lightx, y() + lighty);
    if (frame->parent() != reel) reel->addChild(frame);
    frame->setPlaySettings(0, -1, 0, -1);
    frame->setFrame(0);
    frame->setPlaying(true);
}

void SlotListItem::hideLightMV() {
    if (uikit::MovieClip* frame = light.get()) {
        frame->setPlaying(false);
        frame->setVisible(false);
        frame->removeFromParent();
    }
    // Restored even when there is no frame.
    if (iconImage) iconImage->setAlpha(1);
}

void SlotListItem::scriptBind(script::Binder<SlotListItem>& b) {
    b.name("SlotBountyHunter.SlotListItem")
        .base<SlotBaseViedoListItem>()
        .property("light", [](SlotListItem& i) { return i.light.get(); })
        .field("lightx", &SlotListItem::lightx)
        .field("lighty", &SlotListItem::lighty)
        .method("showLightMV", &SlotListItem::showLightMV)
        .method("hideLightMV", &SlotListItem::hideLightMV);
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotListItem);

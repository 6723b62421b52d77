#pragma once

#include "slots/engine/SlotBaseViedoListItem.h"
#include "uikit/Object.h"

namespace uikit {
class MovieClip;
}

namespace SlotBountyHunter {

// A symbol cell: package videos as win movies and a looping light frame ("light"), which is taken
// off the cell when it is built and put on the reel, over the cell, while the cell is lit.
class SlotListItem : public SlotBaseViedoListItem {
public:
    SlotListItem();

    void ConstructFromXML() override;
    // The light frame goes with the cell.
    void dispose() override;
    // A cell of a tall symbol does not light itself: its reel lights the line's part.
    void showLight() override;
    void hideLight() override;
    // A cell leaving its reel (to the pool) takes its frame off too.
    void removeFromParent() override;

    // The light frame over the cell, on the cell's parent, playing all its frames in a loop.
    void showLightMV();
    // The light frame stopped, hidden and taken off; the picture back at full opacity.
    void hideLightMV();

    // Off the cell, the frame may go with the reel it was shown on: it then reads as none.
    uikit::Ref<uikit::MovieClip> light;
    float lightx = 0, lighty = 0;  // the frame's offset from the cell

    static void scriptBind(script::Binder<SlotListItem>& b);
};

}  // namespace SlotBountyHunter

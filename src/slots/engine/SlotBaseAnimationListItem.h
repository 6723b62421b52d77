#pragma once

#include <string>

#include "engine/Object.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/TrackEntry.h"
#include "slots/engine/SlotBaseListItem.h"

namespace uikit {
class Object;
}

// A cell whose win movie is a skeletal-animation object template from the machine's "prefab" folder.
class SlotBaseAnimationListItem : public SlotBaseListItem {
public:
    SlotBaseAnimationListItem();
    ~SlotBaseAnimationListItem() override;
    // Lets go of the running clip's start before the toolkit's disposal.
    void dispose() override;

    void hideLight() override;
    bool playWinMovie(const SymbolRow& temp) override;

    // Plays template `mvid` in `mv`: with imagevisable the picture stays; otherwise it hides when the
    // clip DisappearMovieId starts (at once without a clip). Answers the toolkit wrapper, or none.
    virtual uikit::Object* playPF(const std::string& mvid, const std::string& DisappearMovieId,
                                  bool imagevisable, bool loop);
    virtual void State_Start(skeleton::TrackEntry* trackEntry);

    // The skeletal animation of the running win movie until its clip starts.
    engine::Ref<skeleton::SkeletonAnimation> mvAnimation;

    static void scriptBind(script::Binder<SlotBaseAnimationListItem>& b);

protected:
    // Takes State_Start off mvAnimation and forgets it.
    void dropAnimation();
};

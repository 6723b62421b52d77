#pragma once

#include <limits>
#include <memory>

#include "engine/Delegate.h"
#include "skeleton/SkeletonData.h"

namespace skeleton {

class TrackEntry;
using TrackEntryDelegate = engine::Delegate<void(TrackEntry*)>;
using TrackEntryEventDelegate = engine::Delegate<void(TrackEntry*, const Event&)>;
using TrackEntryEvent = engine::Multicast<TrackEntry*>;
using TrackEntryEventEvent = engine::Multicast<TrackEntry*, const Event&>;

// One animation set or queued on a track. Its listeners hear only about it; the
// state's listeners hear about every entry.
class TrackEntry {
public:
    const Animation& animation() const { return animation_; }
    int trackIndex() const { return trackIndex_; }
    bool loop = false;
    // Queued entries: seconds of the previous entry's track time after which this one starts.
    float delay = 0;
    float timeScale = 1;
    // Seconds since this entry started (it keeps counting past the end of a clip that does not loop).
    float trackTime() const { return trackTime_; }
    // The position in the clip.
    float animationTime() const;
    // The clip reached its end at least once.
    bool isComplete() const { return completed_; }
    // Set, playing, ended (replaced or cleared).
    bool started() const { return started_; }
    bool ended() const { return ended_; }
    // The entry queued after this one, or none.
    std::shared_ptr<TrackEntry> next() const { return next_; }

    TrackEntryEvent Start, Interrupt, End, Complete;
    // Named as the runtime names them; inside these classes the event key type is skeleton::Event.
    TrackEntryEventEvent Event;

private:
    friend class AnimationState;
    Animation animation_;
    int trackIndex_ = 0;
    float trackTime_ = 0;
    float lastTime_ = -1;  // track time at the previous update; -1 before the first
    bool completed_ = false;
    bool started_ = false;
    bool ended_ = false;
    std::shared_ptr<TrackEntry> next_;
};

}  // namespace skeleton

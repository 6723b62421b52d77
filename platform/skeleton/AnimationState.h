#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Lifetime.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/TrackEntry.h"

namespace skeleton {

// Plays named animations of a skeleton on numbered tracks.
//
// - SetAnimation replaces what the track plays: the entry that was playing is
//   interrupted and ends, queued entries are dropped, and the new entry starts
//   (Start is told before SetAnimation returns, to the state's listeners only,
//   since the entry's own listeners can only be added afterwards).
// - AddAnimation queues an entry after the last one of the track; a delay of 0 or
//   less starts it when the previous clip completes (a looping clip: at the end of
//   the loop under way), plus the delay. On an empty track it starts at once.
// - Update(dt) advances every track by dt x the state's and the entry's time
//   scales; event keys are told as the clip passes them (a key at 0 on the first
//   update), Complete each time the clip reaches its end (once for a clip that does
//   not loop, which then holds its last pose), then a queued entry whose time has
//   come replaces the current one.
// Listeners are told after the state has changed and may call anything on it.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // None (and nothing changes) for an unknown animation name or a negative track.
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, const std::string& animationName, bool loop);
    std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, const std::string& animationName, bool loop,
                                             float delay);
    std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }
    void ClearTrack(int trackIndex);
    void ClearTracks();

    void Update(float delta);
    float TimeScale = 1;

    TrackEntryEvent Start, Interrupt, End, Complete;
    // Named as the runtime names it; inside this class the event key type is skeleton::Event.
    TrackEntryEventEvent Event;

private:
    struct Pending {
        enum Kind { StartK, InterruptK, EndK, CompleteK, EventK } kind;
        std::shared_ptr<TrackEntry> entry;
        skeleton::Event key;
    };
    std::shared_ptr<TrackEntry> makeEntry(int trackIndex, const skeleton::Animation& anim, bool loop);
    void setCurrent(int trackIndex, std::shared_ptr<TrackEntry> entry, bool interrupt);
    // Tells Interrupt (when asked) and End; the entries queued after it are dropped untold.
    void endEntry(const std::shared_ptr<TrackEntry>& entry, bool interrupt);
    void advanceEntry(const std::shared_ptr<TrackEntry>& entry, float delta);
    void drain();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::deque<Pending> queue_;
    bool draining_ = false;
    engine::Lifetime life_;  // a listener may destroy the state
};

}  // namespace skeleton

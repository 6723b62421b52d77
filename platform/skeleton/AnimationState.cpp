/*
 * Plays entries on tracks in two phases: changes first, then listeners. Starting, ending or
 * advancing an entry only appends Pending records to queue_, and drain() later pops them in order,
 * calling the entry's listeners before the state's. The public calls that start or clear something
 * therefore finish their work on tracks_ and drain last, as Update does after advancing each
 * track. An entry waiting behind another hangs on its next_ chain and reaches tracks_ only when
 * Update promotes it.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"

namespace skeleton {

namespace {
// Bounds both the loops walked in one advance and the queued entries promoted per track in one
// Update, so a huge delta or a long chain of zero delays cannot stall a frame.
constexpr int kMaxLoopsPerUpdate = 1000;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

std::shared_ptr<TrackEntry> AnimationState::makeEntry(int trackIndex, const skeleton::Animation& anim,
                                                      bool loop) {
    auto e = std::make_shared<TrackEntry>();
    // Copies the whole clip, so replacing the animation in the skeleton data does not change an
    // entry already made.
    e->animation_ = anim;
    e->trackIndex_ = trackIndex;
    e->loop = loop;
    return e;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, const std::string& animationName,
                                                         bool loop) {
    const skeleton::Animation* anim = data_ ? data_->FindAnimation(animationName) : nullptr;
    if (!anim || trackIndex < 0) {
        engine::Debug::LogError("Animation not found: " + animationName);
        return nullptr;
    }
    auto entry = makeEntry(trackIndex, *anim, loop);
    setCurrent(trackIndex, entry, true);
    // Called from inside a listener, this returns at once and the outer drain tells the new
    // records.
    drain();
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, const std::string& animationName,
                                                         bool loop, float delay) {
    const skeleton::Animation* anim = data_ ? data_->FindAnimation(animationName) : nullptr;
    if (!anim || trackIndex < 0) {
        engine::Debug::LogError("Animation not found: " + animationName);
        return nullptr;
    }
    auto entry = makeEntry(trackIndex, *anim, loop);
    std::shared_ptr<TrackEntry> last = GetCurrent(trackIndex);
    if (!last) {
        entry->delay = delay > 0 ? delay : 0;
        setCurrent(trackIndex, entry, true);
        drain();
        return entry;
    }
    // The new entry goes behind the tail, so its delay counts in the tail's track time, not the
    // current entry's.
    while (last->next_)
        last = last->next_;
    last->next_ = entry;
    // For a looping tail of duration 2 at track time 5, 2 * (1 + floor(2.5)) = 6 is the end of the
    // loop under way; a delay of -0.5 makes it 5.5. A tail that does not loop gives its duration,
    // or its track time if that is already later.
    if (delay <= 0) {
        float d = last->animation_.duration;
        if (d > 0) {
            if (last->loop)
                delay += d * (1 + std::floor(last->trackTime_ / d));
            else
                delay += std::max(d, last->trackTime_);
        } else {
            delay = last->trackTime_;
        }
    }
    entry->delay = delay > 0 ? delay : 0;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[static_cast<size_t>(trackIndex)];
}

void AnimationState::ClearTrack(int trackIndex) {
    auto cur = GetCurrent(trackIndex);
    if (!cur) return;
    // The slot is emptied before anything is told, so listeners find the track free. The vector
    // keeps its size, so trackCount() does not shrink.
    tracks_[static_cast<size_t>(trackIndex)] = nullptr;
    endEntry(cur, false);
    drain();
}

void AnimationState::ClearTracks() {
    // All tracks are emptied before the single drain, so no listener sees some cleared and others
    // still playing.
    for (int i = 0; i < trackCount(); ++i) {
        auto cur = GetCurrent(i);
        if (!cur) continue;
        tracks_[static_cast<size_t>(i)] = nullptr;
        endEntry(cur, false);
    }
    drain();
}

void AnimationState::setCurrent(int trackIndex, std::shared_ptr<TrackEntry> entry, bool interrupt) {
    // Slots skipped by a high index stay null: the first entry on track 3 makes four slots, three
    // of them empty.
    if (static_cast<int>(tracks_.size()) <= trackIndex) tracks_.resize(static_cast<size_t>(trackIndex) + 1);
    // Holding the old entry keeps it alive after its slot is overwritten. Its Interrupt and End
    // are queued before the new entry's Start.
    auto old = tracks_[static_cast<size_t>(trackIndex)];
    tracks_[static_cast<size_t>(trackIndex)] = entry;
    if (old) endEntry(old, interrupt);
    entry->started_ = true;
    queue_.push_back({Pending::StartK, entry, {}});
}

void AnimationState::endEntry(const std::shared_ptr<TrackEntry>& entry, bool interrupt) {
    // Unlinks the chain one entry at a time, so entries a caller still holds no longer lead to
    // dropped ones.
    for (auto n = std::exchange(entry->next_, nullptr); n; n = std::exchange(n->next_, nullptr))
        n->ended_ = true;
    if (interrupt) queue_.push_back({Pending::InterruptK, entry, {}});
    entry->ended_ = true;
    queue_.push_back({Pending::EndK, entry, {}});
}

void AnimationState::advanceEntry(const std::shared_ptr<TrackEntry>& e, float delta) {
    if (!(delta > 0)) delta = 0;
    float from = e->lastTime_;  // -1 before the first update: a key at 0 is passed
    e->trackTime_ += delta;
    float to = e->trackTime_;
    e->lastTime_ = to;
    float d = e->animation_.duration;
    // Open at the start and closed at the end: stepping from 0.3 to 0.5 tells a key at 0.5 now,
    // and the next step does not repeat it.
    auto passed = [&](float t) { return t > from && t <= to; };
    auto keysIn = [&](float base) {
        for (const auto& key : e->animation_.events)
            if (passed(base + key.time)) queue_.push_back({Pending::EventK, e, key});
    };
    // With duration 1, stepping from 0.9 to 2.1 visits loops 0, 1 and 2 and queues Complete at 1
    // and 2. The keys of a loop come before its Complete, and a key at 0 of the next loop after
    // it.
    if (e->loop && d > 0) {
        int first = static_cast<int>(std::floor(std::max(from, 0.0f) / d));
        int last = static_cast<int>(std::floor(to / d));
        last = std::min(last, first + kMaxLoopsPerUpdate);
        for (int k = first; k <= last; ++k) {
            keysIn(static_cast<float>(k) * d);
            float end = static_cast<float>(k + 1) * d;
            if (passed(end)) {
                e->completed_ = true;
                queue_.push_back({Pending::CompleteK, e, {}});
            }
        }
        return;
    }
    // A looping clip of zero length also lands here, so it completes once instead of dividing by
    // zero.
    keysIn(0);
    if (!e->completed_ && to >= d) {
        e->completed_ = true;
        queue_.push_back({Pending::CompleteK, e, {}});
    }
}

void AnimationState::Update(float delta) {
    delta *= TimeScale;
    if (!(delta > 0)) delta = 0;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        auto cur = tracks_[i];
        if (!cur) continue;
        float d = delta * cur->timeScale;
        if (cur->delay > 0) {
            cur->delay -= d;
            // Only the time beyond the delay plays: a delay of 0.1 and a step of 0.25 leave 0.15.
            if (cur->delay > 0) continue;
            d = -cur->delay;
            cur->delay = 0;
        }
        advanceEntry(cur, d);
        // Queued entries whose time has come, carrying the time left over.
        for (int guard = 0; cur->next_ && guard < kMaxLoopsPerUpdate; ++guard) {
            auto next = cur->next_;
            if (cur->trackTime_ < next->delay) break;
            float over = cur->trackTime_ - next->delay;
            // Its wait is over; a delay left here would be counted down again as the current
            // entry's own.
            next->delay = 0;
            // Unlinked first, because endEntry would otherwise mark the promoted entry and those
            // behind it as ended.
            cur->next_ = nullptr;
            setCurrent(static_cast<int>(i), next, true);
            advanceEntry(next, over);
            cur = next;
        }
    }
    drain();
}

void AnimationState::drain() {
    if (draining_) return;  // the outer drain tells what listeners queue meanwhile
    std::weak_ptr<const void> alive = life_.token();
    draining_ = true;
    // Clears the flag even when a listener throws, or later drains would return at once; a
    // destroyed state is not touched.
    struct Reset {
        AnimationState* s;
        std::weak_ptr<const void> alive;
        ~Reset() {
            if (!alive.expired()) s->draining_ = false;
        }
    } reset{this, alive};
    while (!alive.expired() && !queue_.empty()) {
        // The record is moved out and popped before the calls, since listeners may add to queue_.
        // The local p owns the entry, so e stays valid even if the state goes.
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        TrackEntry* e = p.entry.get();
        switch (p.kind) {
            case Pending::StartK:
                // The entry's listener may destroy the state, so the token is checked again before
                // the state's own event is used.
                e->Start(e);
                if (!alive.expired()) Start(e);
                break;
            case Pending::InterruptK:
                e->Interrupt(e);
                if (!alive.expired()) Interrupt(e);
                break;
            case Pending::EndK:
                e->End(e);
                if (!alive.expired()) End(e);
                break;
            case Pending::CompleteK:
                e->Complete(e);
                if (!alive.expired()) Complete(e);
                break;
            case Pending::EventK:
                e->Event(e, p.key);
                if (!alive.expired()) Event(e, p.key);
                break;
        }
    }
}

}  // namespace skeleton

/*
 * Plays a clip by counting time rather than by drawing: ticks feed advance, which spends the
 * elapsed time frame by frame through stepFrame. stepFrame owns the order of frames, the counting
 * of rounds and the final stop. Ticking is needed just while the clip plays, has more than one
 * frame and is on stage, so a change to one of these must be followed by updateTicking.
 */
#include "uikit/MovieClip.h"

#include <algorithm>

#include "uikit/PackageItem.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

MovieClip::MovieClip() = default;
MovieClip::~MovieClip() = default;

void MovieClip::setFrames(int count, float interval, float repeatDelay, bool swing) {
    frameCount_ = std::max(0, count);
    interval_ = interval > 0 ? interval : 0.1f;
    repeatDelay_ = std::max(0.0f, repeatDelay);
    swing_ = swing;
    // A new frame count may be smaller than the old one, so the current frame is pulled back into
    // range; with no frames it is 0.
    frame_ = std::clamp(frame_, 0, std::max(0, frameCount_ - 1));
    updateTicking();
}

void MovieClip::constructFromResource() {
    if (!item_) return;
    setFrames(item_->frameCount, item_->interval, item_->repeatDelay, item_->swing);
    setSize(item_->width, item_->height);
}

void MovieClip::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    Object::setupBeforeAdd(e);
    color_ = attrColor(e, "color", color_);
    setFrame(attrInt(e, "frame", 0));
    setPlaying(attrBool(e, "playing", true));
}

void MovieClip::setPlaying(bool on) {
    playing_ = on;
    updateTicking();
}

void MovieClip::setFrame(int f) {
    frame_ = std::clamp(f, 0, std::max(0, frameCount_ - 1));
    elapsed_ = 0;
}

// Restarts the range from its first frame but leaves playing_ as it was, so a clip that has
// stopped also needs setPlaying(true).
void MovieClip::setPlaySettings(int start, int end, int times, int endAt) {
    start_ = std::max(0, start);
    end_ = end;
    times_ = std::max(0, times);
    endAt_ = endAt;
    reversed_ = false;
    setFrame(start_);
    updateTicking();
}

void MovieClip::rewind() {
    reversed_ = false;
    setFrame(start_);
}

void MovieClip::updateTicking() {
    if (playing_ && frameCount_ > 1 && onStage())
        startTicking();
    else
        stopTicking();
}

void MovieClip::advance(float seconds) {
    if (!playing_ || frameCount_ <= 1) return;
    elapsed_ += seconds;
    const int last = end_ < 0 || end_ >= frameCount_ ? frameCount_ - 1 : end_;
    // One long tick can cover several frames: 0.35 seconds at an interval of 0.1 steps three times
    // and keeps 0.05 for the next tick. playing_ is tested again because stepFrame may end the
    // playback.
    while (playing_) {
        // The frame that closes a round is held longer: interval 0.1 with repeatDelay 0.5 gives
        // 0.6 seconds. With swing that is the start frame on the way back, otherwise the last
        // frame.
        const bool atEnd = swing_ ? (reversed_ && frame_ <= start_) : frame_ >= last;
        const double need = interval_ + (atEnd ? repeatDelay_ : 0);
        if (elapsed_ + 1e-6 < need) break;
        elapsed_ -= need;
        stepFrame();
    }
}

void MovieClip::stepFrame() {
    const int last = end_ < 0 || end_ >= frameCount_ ? frameCount_ - 1 : end_;
    const int first = std::min(start_, last);
    bool roundDone = false;
    if (swing_) {
        if (!reversed_) {
            if (frame_ < last) {
                ++frame_;
            } else {
                reversed_ = true;
                if (frame_ > first) --frame_;
            }
        } else if (frame_ > first) {
            --frame_;
        } else {
            reversed_ = false;
            roundDone = true;
        }
    } else if (frame_ < last) {
        ++frame_;
    } else {
        roundDone = true;
    }
    if (!roundDone) return;
    // With times_ at 2 the first round leaves 1 and goes on, the second reaches 0 and rests. A
    // times_ of 0 skips the countdown and loops.
    if (times_ > 0 && --times_ == 0) {
        // The rounds are done: rest on endAt and stop.
        frame_ = endAt_ < 0 ? last : std::clamp(endAt_, 0, frameCount_ - 1);
        playing_ = false;
        start_ = 0;
        end_ = -1;
        elapsed_ = 0;
        stopTicking();
        onPlayEnd.call();
        return;
    }
    // A swing has just shown the first frame, so the next round goes on from the one after: 0 1 2
    // 1 0 1 2, without showing 0 twice.
    frame_ = swing_ ? std::min(first + 1, last) : first;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::MovieClip);

void MovieClip::scriptBind(script::Binder<MovieClip>& b) {
    using detail::ScriptOptional;
    b.name("uikit.MovieClip")
        .base<Object>()
        .function("create", [] { return create<MovieClip>(); })
        .property("playing", &MovieClip::playing, &MovieClip::setPlaying)
        .property("frame", &MovieClip::frame, &MovieClip::setFrame)
        .property("frameCount", &MovieClip::frameCount)
        .property("interval", &MovieClip::interval)
        .property("repeatDelay", &MovieClip::repeatDelay)
        .property("swing", &MovieClip::swing)
        .property("timeScale", &MovieClip::timeScale, &MovieClip::setTimeScale)
        .property(
            "color", [](MovieClip& m) { return detail::ScriptColor{m.color()}; },
            [](MovieClip& m, detail::ScriptColor c) { m.setColor(c.value); })
        .method("setPlaySettings",
                [](MovieClip& m, ScriptOptional<int> start, ScriptOptional<int> end,
                   ScriptOptional<int> times, ScriptOptional<int> endAt) {
                    m.setPlaySettings(start.valueOr(0), end.valueOr(-1), times.valueOr(0), endAt.valueOr(-1));
                })
        .method("rewind", &MovieClip::rewind)
        .property("onPlayEnd", [](MovieClip& m) { return &m.onPlayEnd; });
}

}  // namespace uikit

#pragma once

#include "uikit/Object.h"
#include "uikit/Runtime.h"

namespace uikit {

// Frames of a package movie clip, advanced by the engine clock (unscaled) while
// the clip plays and is on stage. By default it loops over all frames for ever;
// setPlaySettings plays a range a number of times and then rests on a frame.
class MovieClip : public Object, private detail::Tickable {
public:
    MovieClip();
    ~MovieClip() override;
    ObjectType type() const override { return ObjectType::MovieClip; }

    bool playing() const { return playing_; }
    void setPlaying(bool on);
    int frame() const { return frame_; }
    void setFrame(int f);
    int frameCount() const { return frameCount_; }
    float interval() const { return interval_; }  // seconds per frame
    float repeatDelay() const { return repeatDelay_; }
    bool swing() const { return swing_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    // Plays frames start..end (end -1: the last) `times` rounds (0: for ever),
    // then rests on endAt (-1: end), stops and fires onPlayEnd.
    void setPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1);
    void rewind();
    // Moves the clip on by `seconds` as the clock would.
    void advance(float seconds);

    EventListener onPlayEnd{this, "onPlayEnd"};

    // Frames of a clip made in code.
    void setFrames(int count, float interval, float repeatDelay = 0, bool swing = false);

    static void scriptBind(script::Binder<MovieClip>& b);

protected:
    void constructFromResource() override;
    void setupBeforeAdd(const pugi::xml_node& entry) override;
    void handleAddedToStage() override { updateTicking(); }
    void handleRemovedFromStage() override { updateTicking(); }

private:
    friend class Loader;
    void tick(float dt) override { advance(dt * timeScale_); }
    void updateTicking();
    void stepFrame();

    int frameCount_ = 0;
    float interval_ = 0.1f;
    float repeatDelay_ = 0;
    bool swing_ = false;
    bool playing_ = true;
    int frame_ = 0;
    double elapsed_ = 0;
    int start_ = 0, end_ = -1, times_ = 0, endAt_ = -1;
    bool reversed_ = false;
    bool ending_ = false;  // the rounds are done: resting
    float timeScale_ = 1;
    Color color_{1, 1, 1, 1};
};

}  // namespace uikit

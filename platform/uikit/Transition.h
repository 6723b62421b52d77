#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "uikit/Delegate.h"
#include "uikit/Ease.h"
#include "uikit/Object.h"
#include "uikit/Runtime.h"

namespace pugi {
class xml_node;
}

namespace uikit {

class Component;

// A timeline of changes to a component and its children: tweened values (xy,
// size, scale, pivot, alpha, rotation) and instant ones (visible, a sound, a
// movie clip's playing and frame, a controller page), with named labels. It
// advances with the engine clock (unscaled), starting on the frame after play;
// whatever sits at time 0 applies during play itself.
class Transition : private detail::Tickable {
public:
    static constexpr int kForever = -1;
    using Callback = Delegate<void()>;

    enum class Kind { XY, Size, Scale, Pivot, Alpha, Rotation, Visible, Sound, Animation, Controller };

    struct Item {
        float time = 0;
        std::string targetId;  // child id or name; empty: the owner
        Kind kind = Kind::XY;
        bool tween = false;
        float duration = 0;
        EaseType ease = EaseType::QuadOut;
        float from[2] = {0, 0};
        float to[2] = {0, 0};  // the value of an instant item
        std::string text;      // sound URL, controller name
        float volume = 1;
        std::string label;     // at the item's start
        std::string endLabel;  // at a tween's end
        Ref<Object> target;    // resolved from targetId at play
    };

    Transition(Component* owner, std::string name);
    ~Transition() override;

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_; }

    // Plays `times` times (kForever or any value below 1: until stopped) after
    // `delay` seconds; onComplete runs after the last round.
    void play(Callback onComplete = {}) { play(1, 0, std::move(onComplete)); }
    void play(int times, float delay, Callback onComplete = {});
    // Stops; setToComplete applies every end value, processCallback runs onComplete.
    void stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return playing_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    // Calls cb each time playback reaches the label. False for an unknown label.
    bool setHook(std::string_view label, Callback cb);
    void clearHooks();
    // Changes the values at a label: the start values of the tween the label
    // starts, the end values of the tween it ends, or the value of an instant item.
    bool setValue(std::string_view label, std::vector<float> values);
    bool setTarget(std::string_view label, Object* target);
    // The time of a label, -1 when there is none.
    float labelTime(std::string_view label) const;
    float totalDuration() const;

    // Built from packages; code may add its own.
    void addItem(Item item);
    void addLabel(std::string label, float time);
    const std::vector<Item>& items() const { return items_; }

    bool autoPlay = false;
    int autoPlayTimes = 1;
    float autoPlayDelay = 0;

    static void scriptBind(script::Binder<Transition>& b);

private:
    friend class Component;
    struct Label {
        std::string name;
        float time;
    };
    struct Hook {
        std::string label;
        Callback cb;
    };
    void tick(float dt) override;
    void setup(const pugi::xml_node& x);
    void resolveTargets();
    void advanceTo(double now);
    void applyTween(const Item& it, float fraction);
    void applyInstant(const Item& it);
    void fireHooks(std::string_view label);
    void finishRound();
    void complete();
    void ownerAddedToStage();
    void ownerRemovedFromStage();

    Component* owner_;
    std::string name_;
    std::vector<Item> items_;
    std::vector<Label> labels_;
    std::vector<Hook> hooks_;
    Callback onComplete_;
    bool playing_ = false;
    bool paused_ = false;
    float timeScale_ = 1;
    int loopsLeft_ = 0;
    double delayLeft_ = 0;
    double elapsed_ = 0;
    double previous_ = -1;  // playback time already processed in this round
    bool targetsResolved_ = false;
};

}  // namespace uikit

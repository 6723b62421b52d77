#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "uikit/Component.h"

struct UserActiveInfoVO;
namespace engine {
class GameObject;
}
namespace skeleton {
class SkeletonAnimation;
class TrackEntry;
struct Event;
}  // namespace skeleton
namespace uikit {
class Controller;
class Graph;
class Image;
class Loader;
class MovieClip;
class TextField;
class Transition;
}  // namespace uikit

// The free-coins multiplier meter in a machine's top bar ("multiplier" inside "top"): the
// multiplier as an "n X" image, a bar with the progress toward the next one, and the countdown to
// the next free coins. A paid spin plays a short animation during which the bar moves, or the
// level-up plays when the server has raised the multiplier. A click pops the free-coins panel.
class MultiplierComp : public uikit::Component {
public:
    // The bar image's height in the art: it fills from the bottom.
    static constexpr float kBarHeight = 47;
    // Seconds after which the free-coins panel the meter pops closes by itself.
    static constexpr float kPanelCloseTime = 5;

    void onConstruct() override;
    // Leaves the one-second tick.
    void dispose() override;

    // Takes the player's multiplier data and shows bar and level without animation; hidden when
    // the player has no lobby data.
    void init();
    // At every paid spin that is sent: plays the spin animation.
    void update();
    // The bar filled to `value` (0 to 1) and the edge light on its top.
    void showBar(float value, bool play);
    // The multiplier `l`; with `play` the level-up, whose hook changes the images.
    void showLevel(int l, bool play);
    // Both multiplier images for `level`.
    void setLevel();
    // The level-up's hook: bar, images and the free-coins panel.
    void changetxt();
    // The one-second tick: the countdown, and the light once the free coins are ready.
    void timeHandler();

    // The player's multiplier record once init has found it (read live from the player proxy, so
    // the activity updates of the game server show); none before or without lobby data.
    UserActiveInfoVO* userActiveInfoVO() const;
    // curExp / curTotal in single precision, kept in 0..1 (0 when there is no target).
    float progress() const;

    uikit::Image* barimg = nullptr;
    uikit::Transition* showtip = nullptr;
    uikit::Loader* tipximg = nullptr;
    uikit::Loader* barximg = nullptr;
    uikit::Transition* addTransition = nullptr;
    uikit::Transition* levelupTransition = nullptr;
    uikit::Transition* lightTransition = nullptr;
    uikit::TextField* txtTimeDown = nullptr;
    uikit::Controller* c1 = nullptr;
    std::int64_t downLoadTime = 0;
    int level = 0;
    uikit::MovieClip* mc_horizontal_light = nullptr;
    uikit::Graph* line_effect = nullptr;

    // The spin animation; none when its template is missing or its object is gone.
    skeleton::SkeletonAnimation* spinanimation() const { return spinanimation_.get(); }

    static void scriptBind(script::Binder<MultiplierComp>& b);

private:
    void onClickMeter();
    void onSpinEvent(skeleton::TrackEntry* entry, const skeleton::Event& key);
    void onSpinComplete(skeleton::TrackEntry* entry);
    void popPanel();

    bool started_ = false;  // init found the player's record
    engine::Ref<skeleton::SkeletonAnimation> spinanimation_;
    engine::Ref<engine::GameObject> spinObject_;
    uikit::Transition* levelupEffect_ = nullptr;  // "t0" of "levelup" inside "btn"
};

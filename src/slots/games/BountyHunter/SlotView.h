#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "slots/engine/SlotBaseView.h"

class SlotBgComp;
namespace skeleton {
class SkeletonAnimation;
}
namespace uikit {
class Controller;
class Object;
class Transition;
}  // namespace uikit

namespace SlotBountyHunter {

class SlotList;

// The machine's reels and displays on the main view "game1": the reel frame "bg_wheel" with its
// bonus meter (controller "bouns", slots "b1".."b7") and the bonus icon that flies to it, the
// animated background, and the free-spin reel effect of the tall symbol "4015".
class SlotView : public SlotBaseView {
public:
    static constexpr int kReels = 5;
    static constexpr int kRows = 3;
    static constexpr int kRowHeight = 153;
    static constexpr float kDesignWidth = 1366;
    // The tall symbol that gives its reel the free-spin effect, and the strip length per effect reel.
    static constexpr const char* kEffectSymbol = "4015";
    static constexpr int kEffectStrip = 35;
    // The effect shows this many cells before its reel stops.
    static constexpr int kEffectLead = 10;
    static constexpr int kMeterTop = 6;
    static constexpr float kFlightTime = 1;
    // The icon lands this far up and left of the meter's slot.
    static constexpr float kFlightOffsetX = 62, kFlightOffsetY = 46;

    explicit SlotView(SlotBaseScene* scene);

    void OnCreateGUI() override;
    void onTestClick() override;
    void onStopClick() override;
    void randomScoll() override;
    void scollSlotsGameVO(const SlotsGameVO& slotsGame) override;
    void itemlistPlayEnd(SlotBaseList* list) override;
    void showCollectElementstEffect() override;
    void showLines() override;

    // The meter's page: the current result's bonus collect count, 0 to 6.
    void undatabouns();
    // The end of the bonus icon's flight (or its skip): the icon hides, the spin goes on, the meter
    // follows the result.
    void CollectElementstEffectComp();

    // The reel k as this machine's reel; none when missing.
    SlotList* reel(int k) const;

    uikit::Component* wheel = nullptr;
    SlotBgComp* bg = nullptr;
    uikit::Controller* bounsController = nullptr;
    uikit::Object* bounsicon = nullptr;
    uikit::Transition* bounsT = nullptr;
    engine::Ref<engine::GameObject> wrapper;
    engine::Ref<skeleton::SkeletonAnimation> animation;

    static void scriptBind(script::Binder<SlotView>& b);

private:
    // The background template in the background's holder, its two clips started together.
    void startBackground();
    // The free-spin lengthening of the stage just laid (free spins only).
    void lengthenForEffect();
};

}  // namespace SlotBountyHunter

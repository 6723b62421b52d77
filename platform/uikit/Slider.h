#pragma once

#include "uikit/ProgressBar.h"

namespace uikit {

// A progress bar the player can drag: its child "grip" sits at the end of the
// bar. A drag (simulated with slideTo) sets the value, whole numbers when
// wholeNumbers is set, and fires onChanged; setValue from code fires nothing.
class Slider : public ProgressBar {
public:
    ObjectType type() const override { return ObjectType::Slider; }

    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on) { wholeNumbers_ = on; }
    // The player drags the grip to where the value would be v.
    void slideTo(double v);

    EventListener onChanged{this, "onChanged"};
    EventListener onGripTouchEnd{this, "onGripTouchEnd"};

    static void scriptBind(script::Binder<Slider>& b);

protected:
    void constructExtension(const pugi::xml_node& item) override;
    void setupAfterAdd(const pugi::xml_node& entry) override;

private:
    bool wholeNumbers_ = false;
};

}  // namespace uikit

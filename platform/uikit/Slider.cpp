/*
 * Turns a simulated grip drag into a value change with its events, reads the whole-number setting
 * from the item's XML and exposes the slider to scripts. Range and value storage come from
 * ProgressBar.
 */
#include "uikit/Slider.h"

#include <algorithm>
#include <cmath>

#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void Slider::slideTo(double v) {
    v = std::clamp(v, min(), max());
    if (wholeNumbers_) v = std::round(v);
    // Compared after clamping and rounding, so with whole numbers a drag from 3 to 3.4 fires no
    // onChanged; the touch end still fires.
    if (v != value()) {
        setValue(v);
        onChanged.call();
    }
    onGripTouchEnd.call();
}

void Slider::constructExtension(const pugi::xml_node& item) {
    ProgressBar::constructExtension(item);
    if (auto x = item.child("slider")) wholeNumbers_ = detail::attrBool(x, "wholeNumbers", false);
}

void Slider::setupAfterAdd(const pugi::xml_node& e) {
    ProgressBar::setupAfterAdd(e);
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Slider);

void Slider::scriptBind(script::Binder<Slider>& b) {
    b.name("uikit.Slider")
        .base<ProgressBar>()
        .function("create", [] { return create<Slider>(); })
        .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .property("onChanged", [](Slider& s) { return &s.onChanged; })
        .property("onGripTouchEnd", [](Slider& s) { return &s.onGripTouchEnd; });
}

}  // namespace uikit

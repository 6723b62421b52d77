#include "uikit/Slider.h"

#include <algorithm>
#include <cmath>

#include "uikit/XmlUtil.h"

namespace uikit {

void Slider::slideTo(double v) {
    v = std::clamp(v, min(), max());
    if (wholeNumbers_) v = std::round(v);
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

}  // namespace uikit

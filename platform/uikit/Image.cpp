/*
 * Holds what is needed to show a package image: its texture, tint, flip, partial fill and colour
 * filter. The texture and size come from the package item, the rest from the layout entry or from
 * scripts. Values with a range are limited when they are set, so readers of the fields need no
 * checks of their own.
 */
#include "uikit/Image.h"

#include <algorithm>
#include <cmath>

#include "uikit/PackageItem.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void Image::constructFromResource() {
    // An image created from code has no package item and keeps its present size and texture.
    if (!item_) return;
    texture_ = item_->texture;
    setSize(item_->width, item_->height);
}

void Image::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    Object::setupBeforeAdd(e);
    color_ = attrColor(e, "color", color_);
    flip_ = attrEnum(e, "flip", FlipType::None, parseFlip);
    fillMethod_ = attrEnum(e, "fillMethod", FillMethod::None, parseFillMethod);
    fillOrigin_ = attrInt(e, "fillOrigin", 0);
    fillClockwise_ = attrBool(e, "fillClockwise", true);
    // Goes through the setter so that a value from the file is clamped too: 1.4 is stored as 1.
    setFillAmount(attrFloat(e, "fillAmount", 1));
}

void Image::setFilter(ColorFilter f) {
    // NaN is turned into 0 first because std::clamp would let it through. A brightness of 1.5
    // becomes 1, and a hue of NaN becomes 0, which leaves the hue alone.
    for (float* part : {&f.brightness, &f.contrast, &f.saturation, &f.hue})
        *part = std::isnan(*part) ? 0.0f : std::clamp(*part, -1.0f, 1.0f);
    filter_ = f;
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Image);

void Image::scriptBind(script::Binder<Image>& b) {
    using detail::ScriptColor;
    b.name("uikit.Image")
        .base<Object>()
        .function("create", [] { return create<Image>(); })
        .property(
            "color", [](Image& i) { return ScriptColor{i.color()}; },
            [](Image& i, ScriptColor c) { i.setColor(c.value); })
        .property("flip", &Image::flip, &Image::setFlip)
        .property("fillMethod", &Image::fillMethod, &Image::setFillMethod)
        .property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
        .property("fillClockwise", &Image::fillClockwise, &Image::setFillClockwise)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .method("setFilter",
                [](Image& i, float brightness, float contrast, float saturation, float hue) {
                    i.setFilter({brightness, contrast, saturation, hue});
                })
        .method("clearFilter", &Image::clearFilter)
        .method("hasFilter", [](Image& i) { return i.filter().has_value(); });
}

}  // namespace uikit

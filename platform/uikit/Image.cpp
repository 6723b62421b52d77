#include "uikit/Image.h"

#include "uikit/PackageItem.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void Image::constructFromResource() {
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
    setFillAmount(attrFloat(e, "fillAmount", 1));
}

}  // namespace uikit

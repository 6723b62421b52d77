/*
 * Turns a value between a lower and an upper bound into the size or fill of child bars, the place
 * of a grip and a title text. All display work runs through update(), which stores the shown value
 * and redraws from it, so the setters only change a field and call it again. The value set and the
 * value shown are kept apart, and a tween moves the second towards the first. constructExtension()
 * must run before the bars can be drawn, since it finds the children and records their full
 * lengths.
 */
#include "uikit/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "uikit/Image.h"
#include "uikit/Label.h"
#include "uikit/ScriptValues.h"
#include "uikit/TextField.h"
#include "uikit/XmlUtil.h"

namespace uikit {

// The tween's callback holds a bare this pointer, so it is stopped before the component is taken
// apart.
void ProgressBar::dispose() {
    if (isDisposed()) return;
    tween_.stop(false);
    Component::dispose();
}

// Redraws from shown_, not value_, so a change of bounds in the middle of a tween does not make
// the bar jump to the end value.
void ProgressBar::setMin(double v) {
    min_ = v;
    update(shown_);
}

void ProgressBar::setMax(double v) {
    max_ = v;
    update(shown_);
}

void ProgressBar::setValue(double v) {
    // A tween left running would overwrite v with its own next step.
    tween_.stop(false);
    value_ = v;
    update(v);
}

void ProgressBar::setTitleType(ProgressTitleType t) {
    titleType_ = t;
    update(shown_);
}

void ProgressBar::setReverse(bool r) {
    reverse_ = r;
    update(shown_);
}

void ProgressBar::tweenValue(double v, float duration) {
    // Starting from shown_ lets a call made during another tween carry on from where the bar
    // stands.
    const double from = shown_;
    value_ = v;
    tween_.start(from, v, duration, EaseType::Linear, [this](double x) { update(x); });
}

double ProgressBar::percent(double v) const {
    // An empty or inverted range gives 0 and avoids a division by zero; values outside the range
    // are clamped to its ends.
    return max_ > min_ ? std::clamp((v - min_) / (max_ - min_), 0.0, 1.0) : 0.0;
}

std::string ProgressBar::titleText(double v) const {
    switch (titleType_) {
        case ProgressTitleType::Percent:
            // The small addition makes up for rounding in binary fractions: 57 of 100 gives 0.57 *
            // 100 = 56.99999999999999, which floor alone would show as 56%.
            return std::to_string(static_cast<long long>(std::floor(percent(v) * 100 + 1e-9))) + "%";
        case ProgressTitleType::ValueAndMax:
            // The value is not clamped here, so 120 with a maximum of 100 reads "120/100" while
            // the bar is merely full.
            return std::to_string(std::llround(v)) + "/" + std::to_string(std::llround(max_));
        case ProgressTitleType::Value:
            return std::to_string(std::llround(v));
        case ProgressTitleType::Max:
            return std::to_string(std::llround(max_));
    }
    return {};
}

void ProgressBar::update(double v) {
    shown_ = v;
    const float p = static_cast<float>(percent(v));
    if (Object* t = titleObject_.get()) {
        if (auto* tf = dynamic_cast<TextField*>(t))
            tf->setText(titleText(v));
        else if (auto* lb = dynamic_cast<Label*>(t))
            lb->setTitle(titleText(v));
    }
    // An image with a fill method keeps its size and takes the fraction as its fill amount;
    // anything else is resized.
    if (Object* b = bar_.get()) {
        auto* img = dynamic_cast<Image*>(b);
        if (img && img->fillMethod() != FillMethod::None) {
            img->setFillAmount(p);
        } else {
            b->setWidth(barMaxWidth_ * p);
            // Keeps the far edge in place: with start 10, full width 200 and p = 0.25 the bar is
            // 50 wide at x = 160, so it still ends at 210.
            if (reverse_) b->setX(barStartX_ + barMaxWidth_ - barMaxWidth_ * p);
        }
    }
    if (Object* b = barV_.get()) {
        auto* img = dynamic_cast<Image*>(b);
        if (img && img->fillMethod() != FillMethod::None) {
            img->setFillAmount(p);
        } else {
            b->setHeight(barMaxHeight_ * p);
            if (reverse_) b->setY(barStartY_ + barMaxHeight_ - barMaxHeight_ * p);
        }
    }
    // Centres the grip on the moving end of the bar. With start 10, full width 200, p = 0.25 and a
    // grip 20 wide, x is 50, or 150 when reversed. The horizontal bar decides if both exist.
    if (Object* g = grip_.get()) {
        if (bar_)
            g->setX(barStartX_ + (reverse_ ? barMaxWidth_ * (1 - p) : barMaxWidth_ * p) - g->width() / 2);
        else if (barV_)
            g->setY(barStartY_ + (reverse_ ? barMaxHeight_ * (1 - p) : barMaxHeight_ * p) - g->height() / 2);
    }
}

void ProgressBar::handleSizeChanged() {
    Component::handleSizeChanged();
    // The full length grows by the same amount as the component, which keeps the margins: 200 to
    // 260 turns a full width of 180 into 240. The bar's present width cannot be used, as it is
    // already scaled by the value.
    if (bar_) barMaxWidth_ += width() - lastWidth_;
    if (barV_) barMaxHeight_ += height() - lastHeight_;
    lastWidth_ = width();
    lastHeight_ = height();
    if (bar_ || barV_) update(shown_);
}

void ProgressBar::constructExtension(const pugi::xml_node& item) {
    using namespace detail;
    titleObject_ = Ref<Object>(getChild("title"));
    bar_ = Ref<Object>(getChild("bar"));
    barV_ = Ref<Object>(getChild("bar_v"));
    grip_ = Ref<Object>(getChild("grip"));
    if (Object* b = bar_.get()) {
        // The size as designed counts as 100%, so it has to be read before the update() at the end
        // shrinks the bar.
        barMaxWidth_ = b->width();
        barStartX_ = b->x();
    }
    if (Object* b = barV_.get()) {
        barMaxHeight_ = b->height();
        barStartY_ = b->y();
    }
    lastWidth_ = width();
    lastHeight_ = height();
    for (const char* tag : {"progressbar", "slider"})
        if (auto x = item.child(tag)) {
            min_ = attrFloat(x, "min", static_cast<float>(min_));
            max_ = attrFloat(x, "max", static_cast<float>(max_));
            value_ = attrFloat(x, "value", static_cast<float>(value_));
            titleType_ = attrEnum(x, "titleType", titleType_, parseTitleType);
            reverse_ = attrBool(x, "reverse", false);
        }
    update(value_);
}

void ProgressBar::setupAfterAdd(const pugi::xml_node& e) {
    using namespace detail;
    Component::setupAfterAdd(e);
    // Values given for this one instance replace those read in constructExtension(); an absent
    // attribute keeps the earlier value.
    for (const char* tag : {"progressbar", "slider"})
        if (auto x = e.child(tag)) {
            min_ = attrFloat(x, "min", static_cast<float>(min_));
            max_ = attrFloat(x, "max", static_cast<float>(max_));
            value_ = attrFloat(x, "value", static_cast<float>(value_));
            update(value_);
        }
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::ProgressBar);

void ProgressBar::scriptBind(script::Binder<ProgressBar>& b) {
    b.name("uikit.ProgressBar")
        .base<Component>()
        .function("create", [] { return create<ProgressBar>(); })
        .property("min", &ProgressBar::min, &ProgressBar::setMin)
        .property("max", &ProgressBar::max, &ProgressBar::setMax)
        .property("value", &ProgressBar::value, &ProgressBar::setValue)
        .property("titleType", &ProgressBar::titleType, &ProgressBar::setTitleType)
        .property("reverse", &ProgressBar::reverse, &ProgressBar::setReverse)
        .method("tweenValue", &ProgressBar::tweenValue)
        .method("isTweening", &ProgressBar::isTweening)
        .property("displayedValue", &ProgressBar::displayedValue)
        .method("update", &ProgressBar::update);
}

}  // namespace uikit

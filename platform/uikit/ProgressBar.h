#pragma once

#include "uikit/Component.h"
#include "uikit/Tweener.h"

namespace uikit {

// A bar from min to max. Its child "bar" (and "bar_v" vertically) is sized to
// the fraction of its full length, an image with a fill method is filled
// instead; its child "title" shows the value by titleType (Percent: "57%",
// ValueAndMax: "57/100", Value, Max; whole numbers).
class ProgressBar : public Component {
public:
    ObjectType type() const override { return ObjectType::ProgressBar; }
    void dispose() override;

    double min() const { return min_; }
    void setMin(double v);
    double max() const { return max_; }
    void setMax(double v);
    // The value set last (a running tween moves only what is shown towards it).
    double value() const { return value_; }
    void setValue(double v);
    ProgressTitleType titleType() const { return titleType_; }
    void setTitleType(ProgressTitleType t);
    bool reverse() const { return reverse_; }
    void setReverse(bool r);

    // Moves what is shown from the value shown now to v over duration seconds
    // (linear); value() is v at once.
    void tweenValue(double v, float duration);
    bool isTweening() const { return tween_.running(); }
    // The value the bar shows now.
    double displayedValue() const { return shown_; }
    // Shows v without changing value().
    void update(double v);

    static void scriptBind(script::Binder<ProgressBar>& b);

protected:
    void constructExtension(const pugi::xml_node& item) override;
    void setupAfterAdd(const pugi::xml_node& entry) override;
    void handleSizeChanged() override;
    virtual std::string titleText(double v) const;
    double percent(double v) const;

    Ref<Object> titleObject_;
    Ref<Object> bar_;
    Ref<Object> barV_;
    Ref<Object> grip_;
    float barMaxWidth_ = 0, barMaxHeight_ = 0;
    float barStartX_ = 0, barStartY_ = 0;
    float lastWidth_ = 0, lastHeight_ = 0;
    double min_ = 0, max_ = 100, value_ = 50, shown_ = 50;
    ProgressTitleType titleType_ = ProgressTitleType::Percent;
    bool reverse_ = false;
    Tweener tween_;
};

}  // namespace uikit

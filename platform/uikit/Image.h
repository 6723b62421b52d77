#pragma once

#include <memory>
#include <optional>

#include "uikit/Object.h"
#include "uikit/Texture.h"

namespace uikit {

// A colour adjustment over an image's pixels, each part from -1 to 1 (0 leaves it as it is; hue in
// fractions of a half turn).
struct ColorFilter {
    float brightness = 0;
    float contrast = 0;
    float saturation = 0;
    float hue = 0;
    bool operator==(const ColorFilter&) const = default;
};

// A package image; it can be tinted, colour filtered, flipped and partly filled.
class Image : public Object {
public:
    ObjectType type() const override { return ObjectType::Image; }

    std::shared_ptr<Texture> texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    FlipType flip() const { return flip_; }
    void setFlip(FlipType f) { flip_ = f; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool c) { fillClockwise_ = c; }
    // The part shown, 0 to 1 (clamped).
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float a) { fillAmount_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    // One filter at most: setting one replaces the one before.
    const std::optional<ColorFilter>& filter() const { return filter_; }
    void setFilter(ColorFilter f);
    void clearFilter() { filter_.reset(); }

    static void scriptBind(script::Binder<Image>& b);

protected:
    void constructFromResource() override;
    void setupBeforeAdd(const pugi::xml_node& entry) override;

private:
    std::shared_ptr<Texture> texture_;
    Color color_{1, 1, 1, 1};
    FlipType flip_ = FlipType::None;
    FillMethod fillMethod_ = FillMethod::None;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    std::optional<ColorFilter> filter_;
};

}  // namespace uikit

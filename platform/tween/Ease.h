#pragma once

#include <optional>
#include <string_view>

namespace tween {

// Easing curves. The numbers are stable: content and scripts store eases by number
// (6 is the quadratic ease-out). Unset stands for the layer's default ease.
enum class Ease {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    // 23 to 25 are left free (elastic curves, not used by the client)
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
};

inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for t in [0, 1] (t is clamped). Unset and unknown values
// evaluate as the layer's default ease; `overshoot` only shapes the Back curves.
float evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// "OutQuad" and so on; "Unset" for Unset, "" for values outside the enum.
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);
// Accepts the stable numbers above; none for gaps and out-of-range values.
std::optional<Ease> easeFromNumber(int number);

}  // namespace tween

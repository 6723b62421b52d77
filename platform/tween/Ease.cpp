/*
 * Turns a tween's linear progress into eased progress, and converts eases to and from names and
 * numbers. evaluate clamps its input to 0..1 before picking a curve and resolves Unset through
 * defaultEase(). The three lookups below it share one table, so they agree on which eases exist.
 */
#include "tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "tween/Tweens.h"

namespace tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A new ease needs a row here as well as a case in evaluate; without the row its name and number
// are not found. The array size must grow with it.
constexpr std::array<std::pair<Ease, std::string_view>, 26> kNames{{
    {Ease::Unset, "Unset"},       {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},   {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},   {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"}, {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"}, {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"}, {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},   {Ease::InOutExpo, "InOutExpo"},   {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},   {Ease::InOutCirc, "InOutCirc"},   {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},   {Ease::InOutBack, "InOutBack"},
}};

// The in-curve of a power family, and its out and in-out mirrors.
float inPow(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
// The in-curve turned around: for t = 0.25 and n = 2 it gives 1 - 0.75^2 = 0.4375.
float outPow(float t, int n) {
    return 1 - inPow(1 - t, n);
}
// Each half runs the curve at double speed and half height, meeting at 0.5. For t = 0.75 and n = 2
// the result is 1 - 0.25 / 2 = 0.875.
float inOutPow(float t, int n) {
    return t < 0.5f ? inPow(2 * t, n) / 2 : 1 - inPow(2 - 2 * t, n) / 2;
}

}  // namespace

float evaluate(Ease ease, float t, float s) {
    if (!(t > 0)) t = 0;  // also catches NaN
    // Past 1 the Circ curves would take the root of a negative number.
    if (t > 1) t = 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return inPow(t, 2);
        case Ease::OutQuad:
            return outPow(t, 2);
        case Ease::InOutQuad:
            return inOutPow(t, 2);
        case Ease::InCubic:
            return inPow(t, 3);
        case Ease::OutCubic:
            return outPow(t, 3);
        case Ease::InOutCubic:
            return inOutPow(t, 3);
        case Ease::InQuart:
            return inPow(t, 4);
        case Ease::OutQuart:
            return outPow(t, 4);
        case Ease::InOutQuart:
            return inOutPow(t, 4);
        case Ease::InQuint:
            return inPow(t, 5);
        case Ease::OutQuint:
            return outPow(t, 5);
        case Ease::InOutQuint:
            return inOutPow(t, 5);
        case Ease::InExpo:
            // The power alone gives 2^-10 at t = 0, not 0, so the start is set exactly; OutExpo
            // has the same gap at its end.
            return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            // Both ends are set exactly here, as the powers only come near 0 and 1.
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, 10 - 20 * t)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            // With u from -1 to 0 this equals 1 - InBack(1 - t), so the overshoot comes above 1
            // near the end.
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            float k = s * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((k + 1) * u - k) / 2;
            }
            // Here u runs from -1 to 0. At t = 0.5 the result is (-1 + 2) / 2 = 0.5 whatever k is,
            // where the first half also arrives.
            float u = 2 * t - 2;
            return (u * u * ((k + 1) * u + k) + 2) / 2;
        }
        case Ease::Unset:
            break;
    }
    // An Unset default is caught here, since passing it on would recurse without end; the
    // quadratic out-curve is used instead.
    Ease fallback = defaultEase();
    return fallback == Ease::Unset ? outPow(t, 2) : evaluate(fallback, t, s);
}

// The view points at a string literal, so it stays valid for the whole run; an ease not in the
// table gives an empty view.
std::string_view easeName(Ease ease) {
    for (const auto& [e, name] : kNames)
        if (e == ease) return name;
    return {};
}

// The match is exact, including case: "linear" finds nothing, while "Unset" is a valid name and
// gives Ease::Unset.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

// Searching the table instead of casting keeps a number with no matching row from becoming an
// Ease.
std::optional<Ease> easeFromNumber(int number) {
    for (const auto& [e, n] : kNames)
        if (static_cast<int>(e) == number) return e;
    return std::nullopt;
}

}  // namespace tween

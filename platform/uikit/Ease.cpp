/*
 * Maps a time fraction to an eased fraction. The ends and the bounce are worked out here, while
 * the other curves are translated by curveOf and evaluated by the tween layer.
 */
#include "uikit/Ease.h"

#include "tween/Ease.h"

namespace uikit {

namespace {

float bounceOut(float t) {
    // Four parabolas of equal steepness, each shifted in t and lifted. As 7.5625 is 2.75 squared,
    // the first reaches 1 at t = 1/2.75; the second has its low point of 0.75 at t = 1.5/2.75.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The toolkit's curves are the tween layer's, but for the bounce it alone uses.
tween::Ease curveOf(EaseType type) {
    switch (type) {
        case EaseType::Linear: return tween::Ease::Linear;
        case EaseType::SineIn: return tween::Ease::InSine;
        case EaseType::SineOut: return tween::Ease::OutSine;
        case EaseType::SineInOut: return tween::Ease::InOutSine;
        case EaseType::QuadIn: return tween::Ease::InQuad;
        case EaseType::QuadOut: return tween::Ease::OutQuad;
        case EaseType::QuadInOut: return tween::Ease::InOutQuad;
        case EaseType::CubicIn: return tween::Ease::InCubic;
        case EaseType::CubicOut: return tween::Ease::OutCubic;
        case EaseType::CubicInOut: return tween::Ease::InOutCubic;
        case EaseType::QuartIn: return tween::Ease::InQuart;
        case EaseType::QuartOut: return tween::Ease::OutQuart;
        case EaseType::QuartInOut: return tween::Ease::InOutQuart;
        case EaseType::ExpoIn: return tween::Ease::InExpo;
        case EaseType::ExpoOut: return tween::Ease::OutExpo;
        case EaseType::BackIn: return tween::Ease::InBack;
        case EaseType::BackOut: return tween::Ease::OutBack;
        case EaseType::BackInOut: return tween::Ease::InOutBack;
        // evaluateEase handles this type before calling here, so the Linear below is only a
        // fallback.
        case EaseType::BounceOut: break;
    }
    return tween::Ease::Linear;
}

}  // namespace

float evaluateEase(EaseType type, float t) {
    // Values outside the range are clamped, and both ends are exactly 0 and 1 whatever the curve.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (type == EaseType::BounceOut) return bounceOut(t);
    return tween::evaluate(curveOf(type), t);
}

}  // namespace uikit

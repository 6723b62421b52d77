#pragma once

namespace uikit {

// Easing curves of the toolkit's own timed changes (transitions, tweened values, scrolling).
enum class EaseType {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    ExpoIn,
    ExpoOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceOut,
};

// The eased fraction for t in [0, 1].
float evaluateEase(EaseType type, float t);

}  // namespace uikit

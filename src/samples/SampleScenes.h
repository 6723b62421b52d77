#pragma once

#include <string>

// The scenes of the leftover samples, built in code with the templates, pictures
// and sounds they need (none of it is client content):
// - "start", "play", "over": the fruit-slicing game;
// - "prize_wheel": the prize-wheel prototype (opens the bundle "slots/ui" with
//   the "Slots" package when it is not open);
// - "video_test": the video test.
class SampleScenes {
public:
    static inline const std::string START = "start";
    static inline const std::string PLAY = "play";
    static inline const std::string OVER = "over";
    static inline const std::string PRIZE_WHEEL = "prize_wheel";
    static inline const std::string VIDEO_TEST = "video_test";

    static void registerScenes();
    // The "Slots" package document of the prize wheel.
    static const std::string& slotsPackageXml();
};

#pragma once

#include <string>

#include "uikit/Types.h"

namespace uikit {

// Toolkit-wide settings: the app (or a test) sets them for a run, and
// Engine::reset gives every one its default again. The values live in Config.cpp.
struct Config {
    // The sound every button plays on click unless it has its own (an item URL; empty: none).
    static std::string& buttonSound;
    static float& buttonSoundVolumeScale;
    // Items shown while waiting: over the whole root, and over one window.
    static std::string& globalModalWaiting;
    static std::string& windowModalWaiting;
    static Color& modalLayerColor;
    static std::string& defaultFont;
    static float& defaultScrollStep;
    static float& defaultPageAlignRatio;
    static int& defaultComboBoxVisibleItemCount;

    static void reset();
};

}  // namespace uikit

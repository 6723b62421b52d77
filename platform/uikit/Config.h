#pragma once

#include <string>

#include "uikit/Types.h"

namespace uikit {

// Toolkit-wide settings; the engine's reset restores the defaults.
struct Config {
    // The sound every button plays on click unless it has its own (an item URL; empty: none).
    static inline std::string buttonSound;
    static inline float buttonSoundVolumeScale = 1;
    // Items shown while waiting: over the whole root, and over one window.
    static inline std::string globalModalWaiting;
    static inline std::string windowModalWaiting;
    static inline Color modalLayerColor{0.13f, 0.13f, 0.13f, 0.4f};
    static inline std::string defaultFont;
    static inline float defaultScrollStep = 25;
    static inline float defaultPageAlignRatio = 0.3f;
    static inline int defaultComboBoxVisibleItemCount = 10;

    static void reset();
};

}  // namespace uikit

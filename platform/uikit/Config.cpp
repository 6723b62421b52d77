#include "uikit/Config.h"

namespace uikit {

void Config::reset() {
    buttonSound.clear();
    buttonSoundVolumeScale = 1;
    globalModalWaiting.clear();
    windowModalWaiting.clear();
    modalLayerColor = {0.13f, 0.13f, 0.13f, 0.4f};
    defaultFont.clear();
    defaultScrollStep = 25;
    defaultPageAlignRatio = 0.3f;
    defaultComboBoxVisibleItemCount = 10;
}

}  // namespace uikit

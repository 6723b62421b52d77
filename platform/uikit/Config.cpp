#include "uikit/Config.h"

#include "engine/Engine.h"

namespace uikit {

namespace {

struct Settings {
    std::string buttonSound;
    float buttonSoundVolumeScale = 1;
    std::string globalModalWaiting;
    std::string windowModalWaiting;
    Color modalLayerColor{0.13f, 0.13f, 0.13f, 0.4f};
    std::string defaultFont;
    float defaultScrollStep = 25;
    float defaultPageAlignRatio = 0.3f;
    int defaultComboBoxVisibleItemCount = 10;
};

constinit Settings settings;

// Registered at load, so a value set before the toolkit's first object still ends with the run;
// after the toolkit's own reset (order 100), whose disposals may still read the run's settings.
[[maybe_unused]] const bool resetsWithTheEngine = [] {
    engine::Engine::addFrameHook(
        engine::FramePhase::OnReset, [] { Config::reset(); }, 200);
    return true;
}();

}  // namespace

std::string& Config::buttonSound = settings.buttonSound;
float& Config::buttonSoundVolumeScale = settings.buttonSoundVolumeScale;
std::string& Config::globalModalWaiting = settings.globalModalWaiting;
std::string& Config::windowModalWaiting = settings.windowModalWaiting;
Color& Config::modalLayerColor = settings.modalLayerColor;
std::string& Config::defaultFont = settings.defaultFont;
float& Config::defaultScrollStep = settings.defaultScrollStep;
float& Config::defaultPageAlignRatio = settings.defaultPageAlignRatio;
int& Config::defaultComboBoxVisibleItemCount = settings.defaultComboBoxVisibleItemCount;

void Config::reset() {
    settings = Settings{};
}

}  // namespace uikit

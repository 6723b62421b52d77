#include "hall/player/ExpBufPanel.h"

namespace Common::UI::TopBar {

void ExpBufPanel::initComps() {}
void ExpBufPanel::TimeDownHandler(std::int64_t) {}
void ExpBufPanel::Cancel() {}
void ExpBufPanel::dispose() {
    AppUICompBaseV2::dispose();
}

}  // namespace Common::UI::TopBar

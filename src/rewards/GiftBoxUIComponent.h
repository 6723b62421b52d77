#pragma once

#include <cstdint>

#include "slots/engine/SlotServices.h"
#include "ui/AppButtonUICompBaseV2.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace Common::UI::TopBar {

// The gift-box star of the machine's top bar, built from the common package's item "BoxStar": the
// next level that brings a gift, shown only while one lies ahead, with a hint when it is one or two
// levels away.
class GiftBoxUIComponent : public AppButtonUICompBaseV2, public SlotGiftStar {
public:
    GiftBoxUIComponent() = default;

    uikit::TextField* txtNeedLevel = nullptr;
    uikit::TextField* txtLevel = nullptr;
    uikit::Transition* box_light = nullptr;
    uikit::Transition* box_tip = nullptr;  // the hint
    // The next gift level; 0 when none lies ahead.
    std::int32_t gift_level = 0;

    void initComps() override;
    // Both the set-up's refresh and the top bar's.
    void UpdateData() override;
    void ShopTip() override;
    void UserLevelUpHandler();

private:
    void onSetUpDelay();
    void onClickBox();
    void readGiftLevel();
};

}  // namespace Common::UI::TopBar

#pragma once

#include "config/GiftTempProxy.h"
#include "slots/engine/SlotServices.h"
#include "ui/AppUICompBaseV2.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace Common::UI::TopBar {

// The opened level gift box, built from the common package's item "BoxReward". Opening it pauses
// the machine behind the top bar's full-screen blocker; closing it hands back to the machine
// ("UPDATA_RESULT") and to the top bar (the double-experience countdown, the unlocked machine).
// For now it closes at once: the opening, the buff and the coin burst come later.
class GiftBoxRewardUIComponent : public AppUICompBaseV2, public SlotGiftBox {
public:
    GiftBoxRewardUIComponent() = default;

    uikit::TextField* txtPoint = nullptr;
    uikit::Component* expBufPanel = nullptr;
    uikit::Transition* boxOpenTra = nullptr;
    uikit::Transition* boxCloseTra = nullptr;
    uikit::Transition* pointTra = nullptr;
    uikit::Transition* ExpTra = nullptr;
    LocalDB::GiftTempProxy::RowPtr giftTempData;

    void initComps() override;
    void dispose() override;

    void OpenBox(LocalDB::GiftTempProxy::RowPtr gift) override;
    // From OpenBox until the box has closed.
    bool isOpen() const { return open_; }

private:
    // The top bar of the open machine's view; none outside a machine.
    SlotTopBar* topBarV2() const;
    void closeBox();
    void onClosed();
    void setBlocked(bool on);

    uikit::Ref<uikit::Component> topBar_;
    bool open_ = false;
};

}  // namespace Common::UI::TopBar

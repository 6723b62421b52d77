#pragma once

#include "ui/AppWindowBase.h"

// The pay-scale offer window (no data). For now only its frame, a pane with a close button; its
// close goes on to the lobby's purchase offer, as the offer's own close does.
class PayScaleActivityWin : public AppWindowBase {
public:
    PayScaleActivityWin() = default;

protected:
    void initComps() override;

private:
    void onClose();
};

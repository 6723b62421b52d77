#pragma once

#include "ui/AppUICompBaseV2.h"

namespace uikit {
class TextField;
}

// The month-card tile's offer (item "MonthChardItem" of "main"): its coins and gems.
class MonthChardItem : public AppUICompBaseV2 {
public:
    uikit::TextField* txtPoint = nullptr;
    uikit::TextField* txtJade = nullptr;

    void initComps() override;
    void UpdateData() override;
};

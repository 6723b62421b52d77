#pragma once

#include <string>

#include "ui/AppUICompBaseV2.h"
#include "ui/TextFieldChangeComp.h"
#include "uikit/Loader.h"
#include "uikit/TextField.h"

namespace Common::UI::TopBar {

// A number display of the top bar, built from the common package's item "MaterialTextField": an
// icon of its kind (coins or gems) and the grouped number, counted up to each new value.
class MaterialTextField : public AppUICompBaseV2 {
public:
    enum ICON_TYPE { MONEY = 0, JADE = 1 };
    static inline const std::string MONEY_ICON = "ui://t3hyjtiwqa1djw1a7";
    static inline const std::string JADE_ICON = "ui://t3hyjtiwm51srjw1v3";

    MaterialTextField() = default;

    uikit::Loader* load_icon = nullptr;
    uikit::TextField* txtField = nullptr;
    TextFieldChangeComp txtChange;
    ICON_TYPE type = MONEY;

    void initComps() override;
    void dispose() override;

    void SetType(ICON_TYPE iconType);
    void UpdateIcon();
    // Counts to value over duration seconds from the value shown now; 0 shows it at once.
    void UpdateValues(double value, float duration);
};

}  // namespace Common::UI::TopBar

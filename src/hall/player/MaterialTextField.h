#pragma once

#include "ui/AppUICompBaseV2.h"

namespace Common::UI::TopBar {

// A number display of the top bar, built from the common package's item "MaterialTextField".
class MaterialTextField : public AppUICompBaseV2 {
public:
    MaterialTextField() = default;
};

}  // namespace Common::UI::TopBar

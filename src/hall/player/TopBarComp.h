#pragma once

#include "ui/AppUICompBaseV2.h"

// The older lobby top bar, built from the common package's item "Buycoins".
class TopBarComp : public AppUICompBaseV2 {
public:
    TopBarComp() = default;
};

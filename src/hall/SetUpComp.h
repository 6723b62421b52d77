#pragma once

#include "uikit/Component.h"

// The settings panel, built from the common package's items "setup_panel" and "setup_panel_hall".
class SetUpComp : public uikit::Component {
public:
    SetUpComp() = default;
};

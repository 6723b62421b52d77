#pragma once

#include "ui/AppUICompBase.h"

// The status (VIP) page, built from the common package's item "YEMIAN_STATUS".
class StatusComp : public AppUICompBase {
public:
    StatusComp() = default;
};

#pragma once

#include "ui/AppUICompBase.h"

// The player profile page, built from the common package's item "YEMIAN_PROFILE".
class UserInfoComp : public AppUICompBase {
public:
    UserInfoComp() = default;
};

#pragma once

#include "uikit/Component.h"

// A row of the status list, built from the common package's item "status_listItem".
class StatusListItem : public uikit::Component {
public:
    StatusListItem() = default;
};

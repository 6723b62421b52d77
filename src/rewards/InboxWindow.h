#pragma once

#include "ui/AppWindowBase.h"

// The inbox window; the points push shows it when a month card was bought.
class InboxWindow : public AppWindowBase {
public:
    InboxWindow() = default;
};

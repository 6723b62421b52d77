#pragma once

#include "ui/AppWindowBase.h"

// The inbox window (modal); the points push shows it when a month card was bought. For now only its
// frame, a pane with a close button: the rows come with the inbox itself.
class InboxWindow : public AppWindowBase {
public:
    InboxWindow() = default;

protected:
    void initComps() override;
};

#pragma once

#include "uikit/Button.h"
#include "uikit/Component.h"

// The content of a window whose package item is not built yet: an empty pane of the size with a
// close button ("closeButton"), so that a modal window never holds the screen for good.
inline uikit::Component* makePlainWindowPane(float width, float height) {
    constexpr float kCloseSize = 60;
    auto* pane = uikit::create<uikit::Component>();
    pane->setSize(width, height);
    auto* close = uikit::create<uikit::Button>();
    close->setName("closeButton");
    close->setSize(kCloseSize, kCloseSize);
    close->setXY(width - kCloseSize, 0);
    pane->addChild(close);
    return pane;
}

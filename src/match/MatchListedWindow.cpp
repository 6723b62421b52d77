#include "match/MatchListedWindow.h"

#include "engine/Debug.h"
#include "uikit/Button.h"
#include "uikit/Component.h"

namespace SlotMatch {

namespace {

constexpr float kWidth = 900, kHeight = 560, kCloseSize = 60;

}  // namespace

void MatchListedWindow::initComps() {
    auto* pane = uikit::create<uikit::Component>();
    pane->setSize(kWidth, kHeight);
    auto* close = uikit::create<uikit::Button>();
    close->setName("closeButton");
    close->setSize(kCloseSize, kCloseSize);
    close->setXY(kWidth - kCloseSize, 0);
    pane->addChild(close);
    setContentPane(pane);
}

void MatchListedWindow::OnShown() {
    AppWindowBase::OnShown();
    engine::Debug::Log("tournament list window shown");
}

}  // namespace SlotMatch

/*
 * Builds the weekly rank window in its constructor: a pane with two tab buttons, then the tab
 * binding. Later tab changes only update the buttons' selection and log the index.
 */
#include "rewards/WeekRankWindow.h"

#include <string>

#include "engine/Debug.h"
#include "ui/PlainWindowPane.h"

namespace {

constexpr float kWidth = 900, kHeight = 600, kTabWidth = 200, kTabHeight = 60;

}  // namespace

WeekRankWindow::WeekRankWindow() {
    setModal(true);
    uikit::Component* pane = makePlainWindowPane(kWidth, kHeight);
    const char* tabs[] = {"btn_weekly", "btn_friends"};
    for (int i = 0; i < 2; ++i) {
        auto* tab = uikit::create<uikit::Button>();
        tab->setName(tabs[i]);
        tab->setSize(kTabWidth, kTabHeight);
        // Puts the tabs side by side along the top: x is 0 for the first, 200 for the second.
        tab->setXY(i * kTabWidth, 0);
        pane->addChild(tab);
    }
    setContentPane(pane);
    // The order of the names sets the index: 0 is "btn_weekly", the tab chosen at first.
    bindTabs({tabs[0], tabs[1]}, 0);
}

void WeekRankWindow::onTabButtonChanged(int index) {
    // The base only selects the new tab.
    for (int i = 0; i < static_cast<int>(tabButtons.size()); ++i)
        if (uikit::Button* tab = tabButtons[i].get(); tab && i != index) tab->setSelected(false);
    engine::Debug::Log("weekly rank window: tab " + std::to_string(index));
}

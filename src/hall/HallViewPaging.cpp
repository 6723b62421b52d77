// The lobby view's paged game grid: the list, its page buttons, the remembered page and the switch
// between the normal and the VIP room.

#include <algorithm>

#include "core/AppGlobal.h"
#include "engine/Debug.h"
#include "hall/ArrageHallIconController.h"
#include "hall/HallView.h"
#include "hall/IconColumnComp.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/List.h"
#include "uikit/ScrollPane.h"
#include "uikit/Transition.h"

namespace {

// After a drag of up to a page the list turns the page once a tenth of it has been passed.
constexpr float kPageAlignRatio = 0.1f;

// The remembered page of the game list; none once the app state is gone (at quit).
int* pageIndex() {
    AppGlobal* global = AppGlobal::Instance();
    return global ? &global->nowGameListPageIndex : nullptr;
}

void scrollToPage(uikit::List* list, int page, bool ani) {
    if (uikit::ScrollPane* pane = list ? list->scrollPane() : nullptr) pane->setCurrentPageX(page, ani);
}

}  // namespace

void HallView::setupGrid() {
    if (listGame.get()) return;
    uikit::Component* view = mainView.get();
    auto* list = view ? view->getChild<uikit::List>("listGame") : nullptr;
    if (!list) {
        engine::Debug::LogError(
            "HallView: the lobby screen has no game list \"listGame\"; no games are shown");
        return;
    }
    listGame = uikit::Ref<uikit::List>(list);
    uikit::ScrollPane* pane = list->scrollPane();
    if (pane) pane->setPageAlignRatio(kPageAlignRatio);
    arrageIconsController = std::make_unique<ArrageHallIconController>(list);
    arrageIconsController->RefreshIcons();
    if (btnVipBack) btnVipBack->setVisible(ArrageHallIconController::isVipRoot);
    pageCheck();
    if (pane) pane->onScrollEnd.add({this, &HallView::onScrollEnd});
}

void HallView::onScrollEnd() {
    uikit::List* list = listGame.get();
    uikit::ScrollPane* pane = list ? list->scrollPane() : nullptr;
    int* index = pageIndex();
    if (!pane || !index) return;
    *index = pane->currentPageX();
    pageCheck();
}

void HallView::pageClickHandler(uikit::EventContext& context) {
    int* index = pageIndex();
    // The buttons are the main view's: a script may have disposed it.
    if (!index || !mainView) return;
    const int pages = arrageIconsController ? arrageIconsController->pageCount : 0;
    if (context.sender && context.sender == btnPageLeft)
        *index = std::max(0, *index - 1);
    else if (context.sender && context.sender == btnPageRight)
        *index = std::min(*index + 1, std::max(0, pages - 1));
    else
        return;
    scrollToPage(listGame.get(), *index, true);
    pageCheck();
}

void HallView::pageCheck() {
    int* index = pageIndex();
    if (!index || !mainView) return;
    const int pages = arrageIconsController ? arrageIconsController->pageCount : 0;
    if (pages <= 0) {
        if (btnPageLeft) btnPageLeft->setVisible(false);
        if (btnPageRight) btnPageRight->setVisible(false);
        *index = 0;
        return;
    }
    // A page the list no longer has (another room, a refresh, a narrower root): its last one.
    if (*index < 0 || *index >= pages) {
        *index = std::clamp(*index, 0, pages - 1);
        scrollToPage(listGame.get(), *index, false);
    }
    if (btnPageRight) btnPageRight->setVisible(*index + 1 != pages);
    if (btnPageLeft) btnPageLeft->setVisible(*index != 0);
}

void HallView::setVipRoot(bool val) {
    // The transitions and the back button die with the main view.
    if (!mainView) return;
    if (!val) {
        if (uikit::List* list = listGame.get()) {
            for (int i = 0; i < list->numChildren(); ++i)
                if (auto* column = dynamic_cast<IconColumnComp*>(list->getChildAt(i))) column->hideEffect();
        }
    }
    auto refreshList = [this, val] {
        if (!mainView) return;
        if (arrageIconsController) arrageIconsController->setVip(val);
        if (btnVipBack) btnVipBack->setVisible(val);
        pageCheck();
        if (!val) adUpdateData();
    };
    uikit::Transition* transition = val ? vipRoot : normalRoot;
    if (!transition) {
        engine::Debug::LogWarning(std::string("HallView: no transition \"") +
                                  (val ? "vipRoot" : "normalRoot") + "\"; the room is switched at once");
        refreshList();
        return;
    }
    if (!transition->setHook("refresh_list", {this, "refresh_list", refreshList})) {
        engine::Debug::LogWarning(std::string("HallView: the transition \"") + transition->name() +
                                  "\" has no label \"refresh_list\"; the room is switched at once");
        refreshList();
    }
    transition->play();
}

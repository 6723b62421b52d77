#include "hall/HallView.h"

void HallView::pageClickHandler(uikit::EventContext&) {}
void HallView::pageCheck() {}
void HallView::setVipRoot(bool) {}
void HallView::setupGrid() {}
void HallView::onScrollEnd() {}

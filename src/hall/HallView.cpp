#include "hall/HallView.h"

#include "hall/ArrageHallIconController.h"
#include "hall/GameItemComponent.h"

HallView::HallView() = default;
HallView::~HallView() = default;

void HallView::Show() {}
void HallView::Hide() {}
void HallView::Dispose() {}
void HallView::UpdateLevelLoader() {}
void HallView::UpdateImsIcon() {}
void HallView::showRankWindow() {}
void HallView::ShowMatchListWindow() {}
AppWindowBase* HallView::matchListWindow() const {
    return nullptr;
}
FreeCoinsButton* HallView::freecoins() const {
    return nullptr;
}
AppWindowBase* HallView::inboxWindow() const {
    return nullptr;
}
LocalDB::GameConfigTempProxy* HallView::gameConfigTempProxy() const {
    return nullptr;
}
void HallView::PayScaleActive() {}
void HallView::RequestPayLead() {}
void HallView::RefreshGameList() {}
void HallView::UpdateJackpot() {}
void HallView::UpdateGameIconState() {}
void HallView::GameDownLoaderOrEnterRoom(const LocalDB::GameConfigTempData&) {}
void HallView::GameUnlockHandler() {}
void HallView::SetDailyBonusTimerTextField(uikit::TextField*) {}
void HallView::DailyBonusTime() {}
void HallView::registerIcon(GameItemComponent*) {}
void HallView::HandleEvent(skeleton::TrackEntry*, const skeleton::Event&) {}
void HallView::HandleComplete(skeleton::TrackEntry*) {}
void HallView::createGlow() {}
void HallView::InternalInit() {}
void HallView::InitComps() {}
void HallView::SetTopBarScale(uikit::Object*) {}
void HallView::SetBarBottomScale(uikit::Object*) {}
void HallView::loadingevent() {}
void HallView::loadingcomp() {}
void HallView::InRoomHandler() {}
void HallView::adUpdateData() {}
void HallView::onMainViewSizeChanged() {}

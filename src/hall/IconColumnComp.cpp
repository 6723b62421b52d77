#include "hall/IconColumnComp.h"

void IconColumnComp::initComps() {
    AppUICompBaseV2::initComps();
}
void IconColumnComp::UpdateData() {}
void IconColumnComp::SetGameComps(std::shared_ptr<const LocalDB::GameConfigTempData>, GameItemComponent*) {}
void IconColumnComp::setMonthCard(GameItemComponent*) {}
void IconColumnComp::setVipRoot(GameItemComponent*) {}
void IconColumnComp::hideEffect() {}
void IconColumnComp::onMonthCardClick(uikit::EventContext&) {}
void IconColumnComp::onVipRootClick(uikit::EventContext&) {}

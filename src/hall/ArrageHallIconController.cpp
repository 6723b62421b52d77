#include "hall/ArrageHallIconController.h"

#include "uikit/List.h"

ArrageHallIconController::ArrageHallIconController(uikit::List* list) : listGame(list) {}
void ArrageHallIconController::CaclPages() {}
void ArrageHallIconController::AnalysisColumns() {}
void ArrageHallIconController::FullColumns() {}
void ArrageHallIconController::RefreshIcons() {}
void ArrageHallIconController::setVip(bool) {}
void ArrageHallIconController::installAD() {}
void ArrageHallIconController::installMonthCard() {}
void ArrageHallIconController::InstallVipRoot() {}

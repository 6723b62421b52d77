#include "hall/MonthChardItem.h"

void MonthChardItem::initComps() {
    AppUICompBaseV2::initComps();
}
void MonthChardItem::UpdateData() {}

#include "slots/engine/SpecialBonus.h"

void SpecialBonusAlert::show(std::int64_t, std::int64_t) {}
void SpecialBonusAlert::close() {}
void SpecialBonusWindow::show(const std::vector<std::int32_t>&, std::int64_t) {}

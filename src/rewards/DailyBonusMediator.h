#pragma once

#include <any>
#include <string>

#include "core/AbsractMediator.h"

namespace SlotDailyBonus {

// The daily-bonus mediator: registered once at start and never disposed at logout.
class DailyBonusMediator : public MVC::AbsractMediator {
public:
    explicit DailyBonusMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {}
    DailyBonusMediator(const std::string& mediatorName, const std::any& view)
        : AbsractMediator(mediatorName, view) {}
};

}  // namespace SlotDailyBonus

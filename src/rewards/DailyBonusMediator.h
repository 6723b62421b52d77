#pragma once

#include <any>
#include <string>

#include "core/AbsractMediator.h"
#include "rewards/DailyBonusView.h"
#include "uikit/Object.h"

namespace SlotDailyBonus {

// The daily-bonus mediator: registered once at start and never disposed at logout.
class DailyBonusMediator : public MVC::AbsractMediator {
public:
    explicit DailyBonusMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {}
    DailyBonusMediator(const std::string& mediatorName, const std::any& view)
        : AbsractMediator(mediatorName, view) {}

    static DailyBonusMediator* GetMediator();

    // The wheel window the mediator drives; reads none once the lobby has disposed it.
    uikit::Ref<DailyBonusView> dailyBonusView;
};

}  // namespace SlotDailyBonus

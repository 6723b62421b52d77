/*
 * Exposes the relief record's fields to scripts by name; a field added to the struct stays out of
 * their reach until it is also listed here.
 */
#include "player/NoMoneyUserInfoVO.h"

#include "script/Binding.h"

void NoMoneyUserInfoVO::scriptBind(script::Binder<NoMoneyUserInfoVO>& b) {
    b.field("userId", &NoMoneyUserInfoVO::userId)
        .field("rewardMoney", &NoMoneyUserInfoVO::rewardMoney)
        .field("canRewardTimes", &NoMoneyUserInfoVO::canRewardTimes)
        .field("canRewardMaxTimes", &NoMoneyUserInfoVO::canRewardMaxTimes)
        .field("cdTime", &NoMoneyUserInfoVO::cdTime)
        .field("startTime", &NoMoneyUserInfoVO::startTime);
}

SCRIPT_GLOBAL_CLASS(NoMoneyUserInfoVO);

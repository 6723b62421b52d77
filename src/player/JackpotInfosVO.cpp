/*
 * Exposes the pool record and the list that holds such records to scripts, each field under its
 * C++ name, and registers both types as script classes.
 */
#include "player/JackpotInfosVO.h"

#include "script/Binding.h"

void JackpotInfoVO::scriptBind(script::Binder<JackpotInfoVO>& b) {
    b.field("jackpotId", &JackpotInfoVO::jackpotId)
        .field("type", &JackpotInfoVO::type)
        .field("rewardPoint", &JackpotInfoVO::rewardPoint)
        .field("oldRewardPoint", &JackpotInfoVO::oldRewardPoint);
}

void JackpotInfosVO::scriptBind(script::Binder<JackpotInfosVO>& b) {
    b.field("jackpotInfos", &JackpotInfosVO::jackpotInfos);
}

SCRIPT_GLOBAL_CLASS(JackpotInfoVO);
SCRIPT_GLOBAL_CLASS(JackpotInfosVO);

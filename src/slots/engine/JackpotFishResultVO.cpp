/*
 * Publishes the fields of two bonus outcome records to scripts under their C++ names; the wire
 * form is listed separately by WIRE_RECORD in the header, so a new field has to be added in both
 * places.
 */
#include "slots/engine/JackpotFishResultVO.h"

#include "script/Binding.h"

void JackpotFishResultVO::scriptBind(script::Binder<JackpotFishResultVO>& b) {
    b.field("type", &JackpotFishResultVO::type).field("rewardPoint", &JackpotFishResultVO::rewardPoint);
}

void BounsFishResultVO::scriptBind(script::Binder<BounsFishResultVO>& b) {
    b.field("boxNum", &BounsFishResultVO::boxNum)
        .field("rewardBets", &BounsFishResultVO::rewardBets)
        .field("rewardOrder", &BounsFishResultVO::rewardOrder)
        .field("liveNum", &BounsFishResultVO::liveNum)
        .field("rewardPoint", &BounsFishResultVO::rewardPoint);
}

SCRIPT_GLOBAL_CLASS(JackpotFishResultVO);
SCRIPT_GLOBAL_CLASS(BounsFishResultVO);

#include "player/JackpotCalc.h"

void JackpotCalc::CalcUpdateData::UpdateCalc(const JackpotInfoVO& jackpotData) {
    if (oldJackpot == jackpotData.rewardPoint) return;
    oldJackpot = jackpotData.rewardPoint;
    const double d =
        static_cast<double>(jackpotData.rewardPoint) - static_cast<double>(jackpotData.oldRewardPoint);
    stepValue = d / 3600;
    maxStepValue = d;
    from_num = static_cast<double>(jackpotData.oldRewardPoint);
    step = 0;
}

std::string JackpotCalc::keyOf(const JackpotInfoVO& vo) {
    return std::to_string(vo.jackpotId) + "_" + std::to_string(vo.type);
}

void JackpotCalc::CreateDataToCache(const JackpotInfoVO& vo) {
    const std::string key = keyOf(vo);
    if (calcDict.count(key)) return;
    auto data = std::make_shared<CalcUpdateData>();
    data->UpdateCalc(vo);
    calcDict.emplace(key, std::move(data));
}

JackpotCalc::CalcUpdateData* JackpotCalc::GetCalc(const JackpotInfoVO& vo) {
    auto it = calcDict.find(keyOf(vo));
    return it == calcDict.end() ? nullptr : it->second.get();
}

bool JackpotCalc::ClearCacl(const JackpotInfoVO& vo) {
    return calcDict.erase(keyOf(vo)) > 0;
}

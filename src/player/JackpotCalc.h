#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "player/JackpotInfosVO.h"

// The rolling counters of the progressive pools: one shared state per pool, kept from the pool's
// first appearance in a jackpot list until the player's merge drops it, so that any display bound
// later picks up a roll already under way.
class JackpotCalc {
public:
    class CalcUpdateData {
    public:
        double from_num = 0;
        double stepValue = 0;
        double maxStepValue = 0;
        int step = 0;
        double nowValue = 0;
        std::int64_t oldJackpot = 0;

        // Restarts the roll from the pool's oldRewardPoint toward its rewardPoint; a repeated value
        // leaves a roll under way alone.
        void UpdateCalc(const JackpotInfoVO& jackpotData);
    };

    // "<jackpotId>_<type>"
    static std::string keyOf(const JackpotInfoVO& vo);
    static void CreateDataToCache(const JackpotInfoVO& vo);
    static CalcUpdateData* GetCalc(const JackpotInfoVO& vo);
    // True when a state was removed.
    static bool ClearCacl(const JackpotInfoVO& vo);

    static inline std::map<std::string, std::shared_ptr<CalcUpdateData>> calcDict;
};

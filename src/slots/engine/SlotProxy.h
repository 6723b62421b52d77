#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "config/GameConfigTempProxy.h"
#include "core/AbsractProxy.h"

namespace script {
template <class T>
class Binder;
}

// The slot state shared by every part of the open machine; registered once at start and kept for
// the run (logout only disposes it).
class SlotProxy : public MVC::AbsractProxy {
public:
    static constexpr int TypeHighPay = 1;
    static constexpr int TypeLowPay = 2;
    static constexpr int TypeScatter = 3;
    static constexpr int TypeBonus = 4;
    static constexpr int TypeJackPot = 5;
    static constexpr int TypeWild = 6;
    static constexpr int TypeGift = 8;

    explicit SlotProxy(const std::string& proxyName);
    SlotProxy(const std::string& proxyName, const std::any& data);

    // The registered instance, or none.
    static SlotProxy* getProxy();
    // The open machine's package name; empty without the slot state.
    static std::string currentPackage();

    std::int32_t gameId = 0;  // 0 when no machine is open
    std::string packageName;
    // The open machine's configuration row, looked up by game id when its scene starts.
    std::shared_ptr<const LocalDB::GameConfigTempData> gameConfigTemp;
    std::int32_t JackpotType = 0;
    float showElementTime = 2;
    std::string haAddseed;
    bool canClickButton = false;
    std::array<std::int64_t, 4> lastJackpotPoint{};
    bool pasue = false;
    std::int64_t nowBet = 0;
    std::int64_t avgeBet = 0;

    // The lobby's pools of the configuration row's JackpotType by display slot, also kept in
    // lastJackpotPoint. Without a row or a player proxy it logs and answers lastJackpotPoint as it is.
    std::array<std::int64_t, 4> refJackpotPoint();

    void Dispose() override;

    static void scriptBind(script::Binder<SlotProxy>& b);
};

#pragma once

#include <any>
#include <optional>
#include <string>

#include "core/AbsractProxy.h"
#include "player/UserLuckPanInfoVO.h"
#include "wire/MessageVO.h"

namespace SlotDailyBonus {

// The daily-bonus wheel proxy: registered once at start; logout disposes it.
class DailyBonusNetProxy : public MVC::AbsractProxy {
public:
    static inline const std::string DAILY_BONUS_AUTO_SHOW = "DAILY_BONUS_AUTO_SHOW";
    // The wheel opens by itself only above this level.
    static constexpr std::int64_t kOpenLevel = 2;

    explicit DailyBonusNetProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
    DailyBonusNetProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

    static DailyBonusNetProxy* getProxy();

    // The wheel was shown since the login.
    bool isShowed = false;
    std::optional<UserLuckPanInfoVO> luckPanInfoVO;

    // The wheel has free spins left.
    bool isEnabled() const {
        return luckPanInfoVO && luckPanInfoVO->userLuckPanVO && luckPanInfoVO->userLuckPanVO->num > 0;
    }
    // The player's level lets the wheel open by itself.
    bool checkOpenLimit() const;

    // Asks the lobby for the wheel record (2000012); nothing without the lobby connection. The
    // reply opens the wheel (DAILY_BONUS_AUTO_SHOW) when a spin is left and the level allows it,
    // and the lobby's offers when no spin is left.
    void GetLuckyTurntableInfo();
    void luckyTurntableInfoHandler(const MessageVO* mess, int action);

    void Dispose() override {
        AbsractProxy::Dispose();
        isShowed = false;
        luckPanInfoVO.reset();
    }
};

}  // namespace SlotDailyBonus

#pragma once

#include <any>
#include <optional>
#include <string>

#include "core/AbsractProxy.h"
#include "player/UserLuckPanInfoVO.h"

namespace SlotDailyBonus {

// The daily-bonus wheel proxy: registered once at start; logout disposes it.
class DailyBonusNetProxy : public MVC::AbsractProxy {
public:
    explicit DailyBonusNetProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
    DailyBonusNetProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

    static DailyBonusNetProxy* getProxy();

    bool isShowed = false;
    std::optional<UserLuckPanInfoVO> luckPanInfoVO;

    // The wheel has free spins left.
    bool isEnabled() const {
        return luckPanInfoVO && luckPanInfoVO->userLuckPanVO && luckPanInfoVO->userLuckPanVO->num > 0;
    }

    void Dispose() override {
        AbsractProxy::Dispose();
        isShowed = false;
        luckPanInfoVO.reset();
    }
};

}  // namespace SlotDailyBonus

#include "rewards/DailyBonusNetProxy.h"

#include "core/AppReg.h"

namespace SlotDailyBonus {

DailyBonusNetProxy* DailyBonusNetProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<DailyBonusNetProxy>() : nullptr;
}

}  // namespace SlotDailyBonus

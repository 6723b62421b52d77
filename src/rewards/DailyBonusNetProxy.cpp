/*
 * Fetches the daily wheel record from the lobby and decides what the lobby shows next. The reply
 * first updates the held record, then isEnabled and checkOpenLimit choose between the wheel and
 * the lobby's offers, so the choice rests on the record held at that moment, new or old.
 */
#include "rewards/DailyBonusNetProxy.h"

#include "core/AppReg.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"
#include "player/FormulaUtil.h"
#include "player/UserProxy.h"
#include "ui/LobbySceneSource.h"

namespace SlotDailyBonus {

DailyBonusNetProxy* DailyBonusNetProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<DailyBonusNetProxy>() : nullptr;
}

bool DailyBonusNetProxy::checkOpenLimit() const {
    const UserVO* user = FormulaUtil::userInfo();
    // The limit is exclusive: level 2 is refused, level 3 passes. Without a player record the
    // answer is no.
    return user && user->level > kOpenLevel;
}

void DailyBonusNetProxy::GetLuckyTurntableInfo() {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) {
        engine::Debug::LogWarning("daily wheel: no lobby connection; the wheel record is not asked for");
        return;
    }
    lobby->AddHandler(NetConst::GAME_LUCK_PAN_GET_INFO,
                      NetHandler(this, &DailyBonusNetProxy::luckyTurntableInfoHandler));
    lobby->SendMessage(NetConst::GAME_LUCK_PAN_GET_INFO);
}

void DailyBonusNetProxy::luckyTurntableInfoHandler(const MessageVO* mess, int action) {
    if (!mess) {
        engine::Debug::LogWarning("daily wheel: no reply to " + std::to_string(action));
        return;
    }
    // A refused or broken reply keeps the record held; the lobby still goes on to its offers.
    if (mess->errorCode == 0) {
        if (auto record = net::recordAt<UserLuckPanInfoVO>(*mess, 0, "UserLuckPanInfoVO"))
            luckPanInfoVO = std::move(record);
    }
    // Three outcomes: num 1 at level 3 announces the wheel; num 1 at level 2 does nothing, not
    // even the offers; num 0 or no record goes to the offers, provided a lobby scene is current.
    if (isEnabled()) {
        if (checkOpenLimit()) SendNotification(DAILY_BONUS_AUTO_SHOW);
    } else if (LobbySceneSource* lobby = LobbySceneSource::current()) {
        lobby->PayScaleActive();
    }
}

}  // namespace SlotDailyBonus

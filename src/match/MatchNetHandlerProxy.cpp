/*
 * Requests the player's tournament configuration over HTTP, with the user id as its one parameter.
 * The proxy is fetched from the application registry, none without a registry.
 */
#include "match/MatchNetHandlerProxy.h"

#include "core/AppReg.h"
#include "net/HttpManager.h"
#include "net/NetConst.h"
#include "player/UserProxy.h"

namespace SlotMatch {

MatchNetHandlerProxy* MatchNetHandlerProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<MatchNetHandlerProxy>() : nullptr;
}

void MatchNetHandlerProxy::getMatchJionAndRewardVO() {
    UserProxy* user = UserProxy::getProxy();
    HttpManager* http = HttpManager::Instance();
    // Without a player record or HTTP manager nothing is sent, and the caller is not told.
    if (!user || !user->UserInfo || !http) return;
    ParamVO param;
    param.strValues = {user->UserInfo->userId};
    http->StartMatchHttpSend(NetConst::GAME_MATCH_GETCONFIG, std::move(param),
                             NetHandler(this, &MatchNetHandlerProxy::onJionAndReward));
}

void MatchNetHandlerProxy::onJionAndReward(const MessageVO*, int) {}

}  // namespace SlotMatch

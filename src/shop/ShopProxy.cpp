/*
 * Holds the month-card flag that the lobby handlers write and the shop service reads, and sends
 * the recharge query for it.
 */
#include "shop/ShopProxy.h"

#include "core/AppReg.h"
#include "core/Services.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"

ShopProxy::ShopProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}

ShopProxy::ShopProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

ShopProxy* ShopProxy::getProxy() {
    // Gives null while there is no registry, so callers test the result before using it.
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<ShopProxy>() : nullptr;
}

void ShopProxy::syncMonthCard() {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    // Without the lobby service no callback is left behind and nothing is sent.
    if (!lobby) return;
    lobby->AddHandler(NetConst::USER_GET_ACTIVE_RECHARGE_TM, NetHandler(this, &ShopProxy::onMonthCard));
    lobby->SendMessage(NetConst::USER_GET_ACTIVE_RECHARGE_TM);
}

void ShopProxy::onMonthCard(const MessageVO*, int) {}

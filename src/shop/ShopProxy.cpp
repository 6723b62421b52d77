#include "shop/ShopProxy.h"

#include "core/AppReg.h"
#include "session/HallSocketHandlerProxy.h"
#include "net/NetConst.h"

ShopProxy::ShopProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}

ShopProxy::ShopProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

ShopProxy* ShopProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<ShopProxy>() : nullptr;
}

void ShopProxy::syncMonthCard() {
    HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy();
    if (!hall) return;
    hall->AddHandler(NetConst::USER_GET_ACTIVE_RECHARGE_TM, NetHandler(this, &ShopProxy::onMonthCard));
    hall->SendMessage(NetConst::USER_GET_ACTIVE_RECHARGE_TM);
}

void ShopProxy::onMonthCard(const MessageVO*, int) {}

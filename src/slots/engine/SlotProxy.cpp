#include "slots/engine/SlotProxy.h"

#include "core/AppReg.h"

SlotProxy::SlotProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}

SlotProxy::SlotProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

SlotProxy* SlotProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<SlotProxy>() : nullptr;
}

#include "shop/PayProxy.h"

#include "core/AppReg.h"

PayProxy* PayProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<PayProxy>() : nullptr;
}

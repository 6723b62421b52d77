#pragma once

#include <any>
#include <string>

#include "core/MvcProxy.h"
#include "script/Hotfix.h"

namespace script {
template <class T>
class Binder;
}

namespace MVC {

// Base of every proxy: data and server requests, registered under its type's full name.
class AbsractProxy : public mvc::Proxy {
    HOTFIX_CLASS(AbsractProxy, "MVC.AbsractProxy", ctor, SendNotification, ProxyName, OnRegister, OnRemove,
                 Data, setData, Dispose);

public:
    AbsractProxy();
    explicit AbsractProxy(const std::string& proxyName);
    AbsractProxy(const std::string& proxyName, const std::any& data);

    void SendNotification(const std::string& notificationName) override;
    void SendNotification(const std::string& notificationName, std::any body) override;
    std::string ProxyName() const override;
    void OnRegister() override;
    void OnRemove() override;
    std::any Data() const override;
    void setData(std::any data) override;
    // Drops the proxy's data and subscriptions (at logout); the instance stays registered.
    virtual void Dispose();
    static void scriptBind(script::Binder<AbsractProxy>& b);
};

}  // namespace MVC

/*
 * Puts a hotfix hook in front of the proxy operations inherited from mvc::Proxy. A call reaches
 * the hook with its arguments first, then the base class, which keeps the name and data. Dispose
 * has a hook alone, and the script binding covers the same set of operations.
 */
#include "core/AbsractProxy.h"
#include "core/MvcScriptValues.h"
#include "script/HotfixCall.h"

namespace MVC {

AbsractProxy::AbsractProxy() {
    HOTFIX_CTOR_HOOK();
}

AbsractProxy::AbsractProxy(const std::string& proxyName) : mvc::Proxy(proxyName) {
    HOTFIX_CTOR_HOOK(proxyName);
}

// The hook runs after the base constructor has taken the name and data.
AbsractProxy::AbsractProxy(const std::string& proxyName, const std::any& data) : mvc::Proxy(proxyName, data) {
    HOTFIX_CTOR_HOOK(proxyName, data);
}

void AbsractProxy::SendNotification(const std::string& notificationName) {
    HOTFIX_HOOK(SendNotification, notificationName);
    mvc::Proxy::SendNotification(notificationName);
}

void AbsractProxy::SendNotification(const std::string& notificationName, std::any body) {
    // Comes before the move below, so the hook still sees the full body.
    HOTFIX_HOOK(SendNotification, notificationName, body);
    mvc::Proxy::SendNotification(notificationName, std::move(body));
}

std::string AbsractProxy::ProxyName() const {
    HOTFIX_HOOK(ProxyName);
    return mvc::Proxy::ProxyName();
}

void AbsractProxy::OnRegister() {
    HOTFIX_HOOK(OnRegister);
    mvc::Proxy::OnRegister();
}

void AbsractProxy::OnRemove() {
    HOTFIX_HOOK(OnRemove);
    mvc::Proxy::OnRemove();
}

std::any AbsractProxy::Data() const {
    HOTFIX_HOOK(Data);
    return mvc::Proxy::Data();
}

void AbsractProxy::setData(std::any data) {
    // The hook gets data while it is intact; the base call then consumes it.
    HOTFIX_HOOK(setData, data);
    mvc::Proxy::setData(std::move(data));
}

// Clears nothing by itself: a derived proxy that holds data or subscriptions must drop them in its
// override.
void AbsractProxy::Dispose() {
    HOTFIX_HOOK(Dispose);
}

}  // namespace MVC

namespace MVC {

SCRIPT_GLOBAL_CLASS(AbsractProxy);

void AbsractProxy::scriptBind(script::Binder<AbsractProxy>& b) {
    // The explicit signature selects the two-argument overload, as the bare name would be
    // ambiguous.
    b.hooked(SCRIPT_HOOKED_AS(AbsractProxy, SendNotification, void(const std::string&, std::any)))
        .hooked(SCRIPT_HOOKED(AbsractProxy, ProxyName))
        .hooked(SCRIPT_HOOKED(AbsractProxy, OnRegister))
        .hooked(SCRIPT_HOOKED(AbsractProxy, OnRemove))
        .hooked(SCRIPT_HOOKED(AbsractProxy, Data))
        .hooked(SCRIPT_HOOKED(AbsractProxy, setData))
        .hooked(SCRIPT_HOOKED(AbsractProxy, Dispose));
}

}  // namespace MVC

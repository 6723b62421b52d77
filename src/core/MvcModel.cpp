/*
 * Owns proxies by name and keeps each one's facade pointer in step with its membership: set before
 * OnRegister and cleared after OnRemove, so both hooks can send through this facade.
 */
#include "core/MvcModel.h"

namespace mvc {

Model::~Model() {
    // Shared proxies may outlive the model and must not keep a dangling facade pointer.
    for (auto& [name, proxy] : proxies_)
        proxy->facade_ = nullptr;
}

void Model::RegisterProxy(std::shared_ptr<Proxy> proxy) {
    if (!proxy) return;
    std::string key = proxy->ProxyName();
    // Removal comes before the pointer is set, because RemoveProxy would null it when the same
    // proxy is registered again.
    if (HasProxy(key)) RemoveProxy(key);
    proxy->facade_ = &facade_;
    proxies_[key] = proxy;
    proxy->OnRegister();
}

Proxy* Model::RetrieveProxy(std::string_view proxyName) const {
    auto it = proxies_.find(proxyName);
    return it == proxies_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Proxy> Model::RemoveProxy(std::string_view proxyName) {
    auto it = proxies_.find(proxyName);
    if (it == proxies_.end()) return nullptr;
    std::shared_ptr<Proxy> proxy = std::move(it->second);
    proxies_.erase(it);
    proxy->OnRemove();
    proxy->facade_ = nullptr;
    return proxy;
}

bool Model::HasProxy(std::string_view proxyName) const {
    return proxies_.find(proxyName) != proxies_.end();
}

void Model::clear() {
    auto proxies = std::move(proxies_);
    proxies_.clear();
    for (auto& [name, proxy] : proxies)
        proxy->facade_ = nullptr;
}

}  // namespace mvc

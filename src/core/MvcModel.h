#pragma once

#include "core/MvcNameMap.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/MvcProxy.h"

namespace mvc {

class Facade;

// The proxies of one facade, by name.
class Model {
public:
    explicit Model(Facade& facade) : facade_(facade) {}
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    ~Model();

    // Stores the proxy under its name, then calls its OnRegister. A proxy already stored under
    // that name is removed first (its OnRemove runs).
    void RegisterProxy(std::shared_ptr<Proxy> proxy);
    Proxy* RetrieveProxy(std::string_view proxyName) const;
    // Takes the proxy out, calls its OnRemove and hands it over; null when absent.
    std::shared_ptr<Proxy> RemoveProxy(std::string_view proxyName);
    bool HasProxy(std::string_view proxyName) const;
    size_t size() const { return proxies_.size(); }
    // Forgets everything without calling OnRemove.
    void clear();

private:
    Facade& facade_;
    NameMap<std::shared_ptr<Proxy>> proxies_;
};

}  // namespace mvc

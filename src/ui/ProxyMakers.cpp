/*
 * Keeps a table of functions by registry key and runs one when a proxy is asked for but not
 * registered.
 */
#include "ui/ProxyMakers.h"

#include <map>

#include "engine/Debug.h"

namespace {

std::map<std::string, ProxyMakers::Maker, std::less<>>& makers() {
    // Built on first use, so additions made during static initialisation also find it ready.
    static std::map<std::string, ProxyMakers::Maker, std::less<>> all;
    return all;
}

}  // namespace

void ProxyMakers::add(const std::string& key, Maker make) {
    if (make)
        makers()[key] = std::move(make);
    else
        makers().erase(key);
}

bool ProxyMakers::ensure(MVC::AppReg& reg, const std::string& key) {
    if (reg.facade().HasProxy(key)) return true;
    auto it = makers().find(key);
    if (it == makers().end()) {
        engine::Debug::LogError("ProxyMakers: nothing makes the proxy '" + key + "'");
        return false;
    }
    it->second(reg);
    // Asks again, since a maker may return without registering this key.
    return reg.facade().HasProxy(key);
}

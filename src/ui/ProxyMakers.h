#pragma once

#include <functional>
#include <string>

#include "core/AppReg.h"

// Proxies of the features that a lower layer registers by registry key, where it only declares the
// proxy's class (RegisterProxy needs the class whole): each feature adds the makers of its proxies
// at start, before anything asks for them.
class ProxyMakers {
public:
    using Maker = std::function<void(MVC::AppReg&)>;

    // A maker added again replaces the one before; an empty one takes it back.
    static void add(const std::string& key, Maker make);
    template <class P>
    static void add() {
        add(MVC::AppReg::keyOf<P>(), [](MVC::AppReg& reg) { reg.RegisterProxy<P>(); });
    }
    // Registers the proxy of `key` unless one is registered under it already; false when it is not
    // registered and no maker was added for the key.
    static bool ensure(MVC::AppReg& reg, const std::string& key);
};

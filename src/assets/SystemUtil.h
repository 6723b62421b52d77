/*
 * Gathers static getters about the client, callable without an object; the script binder is only
 * forward-declared, so includers need not see its definition.
 */
#pragma once

#include <string>

namespace script {
template <class T>
class Binder;
}

// The build's client version, channel and device identity.
class SystemUtil {
public:
    static std::string getClientVersion();
    static std::string getPlatformId() { return ""; }
    static std::string getPlatformName() { return ""; }
    static std::string GetChannelID() { return "10000"; }
    static std::string GetDeviceID();

    static void scriptBind(script::Binder<SystemUtil>& b);
};

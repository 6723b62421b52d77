#pragma once

#include <memory>

#include "assets/LoadCallbacks.h"
#include "engine/Routine.h"

// Fetches the client-version file "ClientVersion.xml" from the content host and registers its rows
// (ClientTempProxy) for the client-version check.
class ClientVersionLoader {
public:
    ClientVersionLoader() = default;
    ~ClientVersionLoader() { *alive_ = false; }
    ClientVersionLoader(const ClientVersionLoader&) = delete;
    ClientVersionLoader& operator=(const ClientVersionLoader&) = delete;

    // The fetch as a per-frame routine: errorFunc(url, error) when the file cannot be fetched or
    // read, else completeFunc(url) once the proxy is registered.
    engine::Routine Load(LoadComplete completeFunc, LoadError errorFunc);

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

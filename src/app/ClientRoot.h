#pragma once

#include <string>
#include <vector>

namespace MVC {
class AppReg;
}

// The composition root: the one place that knows every library. The boot run calls boot(); the
// steps are separate so that a test can wire only what it needs.
namespace ClientRoot {

// Implementations of the typed services the lower layers call through (message boxes, coin
// targets, package and template sources, ...).
void installServices();

// The classes each feature binds to the items of the UI packages.
void registerItemClasses();

// Each feature's handlers of the lobby connection: pushes, the first lobby login, logout.
void registerLobbyHandlers();

// The long-lived proxies and mediators that registering the root mediator brings.
void registerLongLived(MVC::AppReg& reg);

// Everything above, in that order, then the root mediator (whose registration calls
// registerLongLived); logs and answers the names of the services left unset.
std::vector<std::string> boot();

}  // namespace ClientRoot

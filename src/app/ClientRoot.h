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

// The engine scenes: "hall", "EmptyScene" and one per machine package of the game configuration
// (a package whose machine this build does not carry gets a scene that says so and returns to the
// lobby). Needs the configuration tables.
void registerScenes();

// What the boot scene needs before it starts: the services, the item classes and the lobby
// handlers; logs and answers the names of the services left unset. The boot run then registers the
// root mediator and the scenes through the BootCore service.
std::vector<std::string> prepare();

// prepare(), then the registry and the root mediator (whose registration calls registerLongLived),
// without the boot scene: for tests that start at the lobby.
std::vector<std::string> boot();

}  // namespace ClientRoot

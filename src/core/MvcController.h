#pragma once

#include "core/MvcNameMap.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/MvcCommand.h"
#include "core/MvcNotification.h"

namespace mvc {

class Facade;
class View;

// Binds command types to notification names: each such notification makes a new command and
// executes it.
class Controller {
public:
    Controller(Facade& facade, View& view) : facade_(facade), view_(view) {}
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // A second command for the same name replaces the first.
    void RegisterCommand(const std::string& notificationName, CommandFactory factory);
    void RemoveCommand(std::string_view notificationName);
    bool HasCommand(std::string_view notificationName) const;
    void ExecuteCommand(const Notification& notification);
    // Forgets everything without calling OnRemove.
    void clear();

private:
    Facade& facade_;
    View& view_;
    NameMap<CommandFactory> commands_;
};

}  // namespace mvc

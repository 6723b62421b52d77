#pragma once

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
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Facade& facade_;
    View& view_;
    std::unordered_map<std::string, CommandFactory, NameHash, std::equal_to<>> commands_;
};

}  // namespace mvc

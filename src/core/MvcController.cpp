/*
 * Turns notifications into short-lived commands. Each newly bound name gets one view observer,
 * which leads to ExecuteCommand; the factory is looked up there on delivery, so a replaced binding
 * takes effect without touching the view.
 */
#include "core/MvcController.h"

#include "core/MvcView.h"

namespace mvc {

void Controller::RegisterCommand(const std::string& notificationName, CommandFactory factory) {
    if (!factory) return;
    auto [it, added] = commands_.insert_or_assign(notificationName, std::move(factory));
    // A replacement reuses the observer already there; a second one would execute the command
    // twice per notification.
    if (added) {
        view_.RegisterObserver(notificationName, this, [this](const Notification& n) { ExecuteCommand(n); });
    }
}

void Controller::RemoveCommand(std::string_view notificationName) {
    auto it = commands_.find(notificationName);
    if (it == commands_.end()) return;
    commands_.erase(it);
    view_.RemoveObserver(notificationName, this);
}

bool Controller::HasCommand(std::string_view notificationName) const {
    return commands_.find(notificationName) != commands_.end();
}

void Controller::ExecuteCommand(const Notification& notification) {
    auto it = commands_.find(notification.Name());
    if (it == commands_.end()) return;
    // The command is owned here, not by the map, so Execute may remove its own binding.
    std::unique_ptr<SimpleCommand> command = it->second.make();
    if (!command) return;
    command->facade_ = &facade_;
    command->Execute(notification);
}

void Controller::clear() {
    commands_.clear();
}

}  // namespace mvc

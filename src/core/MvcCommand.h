#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "core/MvcNotification.h"
#include "core/MvcNotifier.h"
#include "engine/Object.h"

namespace mvc {

// Made fresh for each notification bound to it, executed once and dropped.
class SimpleCommand : public Notifier {
public:
    virtual void Execute(const Notification& /*notification*/) {}
};

// A command type: its name (for messages and scripts) and how to make one.
struct CommandFactory {
    std::string name;
    std::function<std::unique_ptr<SimpleCommand>()> make;
    explicit operator bool() const { return static_cast<bool>(make); }
};

template <class C>
CommandFactory commandOf() {
    static_assert(std::is_base_of_v<SimpleCommand, C>, "a command derives from SimpleCommand");
    return {engine::typeName<C>(), [] { return std::make_unique<C>(); }};
}

}  // namespace mvc

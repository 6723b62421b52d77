#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uikit/Delegate.h"

namespace Common::Tip {

class TipDispatch;

// What a counter's listeners are told: the counter whose value was set (also when the event is
// delivered to an ancestor's listeners).
class TipEvent {
public:
    explicit TipEvent(TipDispatch* target) : target(target) {}
    TipDispatch* Target() const { return target; }

    TipDispatch* target;
};

using NumberChangeMethod = uikit::Delegate<void(const TipEvent&)>;

// A counter's change event: its handlers in subscription order.
class TipEventClass {
public:
    // The name is what the debug log shows when the handlers are dropped.
    void Add(NumberChangeMethod handler, std::string methodName = "handler");
    // Takes off the handler's last subscription; nothing when it is not subscribed.
    void Remove(const NumberChangeMethod& handler);
    // Calls every handler with a new event whose target is the counter.
    void Dispatch(TipDispatch* counter);
    // Writes each handler's name to the debug log and drops it.
    void Dispose();
    int count() const { return static_cast<int>(handlers.size()); }

private:
    struct Entry {
        NumberChangeMethod fn;
        std::string name;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> handlers;
};

}  // namespace Common::Tip

#pragma once

#include "engine/Delegate.h"
#include "ui/AppViedoEvent.h"

// The listeners of the video manager's package events.
class AVEventDispatcher {
public:
    using EventHandler = engine::Delegate<void(const AppViedoEvent&)>;

    void Add(EventHandler handler) { EventFunc.add(std::move(handler)); }
    // Nothing when the handler is not subscribed.
    void Remove(const EventHandler& handler) { EventFunc.remove(handler); }
    void SendEvent(const AppViedoEvent& e) const {
        if (!EventFunc.empty()) EventFunc(e);
    }

    engine::Multicast<const AppViedoEvent&> EventFunc;
};

#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Callback.h"
#include "wire/MessageVO.h"

// A network callback: the message (none when an HTTP request failed) and the action it answers.
// Equal when it is the same member function of the same object, the same keyed function of the same
// owner ({this, "key", fn}), or a copy of one handler: that is what removal compares. A reply that
// arrives after its proxy or mediator is gone reaches nobody.
using NetHandler = engine::Callback<void(const MessageVO* mess, int action)>;

// A text callback of the plain HTTP requests: the reply body, or none on failure.
using NetHandler2 = std::function<void(const std::string* text)>;

// A program-wide event of network handlers with thread-safe add and remove.
class NetHandlerEvent {
public:
    void add(NetHandler h) {
        if (!h) return;
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [](const NetHandler& e) { return e.expired(); });
        handlers_.push_back(std::move(h));
    }
    // Removes the last subscription equal to `h`.
    void remove(const NetHandler& h) {
        std::lock_guard lock(mutex_);
        auto it = std::find(handlers_.rbegin(), handlers_.rend(), h);
        if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
    }
    // Calls a snapshot of the subscribers, outside the lock.
    void invoke(const MessageVO* mess, int action) const {
        std::vector<NetHandler> now;
        {
            std::lock_guard lock(mutex_);
            now = handlers_;
        }
        for (const auto& h : now)
            h(mess, action);
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return handlers_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<NetHandler> handlers_;
};

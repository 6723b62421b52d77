#include "uikit/EventListener.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Debug.h"

namespace uikit {

void EventListener::add(EventCallback callback) {
    if (!callback || contains(callback)) return;
    entries_.push_back({std::move(callback), false});
}

void EventListener::remove(const EventCallback& callback) {
    for (auto& e : entries_)
        if (!e.removed && e.callback == callback) e.removed = true;
    if (dispatching_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

bool EventListener::contains(const EventCallback& callback) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.removed && !e.callback.expired() && e.callback == callback;
    });
}

void EventListener::clear() {
    if (dispatching_ == 0) {
        entries_.clear();
        return;
    }
    for (auto& e : entries_)
        e.removed = true;
}

bool EventListener::isEmpty() const {
    return count() == 0;
}

int EventListener::count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

bool EventListener::call(std::any data) {
    if (entries_.empty()) return false;
    EventContext context;
    context.initiator = owner_;
    context.data = std::move(data);
    dispatch(context);
    return context.isDefaultPrevented();
}

void EventListener::dispatch(EventContext& context) {
    if (entries_.empty()) return;
    context.sender = owner_;
    context.type = type_;
    ++dispatching_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].removed) continue;
        if (entries_[i].callback.expired()) {  // its object is gone
            entries_[i].removed = true;
            continue;
        }
        EventCallback cb = entries_[i].callback;  // the vector may grow meanwhile
        try {
            cb(context);
        } catch (const std::exception& e) {
            engine::Debug::LogError("uikit: handler of '" + std::string(type_) + "' failed: " + e.what());
        }
    }
    if (--dispatching_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace uikit

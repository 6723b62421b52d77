/*
 * Stores the handlers of one event, calls them in the order they were added, and opens listeners
 * and event contexts to scripts. A call wraps its data in a context and passes it to dispatch,
 * which fills in sender and type and runs the handlers. While dispatching_ is above zero, removals
 * only mark entries, and the outermost dispatch erases them at its end.
 */
#include "uikit/EventListener.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/Debug.h"
#include "uikit/Controller.h"
#include "uikit/Object.h"
#include "uikit/ScriptValues.h"

namespace uikit {
namespace {
// The data of an event as a script reads it.
struct ScriptEventData {
    // Borrowed from the EventContext being read, so it is valid only as long as that context.
    const std::any* value = nullptr;
};
}  // namespace
}  // namespace uikit

namespace script {

// Objects and controllers (what the toolkit's own events carry) and plain values; nil otherwise.
template <>
struct Convert<uikit::ScriptEventData> {
    static std::string name() { return "event data"; }
    static void push(lua_State* L, const uikit::ScriptEventData& d) {
        const std::any& v = *d.value;
        // any_cast matches the exact stored type: an object stored as a pointer to a derived class
        // is not found here and reaches the script as nil.
        if (auto* o = std::any_cast<uikit::Object*>(&v)) {
            Convert<uikit::Object*>::push(L, *o);
        } else if (auto* c = std::any_cast<uikit::Controller*>(&v)) {
            Convert<Object<uikit::Controller>>::push(L, uikit::detail::scriptObject(*c));
        } else if (!pushIf<bool>(L, v) && !pushIf<int>(L, v) && !pushIf<int64_t>(L, v) &&
                   !pushIf<float>(L, v) && !pushIf<double>(L, v) && !pushIf<std::string>(L, v)) {
            lua_pushnil(L);
        }
    }

private:
    template <class T>
    static bool pushIf(lua_State* L, const std::any& v) {
        // The pointer form of any_cast gives null on a mismatch instead of throwing, so the types
        // can be tried in turn until one pushes its value.
        const T* p = std::any_cast<T>(&v);
        if (p) Convert<T>::push(L, *p);
        return p != nullptr;
    }
};

}  // namespace script

namespace uikit {

SCRIPT_GLOBAL_CLASS(uikit::InputEvent);
SCRIPT_GLOBAL_CLASS(uikit::EventContext);
SCRIPT_GLOBAL_CLASS(uikit::EventListener);

void InputEvent::scriptBind(script::Binder<InputEvent>& b) {
    b.name("uikit.InputEvent")
        .field("x", &InputEvent::x)
        .field("y", &InputEvent::y)
        .field("touchId", &InputEvent::touchId);
}

void EventContext::scriptBind(script::Binder<EventContext>& b) {
    b.name("uikit.EventContext")
        .readonly("sender", &EventContext::sender)
        .readonly("initiator", &EventContext::initiator)
        .property("type", [](EventContext& c) { return c.type; })
        .property("data", [](EventContext& c) { return ScriptEventData{&c.data}; })
        .property("inputEvent", [](EventContext& c) { return c.inputEvent; })
        .method("stopPropagation", &EventContext::stopPropagation)
        .method("isPropagationStopped", &EventContext::isPropagationStopped)
        .method("preventDefault", &EventContext::preventDefault)
        .method("isDefaultPrevented", &EventContext::isDefaultPrevented);
}

// A script's function is the same handler each time it is passed, so remove and contains find it.
void EventListener::scriptBind(script::Binder<EventListener>& b) {
    b.name("uikit.EventListener")
        .method("add", &EventListener::add)
        .method("remove", &EventListener::remove)
        .method("contains", &EventListener::contains)
        .method("clear", &EventListener::clear)
        .method("isEmpty", &EventListener::isEmpty)
        .property("count", &EventListener::count)
        .property("owner", &EventListener::owner)
        .property("type", &EventListener::type);
}

void EventListener::add(EventCallback callback) {
    // A handler is stored once however often it is added. One that was removed during a running
    // dispatch no longer counts as present and can be added again.
    if (!callback || contains(callback)) return;
    entries_.push_back({std::move(callback), false});
}

void EventListener::remove(const EventCallback& callback) {
    for (auto& e : entries_)
        if (!e.removed && e.callback == callback) e.removed = true;
    // A running dispatch walks entries_ by index, so erasing now would shift entries under it.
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
    // Without handlers no context is built, and the answer is false: nothing prevented the
    // default.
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
    // The count is fixed up front, so handlers added during this dispatch first run at the next
    // one. It stays in range because nothing is erased while dispatching_ is above zero.
    const size_t n = entries_.size();
    // The loop does not look at the propagation flag, so stopping propagation does not skip the
    // remaining handlers of this listener.
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].removed) continue;
        if (entries_[i].callback.expired()) {  // its object is gone
            entries_[i].removed = true;
            continue;
        }
        EventCallback cb = entries_[i].callback;  // the vector may grow meanwhile
        // A handler that throws a std::exception is logged, and the handlers after it still run.
        try {
            cb(context);
        } catch (const std::exception& e) {
            engine::Debug::LogError("uikit: handler of '" + std::string(type_) + "' failed: " + e.what());
        }
    }
    // If a handler fires the same event again, the inner dispatch brings the counter from 2 to 1
    // and erases nothing; the outer one reaches 0 and cleans up.
    if (--dispatching_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace uikit

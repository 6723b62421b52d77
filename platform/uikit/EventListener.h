#pragma once

#include <any>
#include <string_view>
#include <vector>

#include "uikit/Delegate.h"
#include "uikit/Types.h"

namespace script {
template <class T>
class Binder;
}

namespace uikit {

class Object;

// Where a pointer event happened, in root coordinates.
struct InputEvent {
    float x = 0, y = 0;
    int touchId = 0;

    static void scriptBind(script::Binder<InputEvent>& b);
};

// What a handler receives: the object whose listener runs (sender), the object
// the event started at (initiator; differs from sender while a click bubbles up
// through the parents), the event's type and its data.
class EventContext {
public:
    Object* sender = nullptr;
    Object* initiator = nullptr;
    std::string_view type;
    std::any data;
    InputEvent inputEvent;

    // Stops a bubbling event from reaching the next parent.
    void stopPropagation() { stopped_ = true; }
    bool isPropagationStopped() const { return stopped_; }
    void preventDefault() { defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }

    // The data as T when it holds a T (click on a list item: dataAs<Object*>()).
    template <class T>
    T dataAs() const {
        if (auto* p = std::any_cast<T>(&data)) return *p;
        return T{};
    }

    static void scriptBind(script::Binder<EventContext>& b);

private:
    bool stopped_ = false;
    bool defaultPrevented_ = false;
};

using EventCallback = Delegate<void(EventContext&)>;

// One event of an object: handlers in the order added. Adding a handler that is
// already there does nothing; a handler removed while the event is being
// dispatched does not run later in that dispatch, one added runs from the next.
class EventListener {
public:
    EventListener(Object* owner, std::string_view type) : owner_(owner), type_(type) {}
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    void add(EventCallback callback);
    void remove(const EventCallback& callback);
    bool contains(const EventCallback& callback) const;
    void clear();
    bool isEmpty() const;
    int count() const;

    Object* owner() const { return owner_; }
    std::string_view type() const { return type_; }

    // Calls every handler with sender = the owner; answers whether the default was prevented.
    bool call(std::any data = {});
    // Calls every handler with the given context (its sender is set to the owner).
    void dispatch(EventContext& context);

    static void scriptBind(script::Binder<EventListener>& b);

private:
    struct Entry {
        EventCallback callback;
        bool removed = false;
    };
    Object* owner_;
    std::string_view type_;
    std::vector<Entry> entries_;
    int dispatching_ = 0;
};

}  // namespace uikit

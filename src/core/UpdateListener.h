#pragma once

#include <array>
#include <compare>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Object.h"

namespace MVC {

enum class AppRegEvent { start = 0, update = 1, lateUpdate = 2 };

// What a frame listener is told.
class AppRegEventArgs {
public:
    explicit AppRegEventArgs(AppRegEvent args) : args(args) {}
    AppRegEvent Args() const { return args; }

    AppRegEvent args;
};

// A frame listener with an exact identity: the same member function of the same object, the same
// free function, or the same (owner, slot) pair is the same handler; anything else is not.
class AppRegListenerHandler {
public:
    using Fn = std::function<void(engine::Object* sender, const AppRegEventArgs& e)>;

    // A member function of an object. An engine object's handler goes quiet once it is destroyed.
    template <class C, class M>
    AppRegListenerHandler(C* owner, void (M::*method)(engine::Object*, const AppRegEventArgs&))
        : owner_(static_cast<M*>(owner)), kind_(typeid(method)) {
        static_assert(std::is_base_of_v<M, C>, "the method must belong to the owner's class");
        static_assert(sizeof(method) <= sizeof(Code), "member function pointer larger than expected");
        std::memcpy(code_.data(), &method, sizeof(method));
        M* target = owner;
        fn_ = [target, method](engine::Object* sender, const AppRegEventArgs& e) {
            (target->*method)(sender, e);
        };
        trackLife(owner);
    }
    // A free (or static member) function.
    AppRegListenerHandler(void (*fn)(engine::Object*, const AppRegEventArgs&));
    // Any callable, identified by its owner and a number the owner chooses for it. The owner must
    // remove it before going away (an engine object's handler goes quiet on its own).
    template <class C>
    AppRegListenerHandler(C* owner, int slot, Fn fn)
        : owner_(owner), kind_(typeid(SlotTag)), fn_(std::move(fn)) {
        std::memcpy(code_.data(), &slot, sizeof(slot));
        trackLife(owner);
    }

    void operator()(engine::Object* sender, const AppRegEventArgs& e) const {
        if (!expired() && fn_) fn_(sender, e);
    }
    bool operator==(const AppRegListenerHandler& o) const { return id() == o.id(); }
    // True once the engine object it belongs to has been destroyed.
    bool expired() const { return tracksLife_ && alive_.expired(); }

    struct Id {
        const void* owner;
        std::type_index kind;
        std::array<unsigned char, 2 * sizeof(void*)> code;
        bool operator==(const Id& o) const { return owner == o.owner && kind == o.kind && code == o.code; }
        bool operator<(const Id& o) const {
            if (owner != o.owner) return std::less<const void*>{}(owner, o.owner);
            if (kind != o.kind) return kind < o.kind;
            return code < o.code;
        }
    };
    Id id() const { return Id{owner_, kind_, code_}; }

private:
    struct SlotTag {};
    using Code = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class C>
    void trackLife(C* owner) {
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            if (owner) {
                alive_ = owner->aliveToken();
                tracksLife_ = true;
            }
        }
    }

    const void* owner_ = nullptr;
    std::type_index kind_;
    Code code_{};
    Fn fn_;
    std::weak_ptr<const void> alive_;
    bool tracksLife_ = false;
};

// A per-frame listener list. Adding the same handler twice subscribes it once; removing one never
// added changes nothing. Handlers run in subscription order; one added while the list runs first
// runs the next time, one removed meanwhile is skipped.
class UpdateListener {
public:
    virtual ~UpdateListener() = default;

    void Add(const AppRegListenerHandler& handler);
    void Remove(const AppRegListenerHandler& handler);
    void SyncUpdateHandler(engine::Object* sender, const AppRegEventArgs& appRegEvent);

    // The list itself, without the de-duplication: AddRaw appends, RemoveRaw takes off the last
    // occurrence.
    void AddRaw(const AppRegListenerHandler& handler);
    void RemoveRaw(const AppRegListenerHandler& handler);

    bool Contains(const AppRegListenerHandler& handler) const;
    size_t Count() const { return listener_ ? listener_->size() : 0; }

    virtual void Dispose() {}

private:
    struct Entry {
        AppRegListenerHandler handler;
        bool active = true;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    // Replaced, never edited, so a pass in progress keeps the list it started with.
    void replace(List next);
    void eraseLast(const AppRegListenerHandler::Id& id);
    void dropExpired();

    std::shared_ptr<const List> listener_;
    std::set<AppRegListenerHandler::Id> cache_;
};

}  // namespace MVC

#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/Callback.h"
#include "engine/Object.h"

namespace script {
template <class T>
class Binder;
}

namespace MVC {

enum class AppRegEvent { start = 0, update = 1, lateUpdate = 2 };

// What a frame listener is told.
class AppRegEventArgs {
public:
    explicit AppRegEventArgs(AppRegEvent args) : args(args) {}
    AppRegEvent Args() const { return args; }
    static void scriptBind(script::Binder<AppRegEventArgs>& b);

    AppRegEvent args;
};

// A frame listener: a member function of an object, a free function, or any callable with its owner
// and a number the owner chooses for it ({this, 1, fn}). One whose object or owner is gone (engine
// objects, proxies, mediators) goes quiet and is dropped; other owners remove theirs before going.
using AppRegListenerHandler = engine::Callback<void(engine::Object* sender, const AppRegEventArgs& e)>;

// A per-frame listener list. Adding the same handler twice subscribes it once; removing one never
// added changes nothing. Handlers run in subscription order; one added while the list runs first
// runs the next time, one removed meanwhile is skipped.
class UpdateListener {
public:
    UpdateListener() = default;
    // One list per owner: scripts reach the registry's own lists, never copies.
    UpdateListener(const UpdateListener&) = delete;
    UpdateListener& operator=(const UpdateListener&) = delete;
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
    static void scriptBind(script::Binder<UpdateListener>& b);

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

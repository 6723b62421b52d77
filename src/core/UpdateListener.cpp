/*
 * Holds frame listeners in a list that is never changed in place: each add or removal builds a new
 * list and swaps it in. A running pass keeps the list it started with, so newcomers wait for the
 * next pass, while the active flag on the shared entries makes removals count at once. cache_
 * holds the ids taken by Add and blocks duplicates; AddRaw and RemoveRaw bypass it.
 */
#include "core/UpdateListener.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Debug.h"
#include "script/Binding.h"
#include "script/Ref.h"

namespace MVC {

void UpdateListener::replace(List next) {
    // An empty list is stored as null, so a non-null listener_ has at least one entry.
    if (next.empty()) {
        listener_.reset();
    } else {
        listener_ = std::make_shared<const List>(std::move(next));
    }
}

void UpdateListener::Add(const AppRegListenerHandler& handler) {
    auto id = handler.id();
    // A destroyed owner's address may come back with a new object: its old entry must not count.
    if (cache_.count(id)) dropExpired();
    // Still present after the clean-up means a living duplicate, which is ignored.
    if (cache_.count(id)) return;
    AddRaw(handler);
    cache_.insert(id);
}

void UpdateListener::Remove(const AppRegListenerHandler& handler) {
    if (Count() == 0) return;
    auto id = handler.id();
    // A handler that came in through AddRaw alone is not in the cache and stays listed.
    if (!cache_.count(id)) return;
    eraseLast(id);
    cache_.erase(id);
}

void UpdateListener::AddRaw(const AppRegListenerHandler& handler) {
    // Copies the pointers, not the entries, so the old and new lists share each active flag.
    List next = listener_ ? *listener_ : List{};
    next.push_back(std::make_shared<Entry>(Entry{handler}));
    replace(std::move(next));
}

// The counterpart of AddRaw: removes one entry per call and leaves cache_ as it is.
void UpdateListener::RemoveRaw(const AppRegListenerHandler& handler) {
    eraseLast(handler.id());
}

void UpdateListener::eraseLast(const AppRegListenerHandler::Id& id) {
    if (!listener_) return;
    List next = *listener_;
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
        if ((*it)->handler.id() == id) {
            (*it)->active = false;
            // A reverse iterator's base lies one past its element, hence the step first. From A,
            // B, A this erases the last A and leaves A, B.
            next.erase(std::next(it).base());
            replace(std::move(next));
            return;
        }
    }
}

bool UpdateListener::Contains(const AppRegListenerHandler& handler) const {
    if (!listener_) return false;
    auto id = handler.id();
    return std::any_of(listener_->begin(), listener_->end(),
                       [&](const auto& e) { return e->handler.id() == id; });
}

void UpdateListener::SyncUpdateHandler(engine::Object* sender, const AppRegEventArgs& appRegEvent) {
    if (!listener_) return;
    // Expired handlers go before the pass: a handler may destroy this list's owner.
    if (std::any_of(listener_->begin(), listener_->end(), [](const auto& e) { return e->handler.expired(); }))
        dropExpired();
    // Dropping the last listeners leaves no list at all.
    std::shared_ptr<const List> list = listener_;
    if (!list) return;
    for (const auto& entry : *list) {
        // Tested again for each entry, since an earlier listener in this pass may have removed
        // this one or destroyed its owner.
        if (!entry->active || entry->handler.expired()) continue;
        // A failing listener must not stop the others or unwind into the frame loop.
        try {
            entry->handler(sender, appRegEvent);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("frame listener failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("frame listener failed");
        }
    }
}

void UpdateListener::dropExpired() {
    if (!listener_) return;
    List next;
    for (const auto& entry : *listener_) {
        if (entry->handler.expired()) {
            // A pass still running over an older list then skips the entry too.
            entry->active = false;
            // Frees the id, so a new object at the same address can subscribe through Add.
            cache_.erase(entry->handler.id());
        } else {
            next.push_back(entry);
        }
    }
    replace(std::move(next));
}

}  // namespace MVC

namespace MVC {

SCRIPT_GLOBAL_CLASS(UpdateListener);

// Scripts get the duplicate-checked Add and Remove; the raw pair is not bound.
void UpdateListener::scriptBind(script::Binder<UpdateListener>& b) {
    b.name("MVC.UpdateListener")
        .method("Add", &UpdateListener::Add)
        .method("Remove", &UpdateListener::Remove)
        .method("Contains", &UpdateListener::Contains)
        .property("Count", &UpdateListener::Count);
}

SCRIPT_GLOBAL_CLASS(AppRegEventArgs);

void AppRegEventArgs::scriptBind(script::Binder<AppRegEventArgs>& b) {
    b.name("MVC.AppRegEventArgs").property("Args", &AppRegEventArgs::Args);
}

}  // namespace MVC

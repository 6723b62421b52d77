/*
 * Keeps an ordered list of observers for each notification name and hands a sent notification to
 * them one after another before returning. Mediators use the same lists: registering one turns its
 * interests into observers keyed by its address, and removing it takes them out by that address.
 * Handlers may register, remove or send during a delivery, because a change builds a new list and
 * a removed observer is flagged inactive. A mediator has its facade_ from registration until the
 * view lets go of it.
 */
#include "core/MvcView.h"

#include <algorithm>
#include <exception>

#include "engine/Debug.h"

namespace mvc {

View::~View() {
    // A mediator can be held elsewhere through its shared_ptr and outlive the view, so its facade
    // pointer must not be left dangling.
    for (auto& [name, entry] : mediators_)
        entry.mediator->facade_ = nullptr;
}

void View::addObserver(const std::string& notificationName, std::shared_ptr<Observer> observer) {
    auto next = std::make_shared<ObserverList>();
    // Copies pointers, not observers: the old and new lists share the same Observer objects, so a
    // later active = false also reaches a delivery still walking the old list.
    if (auto it = observers_.find(notificationName); it != observers_.end()) *next = *it->second;
    next->push_back(std::move(observer));
    observers_[notificationName] = std::move(next);
}

void View::RegisterObserver(const std::string& notificationName, const void* context, NotifyFn notify,
                            std::shared_ptr<void> keepAlive) {
    if (!notify) return;
    auto observer =
        std::make_shared<Observer>(Observer{context, nullptr, std::move(notify), std::move(keepAlive)});
    addObserver(notificationName, std::move(observer));
}

void View::RemoveObserver(std::string_view notificationName, const void* context) {
    auto it = observers_.find(notificationName);
    if (it == observers_.end()) return;
    auto next = std::make_shared<ObserverList>();
    for (const auto& o : *it->second) {
        if (o->context == context) {
            o->active = false;
        } else {
            next->push_back(o);
        }
    }
    // An empty list is dropped because HasObservers only looks for the name.
    if (next->empty()) {
        observers_.erase(it);
    } else {
        it->second = std::move(next);
    }
}

void View::NotifyObservers(const Notification& notification) {
    auto it = observers_.find(notification.Name());
    if (it == observers_.end()) return;
    // This copy holds the list while handlers run; one that registers or removes could otherwise
    // free it by replacing the map's pointer.
    std::shared_ptr<const ObserverList> list = it->second;
    deliver(*list, notification);
}

void View::NotifyObservers(std::string_view notificationName, std::any body, std::string type) {
    auto it = observers_.find(notificationName);
    if (it == observers_.end()) return;
    std::shared_ptr<const ObserverList> list = it->second;
    deliver(*list, Notification(std::string(notificationName), std::move(body), std::move(type)));
}

void View::deliver(const ObserverList& observers, const Notification& notification) {
    for (const auto& o : observers) {
        if (!o->active) continue;
        // One failing handler must not keep the others from hearing the notification, nor unwind
        // into the frame loop.
        try {
            if (o->mediator) {
                o->mediator->HandleNotification(notification);
            } else {
                o->notify(notification);
            }
        } catch (const std::exception& e) {
            engine::Debug::LogError("notification " + notification.Name() + ": handler failed: " + e.what());
        } catch (...) {
            engine::Debug::LogError("notification " + notification.Name() + ": handler failed");
        }
    }
}

bool View::HasObservers(std::string_view notificationName) const {
    return observers_.find(notificationName) != observers_.end();
}

void View::RegisterMediator(std::shared_ptr<Mediator> mediator) {
    if (!mediator) return;
    std::string key = mediator->MediatorName();
    if (HasMediator(key)) RemoveMediator(key);
    MediatorEntry entry{mediator, {}};
    for (std::string& name : mediator->ListNotificationInterests()) {
        // A name listed twice still delivers once.
        if (std::find(entry.interests.begin(), entry.interests.end(), name) != entry.interests.end())
            continue;
        entry.interests.push_back(std::move(name));
    }
    // Interests were asked before this point, so ListNotificationInterests can't count on facade_;
    // OnRegister can, and it finds the mediator already subscribed and stored.
    mediator->facade_ = &facade_;
    for (const std::string& name : entry.interests) {
        // The last field keeps the mediator alive through its own handler, even if that handler
        // removes it.
        addObserver(name, std::make_shared<Observer>(Observer{mediator.get(), mediator.get(), {}, mediator}));
    }
    mediators_[key] = std::move(entry);
    mediator->OnRegister();
}

Mediator* View::RetrieveMediator(std::string_view mediatorName) const {
    auto it = mediators_.find(mediatorName);
    return it == mediators_.end() ? nullptr : it->second.mediator.get();
}

std::shared_ptr<Mediator> View::RemoveMediator(std::string_view mediatorName) {
    auto it = mediators_.find(mediatorName);
    if (it == mediators_.end()) return nullptr;
    MediatorEntry entry = std::move(it->second);
    // Erased before OnRemove runs, so that hook no longer finds the mediator under its name, yet
    // it can still use facade_.
    mediators_.erase(it);
    for (const std::string& name : entry.interests)
        RemoveObserver(name, entry.mediator.get());
    entry.mediator->OnRemove();
    entry.mediator->facade_ = nullptr;
    return entry.mediator;
}

bool View::HasMediator(std::string_view mediatorName) const {
    return mediators_.find(mediatorName) != mediators_.end();
}

void View::clear() {
    // Both maps are emptied before the locals release the mediators at the end, so a destructor
    // that calls back in meets an empty view.
    auto mediators = std::move(mediators_);
    auto observers = std::move(observers_);
    mediators_.clear();
    observers_.clear();
    for (auto& [name, list] : observers)
        for (const auto& o : *list)
            o->active = false;
    for (auto& [name, entry] : mediators)
        entry.mediator->facade_ = nullptr;
}

}  // namespace mvc

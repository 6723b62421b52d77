#pragma once

#include "core/MvcNameMap.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MvcMediator.h"
#include "core/MvcNotification.h"

namespace mvc {

class Facade;

// The mediators of one facade and the observers of each notification name.
//
// Sending is synchronous and re-entrant. The observers of a name are taken as they stand when the
// notification is sent: one registered meanwhile first hears the next notification, one removed
// meanwhile is skipped if its turn has not come yet. Observers run in registration order.
class View {
public:
    using NotifyFn = std::function<void(const Notification&)>;

    explicit View(Facade& facade) : facade_(facade) {}
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View();

    // An observer of `notificationName` identified by `context`; `keepAlive` (if any) is held
    // while the observer is registered and while a notification is being delivered to it.
    void RegisterObserver(const std::string& notificationName, const void* context, NotifyFn notify,
                          std::shared_ptr<void> keepAlive = {});
    // Removes the observers of that name whose context is `context`.
    void RemoveObserver(std::string_view notificationName, const void* context);
    void NotifyObservers(const Notification& notification);
    // The same, building the notification only when someone observes the name.
    void NotifyObservers(std::string_view notificationName, std::any body, std::string type);
    bool HasObservers(std::string_view notificationName) const;

    // Stores the mediator under its name, asks its interests once and subscribes it to each,
    // then calls its OnRegister. A mediator already stored under that name is removed first.
    void RegisterMediator(std::shared_ptr<Mediator> mediator);
    Mediator* RetrieveMediator(std::string_view mediatorName) const;
    // Unsubscribes it from every name, calls its OnRemove and hands it over; null when absent.
    std::shared_ptr<Mediator> RemoveMediator(std::string_view mediatorName);
    bool HasMediator(std::string_view mediatorName) const;
    size_t mediatorCount() const { return mediators_.size(); }
    // Forgets everything without calling OnRemove.
    void clear();

private:

    struct Observer {
        const void* context;
        Mediator* mediator;  // fast path for mediators; else notify
        NotifyFn notify;
        std::shared_ptr<void> keepAlive;
        bool active = true;
    };
    // Lists are replaced, never edited, so a delivery in progress keeps the list it started with.
    using ObserverList = std::vector<std::shared_ptr<Observer>>;
    struct MediatorEntry {
        std::shared_ptr<Mediator> mediator;
        std::vector<std::string> interests;
    };

    void addObserver(const std::string& notificationName, std::shared_ptr<Observer> observer);
    static void deliver(const ObserverList& observers, const Notification& notification);

    Facade& facade_;
    NameMap<std::shared_ptr<const ObserverList>> observers_;
    NameMap<MediatorEntry> mediators_;
};

}  // namespace mvc

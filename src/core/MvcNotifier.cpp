/*
 * Forwards both overloads to a facade chosen at call time, so a removed proxy sends through
 * Facade::Instance from then on.
 */
#include "core/MvcNotifier.h"

#include "core/MvcFacade.h"

namespace mvc {

void Notifier::SendNotification(const std::string& notificationName) {
    facade().SendNotification(notificationName);
}

void Notifier::SendNotification(const std::string& notificationName, std::any body) {
    facade().SendNotification(notificationName, std::move(body));
}

Facade& Notifier::facade() const {
    return facade_ ? *facade_ : Facade::Instance();
}

}  // namespace mvc

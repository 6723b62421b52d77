#include "core/MvcFacade.h"

namespace mvc {

Facade::Facade() : model_(*this), view_(*this), controller_(*this, view_) {}

Facade::~Facade() = default;

Facade& Facade::Instance() {
    // Never destroyed: proxies and mediators may still be reached while statics go away at exit.
    static Facade* instance = new Facade();
    return *instance;
}

void Facade::SendNotification(const std::string& notificationName, std::any body, std::string type) {
    view_.NotifyObservers(notificationName, std::move(body), std::move(type));
}

void Facade::clear() {
    controller_.clear();
    view_.clear();
    model_.clear();
}

}  // namespace mvc

#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "core/MvcCommand.h"
#include "core/MvcController.h"
#include "core/MvcMediator.h"
#include "core/MvcModel.h"
#include "core/MvcNotification.h"
#include "core/MvcProxy.h"
#include "core/MvcView.h"

namespace mvc {

// The one entry to the proxies, mediators, commands and notifications. The program has one
// (Instance); tests may make their own.
class Facade {
public:
    Facade();
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;
    ~Facade();

    // Made on first use and kept until the process ends.
    static Facade& Instance();

    void RegisterProxy(std::shared_ptr<Proxy> proxy) { model_.RegisterProxy(std::move(proxy)); }
    Proxy* RetrieveProxy(std::string_view proxyName) const { return model_.RetrieveProxy(proxyName); }
    std::shared_ptr<Proxy> RemoveProxy(std::string_view proxyName) { return model_.RemoveProxy(proxyName); }
    bool HasProxy(std::string_view proxyName) const { return model_.HasProxy(proxyName); }

    void RegisterMediator(std::shared_ptr<Mediator> mediator) { view_.RegisterMediator(std::move(mediator)); }
    Mediator* RetrieveMediator(std::string_view mediatorName) const {
        return view_.RetrieveMediator(mediatorName);
    }
    std::shared_ptr<Mediator> RemoveMediator(std::string_view mediatorName) {
        return view_.RemoveMediator(mediatorName);
    }
    bool HasMediator(std::string_view mediatorName) const { return view_.HasMediator(mediatorName); }

    void RegisterCommand(const std::string& notificationName, CommandFactory factory) {
        controller_.RegisterCommand(notificationName, std::move(factory));
    }
    template <class C>
    void RegisterCommand(const std::string& notificationName) {
        controller_.RegisterCommand(notificationName, commandOf<C>());
    }
    void RemoveCommand(std::string_view notificationName) { controller_.RemoveCommand(notificationName); }
    bool HasCommand(std::string_view notificationName) const {
        return controller_.HasCommand(notificationName);
    }

    // Delivers to every observer of the name before returning.
    void SendNotification(const std::string& notificationName, std::any body = {}, std::string type = {});
    void NotifyObservers(const Notification& notification) { view_.NotifyObservers(notification); }

    Model& model() { return model_; }
    View& view() { return view_; }
    Controller& controller() { return controller_; }

    // Drops every proxy, mediator and command without their OnRemove (a fresh start for tests and
    // restarts).
    void clear();

private:
    // Destroyed in reverse order: commands and mediators before the proxies they use.
    Model model_;
    View view_;
    Controller controller_;
};

}  // namespace mvc

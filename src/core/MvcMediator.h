#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/MvcNotification.h"
#include "core/MvcNotifier.h"
#include "engine/Lifetime.h"

namespace mvc {

// Listens to the notifications it names and drives a view component.
class Mediator : public Notifier {
public:
    static inline const std::string NAME = "Mediator";

    explicit Mediator(std::string mediatorName = NAME, std::any viewComponent = {})
        : mediatorName_(std::move(mediatorName)), viewComponent_(std::move(viewComponent)) {}

    // Asked once, at registration.
    virtual std::vector<std::string> ListNotificationInterests() { return {}; }
    virtual void HandleNotification(const Notification& /*notification*/) {}
    virtual void OnRegister() {}
    virtual void OnRemove() {}
    virtual std::string MediatorName() const { return mediatorName_; }
    virtual std::any ViewComponent() const { return viewComponent_; }
    virtual void setViewComponent(std::any view) { viewComponent_ = std::move(view); }

    const std::string& name() const { return mediatorName_; }
    // Expires with the mediator: its network handlers and ticks go quiet then.
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }

private:
    engine::Lifetime alive_;
    std::string mediatorName_;
    std::any viewComponent_;
};

}  // namespace mvc

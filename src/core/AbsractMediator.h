#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/MvcMediator.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "script/Hotfix.h"

namespace script {
template <class T>
class Binder;
}

namespace MVC {

// Base of every mediator: lists the notification names it wants, handles them in one switch on
// the name, and drives its view component.
class AbsractMediator : public mvc::Mediator {
    HOTFIX_CLASS(AbsractMediator, "MVC.AbsractMediator", ctor, SendNotification, ListNotificationInterests,
                 HandleNotification, OnRegister, OnRemove, MediatorName, ViewComponent, setViewComponent,
                 Dispose);

public:
    AbsractMediator();
    explicit AbsractMediator(const std::string& mediatorName);
    AbsractMediator(const std::string& mediatorName, const std::any& viewComponent);

    void SendNotification(const std::string& notificationName) override;
    void SendNotification(const std::string& notificationName, std::any body) override;
    std::vector<std::string> ListNotificationInterests() override;
    void HandleNotification(const mvc::Notification& notification) override;
    void OnRegister() override;
    void OnRemove() override;
    std::string MediatorName() const override;
    std::any ViewComponent() const override;
    void setViewComponent(std::any view) override;
    virtual void Dispose();
    static void scriptBind(script::Binder<AbsractMediator>& b);

    // The view component as a T: none when there is none. Views are kept as T* (or engine::Ref<T>
    // for engine objects, which then reads none once the object is destroyed); a view of another
    // type is a programming error, logged, and reads none.
    template <class T>
    T* ViewObject() const {
        const std::any view = ViewComponent();
        if (!view.has_value()) return nullptr;
        if (T* const* p = std::any_cast<T*>(&view)) return *p;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            if (const engine::Ref<T>* r = std::any_cast<engine::Ref<T>>(&view)) return r->get();
        }
        engine::Debug::LogError(name() + ": the view component is not a " + engine::typeName<T>());
        return nullptr;
    }
};

}  // namespace MVC

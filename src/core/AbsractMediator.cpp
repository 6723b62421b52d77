/*
 * Puts a hotfix hook in front of the mediator operations inherited from mvc::Mediator. Each
 * override passes its arguments to the hook first and then calls the base version, so it adds no
 * state or logic of its own. Dispose is the exception, with a hook and no base call. The binding
 * at the end exposes the same operations to scripts.
 */
#include "core/AbsractMediator.h"
#include "core/MvcScriptValues.h"
#include "script/HotfixCall.h"

namespace MVC {

AbsractMediator::AbsractMediator() {
    HOTFIX_CTOR_HOOK();
}

AbsractMediator::AbsractMediator(const std::string& mediatorName) : mvc::Mediator(mediatorName) {
    HOTFIX_CTOR_HOOK(mediatorName);
}

// The base has already stored the name and view by the time the hook runs, since base constructors
// finish before this body starts.
AbsractMediator::AbsractMediator(const std::string& mediatorName, const std::any& viewComponent)
    : mvc::Mediator(mediatorName, viewComponent) {
    HOTFIX_CTOR_HOOK(mediatorName, viewComponent);
}

// Both overloads use the hook name SendNotification; they differ in whether a body is passed
// along.
void AbsractMediator::SendNotification(const std::string& notificationName) {
    HOTFIX_HOOK(SendNotification, notificationName);
    mvc::Mediator::SendNotification(notificationName);
}

void AbsractMediator::SendNotification(const std::string& notificationName, std::any body) {
    // The hook has to see body before the next line moves it away; in the reverse order it would
    // get a moved-from value.
    HOTFIX_HOOK(SendNotification, notificationName, body);
    mvc::Mediator::SendNotification(notificationName, std::move(body));
}

std::vector<std::string> AbsractMediator::ListNotificationInterests() {
    HOTFIX_HOOK(ListNotificationInterests);
    return mvc::Mediator::ListNotificationInterests();
}

void AbsractMediator::HandleNotification(const mvc::Notification& notification) {
    HOTFIX_HOOK(HandleNotification, notification);
    mvc::Mediator::HandleNotification(notification);
}

void AbsractMediator::OnRegister() {
    HOTFIX_HOOK(OnRegister);
    mvc::Mediator::OnRegister();
}

void AbsractMediator::OnRemove() {
    HOTFIX_HOOK(OnRemove);
    mvc::Mediator::OnRemove();
}

std::string AbsractMediator::MediatorName() const {
    HOTFIX_HOOK(MediatorName);
    return mvc::Mediator::MediatorName();
}

std::any AbsractMediator::ViewComponent() const {
    HOTFIX_HOOK(ViewComponent);
    return mvc::Mediator::ViewComponent();
}

void AbsractMediator::setViewComponent(std::any view) {
    // As with a notification body, the hook reads view before it is moved into the base.
    HOTFIX_HOOK(setViewComponent, view);
    mvc::Mediator::setViewComponent(std::move(view));
}

// Does nothing beyond the hook; a derived mediator overrides it to release what it holds.
void AbsractMediator::Dispose() {
    HOTFIX_HOOK(Dispose);
}

}  // namespace MVC

namespace MVC {

SCRIPT_GLOBAL_CLASS(AbsractMediator);

void AbsractMediator::scriptBind(script::Binder<AbsractMediator>& b) {
    // SendNotification is overloaded, so its signature is spelled out to pick the form with a
    // body. The other names are unambiguous and need none.
    b.hooked(SCRIPT_HOOKED_AS(AbsractMediator, SendNotification, void(const std::string&, std::any)))
        .hooked(SCRIPT_HOOKED(AbsractMediator, ListNotificationInterests))
        .hooked(SCRIPT_HOOKED(AbsractMediator, HandleNotification))
        .hooked(SCRIPT_HOOKED(AbsractMediator, OnRegister))
        .hooked(SCRIPT_HOOKED(AbsractMediator, OnRemove))
        .hooked(SCRIPT_HOOKED(AbsractMediator, MediatorName))
        .hooked(SCRIPT_HOOKED(AbsractMediator, ViewComponent))
        .hooked(SCRIPT_HOOKED(AbsractMediator, setViewComponent))
        .hooked(SCRIPT_HOOKED(AbsractMediator, Dispose));
}

}  // namespace MVC

/*
 * Hands the object's notifications to the shared facade, moving the body along.
 */
#include "core/MvcFacade.h"
#include "core/ScriptBehaviour.h"

void ScriptBehaviour::SendNotification(const std::string& notification, std::any param) {
    mvc::Facade::Instance().SendNotification(notification, std::move(param));
}

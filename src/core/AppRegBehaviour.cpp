/*
 * Forwards the engine's callbacks to hot-fix slots that scripts can fill. Two game objects are in
 * play: the one the behaviour is attached to, which Awake renames, and the registry's, which
 * transform() and gameObject() answer. Code here that needs the first must ask
 * engine::Component::gameObject() by its full name.
 */
#include "core/AppRegBehaviour.h"

#include "core/AppReg.h"
#include "script/EngineClasses.h"
#include "script/HotfixCall.h"

namespace MVC {

AppRegBehaviour::AppRegBehaviour(const std::string& nameKey) : nameKey_(nameKey) {
    HOTFIX_CTOR_HOOK(nameKey);
}

void AppRegBehaviour::Awake() {
    // The object is known only once the behaviour is attached.
    if (engine::GameObject* own = engine::Component::gameObject()) own->setName(nameKey_);
    // Comes after the renaming, so a script's Awake finds the object already under its key.
    HOTFIX_HOOK(Awake);
}

void AppRegBehaviour::Start() {
    HOTFIX_HOOK(Start);
}
void AppRegBehaviour::Update() {
    HOTFIX_HOOK(Update);
}
void AppRegBehaviour::OnDestroy() {
    HOTFIX_HOOK(OnDestroy);
}
void AppRegBehaviour::OnDisable() {
    HOTFIX_HOOK(OnDisable);
}
void AppRegBehaviour::LateUpdate() {
    HOTFIX_HOOK(LateUpdate);
}
void AppRegBehaviour::FixedUpdate() {
    HOTFIX_HOOK(FixedUpdate);
}

engine::Transform* AppRegBehaviour::transform() const {
    // Unqualified, this is the class's own gameObject() below, so the transform is the registry's
    // and is null whenever that object is.
    engine::GameObject* go = gameObject();
    return go ? go->transform() : nullptr;
}

engine::GameObject* AppRegBehaviour::gameObject() const {
    AppReg* reg = AppReg::Instance();
    return reg ? reg->engine::Component::gameObject() : nullptr;
}

}  // namespace MVC

namespace MVC {

SCRIPT_GLOBAL_CLASS(AppRegBehaviour);

void AppRegBehaviour::scriptBind(script::Binder<AppRegBehaviour>& b) {
    // Scripts get the registry's object under "gameObject" and "transform" as well, not the one
    // this behaviour is attached to.
    b.base<engine::Behaviour>()
        .property("nameKey", &AppRegBehaviour::nameKey)
        .property("transform", &AppRegBehaviour::transform)
        .property("gameObject", &AppRegBehaviour::gameObject)
        .hooked(SCRIPT_HOOKED(AppRegBehaviour, Awake))
        .hooked(SCRIPT_HOOKED(AppRegBehaviour, Start))
        .hooked(SCRIPT_HOOKED(AppRegBehaviour, Update))
        .hooked(SCRIPT_HOOKED(AppRegBehaviour, OnDestroy))
        .hooked(SCRIPT_HOOKED(AppRegBehaviour, OnDisable))
        .hooked(SCRIPT_HOOKED(AppRegBehaviour, LateUpdate))
        .hooked(SCRIPT_HOOKED(AppRegBehaviour, FixedUpdate));
}

}  // namespace MVC

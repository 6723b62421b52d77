#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "script/Hotfix.h"

namespace script {
template <class T>
class Binder;
}

namespace MVC {

// A plain behaviour for scripts: its entries do nothing unless a script fills their hot-fix
// slots, and its transform and game object are those of the registry's own object.
class AppRegBehaviour : public engine::Behaviour {
    HOTFIX_CLASS(AppRegBehaviour, "MVC.AppRegBehaviour", ctor, Awake, Start, Update, OnDestroy, OnDisable,
                 LateUpdate, FixedUpdate);

public:
    ENGINE_TYPE_NAME("MVC.AppRegBehaviour")

    // The key becomes the name of the object the behaviour is added to.
    explicit AppRegBehaviour(const std::string& nameKey);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnDisable() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // The registry's object (none once the registry is gone).
    engine::Transform* transform() const;
    engine::GameObject* gameObject() const;

    const std::string& nameKey() const { return nameKey_; }
    static void scriptBind(script::Binder<AppRegBehaviour>& b);

private:
    std::string nameKey_;
};

}  // namespace MVC

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Behaviour;

// A named object in the scene with a transform and components. Made with
// GameObject::New; owned by the engine until destroyed.
class GameObject : public Object {
public:
    static GameObject* New(std::string name = "New Game Object", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    // Adds a component; a behaviour's Awake runs at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        Ref<T> ref(c.get());
        attach(std::move(c));
        return ref.get();  // none when the component destroyed itself in Awake
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyPending()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren() const;
    int componentCount() const { return static_cast<int>(components_.size()); }

    // "a/b/c" from the roots of the loaded scenes (a leading '/' is allowed), or a
    // bare name matched against every active object. Inactive objects are not found.
    static GameObject* Find(std::string_view path);

    // Marks a root object to survive scene loads (a child is re-parented to the root first).
    void markDontDestroyOnLoad();
    bool dontDestroyOnLoad() const { return dontDestroy_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Behaviour;
    explicit GameObject(std::string name);
    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool becameActive);
    void removeComponent(Component* c);

    std::string name_;
    Transform transform_{this};
    bool active_ = true;
    bool dontDestroy_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (activeInHierarchy())
        if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine

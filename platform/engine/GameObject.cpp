/*
 * Creates game objects, hands them to the engine to own, and wakes or stops their behaviours as
 * activity changes. An object counts as active only when it and all its ancestors have their flag
 * set, so SetActive compares that combined state before and after and sends a real change down the
 * tree. Attaching a behaviour to an active object runs Awake and OnEnable at once; otherwise they
 * wait for that walk. These entries may destroy objects, so Refs are held and checked again after
 * calls.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/EntryCall.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::New(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    // Taken before the move below, which leaves go empty.
    GameObject* raw = go.get();
    Engine::registerObject(std::move(go));
    if (parent) raw->transform_.SetParent(parent);
    return raw;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->active_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    // Read before the flag changes. Under an inactive parent both readings are false, so the flag
    // is stored but no entry runs.
    bool was = activeInHierarchy();
    active_ = on;
    bool now = activeInHierarchy();
    if (was != now) propagateActive(now);
}

void GameObject::propagateActive(bool becameActive) {
    Ref<GameObject> self(this);
    // Snapshot: entries may add or destroy components and children.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        auto* b = dynamic_cast<Behaviour*>(ref.get());
        if (!b || b->destroyPending()) continue;
        if (becameActive) {
            // The flag is set before the call, so Awake runs once even if it throws or switches
            // the object off and on again.
            if (!b->awoken_) {
                b->awoken_ = true;
                detail::guarded(*b, "Awake", [&] { b->Awake(); });
            }
            // Awake may have destroyed or disabled the behaviour, or a nested SetActive may have
            // run OnEnable already.
            if (ref && b->enabled_ && !b->enabledCalled_) {
                b->enabledCalled_ = true;
                detail::guarded(*b, "OnEnable", [&] { b->OnEnable(); });
            }
        } else {
            b->StopAllCoroutines();
            // OnDisable goes only to a behaviour that got OnEnable, which keeps the two paired.
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                detail::guarded(*b, "OnDisable", [&] { b->OnDisable(); });
            }
        }
    }
    // An entry may have destroyed this object, and then its children can't be read.
    if (!self) return;
    std::vector<Ref<GameObject>> kids;
    for (Transform* c : transform_.children()) kids.emplace_back(c->gameObject());
    // A child whose own flag is off was inactive before and stays so, hence its subtree is
    // skipped.
    for (auto& k : kids)
        if (k && k->active_) k->propagateActive(becameActive);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    auto* b = dynamic_cast<Behaviour*>(raw);
    if (!b) return;
    Engine::registerBehaviour(b);
    if (!activeInHierarchy()) return;
    Ref<Behaviour> ref(b);
    b->awoken_ = true;
    detail::guarded(*b, "Awake", [&] { b->Awake(); });
    if (ref && b->enabled_ && !b->destroyPending() && !b->enabledCalled_) {
        b->enabledCalled_ = true;
        detail::guarded(*b, "OnEnable", [&] { b->OnEnable(); });
    }
}

void GameObject::removeComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    // The component leaves the list before its destructor runs, so a lookup made from there no
    // longer meets it.
    auto owned = std::move(*it);
    components_.erase(it);
    owned.reset();
}

void GameObject::markDontDestroyOnLoad() {
    if (transform_.parent()) transform_.SetParent(nullptr, true);
    dontDestroy_ = true;
}

GameObject* GameObject::Find(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* go : Engine::allObjects())
            if (go->name_ == path && go->activeInHierarchy()) return go;
        return nullptr;
    }
    std::string_view first = path.substr(0, slash);
    // For "a/b/c" the root must be named "a" and its transform looks up "b/c". Roots may share a
    // name, so a failed lookup moves on to the next one.
    for (GameObject* root : Engine::rootObjects()) {
        if (root->name_ != first || !root->active_) continue;
        Transform* t = root->transform_.Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

}  // namespace engine

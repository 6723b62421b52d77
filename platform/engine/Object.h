#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/Lifetime.h"

namespace engine {

// Base of everything the engine owns (game objects and components). Holders
// outside the owner keep a Ref, which reads as none once the object is destroyed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int instanceId() const { return id_; }
    // Full type name of the dynamic type in dotted form ("ns.Class").
    virtual std::string fullTypeName() const;
    // Token for weak holders (Ref, script bindings): expires at destruction.
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }
    // True once Destroy was asked for (the object may still exist until the end of the frame).
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class GameObject;
    void markDead() { alive_.end(); }
    int id_;
    Lifetime alive_;
    bool destroyPending_ = false;
};

// Weak handle: answers none once its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), alive_(p ? p->aliveToken() : std::weak_ptr<const void>{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> alive_;
};

// Full type name in the engine's dotted form ("ns.Class"). A class may declare
// `static constexpr std::string_view kTypeName = "...";` to name itself.
std::string demangledTypeName(const char* mangled);
template <class T>
std::string typeName() {
    if constexpr (requires { T::kTypeName; }) {
        return std::string(T::kTypeName);
    } else {
        return demangledTypeName(typeid(T).name());
    }
}

}  // namespace engine

// Gives a class its engine type name, for the static and the dynamic lookup.
#define ENGINE_TYPE_NAME(text)                          \
    static constexpr std::string_view kTypeName = text; \
    std::string fullTypeName() const override {         \
        return std::string(kTypeName);                  \
    }

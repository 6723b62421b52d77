#pragma once

#include <concepts>
#include <memory>

namespace tween {

// What a tween animates, for grouping (kill / complete / ask by target) and for
// liveness: a tween whose watched target has died is dropped without callbacks.
struct Target {
    const void* key = nullptr;
    std::weak_ptr<const void> alive;
    bool watched = false;

    Target() = default;
    Target(const void* k) : key(k) {}  // identity only
    Target(const void* k, std::weak_ptr<const void> token) : key(k), alive(std::move(token)), watched(true) {}

    bool dead() const { return watched && alive.expired(); }
};

// The target for an object: keyed by its address, watched through its
// aliveToken() (engine objects, toolkit objects) or its owner's (components,
// transforms: gameObject()->aliveToken()); identity only when it has neither.
template <class O>
Target targetOf(const O& obj) {
    if constexpr (requires {
                      { obj.aliveToken() } -> std::convertible_to<std::weak_ptr<const void>>;
                  }) {
        return Target(&obj, obj.aliveToken());
    } else if constexpr (requires {
                             {
                                 obj.gameObject()->aliveToken()
                                 } -> std::convertible_to<std::weak_ptr<const void>>;
                         }) {
        auto* owner = obj.gameObject();
        return owner ? Target(&obj, owner->aliveToken()) : Target(&obj);
    } else {
        return Target(&obj);
    }
}

}  // namespace tween

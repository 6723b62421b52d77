#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace engine {

// What makes two callbacks the same one, for lists that must remove exactly what was added: the
// target object and member function, the free function, the owner and the key (or slot number) it
// gave, or for any other callable the callable itself and its copies. Compared and ordered exactly.
struct CallbackId {
    enum class Kind : unsigned char { none, unique, function, member, key, slot };
    using Code = std::array<unsigned char, 2 * sizeof(void*)>;

    Kind kind = Kind::none;
    const void* owner = nullptr;
    std::type_index type = typeid(void);  // of the function or member pointer in `code`
    Code code{};                          // its bytes, the slot number or a serial number
    std::string key;

    bool operator==(const CallbackId&) const = default;
    auto operator<=>(const CallbackId&) const = default;
};

namespace detail {
template <class T>
CallbackId::Code codeOf(const T& value) {
    static_assert(sizeof(T) <= sizeof(CallbackId::Code), "function pointer larger than expected");
    CallbackId::Code code{};
    std::memcpy(code.data(), &value, sizeof(T));
    return code;
}
inline std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}
}  // namespace detail

template <class Sig>
class Callback;

// A callable with an identity (see CallbackId) and the liveness of its target: made from a member
// function ({this, &Player::onEvent}), a free function, an owner and a key or slot with a function
// ({this, "tick", fn}), or any other callable. A handler that takes none of the arguments is accepted
// too. When the target or owner has an aliveToken() (engine and toolkit objects, proxies, mediators),
// a call after it is gone does nothing and the callback reads as expired, so lists can drop it.
// Calling an empty callback does nothing either; a non-void one then returns R().
template <class R, class... A>
class Callback<R(A...)> {
public:
    using Fn = std::function<R(A...)>;
    using Id = CallbackId;

    Callback() = default;
    Callback(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, F&, A...>) Callback(F f)
        : fn_(std::move(f)) {
        if (fn_) makeUnique();
    }

    template <class F>
    requires(sizeof...(A) > 0 && !std::is_same_v<std::decay_t<F>, Callback> &&
             !std::is_pointer_v<std::decay_t<F>> && !std::is_invocable_v<F&, A...> &&
             std::is_invocable_r_v<R, F&>) Callback(F f) {
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(f)) return;  // an empty function
        }
        fn_ = [f = std::move(f)](A...) mutable -> R { return f(); };
        makeUnique();
    }

    Callback(R (*fn)(A...)) {
        if (!fn) return;
        fn_ = fn;
        id_.kind = Id::Kind::function;
        id_.type = typeid(fn);
        id_.code = detail::codeOf(fn);
    }

    template <class O, class C>
    requires std::is_convertible_v<O*, C*> Callback(O* object, R (C::*method)(A...)) {
        C* target = object;
        bind(object, target, method,
             [target, method](A... a) -> R { return (target->*method)(std::forward<A>(a)...); });
    }

    template <class O, class C>
    requires(sizeof...(A) > 0 && std::is_convertible_v<O*, C*>) Callback(O* object, R (C::*method)()) {
        C* target = object;
        bind(object, target, method, [target, method](A...) -> R { return (target->*method)(); });
    }

    template <class O, class C>
    requires std::is_convertible_v<O*, const C*> Callback(O* object, R (C::*method)(A...) const) {
        const C* target = object;
        bind(object, target, method,
             [target, method](A... a) -> R { return (target->*method)(std::forward<A>(a)...); });
    }

    // A function its owner names, so that a fresh lambda still finds the one added. Made without a
    // function, it only names one (to remove it).
    template <class O>
    Callback(O* owner, std::string key, Fn fn) : fn_(std::move(fn)) {
        id_.kind = Id::Kind::key;
        id_.owner = owner;
        id_.key = std::move(key);
        watch(owner);
    }
    template <class O>
    Callback(O* owner, int slot, Fn fn) : fn_(std::move(fn)) {
        id_.kind = Id::Kind::slot;
        id_.owner = owner;
        id_.code = detail::codeOf(slot);
        watch(owner);
    }

    R operator()(A... a) const {
        if (!fn_ || expired()) return R();
        return fn_(std::forward<A>(a)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Its target or owner is gone.
    bool expired() const { return watched_ && alive_.expired(); }

    const Id& id() const { return id_; }
    bool operator==(const Callback& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return !fn_; }

private:
    void makeUnique() {
        id_.kind = Id::Kind::unique;
        id_.code = detail::codeOf(detail::nextSerial());
    }

    template <class O, class M>
    void bind(O* object, const void* target, M method, Fn fn) {
        if (!object || !method) return;
        fn_ = std::move(fn);
        id_.kind = Id::Kind::member;
        id_.owner = target;
        id_.type = typeid(M);
        id_.code = detail::codeOf(method);
        watch(object);
    }

    template <class O>
    void watch(O* owner) {
        if constexpr (requires { owner->aliveToken(); }) {
            if (!owner) return;
            alive_ = owner->aliveToken();
            watched_ = true;
        }
    }

    Fn fn_;
    Id id_;
    std::weak_ptr<const void> alive_;
    bool watched_ = false;
};

}  // namespace engine

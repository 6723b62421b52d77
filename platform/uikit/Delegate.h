#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace uikit {

namespace detail {

// What makes two delegates "the same handler" for remove and exists: an object
// and a member function, a free function, or (for lambdas) the delegate value
// itself and its copies. Compared exactly, never by a hash.
struct DelegateKey {
    virtual ~DelegateKey() = default;
    virtual bool equals(const DelegateKey& other) const = 0;
};

template <class C, class M>
struct MemberKey final : DelegateKey {
    C* object;
    M method;
    MemberKey(C* o, M m) : object(o), method(m) {}
    bool equals(const DelegateKey& other) const override {
        auto* k = dynamic_cast<const MemberKey*>(&other);
        return k && k->object == object && k->method == method;
    }
};

template <class F>
struct FunctionKey final : DelegateKey {
    F fn;
    explicit FunctionKey(F f) : fn(f) {}
    bool equals(const DelegateKey& other) const override {
        auto* k = dynamic_cast<const FunctionKey*>(&other);
        return k && k->fn == fn;
    }
};

struct UniqueKey final : DelegateKey {
    bool equals(const DelegateKey& other) const override { return &other == this; }
};

}  // namespace detail

template <class Sig>
class Delegate;

// A callable with an identity. Made from an object and a member function
// ({this, &Win::onOk}), a free function, or any callable; a handler that takes
// fewer arguments than the signature (none) is accepted too. A member function
// of an object with an aliveToken() (toolkit and engine objects) is not called
// once that object is gone: the delegate reads as expired and does nothing.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, F&, A...>) Delegate(F f)
        : fn_(std::move(f)), key_(std::make_shared<detail::UniqueKey>()) {}

    template <class F>
    requires(sizeof...(A) > 0 && !std::is_same_v<std::decay_t<F>, Delegate> &&
             !std::is_pointer_v<std::decay_t<F>> && !std::is_invocable_v<F&, A...> &&
             std::is_invocable_r_v<R, F&>) Delegate(F f)
        : fn_([f = std::move(f)](A...) mutable -> R { return f(); }),
          key_(std::make_shared<detail::UniqueKey>()) {}

    Delegate(R (*fn)(A...)) {
        if (!fn) return;
        fn_ = fn;
        key_ = std::make_shared<detail::FunctionKey<R (*)(A...)>>(fn);
    }

    template <class O, class C>
    requires std::is_convertible_v<O*, C*> Delegate(O* object, R (C::*method)(A...)) {
        C* target = object;
        fn_ = [target, method](A... a) -> R { return (target->*method)(std::forward<A>(a)...); };
        key_ = std::make_shared<detail::MemberKey<C, R (C::*)(A...)>>(target, method);
        watch(object);
    }

    template <class O, class C>
    requires(sizeof...(A) > 0 && std::is_convertible_v<O*, C*>) Delegate(O* object, R (C::*method)()) {
        C* target = object;
        fn_ = [target, method](A...) -> R { return (target->*method)(); };
        key_ = std::make_shared<detail::MemberKey<C, R (C::*)()>>(target, method);
        watch(object);
    }

    template <class O, class C>
    requires std::is_convertible_v<O*, const C*> Delegate(O* object, R (C::*method)(A...) const) {
        const C* target = object;
        fn_ = [target, method](A... a) -> R { return (target->*method)(std::forward<A>(a)...); };
        key_ = std::make_shared<detail::MemberKey<const C, R (C::*)(A...) const>>(target, method);
        watch(object);
    }

    R operator()(A... a) const {
        if (expired()) return R();
        return fn_(std::forward<A>(a)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Made from a member function of an object that is gone.
    bool expired() const { return watched_ && alive_.expired(); }

    bool operator==(const Delegate& o) const {
        if (!key_ || !o.key_) return !key_ && !o.key_;
        return key_->equals(*o.key_);
    }
    bool operator==(std::nullptr_t) const { return !fn_; }

private:
    template <class O>
    void watch(O* object) {
        if constexpr (requires { object->aliveToken(); }) {
            if (!object) return;
            alive_ = object->aliveToken();
            watched_ = true;
        }
    }

    std::function<R(A...)> fn_;
    std::shared_ptr<const detail::DelegateKey> key_;
    std::weak_ptr<const void> alive_;
    bool watched_ = false;
};

}  // namespace uikit

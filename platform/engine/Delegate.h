#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

// A callable with an identity, for handler lists that must remove exactly what
// was added: an object with a member function ({this, &Player::onEvent}), a free
// function, or any other callable (whose copies share one identity). A member
// handler of an engine object goes quiet once that object is destroyed.
template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, F&, A...>) Delegate(F f)
        : fn_(std::move(f)), unique_(std::make_shared<const char>(0)) {}

    Delegate(R (*fn)(A...)) {
        if (!fn) return;
        fn_ = fn;
        kind_ = &typeid(fn);
        std::memcpy(code_, &fn, sizeof(fn));
    }

    template <class O, class C>
    requires std::is_convertible_v<O*, C*> Delegate(O* object, R (C::*method)(A...)) {
        static_assert(sizeof(method) <= sizeof(code_), "member function pointer larger than expected");
        C* target = object;
        fn_ = [target, method](A... a) -> R { return (target->*method)(std::forward<A>(a)...); };
        owner_ = target;
        kind_ = &typeid(method);
        std::memcpy(code_, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Object, O>) {
            if (object) {
                alive_ = object->aliveToken();
                watched_ = true;
            }
        }
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    // True once the engine object of a member handler has been destroyed.
    bool expired() const { return watched_ && alive_.expired(); }

    R operator()(A... a) const {
        if (!fn_ || expired()) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return fn_(std::forward<A>(a)...);
    }

    bool operator==(const Delegate& o) const {
        if (unique_ || o.unique_) return unique_ == o.unique_;
        if (!kind_ || !o.kind_) return !kind_ && !o.kind_ && !fn_ && !o.fn_;
        return owner_ == o.owner_ && *kind_ == *o.kind_ && std::memcmp(code_, o.code_, sizeof(code_)) == 0;
    }
    bool operator==(std::nullptr_t) const { return !fn_; }

private:
    std::function<R(A...)> fn_;
    std::shared_ptr<const char> unique_;  // identity of a plain callable
    const void* owner_ = nullptr;
    const std::type_info* kind_ = nullptr;
    unsigned char code_[2 * sizeof(void*)] = {};
    std::weak_ptr<const void> alive_;
    bool watched_ = false;
};

// A list of handlers called in the order they were added. As with the usual
// multicast delegates, adding a handler twice calls it twice and remove takes
// off its last occurrence. Handlers may add and remove handlers while the list
// runs: one added meanwhile first runs the next time, one removed meanwhile is
// skipped.
template <class... A>
class Multicast {
public:
    using Handler = Delegate<void(A...)>;

    Multicast() = default;
    // Entries are shared with lists in force while a call runs, so copies would
    // share removals: a list is moved, never copied.
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;
    Multicast(Multicast&&) noexcept = default;
    Multicast& operator=(Multicast&&) noexcept = default;

    void add(Handler h) {
        if (!h) return;
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back(std::make_shared<Entry>(Entry{std::move(h)}));
        list_ = std::move(next);
    }
    // False when the handler was not in the list.
    bool remove(const Handler& h) {
        if (!list_) return false;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i]->handler == h) {
                (*list_)[i]->removed = true;
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return true;
            }
        }
        return false;
    }
    bool contains(const Handler& h) const {
        return list_ && std::any_of(list_->begin(), list_->end(),
                                    [&](const std::shared_ptr<Entry>& e) { return e->handler == h; });
    }
    void clear() {
        if (list_)
            for (auto& e : *list_)
                e->removed = true;
        list_.reset();
    }
    size_t count() const { return list_ ? list_->size() : 0; }
    bool empty() const { return count() == 0; }

    void operator()(A... a) const {
        auto snapshot = list_;  // the list in force when the call began
        if (!snapshot) return;
        for (auto& e : *snapshot)
            if (!e->removed) e->handler(a...);
    }

    Multicast& operator+=(Handler h) {
        add(std::move(h));
        return *this;
    }
    Multicast& operator-=(const Handler& h) {
        remove(h);
        return *this;
    }

private:
    struct Entry {
        Handler handler;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<const List> list_;
};

}  // namespace engine

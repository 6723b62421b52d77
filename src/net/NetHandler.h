#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "wire/MessageVO.h"

// A network callback: the message (none when an HTTP request failed) and the action it answers.
// Two handlers are equal when they are the same member function of the same object, the same
// keyed function of the same owner, or copies of one handler; that is what removal compares.
class NetHandler {
public:
    using Fn = std::function<void(const MessageVO* mess, int action)>;

    NetHandler() = default;
    // Any callable; equal only to its own copies.
    template <class F>
    requires(std::is_invocable_v<F&, const MessageVO*, int> && !std::is_same_v<std::decay_t<F>, NetHandler>)
        NetHandler(F&& fn)
        : impl_(std::make_shared<Plain>(Fn(std::forward<F>(fn)))) {}
    template <class T>
    NetHandler(std::type_identity_t<T>* obj, void (T::*method)(const MessageVO*, int))
        : impl_(obj && method ? std::make_shared<Member<T>>(obj, method) : nullptr) {}
    // A function its owner names with a key, so that a fresh lambda can still be removed.
    NetHandler(const void* owner, std::string key, Fn fn)
        : impl_(fn ? std::make_shared<Keyed>(owner, std::move(key), std::move(fn)) : nullptr) {}

    void operator()(const MessageVO* mess, int action) const {
        if (impl_) impl_->call(mess, action);
    }
    explicit operator bool() const { return impl_ != nullptr; }
    bool operator==(const NetHandler& o) const {
        return impl_ == o.impl_ || (impl_ && o.impl_ && impl_->equals(*o.impl_));
    }

private:
    struct Impl {
        virtual ~Impl() = default;
        virtual void call(const MessageVO* mess, int action) const = 0;
        virtual bool equals(const Impl& o) const = 0;
    };
    struct Plain final : Impl {
        explicit Plain(Fn f) : fn(std::move(f)) {}
        Fn fn;
        void call(const MessageVO* mess, int action) const override { fn(mess, action); }
        bool equals(const Impl&) const override { return false; }  // identity only
    };
    template <class T>
    struct Member final : Impl {
        Member(T* o, void (T::*m)(const MessageVO*, int)) : obj(o), method(m) {}
        T* obj;
        void (T::*method)(const MessageVO*, int);
        void call(const MessageVO* mess, int action) const override { (obj->*method)(mess, action); }
        bool equals(const Impl& o) const override {
            auto* m = dynamic_cast<const Member*>(&o);
            return m && m->obj == obj && m->method == method;
        }
    };
    struct Keyed final : Impl {
        Keyed(const void* o, std::string k, Fn f) : owner(o), key(std::move(k)), fn(std::move(f)) {}
        const void* owner;
        std::string key;
        Fn fn;
        void call(const MessageVO* mess, int action) const override { fn(mess, action); }
        bool equals(const Impl& o) const override {
            auto* k = dynamic_cast<const Keyed*>(&o);
            return k && k->owner == owner && k->key == key;
        }
    };
    std::shared_ptr<const Impl> impl_;
};

// A text callback of the plain HTTP requests: the reply body, or none on failure.
using NetHandler2 = std::function<void(const std::string* text)>;

// A program-wide event of network handlers with thread-safe add and remove.
class NetHandlerEvent {
public:
    void add(NetHandler h) {
        if (!h) return;
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(h));
    }
    // Removes the last subscription equal to `h`.
    void remove(const NetHandler& h) {
        std::lock_guard lock(mutex_);
        auto it = std::find(handlers_.rbegin(), handlers_.rend(), h);
        if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
    }
    // Calls a snapshot of the subscribers, outside the lock.
    void invoke(const MessageVO* mess, int action) const {
        std::vector<NetHandler> now;
        {
            std::lock_guard lock(mutex_);
            now = handlers_;
        }
        for (const auto& h : now)
            h(mess, action);
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return handlers_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<NetHandler> handlers_;
};

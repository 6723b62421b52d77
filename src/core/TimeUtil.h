#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Singleton.h"
#include "engine/Object.h"

// A one-second subscriber. Two handlers are equal when they are the same function
// on the same object: a member function of an object, a free function, or a
// function its owner names with a key (lambdas, script functions). A handler of
// an engine object reads as expired once that object is destroyed.
class TickFunc {
public:
    TickFunc() = default;
    TickFunc(void (*fn)()) : impl_(fn ? std::make_shared<Free>(fn) : nullptr) {}
    template <class T>
    TickFunc(std::type_identity_t<T>* obj, void (T::*method)())
        : impl_(obj && method ? std::make_shared<Member<T>>(obj, method) : nullptr) {}
    TickFunc(const void* owner, std::string key, std::function<void()> fn)
        : impl_(fn ? std::make_shared<Keyed>(owner, std::move(key), std::move(fn)) : nullptr) {}

    void operator()() const {
        if (impl_) impl_->call();
    }
    bool operator==(const TickFunc& o) const {
        return impl_ == o.impl_ || (impl_ && o.impl_ && impl_->equals(*o.impl_));
    }
    explicit operator bool() const { return impl_ != nullptr; }
    bool expired() const { return impl_ && impl_->expired(); }

private:
    struct Impl {
        virtual ~Impl() = default;
        virtual void call() const = 0;
        virtual bool equals(const Impl& o) const = 0;
        virtual bool expired() const { return false; }
    };
    struct Free final : Impl {
        explicit Free(void (*f)()) : fn(f) {}
        void (*fn)();
        void call() const override { fn(); }
        bool equals(const Impl& o) const override {
            auto* f = dynamic_cast<const Free*>(&o);
            return f && f->fn == fn;
        }
    };
    template <class T>
    struct Member final : Impl {
        Member(T* o, void (T::*m)()) : obj(o), method(m) {
            if constexpr (std::is_base_of_v<engine::Object, T>) {
                alive = o->aliveToken();
                watched = true;
            }
        }
        T* obj;
        void (T::*method)();
        std::weak_ptr<const void> alive;
        bool watched = false;
        void call() const override {
            if (!expired()) (obj->*method)();
        }
        bool equals(const Impl& o) const override {
            auto* m = dynamic_cast<const Member*>(&o);
            return m && m->obj == obj && m->method == method;
        }
        bool expired() const override { return watched && alive.expired(); }
    };
    struct Keyed final : Impl {
        Keyed(const void* o, std::string k, std::function<void()> f)
            : owner(o), key(std::move(k)), fn(std::move(f)) {}
        const void* owner;
        std::string key;
        std::function<void()> fn;
        void call() const override { fn(); }
        bool equals(const Impl& o) const override {
            auto* k = dynamic_cast<const Keyed*>(&o);
            return k && k->owner == owner && k->key == key;
        }
    };
    std::shared_ptr<const Impl> impl_;
};

// The client's clock: a local millisecond clock advanced by a repeating
// one-second tick, the server's time kept as an offset from it, and the
// one-second subscribers (heartbeat, countdowns, refreshes).
class TimeUtil : public Singleton<TimeUtil> {
public:
    ENGINE_TYPE_NAME("TimeUtil")

    // The local clock, ms since 1970-01-01 00:00 UTC: set from the device, advanced by each tick.
    int64_t serverTime = 0;
    // Engine time (seconds) of the previous tick.
    double lastTime = 0;
    // The one-second subscribers, in subscription order.
    std::vector<TickFunc> tickHandler_1s;
    std::string intervalId = "onTick";
    // Server time minus the local clock at the last server message.
    int64_t timeDifference = 0;

    // The server's time now: the local clock plus the last measured offset.
    int64_t ServerTime() const;
    // Takes a server message's send time (ms).
    void setServerTime(int64_t value);

    void resetTime();
    // Ticks at once, then every second (a second call restarts the tick).
    void StartTick();
    void stopTick();
    // The same handler may subscribe more than once; it then runs once per subscription.
    void tick_1s_add(TickFunc tickHandler);
    // Removes the last subscription of that handler, if any.
    void tick_1s_remove(const TickFunc& tickHandler);

    // Replaces the script creation entry: no script runs for the clock.
    void Awake() override;

private:
    void onTick();
    bool dispatching_ = false;
};

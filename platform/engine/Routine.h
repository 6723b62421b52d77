#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// A routine resumed once per frame by the frame loop (the engine's coroutine).
// Write it as a C++ coroutine returning Routine and co_await one of the waits
// below; the first segment runs at once when the routine is started.
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;  // resume when this answers true
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Resumes when the pending wait is over; answers true while the routine goes on.
    // An exception escaping the routine ends it and is rethrown here.
    bool tick();

    // Awaiting a routine runs it to completion inside the awaiting one.
    bool await_ready() { return tick(), done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> outer) {
        outer.promise().ready = [this] { return !tick(); };
    }
    void await_resume() {}

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// A wait that resumes the routine when the predicate holds, checked once per frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) { h.promise().ready = predicate; }
    void await_resume() const {}
};

// Resumes at the next frame.
WaitUntil nextFrame();
// Resumes once this many seconds of scaled (or unscaled) engine time have passed.
WaitUntil waitSeconds(double seconds);
WaitUntil waitSecondsRealtime(double seconds);

}  // namespace engine

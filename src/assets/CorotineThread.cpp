#include "assets/CorotineThread.h"

#include <exception>
#include <string>
#include <thread>

#include "engine/Debug.h"

namespace {

engine::Routine waitDone(std::shared_ptr<CorotineThread::State> state) {
    // A named wait: g++ 12 destroys a braced temporary awaited in place twice.
    engine::WaitUntil done{[state] { return state->isDone.load(std::memory_order_acquire); }};
    co_await done;
}

}  // namespace

CorotineThread::CorotineThread(std::function<void()> actionHandler) {
    // Detached: the thread owns its state, so the object may go first.
    std::thread([state = state_, action = std::move(actionHandler)] {
        try {
            if (action) action();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[CorotineThread]: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("[CorotineThread]: unknown error");
        }
        state->isDone.store(true, std::memory_order_release);
    }).detach();
}

engine::Routine CorotineThread::WaitForComplete() const {
    return waitDone(state_);
}

#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "engine/Routine.h"

// Runs an action on a thread of its own; the main thread waits for it once per frame.
class CorotineThread {
public:
    explicit CorotineThread(std::function<void()> actionHandler);

    bool isDone() const { return state_->isDone.load(std::memory_order_acquire); }
    // Holds the thread's state, not this object.
    engine::Routine WaitForComplete() const;

    struct State {
        std::atomic<bool> isDone{false};
    };

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

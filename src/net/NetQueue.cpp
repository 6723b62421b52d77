/*
 * Passes work between threads through one mutex-guarded deque: posting appends at the back, and
 * drain takes from the front one task at a time until none is left or one throws.
 */
#include "net/NetQueue.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<NetQueue::Task> tasks;
};

Queue& queue() {
    static Queue q;
    return q;
}

bool take(NetQueue::Task& out) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    if (q.tasks.empty()) return false;
    out = std::move(q.tasks.front());
    q.tasks.pop_front();
    return true;
}

}  // namespace

void NetQueue::install() {
    // The static initialiser runs once, so repeated installs cannot add a second drain per frame.
    static const bool installed = [] {
        engine::Engine::addFrameHook(engine::FramePhase::BeforeUpdate, [] { drain(); });
        engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] { clear(); });
        return true;
    }();
    (void)installed;
}

void NetQueue::post(Task task) {
    if (!task) return;
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.tasks.push_back(std::move(task));
}

void NetQueue::post(std::vector<Task> tasks) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    for (Task& t : tasks)
        if (t) q.tasks.push_back(std::move(t));
}

void NetQueue::drain() {
    Task task;
    while (take(task)) {
        // The lock is not held here: a task may post, and the workers keep posting.
        try {
            task();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("network callback failed: ") + e.what());
            // The failed task has already left the deque, so the next drain starts with the one
            // after it.
            return;
        } catch (...) {
            engine::Debug::LogError("network callback failed");
            return;
        }
        // Destroys the captures here, outside the lock; otherwise take() would destroy them while
        // holding it, and a destructor that posts would deadlock.
        task = nullptr;
    }
}

std::size_t NetQueue::size() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.tasks.size();
}

void NetQueue::clear() {
    // Outlives the locked block, so the dropped tasks' captures are destroyed after the mutex is
    // released.
    std::deque<Task> dropped;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        dropped.swap(q.tasks);
    }
}

/*
 * Runs posted work on a fixed set of threads that share one queue. post adds under the mutex and
 * wakes one thread; run takes the oldest item and executes it.
 */
#include "assets/WorkerPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Debug.h"

WorkerPool::WorkerPool(unsigned threads) {
    threads = std::max(1u, threads);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        // Set under the mutex, so a thread between testing its condition and going to sleep cannot
        // miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

WorkerPool& WorkerPool::shared() {
    // hardware_concurrency may return 0 when unknown; the clamp then gives 2.
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    return pool;
}

void WorkerPool::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Woken with nothing queued means stopping. While items remain they are still taken,
            // so the destructor drains the queue.
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // The mutex is released by now, so items run in parallel and may post more work.
        try {
            work();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[WorkerPool]: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("[WorkerPool]: unknown error");
        }
    }
}

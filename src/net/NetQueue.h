#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The one hand-over from the network worker threads to the main thread: workers post tasks (a
// decoded message, a connection event, a finished HTTP transfer), the frame loop runs them in
// order once per frame, before the behaviours' updates. Posting is safe from any thread; draining
// and installing happen on the main thread only. Engine::reset drops whatever is still waiting.
class NetQueue {
public:
    using Task = std::function<void()>;

    // Hooks the drain into the frame loop (once per process; later calls do nothing).
    static void install();
    static void post(Task task);
    // Posts several tasks at once: a drain that sees the first sees them all.
    static void post(std::vector<Task> tasks);
    // Runs every waiting task, and those posted meanwhile. A task that throws ends this drain: it
    // is logged and lost, and the rest wait for the next frame.
    static void drain();
    static std::size_t size();
    static void clear();
};

#pragma once

#include <set>

namespace engine {

enum class KeyCode { Escape, Return, Space, Backspace };

// Keys as the frame loop sees them. Nothing reads a keyboard here: a press is
// fed in (by the app's input source or a test) and is down during the next frame.
class Input {
public:
    static bool GetKeyDown(KeyCode key) { return down_.count(key) > 0; }
    static void pressKey(KeyCode key) { pending_.insert(key); }

private:
    friend class Engine;
    static void beginFrame() {
        down_.swap(pending_);
        pending_.clear();
    }
    static void endFrame() { down_.clear(); }
    static void reset() {
        down_.clear();
        pending_.clear();
    }
    static inline std::set<KeyCode> down_, pending_;
};

}  // namespace engine

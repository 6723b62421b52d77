#pragma once

#include <memory>

namespace engine {

// The life of the object that holds it as a member. The tokens it hands out expire when the holder
// is destroyed, or earlier on end() (an object that is disposed before it is freed); weak holders
// (Ref, callbacks, script bindings) check them before they touch the holder.
class Lifetime {
public:
    Lifetime() = default;
    // A copy of the holder is another object: it gets a life of its own, and keeps it on assignment.
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    std::weak_ptr<const void> token() const { return life_; }
    bool ended() const { return !life_; }
    void end() { life_.reset(); }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

}  // namespace engine

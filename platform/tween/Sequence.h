#pragma once

#include "tween/Tween.h"

namespace tween {

// A timeline of tweens and calls, made by tween::sequence(). Parts are placed in
// sequence time when they are added: a part's own delay moves it later, an endless
// part runs once. Parts can only be added before the sequence starts (its first
// frame after its delay), and only tweens that have not started and belong to no
// other sequence. Eases and loops do not apply to a sequence; its parts' time
// scale flags neither: the sequence's own flag decides.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& append(const Tween& part);              // at the current end
    Sequence& join(const Tween& part);                // at the start of the part added last
    Sequence& insert(float at, const Tween& part);    // at a time
    Sequence& appendCallback(Callback fn);            // at the current end
    Sequence& insertCallback(float at, Callback fn);  // at a time; runs once
    Sequence& appendInterval(float seconds);          // moves the end later

    Sequence& setDelay(float seconds) { return self(Tween::setDelay(seconds)); }
    Sequence& setIgnoreTimeScale(bool ignore = true) { return self(Tween::setIgnoreTimeScale(ignore)); }
    Sequence& setId(std::string id) { return self(Tween::setId(std::move(id))); }
    Sequence& setTarget(Target target) { return self(Tween::setTarget(std::move(target))); }
    Sequence& onUpdate(Callback fn) { return self(Tween::onUpdate(std::move(fn))); }
    Sequence& onComplete(Callback fn) { return self(Tween::onComplete(std::move(fn))); }

private:
    friend struct detail::Access;
    explicit Sequence(std::shared_ptr<detail::Core> core) : Tween(std::move(core)) {}
    Sequence& self(Tween&) { return *this; }
    void add(double at, const Tween& part);
};

}  // namespace tween

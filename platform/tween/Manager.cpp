/*
 * Steps the top-level tweens from the engine's frame hooks and runs kills and queries over them.
 * Ending a tween only marks it: the entry stays listed while a Busy is held, and the outermost
 * Busy compacts the list and releases what ended. Callbacks can therefore re-enter the manager in
 * the middle of a loop.
 */
#include "tween/Manager.h"

#include <exception>
#include <string>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace tween::detail {

Manager& Manager::instance() {
    static Manager m;
    return m;
}

Manager::Busy::~Busy() {
    Manager& m = instance();
    if (--m.busy_ == 0) m.compact();
}

void Manager::hook() {
    if (hooked_) return;
    hooked_ = true;
    engine::Engine::addFrameHook(engine::FramePhase::AfterUpdate, [this] {
        update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
    });
    engine::Engine::addFrameHook(engine::FramePhase::OnReset, [this] { clear(); });
}

void Manager::add(const std::shared_ptr<Core>& core) {
    hook();
    tweens_.push_back(core);
}

void Manager::update(float dt, float unscaledDt) {
    Busy busy;
    // Only the tweens that existed when the frame began: the vector may grow
    // (and move) under the callbacks.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        // The copy keeps the tween reachable if a callback's add() reallocates the list.
        std::shared_ptr<Core> c = tweens_[i];
        // A part can stay listed until the next compaction. Its sequence advances it, so a step
        // here would count the frame twice.
        if (c->inSequence || !c->active()) continue;
        try {
            c->advance(c->ignoreTimeScale ? unscaledDt : dt);
        } catch (const std::exception& e) {
            // One failing callback ends its own tween, not the frame's other tweens.
            engine::Debug::LogError(std::string("tween callback failed: ") + e.what());
            // A part's exception arrives here through its sequence, so the whole sequence ends.
            c->kill();
        }
    }
}

void Manager::clear() {
    Busy busy;
    for (size_t i = 0; i < tweens_.size(); ++i)
        tweens_[i]->kill();
}

void Manager::compact() {
    // Releasing destroys captured objects, whose destructors may call back into the manager, so it
    // waits until the list is consistent again.
    std::vector<std::shared_ptr<Core>> ended;
    std::erase_if(tweens_, [&](const std::shared_ptr<Core>& c) {
        if (c->inSequence) return true;  // its sequence owns it now
        if (c->active()) return false;
        ended.push_back(c);
        return true;
    });
    for (auto& c : ended)
        c->release();
}

int Manager::kill(const std::function<bool(const Core&)>& match, bool complete, bool topLevelOnly) {
    Busy busy;
    int count = 0;
    std::function<void(const std::shared_ptr<Core>&)> visit = [&](const std::shared_ptr<Core>& c) {
        if (!c->active()) return;
        if (c->target.dead()) return c->kill();
        // A match ends the descent: a matched sequence counts as 1 and takes its parts with it.
        if (match(*c)) {
            ++count;
            return complete ? c->finish() : c->kill();
        }
        if (topLevelOnly) return;
        for (size_t i = 0; i < c->items.size(); ++i)
            if (auto part = c->items[i].part) visit(part);
    };
    // Completion callbacks may add tweens; walking a copy leaves those out.
    const std::vector<std::shared_ptr<Core>> snapshot = tweens_;
    for (const auto& c : snapshot)
        if (!c->inSequence) visit(c);
    return count;
}

bool Manager::any(const std::function<bool(const Core&)>& match) {
    std::function<bool(const Core&)> visit = [&](const Core& c) {
        if (!c.active() || c.target.dead()) return false;
        if (match(c)) return true;
        for (const auto& it : c.items)
            if (it.part && visit(*it.part)) return true;
        return false;
    };
    for (const auto& c : tweens_)
        if (!c->inSequence && visit(*c)) return true;
    return false;
}

// Paused and delayed tweens count too; a sequence counts as 1 whatever its parts.
int Manager::activeCount() const {
    int n = 0;
    for (const auto& c : tweens_)
        if (!c->inSequence && c->active() && !c->target.dead()) ++n;
    return n;
}

}  // namespace tween::detail

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ScriptBehaviour.h"
#include "engine/Callback.h"
#include "engine/Object.h"

// A wait's callback. Two are equal when they call the same method of the same object, which is how
// a caller names the wait it cancels or re-times.
using SlotCallback = engine::Callback<void()>;

// One entry of the timer list.
struct SlotFunction {
    float times = 0;        // seconds left until it fires
    SlotCallback callback;  // none: fired (one-shot) or cancelled
    bool canjump = false;   // may be fired early by jumpLastCalll
    float looptimes = 0;    // period of a repeating entry; 0 for a one-shot
};

// The open machine's timer list: every wait of the spin cycle is one entry, advanced only by the slot
// view's frame update, so the stop button can cut a wait short and a paused scene freezes them all.
// One object "SlotTime" per machine scene, destroyed with it.
class SlotTime : public ScriptBehaviour {
public:
    ENGINE_TYPE_NAME("SlotTime")

    // The list, made on first use on a new object "SlotTime" (not kept across scenes).
    static SlotTime* instance();
    // Dispose on the instance when there is one (it does not make one).
    static void SlotDispose();

    void DelayedCall(float delay, SlotCallback callback, bool canjump);
    // Fires every delay seconds, the first time after delay.
    void LoopCall(float delay, SlotCallback callback);
    // One frame of `time` seconds.
    void updata(float time);
    // Cancels the latest entry with an equal callback.
    void removeCallBack(const SlotCallback& callback);
    // Gives the latest entry with an equal callback `time` seconds left; none when there is none.
    SlotFunction* setCallTime(float time, const SlotCallback& callback);
    // Entries that still have a callback equal to this one (pending waits of it).
    int count(const SlotCallback& callback) const;
    // Fires at once the jumpable one-shot with the least time left (the latest of equals).
    void jumpLastCalll();
    // Empties both lists; pending callbacks are dropped uncalled.
    void Dispose();

    void CSOnDestroy() override;

    // Active entries in the order they were added, and spare ones for reuse.
    std::vector<std::unique_ptr<SlotFunction>> funlist;
    std::vector<std::unique_ptr<SlotFunction>> infunlist;

    static void scriptBind(script::Binder<SlotTime>& b);

private:
    SlotFunction& take();
    // The latest entry that still has a callback equal to this one; none for an empty callback.
    SlotFunction* latestEqual(const SlotCallback& callback);
    // Bumped by Dispose, so a walk that a callback emptied stops.
    std::uint64_t generation_ = 0;
    // A callback that advances the list again would count entries down twice in one frame.
    bool walking_ = false;
};

#pragma once

#include "engine/Object.h"
#include "slots/engine/SlotBaseList.h"

class SlotTime;
namespace uikit {
class Graph;
}

namespace SlotBountyHunter {

// One reel of the machine, with its free-spin reel effect (the holder "freeeffect" on top of the
// reel) and the light frames of the tall symbols' cells on a lit line.
class SlotList : public SlotBaseList {
public:
    // The effect template and its sound.
    static constexpr const char* kEffect = "pf_SJfreespin_xin";
    static constexpr const char* kEffectSound = "mp3_girl_freespin";

    SlotList();

    void ConstructFromXML() override;
    void dispose() override;
    void showLineByIndex(int index, bool clear) override;

    // On: the reel carries the effect in this spin; its holder shows on top of the reel and, when
    // empty, takes the effect `delay` seconds later (a skippable wait on the timer list). Off: the
    // mark clears, a pending attach is dropped and the holder is emptied and hidden.
    void showEffect(bool on, float delay = 0);

    uikit::Graph* freeeffect = nullptr;
    bool isShowEffect = false;

    static void scriptBind(script::Binder<SlotList>& b);

private:
    // The end of showEffect's wait.
    void attachEffect();
    // Drops the pending attach, on the timer list it waits on.
    void cancelAttach();

    engine::Ref<SlotTime> attachTimer_;
};

}  // namespace SlotBountyHunter

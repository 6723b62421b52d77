#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/UpdateListener.h"
#include "engine/Lifetime.h"
#include "player/JackpotInfosVO.h"
#include "uikit/Object.h"

namespace script {
template <class T>
class Binder;
}
namespace uikit {
class TextField;
}
namespace MVC {
class AppReg;
}

// The rolling counters of the progressive pools: one shared state per pool, kept from the pool's
// first appearance in a jackpot list until the player's merge drops it, so that any display bound
// later picks up a roll already under way. A JackpotCalc is one display of a pool's state.
class JackpotCalc {
public:
    // Steps of a full roll: one minute at 60 frames a second.
    static constexpr int kRollSteps = 3600;

    class CalcUpdateData {
    public:
        double from_num = 0;
        double stepValue = 0;
        double maxStepValue = 0;
        int step = 0;
        double nowValue = 0;
        std::int64_t oldJackpot = 0;
        // The engine frame of the last step: every display of the pool asks each frame, the roll
        // moves once.
        std::int64_t steppedFrame = -1;

        // Restarts the roll from the pool's oldRewardPoint toward its rewardPoint; a repeated value
        // leaves a roll under way alone.
        void UpdateCalc(const JackpotInfoVO& jackpotData);
        // One step of the roll unless the state has stepped in `frame` already.
        void StepOnce(std::int64_t frame);
    };

    JackpotCalc() = default;
    // Leaves the frame list it joined.
    virtual ~JackpotCalc();
    // Subscribed by its address.
    JackpotCalc(const JackpotCalc&) = delete;
    JackpotCalc& operator=(const JackpotCalc&) = delete;

    // "<jackpotId>_<type>"
    static std::string keyOf(const JackpotInfoVO& vo);
    static void CreateDataToCache(const JackpotInfoVO& vo);
    static CalcUpdateData* GetCalc(const JackpotInfoVO& vo);
    // True when a state was removed.
    static bool ClearCacl(const JackpotInfoVO& vo);

    static inline std::map<std::string, std::shared_ptr<CalcUpdateData>> calcDict;

    // Takes the pool's state and, with a text to write to, joins the per-frame update once.
    void OnCalc(const JackpotInfoVO& vo);
    // The frame's step: the shared roll moves (once a frame), and a visible text shows it.
    void OnUpdateHandler(engine::Object* sender, const MVC::AppRegEventArgs& eventArgs);
    void removecall();
    virtual void Dispose();

    // Weak: the display may go before its counter.
    uikit::Ref<uikit::TextField> gTextField;
    // Shared with the table: a state the merge drops stays valid for a display still bound to it.
    std::shared_ptr<CalcUpdateData> updateData;

    // "0" for 0, else the whole number grouped by ",".
    static std::string textOf(double value);

    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }
    static void scriptBind(script::Binder<JackpotCalc>& b);

private:
    MVC::AppRegListenerHandler handler();

    // The registry whose frame list this counter joined; the one it leaves.
    engine::Ref<MVC::AppReg> joined_;
    engine::Lifetime alive_;
};

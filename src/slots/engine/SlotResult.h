#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "slots/engine/SlotTime.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "uikit/Component.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace engine
namespace skeleton {
class SkeletonAnimation;
}
namespace uikit {
class Button;
class Controller;
class Graph;
class TextField;
class Transition;
}  // namespace uikit

// An object queued to show after the current animator sequence.
struct SlotResultShowObject {
    std::string name;
    bool inAssetBundle = true;
    uikit::Graph* parent = nullptr;  // none: the overlay's "effect"
    std::vector<std::string> animatorKeys;
    bool hasChild = true;
};

// The overlay of a machine's main view ("result", bound to the game common package's item
// "effect_result") that presents wins by tier and the feature intros. Every presentation takes a
// completion and calls it once when it ends.
//
// One presentation at a time, and exactly one completion call for each presentation call. One that
// shows something on the overlay first ends the one still under way: its object and big-win panel
// go at once, and its completion runs when the new call has set itself up (so a presentation that
// completion starts in turn replaces the new one instead of being overwritten by it). The calls that
// hand their completion straight to the slot timer list (no tier, five of a kind, a you-win of 0)
// leave the one under way alone. A big-win call while the panel is up builds and restarts nothing: it
// takes the panel over, the earlier call's completion runs at once and the collect ends the later.
class SlotResult : public uikit::Component {
public:
    SlotResult();
    ~SlotResult() override;
    // Releases the engine objects; a pending completion is dropped with the view that gave it.
    void dispose() override;

    void onUpdate() override;  // the toolkit's per-frame hook
    virtual void ConstructFromXML();

    // The stage's win presentation by tier: 5 for tiers 1-4, 2 for five of a kind, 1 for none.
    float showResult(std::int64_t bet, const SlotsGameVO& slotsGame, SlotCallback onComplete);
    // 0 none, 1 the Brelix tier, 2 big, 3 huge, 4 mega, 5 five of a kind. The ratio is the whole
    // quotient of win by bet; no bet (0 or less) is tier 0, and a range of fewer than two values holds
    // no ratio.
    int chenkWintimes(std::int64_t bet, const SlotsGameVO& slotsGame);
    float showNewWin(int type, std::int64_t from, std::int64_t winPoints, float times);
    void show5ofKind();
    float showPenjinbiResult(std::int64_t nowBet, const SlotsGameVO& slotsGame, SlotCallback onComplete);
    void addPenjinbi(float times, int type, SlotCallback onComplete);
    // The you-win total; always 3.
    float showWin(std::int64_t win, SlotCallback onComplete);
    void showJackpotWin(std::int64_t win, int type, SlotCallback onComplete);
    void showFreespin(SlotCallback onComplete);
    void showBonusGame(SlotCallback onComplete);
    void showJackPotGame(SlotCallback onComplete);
    void resizebg();
    void playJumpAnimator();
    void addTransition(const std::string& name);

    uikit::Graph* bg = nullptr;
    uikit::Graph* effect = nullptr;
    uikit::Graph* effect_b = nullptr;
    uikit::Component* mv = nullptr;
    engine::Ref<engine::GameObject> go;
    skeleton::SkeletonAnimation* animation = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<std::string> animatorKeys;
    std::vector<SlotResultShowObject> nextObjs;
    SlotCallback onComplete;
    uikit::Controller* result_num_c1 = nullptr;
    uikit::TextField* text_result = nullptr;
    uikit::Button* btn_collect = nullptr;
    uikit::Component* jackpot = nullptr;
    uikit::Controller* showlight = nullptr;
    uikit::Transition* showTransition = nullptr;
    uikit::Transition* hideTransition = nullptr;
    uikit::Component* newWin = nullptr;
    engine::ParticleSystem* liziParticle1 = nullptr;

    static const std::array<std::string, 5> winurl;
    static const std::array<std::string, 5> winmp3;

    static void scriptBind(script::Binder<SlotResult>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }

private:
    // Calls the completion a new presentation took over, once the new one is set up.
    struct Handover {
        SlotCallback old;
        ~Handover() { old(); }
    };

    // Ends what is under way, stores the new completion and puts the overlay up; answers the old
    // completion.
    SlotCallback begin(SlotCallback complete);
    // No big-win tier: the five-of-a-kind banner for tier 5, and the completion handed to the timer list.
    float withoutPanel(int tier, SlotCallback complete);
    bool busy() const;
    void showinit();
    void buildNewWin(int type, std::int64_t from, std::int64_t winPoints, float times);
    void showwinbtn(uikit::Component* panel);
    void shipwin();
    void collentwin();
    void collectClick();
    void bgClick();
    void transitioncomplete();
    // The ending's release: every object of the presentation goes; answers the completion (cleared).
    SlotCallback release();
    void playNextAnimator();
    void playEndAnimator();
    void showObject(const SlotResultShowObject& obj);
    void showObject(const std::string& name, bool inAssetBundle, uikit::Graph* parent,
                    std::vector<std::string> keys, bool hasChild);
    void endAfter(float seconds);
    void setPage(int page);
    int page() const;
    void playSound(const std::string& name);
    // Refreshes the public pointers from their weak handles.
    void forgetDead();

    uikit::Ref<uikit::Graph> holder_;  // the graph showing go
    engine::Ref<engine::Animator> animator_;
    engine::Ref<skeleton::SkeletonAnimation> animation_;
    engine::Ref<engine::ParticleSystem> lizi_;
    uikit::Ref<uikit::Component> newWin_;
    uikit::Ref<uikit::Component> mv_;
    std::uint64_t serial_ = 0;  // bumped by every start and ending: late events of an ended one are dropped
    bool timerPending_ = false;
    double lastBgClick_ = -1;
};

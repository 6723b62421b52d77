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
class SlotResult : public uikit::Component {
public:
    SlotResult();
    ~SlotResult() override;

    void onUpdate() override;  // the toolkit's per-frame hook
    virtual void ConstructFromXML();

    // The stage's win presentation by tier: 5 for tiers 1-4, 2 for five of a kind, 1 for none.
    float showResult(std::int64_t bet, const SlotsGameVO& slotsGame, SlotCallback onComplete);
    // 0 none, 1 the Brelix tier, 2 big, 3 huge, 4 mega, 5 five of a kind.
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
};

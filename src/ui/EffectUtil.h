#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "tween/Tween.h"
#include "ui/UIBeizer.h"
#include "uikit/Component.h"
#include "uikit/Graph.h"
#include "uikit/Label.h"
#include "uikit/TextField.h"

class CoinEffect;
class FlyGoldComp;

// Effects every screen uses: numbers that count up in a text, engine objects
// (particles, decorations) shown in UI holders, and coins or particles flying to
// a target. Main thread, on the tween library's clock.
//
// Every effect that takes a completion calls it exactly once, also when it can
// show nothing (a missing template, text or target): then at the moment the
// effect would have ended, or at once where the effect has no length of its own.
class EffectUtil {
public:
    using Callback = tween::Callback;

    // --- count-ups ---
    // Counts from `from` to `to` over the duration (out-quad), writing each step as
    // "1,234,567" ("0" for zero); ends on `to` exactly, then calls the completion.
    // A count already running on the text is completed first. from == to: the
    // completion at once and the text untouched.
    static void JumpNumber(int64_t from, int64_t to, uikit::TextField* text, float duration,
                           Callback onComplete = nullptr);
    // The same, writing a label's title.
    static void JumpNumber(int64_t from, int64_t to, uikit::Label* text, float duration,
                           Callback onComplete = nullptr);
    // Completes a running count on the text (final value, completion) and answers
    // whether there was one.
    static bool clearJumpNumber(const uikit::Object* text);
    // From the number the text shows ("," ignored; empty or unreadable: 0) to `to`.
    static void JumpToNumber(int64_t to, uikit::TextField* text, float times, Callback onComplete = nullptr);
    // From the number the text shows to that number + add.
    static void JumpAddNumber(int64_t add, uikit::TextField* text, float times,
                              Callback onComplete = nullptr);
    // The number a count-up text shows.
    static int64_t shownNumber(const std::string& text);

    // --- attached effects ---
    // Instantiates the template of (scene, "game_common_prefab" or "prefab") into the
    // holder, replacing what it showed; none when the template or holder is missing.
    static engine::GameObject* addPrefab(uikit::Graph* holder, const std::string& sceneName,
                                         const std::string& prefabName, bool isGameCommonPrefab = false);
    // addPrefab, and the holder destroys the instance when it is disposed; none without a holder.
    static engine::GameObject* addOwnedPrefab(uikit::Graph* holder, const std::string& sceneName,
                                              const std::string& prefabName, bool isGameCommonPrefab = false);
    // A new holder (not added anywhere) showing an instance; disposing it destroys the instance.
    static uikit::Graph* getParticle(const std::string& assetName, const std::string& sceneName,
                                     const std::string& packageName);
    static engine::GameObject* getParticleGO(const std::string& assetName, const std::string& sceneName,
                                             const std::string& packageName);

    // --- flights (points in the coordinates of the parent, the UI root when none) ---
    static void flyInLine(const std::string& name, const std::string& pkName, uikit::Vec2 from,
                          uikit::Vec2 to, Callback onComplete, float times,
                          uikit::Component* parent = nullptr);
    static void flyCommonPrefab(const std::string& name, uikit::Vec2 from, uikit::Vec2 to,
                                Callback onComplete, float times, uikit::Component* parent = nullptr);
    static void flyGobject(uikit::Object* obj, uikit::Vec2 from, uikit::Vec2 to, Callback onComplete,
                           float times, uikit::Component* parent = nullptr, float delayRemove = 0,
                           bool removeDispose = false);
    static void flyParticle(uikit::Vec2 sp, uikit::Vec2 ep, const std::string& sceneName,
                            const std::string& packageName, const std::string& assetName);
    static void firework(const std::string& name, const std::string& pkName, uikit::Vec2 from, uikit::Vec2 to,
                         Callback onComplete, float times);

    // --- coin effects ---
    // A burst from the root's centre to the target (the top bar's coin icon when
    // none); the UI takes no touches until its end at 2.05 s, when the completion
    // runs. No target anywhere: the completion at once.
    static void addCoin(uikit::Object* target, Callback onComplete, uikit::Object* updateTf = nullptr,
                        int64_t updateCoin = 0);
    // A stream of coins from `start` to the target; answers its length (2.6 s), or
    // 0 when none starts (then the completion runs at once).
    static float addCoinByLine(uikit::Object* start, uikit::Object* target, Callback onComplete);
    static void clearCoin();
    // The lobby's top bar coin icon, else the open machine's (LobbyTopBarCoin, GameTopBarCoin),
    // else none.
    static uikit::Object* getTopBarCoin();
    // addCoinByLine as the reward box's coin stream.
    static CoinEffect& coinByLineEffect();

    // The running coin stream (none when idle), and whether a coin burst runs; an engine reset
    // clears both.
    static std::shared_ptr<FlyGoldComp> addCoinByLineComp();
    static bool isCoinFlying();
    static UIBeizer::Random& flyParticleRandom();

    // The object template through the installed PrefabSource (the open engine bundles while none is);
    // a template that is not there is logged in every build.
    static std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string& sceneName,
                                                           const std::string& folder,
                                                           const std::string& assetName, bool gameCommon);

private:
    template <class Text>
    static void jump(int64_t from, int64_t to, Text* text, float duration, Callback onComplete);
};

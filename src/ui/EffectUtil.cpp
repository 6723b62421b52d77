/*
 * Plays the UI's shared effects: numbers that count up in texts, prefab instances shown in
 * holders, and objects or coins flying to a target. Templates come through loadPrefab; the path
 * flights then run one tween along a UIBeizer path and clean up after the completion. The coin
 * effects run on delayed calls and share one EffectState, which holds the running stream, the
 * number of bursts and the holds on the root's touches. An engine reset empties that state, so
 * code that runs later has to cope with counters already back at zero.
 */
#include "ui/EffectUtil.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>

#include "core/AppReg.h"
#include "core/DigitalFormatTool.h"
#include "core/Saturating.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/TextCase.h"
#include "tween/Tweens.h"
#include "ui/CoinEffect.h"
#include "ui/CommonUIPackage.h"
#include "ui/FireworksCleanerParticle.h"
#include "ui/FlyGoldComp.h"
#include "ui/PrefabSource.h"
#include "ui/SoundUtil.h"
#include "ui/TopBarCoin.h"
#include "uikit/Root.h"

namespace {

// What the effects keep between calls; a new engine run starts without it.
struct EffectState {
    std::map<const uikit::Object*, tween::Tween> counts;  // the count-up running on each text
    std::shared_ptr<FlyGoldComp> lineComp;                // addCoinByLineComp
    bool coinFlying = false;                              // isCoinFlying
    int bursts = 0;                                       // addCoin effects not yet ended
    int touchHolds = 0;  // coin effects (bursts and streams) keeping the root untouchable
};

// The reset hook is registered once, on the first call. The reset assigns a fresh EffectState into
// the same static object, so references to it stay valid.
EffectState& state() {
    static EffectState s;
    static const bool hooked = [] {
        engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] { s = EffectState(); });
        return true;
    }();
    (void)hooked;
    return s;
}

std::map<const uikit::Object*, tween::Tween>& runningCounts() {
    return state().counts;
}

constexpr float kCoinNotice = 1.16f;  // addCoin: the balances start counting
constexpr float kCoinCount = 0.89f;   // ... over this long
constexpr int kCoinParticles = 55;
constexpr float kLineNotice = 1.1f;  // addCoinByLine
constexpr float kLineCount = 1.5f;
constexpr int kLineCoins = 30;
constexpr int kFireworkParticles = 60;

using engine::lowerAscii;

// Looks in the scene's own bundle folder first and, for game-common templates, in the game_common
// one second. A scene bundle that is loaded but lacks the template falls through as well. Scene
// "Lobby" with folder "Prefab" gives the key "lobby/prefab".
std::shared_ptr<engine::PrefabAsset> fromOpenBundles(const std::string& scene, const std::string& folder,
                                                     const std::string& name, bool gameCommon) {
    if (auto* b = engine::AssetBundle::GetLoaded(lowerAscii(scene) + "/" + lowerAscii(folder)))
        if (auto p = b->LoadPrefab(name)) return p;
    if (gameCommon)
        if (auto* b = engine::AssetBundle::GetLoaded("game_common/" + lowerAscii(folder)))
            return b->LoadPrefab(name);
    return nullptr;
}

class CoinByLine final : public CoinEffect {
public:
    float play(uikit::Object* start, uikit::Object* target, tween::Callback onComplete) override {
        return EffectUtil::addCoinByLine(start, target, std::move(onComplete));
    }
};

// The two overloads let the jump template write to either text type. They have to stay above jump,
// whose unqualified call finds only the overloads declared before it.
void setText(uikit::TextField* t, std::string s) {
    t->setText(std::move(s));
}
void setText(uikit::Label* t, std::string s) {
    t->setTitle(std::move(s));
}

// An instance of the template in a new holder that destroys it when disposed.
uikit::Graph* holderFor(const engine::PrefabAsset& prefab) {
    auto* holder = uikit::create<uikit::Graph>();
    holder->setNativeObject(engine::Instantiate(prefab.prefab));
    holder->destroyNativeOnDispose = true;
    return holder;
}

uikit::Vec2 centreInRoot(uikit::Object* o) {
    return o->localToRoot(uikit::Vec2{o->width() / 2, o->height() / 2});
}

// A flight along a path: the factor goes from 0 to 1. The tween is keyed by the
// path, not by the moving object, so a holder disposed meanwhile does not take
// the completion with it.
tween::Tween flight(const std::shared_ptr<UIBeizer>& path, float seconds, tween::Ease ease) {
    return tween::fromTo<double>(
               0.0, 1.0, seconds, [path](double v) { path->setFactor(v); }, tween::Target(path.get()))
        .setEase(ease);
}

// The root takes no touches while any coin effect runs: each start takes them away, only the
// last to end gives them back.
void holdTouches() {
    // Example: a burst at 0 s and a stream at 1 s raise the count to 2. The burst's end at 2.05 s
    // lowers it to 1 and touches stay off; the stream's end at 3.6 s brings it to 0 and turns them
    // on.
    ++state().touchHolds;
    uikit::Root::inst()->setTouchable(false);
}

void releaseTouches() {
    // A release that finds the count at zero, as after a reset, does nothing. Without that test
    // the count would fall to -1, and the next hold and release would end at -1 again with the
    // touches still off.
    if (state().touchHolds > 0 && --state().touchHolds == 0) uikit::Root::inst()->setTouchable(true);
}

void later(float seconds, tween::Callback fn) {
    if (fn) tween::delayedCall(seconds, std::move(fn));
}

}  // namespace

std::shared_ptr<engine::PrefabAsset> EffectUtil::loadPrefab(const std::string& sceneName,
                                                            const std::string& folder,
                                                            const std::string& assetName, bool gameCommon) {
    // An installed source has the last word: when it finds nothing, the open bundles are not
    // tried.
    PrefabSource* source = services::get<PrefabSource>();
    auto prefab = source ? source->loadPrefab(sceneName, folder, assetName, gameCommon)
                         : fromOpenBundles(sceneName, folder, assetName, gameCommon);
    // Every effect asks here, whichever source answers: one line per template that is not there.
    if (!prefab) {
        std::string where = "'" + lowerAscii(sceneName) + "/" + lowerAscii(folder) + "'";
        if (!source && gameCommon) where += " nor 'game_common/" + lowerAscii(folder) + "'";
        engine::Debug::LogFault("EffectUtil: no object template '" + assetName + "' in the bundle folder " +
                                where);
    }
    return prefab;
}

CoinEffect& EffectUtil::coinByLineEffect() {
    static CoinByLine effect;
    return effect;
}

std::shared_ptr<FlyGoldComp> EffectUtil::addCoinByLineComp() {
    return state().lineComp;
}

// Speaks for addCoin bursts only; a stream from addCoinByLine or a burst from firework does not
// set the flag.
bool EffectUtil::isCoinFlying() {
    return state().coinFlying;
}

UIBeizer::Random& EffectUtil::flyParticleRandom() {
    // Seeded from the clock on first use and then shared, so successive flights draw on from one
    // sequence, unlike flyInLine with its fixed seed.
    static UIBeizer::Random r(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return r;
}

// ---- count-ups ----

template <class Text>
void EffectUtil::jump(int64_t from, int64_t to, Text* text, float duration, Callback onComplete) {
    // The completion runs inside this call here, so a caller must be ready for it before
    // JumpNumber returns.
    if (from == to || !text) {
        if (onComplete) onComplete();
        return;
    }
    const uikit::Object* key = text;
    // The old count has to end first; its steps would otherwise mix with the new ones in the same
    // text.
    clearJumpNumber(key);
    uikit::Ref<Text> ref(text);
    auto write = [ref](int64_t v) {
        if (Text* t = ref.get()) setText(t, DigitalFormatTool::DigitalToTakeComma(v));
    };
    tween::Tween count = tween::fromTo<int64_t>(from, to, duration, write, tween::Target(key));
    // The final value is written before the completion runs, so a completion that reads the text
    // sees it.
    count.setEase(tween::Ease::OutQuad).onComplete([write, to, onComplete] {
        write(to);
        if (onComplete) onComplete();
    });
    // A count that runs out by itself leaves its entry behind. Sweeping those here keeps the map
    // from growing with every text ever counted.
    std::erase_if(runningCounts(), [](const auto& entry) { return !entry.second.isActive(); });
    runningCounts()[key] = count;
}

void EffectUtil::JumpNumber(int64_t from, int64_t to, uikit::TextField* text, float duration,
                            Callback onComplete) {
    jump(from, to, text, duration, std::move(onComplete));
}

void EffectUtil::JumpNumber(int64_t from, int64_t to, uikit::Label* text, float duration,
                            Callback onComplete) {
    jump(from, to, text, duration, std::move(onComplete));
}

bool EffectUtil::clearJumpNumber(const uikit::Object* text) {
    auto it = runningCounts().find(text);
    if (!text || it == runningCounts().end() || !it->second.isActive()) return false;
    // Only the running count: a count its completion starts on the same text goes on.
    tween::Tween running = it->second;
    // The entry must go before complete() runs: the completion may store a new count under the
    // same key, and erasing afterwards would drop that one from the map. The copy keeps the tween
    // reachable once the entry is gone.
    runningCounts().erase(it);
    running.complete();
    return true;
}

// Drops the commas and reads the rest as one whole number: "1,234,567" gives 1234567 and "-1,200"
// gives -1200. The number has to fill the text, so "12 coins" gives 0, as does a value too large
// for int64_t.
int64_t EffectUtil::shownNumber(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != ',') digits += c;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Texts these counts wrote always read; anything else counts from 0.
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return v;
}

void EffectUtil::JumpToNumber(int64_t to, uikit::TextField* text, float times, Callback onComplete) {
    int64_t start = text ? shownNumber(text->text()) : 0;
    JumpNumber(start, to, text, times, std::move(onComplete));
}

// With "1,500" in the text and an add of 250 the count goes from 1500 to 1750. An add of 0 makes
// both ends equal, so the completion runs at once.
void EffectUtil::JumpAddNumber(int64_t add, uikit::TextField* text, float times, Callback onComplete) {
    int64_t start = text ? shownNumber(text->text()) : 0;
    JumpNumber(start, saturating::add(start, add), text, times, std::move(onComplete));
}

// ---- attached effects ----

engine::GameObject* EffectUtil::addPrefab(uikit::Graph* holder, const std::string& sceneName,
                                          const std::string& prefabName, bool isGameCommonPrefab) {
    if (!holder) return nullptr;
    // The flag picks the folder and also allows the fallback. With the open bundles, scene "lobby"
    // is searched as "lobby/game_common_prefab" and then "game_common/game_common_prefab".
    auto prefab = loadPrefab(sceneName, isGameCommonPrefab ? "game_common_prefab" : "prefab", prefabName,
                             isGameCommonPrefab);
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(prefab->prefab);
    holder->setNativeObject(go);
    return go;
}

engine::GameObject* EffectUtil::addOwnedPrefab(uikit::Graph* holder, const std::string& sceneName,
                                               const std::string& prefabName, bool isGameCommonPrefab) {
    if (!holder) return nullptr;
    // Set before the load, so it holds for the native object already in the holder even when the
    // template is missing.
    holder->destroyNativeOnDispose = true;
    return addPrefab(holder, sceneName, prefabName, isGameCommonPrefab);
}

uikit::Graph* EffectUtil::getParticle(const std::string& assetName, const std::string& sceneName,
                                      const std::string& packageName) {
    auto prefab = loadPrefab(sceneName, packageName, assetName, false);
    return prefab ? holderFor(*prefab) : nullptr;
}

engine::GameObject* EffectUtil::getParticleGO(const std::string& assetName, const std::string& sceneName,
                                              const std::string& packageName) {
    auto prefab = loadPrefab(sceneName, packageName, assetName, false);
    // The bare instance has no holder to destroy it, so that falls to the caller.
    return prefab ? engine::Instantiate(prefab->prefab) : nullptr;
}

// ---- flights ----

void EffectUtil::flyInLine(const std::string& name, const std::string& pkName, uikit::Vec2 from,
                           uikit::Vec2 to, Callback onComplete, float times, uikit::Component* parent) {
    auto prefab = loadPrefab(pkName, "prefab", name, false);
    // The completion still waits out the flight's time, so steps chained to it keep their timing.
    if (!prefab) return later(times, std::move(onComplete));
    uikit::Graph* holder = holderFor(*prefab);
    holder->setXY(from.x, from.y);
    (parent ? parent : uikit::Root::inst())->addChild(holder);
    auto path = std::make_shared<UIBeizer>(holder, from, uikit::Vec2{}, to);
    UIBeizer::Random seeded(500);  // every flight between the same points takes the same curve
    path->GeneratorGe(seeded, 0, 1, false);
    uikit::Ref<uikit::Graph> ref(holder);
    // The completion comes on arrival and the holder goes 0.3 s later: with times 1, at 1.0 s and
    // 1.3 s. The ref covers a holder that was disposed in between.
    flight(path, times, tween::Ease::Linear).onComplete([onComplete, ref] {
        if (onComplete) onComplete();
        tween::delayedCall(0.3f, [ref] {
            if (uikit::Graph* h = ref.get()) h->dispose();
        });
    });
}

void EffectUtil::flyCommonPrefab(const std::string& name, uikit::Vec2 from, uikit::Vec2 to,
                                 Callback onComplete, float times, uikit::Component* parent) {
    flyInLine(name, CommonUIPackage::packageName, from, to, std::move(onComplete), times, parent);
}

void EffectUtil::flyGobject(uikit::Object* obj, uikit::Vec2 from, uikit::Vec2 to, Callback onComplete,
                            float times, uikit::Component* parent, float delayRemove, bool removeDispose) {
    if (!obj) return later(times, std::move(onComplete));
    obj->setXY(from.x, from.y);
    uikit::Component* into = parent ? parent : uikit::Root::inst();
    if (obj->parent() != into) into->addChild(obj);
    auto path = std::make_shared<UIBeizer>(obj, from, uikit::Vec2{}, to);
    path->GeneratorGe(1, 0, false);
    uikit::Ref<uikit::Object> ref(obj);
    flight(path, times, tween::Ease::Linear).onComplete([onComplete, ref, delayRemove, removeDispose] {
        if (onComplete) onComplete();
        auto takeOff = [ref, removeDispose] {
            uikit::Object* o = ref.get();
            if (!o) return;
            o->removeFromParent();
            if (removeDispose) o->dispose();
        };
        // A delay of 0 takes the object off right after the completion, in the same call. takeOff
        // reads the ref again because the completion may itself have disposed the object.
        if (delayRemove > 0)
            tween::delayedCall(delayRemove, takeOff);
        else
            takeOff();
    });
}

void EffectUtil::flyParticle(uikit::Vec2 sp, uikit::Vec2 ep, const std::string& sceneName,
                             const std::string& packageName, const std::string& assetName) {
    uikit::Graph* holder = getParticle(assetName, sceneName, packageName);
    if (!holder) return;
    holder->setXY(sp.x, sp.y);
    uikit::Root::inst()->addChild(holder);
    auto path = std::make_shared<UIBeizer>(holder, sp, uikit::Vec2{}, ep);
    path->GeneratorGe(flyParticleRandom(), 0, 1, false);
    uikit::Ref<uikit::Graph> ref(holder);
    // The sound starts at 0 s, the flight runs from 0.1 s to 1.5 s and the holder goes at 2.0 s,
    // so the particle rests on the end point for half a second.
    tween::sequence()
        .insertCallback(0,
                        [ref] {
                            if (uikit::Graph* h = ref.get()) h->setVisible(true);
                            SoundUtil::playEffectSound(CommonUIPackage::packageName, "mp3_Daily_get_rewards");
                        })
        .insert(0.1f, flight(path, 1.4f, tween::Ease::InSine))
        .insertCallback(2.0f, [ref] {
            if (uikit::Graph* h = ref.get()) h->dispose();
        });
}

void EffectUtil::firework(const std::string& name, const std::string& pkName, uikit::Vec2 from,
                          uikit::Vec2 to, Callback onComplete, float times) {
    (void)pkName;  // the burst always loads from "common"
    // The casts cut off fractions, 10.9 becoming 10. Bursts do not overlap in the particle code: a
    // firework asked for during another burst shows nothing and only gets its completion.
    FireworksCleanerParticle::go(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                                 static_cast<int>(to.y), name, kFireworkParticles, times,
                                 std::move(onComplete));
}

// ---- coin effects ----

void EffectUtil::addCoin(uikit::Object* target, Callback onComplete, uikit::Object* updateTf,
                         int64_t updateCoin) {
    uikit::Root* root = uikit::Root::inst();
    uikit::Vec2 start{root->width() / 2, root->height() / 2};
    if (!target) target = getTopBarCoin();
    if (!target) {
        // Another burst may still be flying (or was cleared): that one decides the flag.
        if (state().bursts == 0) state().coinFlying = false;
        if (onComplete) onComplete();
        return;
    }
    uikit::Vec2 end = centreInRoot(target);
    SoundUtil::playEffectSound(CommonUIPackage::packageName, "freecoinsloop");
    // If a burst is already up this adds no particles, yet the rest of the call runs the same. The
    // null completion leaves the timing to the delayed calls below.
    FireworksCleanerParticle::go(static_cast<int>(start.x), static_cast<int>(start.y),
                                 static_cast<int>(end.x), static_cast<int>(end.y), "pf_flods", kCoinParticles,
                                 0, nullptr);
    state().coinFlying = true;
    ++state().bursts;
    holdTouches();
    // The text may be disposed in the 1.16 s before the notice, so it is held by a ref. The cast
    // below also skips a null text or one that is not a TextField; then only the notifications go
    // out.
    uikit::Ref<uikit::Object> text(updateTf);
    tween::delayedCall(kCoinNotice, [text, updateCoin] {
        MVC::AppReg::Notify("UPDATE_MAIN_USER_MONEY", kCoinCount);
        MVC::AppReg::Notify("UPDATA_RESULT");
        if (auto* tf = dynamic_cast<uikit::TextField*>(text.get())) JumpAddNumber(updateCoin, tf, kCoinCount);
    });
    // clearCoin does not cancel this call, so each burst gives back its own count and touch hold.
    // Left uncleared, bursts begun at 0 s and 1 s keep the flag up at 2.05 s and lower it at 3.05
    // s.
    tween::delayedCall(kCoinNotice + kCoinCount, [onComplete] {
        // Only the last of overlapping bursts ends the flight.
        if (--state().bursts <= 0) {
            // The decrement passes below zero when a reset emptied the state in between; the next
            // burst has to count from 0.
            state().bursts = 0;
            state().coinFlying = false;
        }
        releaseTouches();
        if (onComplete) onComplete();
    });
}

float EffectUtil::addCoinByLine(uikit::Object* start, uikit::Object* target, Callback onComplete) {
    if (!target) target = getTopBarCoin();
    EffectState& effects = state();
    // One stream at a time: a request made while lineComp is set is refused like one without a
    // start or target.
    if (!target || !start || effects.lineComp) {
        if (onComplete) onComplete();
        return 0;
    }
    uikit::Root* root = uikit::Root::inst();
    auto comp = std::make_shared<FlyGoldComp>(centreInRoot(start), centreInRoot(target), root);
    effects.lineComp = comp;
    comp->fly(kLineCoins);
    SoundUtil::playEffectSound(CommonUIPackage::packageName, "freecoinsloop2");
    holdTouches();
    tween::delayedCall(kLineNotice, [] {
        MVC::AppReg::Notify("UPDATE_MAIN_USER_MONEY", kLineCount);
        MVC::AppReg::Notify("SLOT_UPDATE_GOLD", kLineCount);
    });
    // Held weakly, so the delayed call does not keep alive a stream that clearCoin has taken down.
    std::weak_ptr<FlyGoldComp> mine = comp;
    tween::delayedCall(kLineNotice + kLineCount, [mine, onComplete] {
        // Touches and lineComp are given back before the completion, which can therefore start a
        // new stream. Example: after clearCoin at 1 s and a new stream at 1.2 s, the first call's
        // end at 2.6 s finds another stream in lineComp and leaves it to end at 3.8 s.
        releaseTouches();
        // Only this call's stream: after a clearCoin a newer stream may be running.
        auto running = mine.lock();
        if (running && state().lineComp == running) {
            running->Dispose();
            state().lineComp.reset();
        }
        if (onComplete) onComplete();
    });
    return kLineNotice + kLineCount;
}

void EffectUtil::clearCoin() {
    // Takes down whichever burst is up, one from firework included, and remove() runs that burst's
    // own completion. The delayed ends of addCoin and addCoinByLine stay scheduled, and with them
    // their completions and touch releases.
    if (FireworksCleanerParticle::particle()) {
        FireworksCleanerParticle::remove();
        state().coinFlying = false;
    }
    // The field is emptied before Dispose, so code reached from there already sees no running
    // stream.
    if (auto comp = std::exchange(state().lineComp, nullptr)) comp->Dispose();
}

uikit::Object* EffectUtil::getTopBarCoin() {
    // A lobby bar without an icon does not end the search; the machine's bar is asked next.
    if (LobbyTopBarCoin* lobby = services::get<LobbyTopBarCoin>())
        if (uikit::Object* icon = lobby->coinIcon()) return icon;
    if (GameTopBarCoin* game = services::get<GameTopBarCoin>())
        if (uikit::Object* icon = game->coinIcon()) return icon;
    return nullptr;
}

/*
 * Runs one win or intro presentation at a time on an overlay: big-win panel, fountain, you-win,
 * jackpot and game intros. The show methods go through begin, which ends whatever is under way,
 * stores the new completion and makes the overlay visible, and then build their own content.
 * Timer, animation, collect button and double click all meet in transitioncomplete, which has
 * release clear the overlay and then runs the completion. serial_ changes at each start and end,
 * so that late callbacks of an earlier presentation can be told apart and ignored.
 */
#include "slots/engine/SlotResult.h"

#include <algorithm>
#include <utility>

#include "core/AppConst.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "script/Binding.h"
#include "skeleton/SkeletonAnimation.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/SlotProxy.h"
#include "ui/EffectUtil.h"
#include "ui/SoundUtil.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/Loader.h"
#include "uikit/Package.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

const std::array<std::string, 5> SlotResult::winurl{"ui://yix0qmvsoup8rjw1vn", "ui://yix0qmvsoup8rjw1vi",
                                                    "ui://yix0qmvsoup8rjw1vh", "ui://yix0qmvsoup8rjw1vl",
                                                    "ui://yix0qmvsoup8rjw1vj"};
const std::array<std::string, 5> SlotResult::winmp3{"mp3_winning", "mp3_great", "mp3_fantastic",
                                                    "mp3_tremendous", "mp3_incredible"};

namespace {

// Short but not zero, so the completion runs from the timer and not inside the call that started
// it.
constexpr float kHandOff = 0.001f;
// Two clicks on the backdrop within this many (unscaled) seconds are a double click.
constexpr double kDoubleClickSeconds = 0.5;
const std::string kShareKey = "SlotResultShare";

// Count-up seconds and fountain of the tiers 0-4.
struct Tier {
    float seconds;
    int fountain;
};
// Indexed by the result of chenkWintimes: tier 3 counts for 10 seconds and uses fountain 1. Row 0
// only keeps the index straight, since both callers look up tiers 1 to 4.
constexpr Tier kTiers[] = {{0, 0}, {5, 0}, {8, 0}, {10, 1}, {12, 2}};

// Nothing holds the view: it goes on at its next timer update.
void handOff(SlotCallback complete) {
    // This timer is not recorded in timerPending_, so release does not cancel it and the
    // completion still comes when another presentation starts in between.
    if (complete) SlotTime::instance()->DelayedCall(kHandOff, std::move(complete), true);
}

void warn(const std::string& what) {
    engine::Debug::LogWarning("SlotResult: " + what);
}

uikit::Component* createItem(const std::string& name) {
    return GameCommonUIPackage::createComponent(name, "SlotResult", false);
}

// An object template of the current game's shared folder into a holder of `owner`; the holder
// destroys it when it goes.
void attachPrefab(uikit::Component* owner, std::string_view holderPath, const std::string& name) {
    auto* holder = dynamic_cast<uikit::Graph*>(owner->getChildByPath(holderPath));
    if (!holder) {
        warn("no graph '" + std::string(holderPath) + "' for '" + name + "'");
        return;
    }
    EffectUtil::addOwnedPrefab(holder, SlotProxy::currentPackage(), name, true);
}

// A count-up into the text field or label of that name; the completion runs at once without one.
void countInto(uikit::Component* owner, std::string_view path, std::int64_t from, std::int64_t to,
               float times, EffectUtil::Callback done) {
    uikit::Object* o = owner ? owner->getChildByPath(path) : nullptr;
    if (auto* label = dynamic_cast<uikit::Label*>(o))
        return EffectUtil::JumpNumber(from, to, label, times, done);
    auto* text = dynamic_cast<uikit::TextField*>(o);
    if (!text) warn("no text '" + std::string(path) + "' to count in");
    EffectUtil::JumpNumber(from, to, text, times, std::move(done));
}

bool inRange(const std::vector<std::int32_t>& range, double ratio) {
    // The lower bound counts and the upper does not: with {20, 40} a ratio of 20 matches and 40
    // does not. A range with fewer than two numbers never matches.
    return range.size() >= 2 && range[0] <= ratio && ratio < range[1];
}

}  // namespace

SlotResult::SlotResult() = default;

SlotResult::~SlotResult() = default;

// Parts are found by name once. A missing one stays null and the methods go on without it; the
// five listed below are also logged.
void SlotResult::ConstructFromXML() {
    effect = getChild<uikit::Graph>("effect");
    effect_b = getChild<uikit::Graph>("effect_b");
    bg = getChild<uikit::Graph>("bg");
    result_num_c1 = getController("result_num_c1");
    jackpot = getChild<uikit::Component>("jackpot");
    showlight = jackpot ? jackpot->getController("light") : nullptr;
    auto* resultNum = getChild<uikit::Component>("result_num");
    text_result = resultNum ? resultNum->getChild<uikit::TextField>("text_result") : nullptr;
    btn_collect = getChild<uikit::Button>("n7");
    if (btn_collect) btn_collect->onClick.add({this, &SlotResult::collectClick});
    if (bg) bg->onClick.add({this, &SlotResult::bgClick});
    showTransition = getTransition("show");
    hideTransition = getTransition("hide");
    for (auto [found, what] : {std::pair<bool, const char*>{effect != nullptr, "graph 'effect'"},
                               {bg != nullptr, "graph 'bg'"},
                               {result_num_c1 != nullptr, "controller 'result_num_c1'"},
                               {text_result != nullptr, "text 'result_num.text_result'"},
                               {btn_collect != nullptr, "button 'n7'"}})
        if (!found) warn("the overlay has no " + std::string(what));
    setVisible(false);
    setFrameUpdates(true);
}

void SlotResult::dispose() {
    if (isDisposed()) return;
    // A pending one-shot names this overlay's member and does nothing once the overlay is gone.
    timerPending_ = false;
    // The completion is dropped, not run: nobody is told of an end when the overlay itself goes.
    onComplete = nullptr;
    ++serial_;
    if (engine::GameObject* g = go.get()) engine::Engine::Destroy(g);
    go = nullptr;
    uikit::Component::dispose();
}

// --- state ---

void SlotResult::forgetDead() {
    // The plain pointers are copies for readers; the members with an underscore give null once
    // their object is gone. Copying them again here keeps a destroyed object from lingering in a
    // plain field.
    animator = animator_.get();
    animation = animation_.get();
    liziParticle1 = lizi_.get();
    newWin = newWin_.get();
    mv = mv_.get();
}

bool SlotResult::busy() const {
    // Any single leftover counts, since a presentation may have no completion, as with showNewWin
    // on its own, or no object on screen.
    return static_cast<bool>(onComplete) || go || newWin_ || mv_ || timerPending_ || visible();
}

void SlotResult::setPage(int index) {
    if (result_num_c1) result_num_c1->setSelectedIndex(index);
}

int SlotResult::page() const {
    return result_num_c1 ? result_num_c1->selectedIndex() : 0;
}

void SlotResult::playSound(const std::string& name) {
    SoundUtil::playEffectSound(GameCommonUIPackage::packageName, name);
}

// Ends the running presentation with release and not with transitioncomplete, which would stop at
// a count on page 1 or 5. The old completion is returned, not run; callers put it in a Handover
// that lives to the end of their body.
SlotCallback SlotResult::begin(SlotCallback complete) {
    SlotCallback old;
    if (busy()) {
        setPage(0);
        if (text_result) EffectUtil::clearJumpNumber(text_result);
        old = release();
    }
    // Raised again even after release has done so: with serial_ at 7 and a busy overlay, release
    // makes it 8 and this 9, so a callback that captured 7 stays silent.
    ++serial_;
    onComplete = std::move(complete);
    showinit();
    return old;
}

void SlotResult::showinit() {
    setVisible(true);
    if (showTransition) showTransition->play();
}

void SlotResult::endAfter(float seconds) {
    // endAfter must come after begin, whose release cancels a pending call. The flag tells release
    // that there is one to remove.
    timerPending_ = true;
    SlotTime::instance()->DelayedCall(seconds, {this, &SlotResult::transitioncomplete}, true);
}

// --- tiers ---

int SlotResult::chenkWintimes(std::int64_t bet, const SlotsGameVO& slotsGame) {
    // Picks the tier by win per bet, and the first matching range decides, so overlapping ranges
    // resolve in the order of the tests. A win of 1999 on a bet of 100 gives ratio 19, still below
    // a bound of 20.
    SlotProxy* slot = SlotProxy::getProxy();
    const LocalDB::GameConfigTempData* row = slot ? slot->gameConfigTemp.get() : nullptr;
    // No bet has no ratio: no tier.
    if (!row || bet <= 0) return 0;
    // The whole quotient, compared as a double with the whole-number bounds.
    const double ratio = static_cast<double>(slotsGame.winPoints / bet);
    // A line counts as five of a kind when both its first and its fifth element have an index of 0
    // or more.
    const bool fiveOfKind =
        std::any_of(slotsGame.slotsRewardLines.begin(), slotsGame.slotsRewardLines.end(),
                    [](const SlotsRewardLineVO& l) { return l.element1Index >= 0 && l.element5Index >= 0; });
    if (fiveOfKind && inRange(row->FiveOfKind, ratio)) return 5;
    if (inRange(row->Brelix, ratio)) return 1;
    if (inRange(row->BigWin, ratio)) return 2;
    if (inRange(row->HugeWin, ratio)) return 3;
    if (inRange(row->MegaWin, ratio)) return 4;
    return 0;
}

// The returned figure is 5 with the panel, whatever the tier, else 1 or 2 from withoutPanel. The
// panel's count can last longer, 12 seconds in tier 4, so the real end is told by the completion
// and not by this number.
float SlotResult::showResult(std::int64_t bet, const SlotsGameVO& slotsGame, SlotCallback complete) {
    const int tier = chenkWintimes(bet, slotsGame);
    if (tier >= 1 && tier <= 4) {
        Handover done;
        if (newWin_) {
            // The panel on screen stays as it is; this call's completion ends it instead.
            done.old = std::exchange(onComplete, std::move(complete));
            showinit();
        } else {
            done.old = begin(std::move(complete));
            buildNewWin(tier, 0, slotsGame.winPoints, kTiers[tier].seconds);
        }
        // Page 0 lets transitioncomplete end the presentation; on pages 1 and 5 it would only stop
        // a count.
        setPage(0);
        return 5;
    }
    return withoutPanel(tier, std::move(complete));
}

// Uses the same tiers as showResult but shows a fountain in place of the panel: tier 4 gives 12
// seconds and fountain 2. Here the returned figure equals the time after which the timer ends it.
float SlotResult::showPenjinbiResult(std::int64_t nowBet, const SlotsGameVO& slotsGame,
                                     SlotCallback complete) {
    const int tier = chenkWintimes(nowBet, slotsGame);
    if (tier >= 1 && tier <= 4) {
        addPenjinbi(kTiers[tier].seconds, kTiers[tier].fountain, std::move(complete));
        return kTiers[tier].seconds;
    }
    return withoutPanel(tier, std::move(complete));
}

float SlotResult::withoutPanel(int tier, SlotCallback complete) {
    // A five-of-a-kind banner plays on while the view goes on.
    if (tier == 5) show5ofKind();
    handOff(std::move(complete));
    return tier == 5 ? 2 : 1;
}

// --- big-win panel ---

float SlotResult::showNewWin(int type, std::int64_t from, std::int64_t winPoints, float times) {
    if (!newWin_) {
        // Called on its own it takes no completion, but still ends what is under way.
        Handover done{begin(nullptr)};
        buildNewWin(type, from, winPoints, times);
    } else {
        // With a panel already up the arguments are ignored; its numbers and its completion stay.
        showinit();
    }
    setPage(0);
    return 5;
}

void SlotResult::buildNewWin(int type, std::int64_t from, std::int64_t winPoints, float times) {
    uikit::Component* panel = createItem("Effects_Win");
    if (!panel) {
        // Without a panel there is nothing to collect: end as if nothing was shown.
        endAfter(kHandOff);
        return;
    }
    newWin_ = panel;
    newWin = panel;
    // An unknown type still gets a panel and its count, only without the tier's title picture and
    // sound. The check also keeps the type from indexing past the five entries.
    const bool knownTier = type >= 0 && type < static_cast<int>(winmp3.size());
    if (!knownTier) warn("no big-win tier " + std::to_string(type));
    if (auto* skip = panel->getChild<uikit::Button>("btn_ship"))
        skip->onClick.add({this, &SlotResult::shipwin});
    if (auto* collect = panel->getChild<uikit::Button>("btn_collent"))
        collect->onClick.add({this, &SlotResult::collentwin});

    attachPrefab(panel, "pf_jinbi_Win3", "pf_jinbi_Win3");
    attachPrefab(panel, "bootmbar.pf_raoguang_Jiangchi", "pf_raoguang_Jiangchi");

    const uikit::Ref<uikit::Component> ref(panel);
    if (uikit::Transition* eWin = panel->getTransition("e_win")) {
        const std::string sound = knownTier ? winmp3[static_cast<size_t>(type)] : std::string();
        eWin->setHook("line", [this, ref, sound] {
            uikit::Component* p = ref.get();
            if (!p) return;
            attachPrefab(p, "pf_lizi_shine", "pf_lizi_shine");
            if (!sound.empty()) playSound(sound);
        });
    }

    addChild(panel);
    // Centred for a design width of SCREEN_WIDTH and set on the bottom edge: an overlay 200 wider
    // than that puts the panel at x = 100.
    panel->setXY((width() - AppConst::SCREEN_WIDTH) * 0.5f, height() - panel->height());

    // The token guards the overlay and the Ref the panel, as the count may end after either is
    // gone. Only this first count carries a completion, so the buttons are swapped once.
    const std::weak_ptr<const void> alive = aliveToken();
    countInto(panel, "bootmbar.text_win", from, winPoints, times, [this, alive, ref] {
        if (!alive.expired()) showwinbtn(ref.get());
    });
    countInto(panel, "kuang.text_win", from, winPoints, times, nullptr);

    if (auto* title = panel->getChild<uikit::Loader>("title"); title && knownTier)
        title->setURL(winurl[static_cast<size_t>(type)]);
    playSound("mp3_win_start");

    if (auto* share = panel->getChild<uikit::Button>("btn_share")) {
        const std::string stored = engine::PlayerPrefs::GetString(kShareKey);
        share->setSelected(stored.empty() || stored == "True");
        share->onChanged.add([](uikit::EventContext& c) {
            if (auto* b = dynamic_cast<uikit::Button*>(c.sender))
                engine::PlayerPrefs::SetString(kShareKey, b->selected() ? "True" : "False");
        });
        share->setVisible(false);
    }
}

void SlotResult::showwinbtn(uikit::Component* panel) {
    if (!panel) return;
    if (auto* skip = panel->getChild<uikit::Button>("btn_ship")) skip->setVisible(false);
    if (auto* collect = panel->getChild<uikit::Button>("btn_collent")) collect->setVisible(true);
}

void SlotResult::shipwin() {
    uikit::Component* panel = newWin_.get();
    if (!panel) return;
    // The bottom count's completion swaps skip for collect.
    for (std::string_view path : {"bootmbar.text_win", "kuang.text_win"})
        EffectUtil::clearJumpNumber(panel->getChildByPath(path));
    // Stopped before the closing sound starts, or that one would be cut off too.
    SoundUtil::stopEffectSound();
    playSound("mp3_win_end");
}

void SlotResult::collentwin() {
    transitioncomplete();
}

// --- banners and fountain ---

void SlotResult::show5ofKind() {
    // The banner goes into the overlay's parent, so hiding or releasing the overlay does not take
    // it away.
    uikit::Component* holder = parent();
    if (!holder) {
        warn("the overlay has no parent to show five of a kind in");
        return;
    }
    uikit::Component* banner = createItem("5ofakind");
    if (!banner) return;
    attachPrefab(banner, "effect", "pf_5of_kind");
    banner->setXY(holder->width() - banner->width(), 150);
    holder->addChild(banner);
    uikit::Transition* t = banner->getTransition("eff_5ofakind");
    if (!t) {
        warn("item '5ofakind' has no transition 'eff_5ofakind'");
        // The transition's end is what disposes the banner; without a transition it would stay on
        // screen.
        banner->dispose();
        return;
    }
    const uikit::Ref<uikit::Component> ref(banner);
    t->play([ref] {
        if (uikit::Component* b = ref.get()) b->dispose();
    });
}

// The fountain needs no collect: the timer ends it after `times` seconds, even if its object could
// not be loaded.
void SlotResult::addPenjinbi(float times, int type, SlotCallback complete) {
    Handover done{begin(std::move(complete))};
    setPage(0);
    showObject("pf_penjinbi03", true, effect_b, {}, true);
    if (engine::GameObject* fountain = go.get()) {
        // Type 1 keeps HugeWin, type 2 Megawin and any other number BIGWIN; the other two children
        // are switched off below.
        const char* kept = type == 1   ? "pf_jinbi_HugeWin"
                           : type == 2 ? "pf_jinbi_Megawin"
                                       : "pf_jinbi_BIGWIN";
        for (const char* name : {"pf_jinbi_BIGWIN", "pf_jinbi_HugeWin", "pf_jinbi_Megawin"}) {
            engine::Transform* child = fountain->transform()->Find(name);
            if (!child) continue;
            const bool keep = std::string_view(name) == kept;
            child->gameObject()->SetActive(keep);
            if (!keep) continue;
            if (auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>()) {
                ps->Stop();
                ps->duration = times;
                ps->Play();
                lizi_ = ps;
                liziParticle1 = ps;
            }
        }
        if (!lizi_) warn("'pf_penjinbi03' has no particles '" + std::string(kept) + "'");
    }
    // The backdrop turns clear for the fountain; release sets it back to 0.5.
    if (bg) bg->setAlpha(0);
    endAfter(times);
}

// --- you-win, jackpot and intros ---

float SlotResult::showWin(std::int64_t win, SlotCallback complete) {
    if (win <= 0) {
        handOff(std::move(complete));
        return 3;
    }
    Handover done{begin(std::move(complete))};
    // The first key names the child with the animator, the rest are its states. The start state
    // plays at once, the loop state follows from onUpdate and holds until collectClick plays the
    // end state. When that is over, onUpdate finds no key left and the presentation completes.
    showObject("pf_YouWin", true, effect,
               {"Scale_mesh_Win", "am_WIN_2D_start", "am_WIN_2D_loop", "am_WIN_2D_end"}, true);
    // Page 1 protects the presentation: a double click on the backdrop only stops the count until
    // collectClick returns to page 0.
    setPage(1);
    EffectUtil::JumpNumber(0, win, text_result, 3);
    return 3;
}

void SlotResult::showJackpotWin(std::int64_t win, int type, SlotCallback complete) {
    static const std::array<std::string, 5> kEnds{"", "pf_jackpot_end_epic", "pf_jackpot_end_mega",
                                                  "pf_jackpot_end_medium", "pf_jackpot_end_minor"};
    Handover done{begin(std::move(complete))};
    if (type >= 1 && type <= 4)
        showObject(kEnds[static_cast<size_t>(type)], true, effect, {}, true);
    else
        warn("no jackpot object for jackpot type " + std::to_string(type));
    // showObject has just set an empty key list, so the skeletal name goes in afterwards. The
    // queued "loop" begins when "start" is over, and "end" is what playEndAnimator takes on
    // collect.
    if (skeleton::SkeletonAnimation* a = animation_.get(); a && a->state()) {
        a->state()->SetAnimation(0, "start", false);
        a->state()->AddAnimation(0, "loop", true, 0);
        animatorKeys = {"end"};
    }
    playSound("mp3_jackpotend");
    if (showlight) showlight->setSelectedIndex(1);
    if (jackpot) jackpot->setVisible(true);
    setPage(5);
    if (win > 0)
        EffectUtil::JumpNumber(0, win, text_result, 3.5f);
    else if (text_result)
        text_result->setText("0");
}

void SlotResult::showFreespin(SlotCallback complete) {
    Handover done{begin(std::move(complete))};
    // The only key is the child's name, so no state is played by name: onUpdate watches the one
    // the animator starts in, and its end, if it does not loop, completes the intro.
    showObject("pf_FreeSpin", true, effect, {"Act_ziti"}, true);
    setPage(0);
}

void SlotResult::showBonusGame(SlotCallback complete) {
    Handover done{begin(std::move(complete))};
    showObject("pf_bonusgame", true, effect, {"Act_bonusgame"}, true);
    setPage(0);
}

void SlotResult::showJackPotGame(SlotCallback complete) {
    Handover done{begin(std::move(complete))};
    if (showlight) showlight->setSelectedIndex(1);
    showObject("pf_jackpot_startup", true, effect, {}, true);
    if (skeleton::SkeletonAnimation* a = animation_.get(); a && a->state()) {
        // This track plays once and its Complete event ends the intro, as there are no animator
        // keys to follow. The captured serial_ keeps a late event from ending a newer
        // presentation.
        if (auto entry = a->state()->SetAnimation(0, "animation", false)) {
            const std::uint64_t serial = serial_;
            entry->Complete.add({this, "startupEnd", [this, serial](skeleton::TrackEntry*) {
                                     if (serial == serial_) transitioncomplete();
                                 }});
        } else {
            warn("'pf_jackpot_startup' has no animation 'animation'");
        }
    }
    if (jackpot) jackpot->setVisible(true);
    setPage(0);
    playSound("mp3_jackpotstart");
}

// --- the shown object and its animator ---

void SlotResult::showObject(const SlotResultShowObject& obj) {
    showObject(obj.name, obj.inAssetBundle, obj.parent, obj.animatorKeys, obj.hasChild);
}

void SlotResult::showObject(const std::string& name, bool inAssetBundle, uikit::Graph* parent,
                            std::vector<std::string> keys, bool hasChild) {
    std::shared_ptr<engine::PrefabAsset> prefab;
    if (inAssetBundle)
        prefab = EffectUtil::loadPrefab(SlotProxy::currentPackage(), "game_common_prefab", name, true);
    else
        warn("no built-in object template 'Prefabs/" + name + "'");
    // Returning here leaves the object shown before in place, since nothing has been removed yet.
    if (!prefab) return;
    engine::GameObject* shown = engine::Instantiate(prefab->prefab);
    if (!shown) return;

    // One object at a time: the one shown before goes.
    if (uikit::Graph* h = holder_.get()) h->clearNativeObject();
    // Reaches an object that was shown without a holder.
    if (engine::GameObject* old = go.get()) engine::Engine::Destroy(old);
    animator_ = nullptr;
    animation_ = nullptr;

    go = shown;
    const bool sound = SoundUtil::canPlaySound();
    // Walks the whole tree with a stack, so that the sound setting reaches sources on nested
    // children too.
    std::vector<engine::Transform*> open{shown->transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        for (auto* source : t->gameObject()->GetComponents<engine::AudioSource>())
            source->setEnabled(sound);
        for (engine::Transform* child : t->children())
            open.push_back(child);
    }
    animation_ = shown->GetComponentInChildren<skeleton::SkeletonAnimation>();

    uikit::Graph* holder = parent ? parent : effect;
    if (holder) {
        holder->setNativeObject(shown);
        holder->setTouchable(false);
    } else {
        warn("no holder for '" + name + "'");
    }
    holder_ = holder;

    animatorKeys = std::move(keys);
    if (!animatorKeys.empty()) {
        engine::GameObject* target = shown;
        // With hasChild the first key is a child's name and leaves the list even when the child is
        // missing; the next key, if there is one, is the state to start with.
        if (hasChild) {
            engine::Transform* child = shown->transform()->Find(animatorKeys.front());
            if (!child) warn("'" + name + "' has no child '" + animatorKeys.front() + "'");
            target = child ? child->gameObject() : nullptr;
            animatorKeys.erase(animatorKeys.begin());
        }
        animator_ = target ? target->GetComponent<engine::Animator>() : nullptr;
        if (animator_ && !animatorKeys.empty()) {
            animator_->Play(animatorKeys.front());
            animatorKeys.erase(animatorKeys.begin());
        }
    }
    forgetDead();
}

void SlotResult::onUpdate() {
    uikit::Component::onUpdate();
    forgetDead();
    engine::Animator* a = animator_.get();
    if (!a) return;
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    // A looping state never counts as done; any other is done at normalizedTime 1, after one full
    // pass.
    if (!info.name.empty() && !info.loop && info.normalizedTime >= 1) playNextAnimator();
}

void SlotResult::playNextAnimator() {
    // The next state comes first, then the next queued object, and only when both lists are empty
    // the end.
    if (engine::Animator* a = animator_.get(); a && !animatorKeys.empty()) {
        a->Play(animatorKeys.front());
        animatorKeys.erase(animatorKeys.begin());
        return;
    }
    if (!nextObjs.empty()) {
        SlotResultShowObject next = std::move(nextObjs.front());
        nextObjs.erase(nextObjs.begin());
        showObject(next);
        return;
    }
    // Dropped before completing: on page 1 or 5 transitioncomplete keeps the overlay up, and a
    // finished animator would bring onUpdate back here every time.
    animator_ = nullptr;
    animatorKeys.clear();
    forgetDead();
    transitioncomplete();
}

void SlotResult::collectClick() {
    // Page 0 comes first, as transitioncomplete would otherwise only stop the count and leave the
    // overlay standing.
    setPage(0);
    playEndAnimator();
}

void SlotResult::playEndAnimator() {
    forgetDead();
    if (!animatorKeys.empty() && (animation_ || animator_)) {
        // Jumps to the last key and discards those before it. The emptied list also makes a second
        // click complete at once instead of starting the end animation again.
        const std::string last = animatorKeys.back();
        animatorKeys.clear();
        if (skeleton::SkeletonAnimation* a = animation_.get()) {
            auto entry = a->state() ? a->state()->SetAnimation(0, last, false) : nullptr;
            if (!entry) {
                warn("no skeletal animation '" + last + "' to end with");
                transitioncomplete();
                return;
            }
            const std::uint64_t serial = serial_;
            entry->Complete.add({this, "endAnimation", [this, serial](skeleton::TrackEntry*) {
                                     if (serial == serial_) transitioncomplete();
                                 }});
        } else {
            // onUpdate notices when this state is over and completes through playNextAnimator.
            animator_->Play(last);
        }
        if (hideTransition) hideTransition->play();
        return;
    }
    transitioncomplete();
}

// --- the ending ---

void SlotResult::bgClick() {
    const double now = engine::Time::unscaledTime();
    // Clicks at 10.0 and 10.4 are a pair and end the presentation; at 10.0 and 10.6 the second
    // starts a new pair. The reset to -1 keeps a third quick click from making another pair with
    // the second.
    if (lastBgClick_ >= 0 && now - lastBgClick_ <= kDoubleClickSeconds) {
        lastBgClick_ = -1;
        transitioncomplete();
        return;
    }
    lastBgClick_ = now;
}

void SlotResult::playJumpAnimator() {
    transitioncomplete();
}

void SlotResult::transitioncomplete() {
    const int shown = page();
    if (shown == 1 || shown == 5) {
        // A count on screen: only the count ends, the overlay stays for the collect.
        if (text_result) EffectUtil::clearJumpNumber(text_result);
        return;
    }
    // Everything is cleared before the completion runs, so it may start the next presentation at
    // once without having that one torn down.
    SlotCallback complete = release();
    complete();
}

SlotCallback SlotResult::release() {
    // Raised first, so callbacks set off by the disposals below already count as late.
    ++serial_;
    if (uikit::Component* m = mv_.get()) m->dispose();
    mv_ = nullptr;
    // The big-win panel belongs to the presentation: a later one must not find it still up.
    if (uikit::Component* panel = newWin_.get()) panel->dispose();
    newWin_ = nullptr;
    if (showlight) showlight->setSelectedIndex(0);
    setVisible(false);
    if (uikit::Graph* h = holder_.get()) h->clearNativeObject();
    holder_ = nullptr;
    lizi_ = nullptr;
    if (effect) effect->clearNativeObject();
    if (effect_b) effect_b->clearNativeObject();
    if (engine::GameObject* g = go.get()) engine::Engine::Destroy(g);
    go = nullptr;
    animator_ = nullptr;
    animation_ = nullptr;
    animatorKeys.clear();
    nextObjs.clear();
    if (bg) bg->setAlpha(0.5f);
    // The callback must name the same object and method as in endAfter to match the pending call.
    if (timerPending_) SlotTime::instance()->removeCallBack({this, &SlotResult::transitioncomplete});
    timerPending_ = false;
    forgetDead();
    // Handed back, not called: begin returns it to its caller and transitioncomplete runs it.
    return std::exchange(onComplete, nullptr);
}

// --- layout ---

void SlotResult::resizebg() {
    uikit::Component* p = parent();
    if (!p || !bg) return;
    bg->setWidth(p->width());
    // Takes back the overlay's own offset: with the overlay at x = 40 the backdrop gets -40 and so
    // starts at the parent's left edge.
    bg->setX(-x());
}

void SlotResult::addTransition(const std::string& name) {
    // Works inside the presentation under way: it neither calls begin nor takes a completion, and
    // replaces only an earlier movie.
    if (uikit::Component* old = mv_.get()) old->dispose();
    uikit::Component* movie = createItem(name);
    mv_ = movie;
    mv = movie;
    if (!movie) return;
    // Puts the movie under the two topmost children: with 6 children the index is 4, with one
    // child it is 0.
    addChildAt(movie, std::max(0, numChildren() - 2));
    movie->center();
    movie->setTouchable(false);
    if (uikit::Transition* t0 = movie->getTransition("t0")) {
        const std::uint64_t serial = serial_;
        const std::weak_ptr<const void> alive = aliveToken();
        t0->play([this, alive, serial] {
            if (!alive.expired() && serial == serial_) transitioncomplete();
        });
    }
}

// Scripts use these names as text, so a method renamed in C++ must keep its string here.
void SlotResult::scriptBind(script::Binder<SlotResult>& b) {
    b.name("SlotResult")
        .base<uikit::Component>()
        .field("result_num_c1", &SlotResult::result_num_c1)
        .field("text_result", &SlotResult::text_result)
        .field("btn_collect", &SlotResult::btn_collect)
        .field("jackpot", &SlotResult::jackpot)
        .method("showResult", &SlotResult::showResult)
        .method("chenkWintimes", &SlotResult::chenkWintimes)
        .method("showNewWin", &SlotResult::showNewWin)
        .method("show5ofKind", &SlotResult::show5ofKind)
        .method("showPenjinbiResult", &SlotResult::showPenjinbiResult)
        .method("addPenjinbi", &SlotResult::addPenjinbi)
        .method("showWin", &SlotResult::showWin)
        .method("showJackpotWin", &SlotResult::showJackpotWin)
        .method("showFreespin", &SlotResult::showFreespin)
        .method("showBonusGame", &SlotResult::showBonusGame)
        .method("showJackPotGame", &SlotResult::showJackPotGame)
        .method("resizebg", &SlotResult::resizebg)
        .method("playJumpAnimator", &SlotResult::playJumpAnimator)
        .method("addTransition", &SlotResult::addTransition);
}

SCRIPT_GLOBAL_CLASS(SlotResult);

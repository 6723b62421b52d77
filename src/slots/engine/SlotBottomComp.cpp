/*
 * Runs the bottom bar of a slot machine: choosing the bet, switching the spin button's faces, and
 * the auto-spin and win glows. A level row given to setLevelTempData loads the bet rows,
 * setBetdatas stores them, and changeBet fits the chosen level to the new list. The bet buttons,
 * setBet and selectMaxCan all end in setNowIndex, which works out the coins, copies them to
 * SlotProxy and refreshes the texts. Whether the bet buttons react also depends on SlotProxy's
 * canClickButton, which ckeckCanClickButton applies on top of the level's position.
 */
#include "slots/engine/SlotBottomComp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/TaskNewGuideBetTempProxy.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/DigitalFormatTool.h"
#include "core/NumberUtil.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "script/Binding.h"
#include "slots/engine/SlotJackpotComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotServices.h"
#include "tween/Tweens.h"
#include "ui/EffectUtil.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/LongPressGesture.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

// Below this root width resize picks the "betmin" panel instead of "bet".
constexpr float kNarrowStage = 1200;
constexpr float kLongPressSeconds = 0.5f;

// Accepts null, so a layout without one of the buttons needs no check at the call.
void enable(uikit::Object* o, bool on) {
    if (o) o->setEnabled(on);
}

// Without a slot proxy the type is 0, for which bets are not scaled and the jackpot checks are
// skipped.
std::int32_t jackpotType() {
    SlotProxy* slot = SlotProxy::getProxy();
    return slot ? slot->JackpotType : 0;
}

std::int64_t playerCoins() {
    UserProxy* user = UserProxy::getProxy();
    return user && user->UserInfo ? user->UserInfo->points : 0;
}

}  // namespace

SlotBottomComp::SlotBottomComp() = default;

SlotBottomComp::~SlotBottomComp() = default;

// --- construction ---

void SlotBottomComp::ConstructFromXML() {
    // Must be bound before resize runs, because resize attaches its click handler.
    btn_maxbet = getChild<uikit::Button>("btn_maxbet");
    // The spin component holds the three faces and the controller that switches them.
    if (auto* spin = getChild<uikit::Component>("btn_spin")) {
        btn_spin = spin->getChild<uikit::Button>("btn_spin");
        btn_stop = spin->getChild<uikit::Button>("btn_stop");
        btn_stopauto = spin->getChild<uikit::Button>("btn_stopauto");
        spin_stop = spin->getController("spin_stop");
    }
    if (auto* winPanel = getChild<uikit::Component>("win")) {
        text_win = winPanel->getChild<uikit::TextField>("text_win");
        text_mess = winPanel->getChild<uikit::TextField>("text_mess");
        effect_win = winPanel->getChild<uikit::Graph>("effect");
    }

    // Binds btn_add, btn_reduce and text_bet, which the lines further down switch off or fill, so
    // it has to come before them.
    resize();

    freespin_swich = getController("freespin_swich");
    btn_quest = getChild<uikit::Button>("btn_quest");
    tip_add = getChild<uikit::Component>("tip_add");
    btn_freespin = getChild<uikit::Button>("btn_freespin");
    t_maxbetchange = getTransition("maxbetchange");
    taskController = btn_quest ? btn_quest->getController("task") : nullptr;
    spineffect = btn_spin ? btn_spin->getChild<uikit::Graph>("effect") : nullptr;

    if (auto prefab = EffectUtil::loadPrefab("common", "prefab", "pf_spin", false)) {
        if (engine::GameObject* go = engine::Instantiate(prefab->prefab)) {
            spinFlodsParticle = go;
            // The glow is also held through engine::Ref, which reads as none once the object is
            // gone; dispose relies on that.
            particleObject_ = engine::Ref<engine::GameObject>(go);
            spinParticle = go->GetComponentInChildren<engine::ParticleSystem>();
            particleRef_ = engine::Ref<engine::ParticleSystem>(spinParticle);
            // Stopped and hidden from the start; showAutoSpinParticle plays and shows it.
            if (spinParticle) spinParticle->Stop();
            if (spineffect) {
                spineffect->setNativeObject(go);
                spineffect->setVisible(false);
            }
        }
    }

    if (btn_spin) {
        // Only the gesture is set up here, with no handler; longpressspin exposes it while
        // longpress_ keeps ownership.
        longpress_ = std::make_unique<uikit::LongPressGesture>(btn_spin);
        longpress_->trigger = kLongPressSeconds;
        longpress_->once = true;
        longpressspin = longpress_.get();
    }

    // The bar starts locked: showSpinbtn switches the spin button on, and ckeckCanClickButton or
    // setNowIndex the bet buttons.
    enable(btn_maxbet, false);
    enable(btn_spin, false);
    enable(btn_add, false);
    enable(btn_reduce, false);
    if (text_bet) text_bet->setText("0");
    if (tip_add) tip_add->onClick.add({this, &SlotBottomComp::onTipClick});
    if (btn_quest) {
        btn_quest->onClick.add({this, &SlotBottomComp::onReqstClick});
        btn_quest->setVisible(false);
    }
    // Awards that can already be collected mark the quest button at once, without waiting for a
    // later showTask.
    if (UserTaskProxy* tasks = UserTaskProxy::getProxy(); tasks && tasks->GetCanAwardCount() > 0)
        showTask(true);
}

// Chooses the bet panel for the current root width and binds the bet controls again from it. The
// narrow panel needs the "screen_switch" controller, the "betmin" component and a width below 1200
// together; if one is lacking, "bet" is used. Pointers such as btn_add and text_bet may therefore
// change with each call.
void SlotBottomComp::resize() {
    uikit::Controller* screen = getController("screen_switch");
    auto* betmin = getChild<uikit::Component>("betmin");
    const bool narrow = screen && betmin && uikit::Root::inst()->width() < kNarrowStage;
    if (screen) screen->setSelectedIndex(narrow ? 1 : 0);
    uikit::Component* panel = narrow ? betmin : getChild<uikit::Component>("bet");

    // Handlers of an earlier panel go, so that only the panel on show changes the bet.
    if (btn_add) btn_add->onClick.remove({this, &SlotBottomComp::onAddClick});
    if (btn_reduce) btn_reduce->onClick.remove({this, &SlotBottomComp::onReduceClick});
    // Without a panel these become null, and the null checks elsewhere turn the bet display into a
    // no-op.
    btn_reduce = panel ? panel->getChild<uikit::Button>("btn_reduce") : nullptr;
    btn_add = panel ? panel->getChild<uikit::Button>("btn_add") : nullptr;
    text_bet = panel ? panel->getChild<uikit::TextField>("text_bet") : nullptr;
    beteffect = panel ? panel->getChild<uikit::Graph>("effect") : nullptr;
    text_bet_min = panel ? panel->getChild<uikit::TextField>("text_bet_s") : nullptr;
    if (!panel) engine::Debug::LogWarning("SlotBottomComp: no bet panel 'bet'; the bet cannot be changed");
    auto* freespinTimes = getChild<uikit::Component>("freespin_times");
    text_freespin_times =
        freespinTimes ? freespinTimes->getChild<uikit::TextField>("text_freespin_times") : nullptr;

    if (btn_add) btn_add->onClick.add({this, &SlotBottomComp::onAddClick});
    if (btn_reduce) btn_reduce->onClick.add({this, &SlotBottomComp::onReduceClick});
    if (btn_maxbet) btn_maxbet->onClick.add({this, &SlotBottomComp::onMaxClick});
}

// Runs its work once; a repeated call returns at the first line. Tweens on text_win are killed
// before the base class disposes of the component, so that none goes on writing to a disposed
// text. The particle object is destroyed separately, through its reference, in case it is already
// gone.
void SlotBottomComp::dispose() {
    if (isDisposed()) return;
    if (text_win) tween::killTarget(text_win);
    uikit::Component::dispose();
    if (longpress_) longpress_->dispose();
    if (engine::ParticleSystem* p = particle()) p->Stop();
    if (engine::GameObject* go = particleObject_.get()) engine::Engine::Destroy(go);
}

// --- bet list ---

void SlotBottomComp::setLevelTempData(LevelRow row) {
    if (!row) {
        engine::Debug::LogWarning("SlotBottomComp: no level row given; the bet list stays");
        return;
    }
    // The same level again keeps the list and the chosen bet, and saves reading the table anew.
    if (levelTempData_ && levelTempData_->UserLevelId == row->UserLevelId) return;
    // row is moved from here, so the code below reads levelTempData_.
    levelTempData_ = std::move(row);
    std::vector<BetRow> rows;
    if (betProxy)
        rows = betProxy->getTempByGameId(levelTempData_->UserLevelId, jackpotType());
    else
        engine::Debug::LogWarning("SlotBottomComp: no bet table; no bet is offered");
    // The list has to be stored before changeBet, which clamps the chosen level to its size.
    // Without a bet table it is empty, and changeBet then shows a bet of 0.
    setBetdatas(std::move(rows));
    changeBet();
}

void SlotBottomComp::setBetdatas(std::vector<BetRow> rows) {
    // The first list never counts as longer, so the transition plays only when a later one adds
    // levels: from 5 rows to 7 it plays, from 5 to 5 it does not.
    const bool longer = betdatasSet_ && rows.size() > betdatas_.size();
    betdatas_ = std::move(rows);
    betdatasSet_ = true;
    if (longer && t_maxbetchange) t_maxbetchange->play();
    if (jackpotType() == 1 && jackpot) {
        // The lowest level whose row has a jackpot bet sets the minimum shown on the jackpot; when
        // no row has one, the earlier minimum stays.
        if (const int level = firstJackpotLevel(); level >= 0) jackpot->setminbet(getBetCoin(level));
        // nowIndex_ may still belong to the previous list here; checkJackpotBet returns when it
        // lies past the new one.
        checkJackpotBet(false, false);
    }
}

// Index of the first row with a positive JackpotBet, or -1 when there is none.
int SlotBottomComp::firstJackpotLevel() const {
    for (std::size_t k = 0; k < betdatas_.size(); ++k)
        if (betdatas_[k] && betdatas_[k]->JackpotBet > 0) return static_cast<int>(k);
    return -1;
}

// Searches from the top, so the first hit is the highest level that fits. With bets of 100, 200
// and 500, a limit of 300 gives level 1 and a limit of 50 gives -1. An empty row counts as a bet
// of 0.
int SlotBottomComp::highestLevelWithin(std::int64_t most) {
    for (int i = static_cast<int>(betdatas_.size()) - 1; i >= 0; --i)
        if (getBetCoin(i) <= most) return i;
    return -1;
}

void SlotBottomComp::changeBet() {
    const int count = static_cast<int>(betdatas_.size());
    if (count > 0) {
        // Keeps the chosen level where it can: level 7 in a list of 5 rows becomes 4.
        setNowIndex(std::clamp(nowIndex_, 0, count - 1));
        // Comes after setNowIndex, which enables the plus and minus buttons by position alone;
        // this call adds the canClickButton condition.
        ckeckCanClickButton();
        return;
    }
    // No bets: level 0 shows a bet of 0 with every bet button off.
    enable(btn_maxbet, false);
    setNowIndex(0);
}

// Multiplier on each bet: 1 for jackpot types below 2, otherwise the level row's Bet3Param. Before
// setLevelTempData has stored a row, the one for the player's own level is looked up; if that
// fails too, bets stay unscaled.
double SlotBottomComp::betFactor() const {
    if (jackpotType() < 2) return 1;
    LevelRow row = levelTempData_;
    if (!row) {
        UserProxy* user = UserProxy::getProxy();
        if (user && user->UserInfo)
            row = LocalDB::UserTempProxy::getProxy()->GetLevelInfo(user->UserInfo->level);
    }
    if (!row) {
        engine::Debug::LogWarning("SlotBottomComp: no level row for the bet factor; bets are not scaled");
        return 1;
    }
    return row->Bet3Param;
}

// Coins of a level: BetCoins times baseBet times the factor, rounded. BetCoins 50, baseBet 3 and a
// factor of 1.5 give 225. An index outside the list or an empty row gives 0, which callers treat
// as no bet.
std::int64_t SlotBottomComp::getBetCoin(int index) {
    if (index < 0 || index >= static_cast<int>(betdatas_.size()) ||
        !betdatas_[static_cast<std::size_t>(index)])
        return 0;
    const LocalDB::BetLevelTempData& row = *betdatas_[static_cast<std::size_t>(index)];
    // In double, so that bets past 2^24 coins stay exact; nearbyint keeps ties to the even coin.
    const double bet = std::nearbyint(betFactor() * (static_cast<double>(row.BetCoins) * baseBet));
    // 9.2e18 lies just below the largest 64-bit integer; converting a double beyond that range, or
    // NaN, would be undefined, so such bets become 0 before the cast.
    if (!std::isfinite(bet) || bet < 0 || bet >= 9.2e18) {
        engine::Debug::LogError("SlotBottomComp: bet level " + std::to_string(index) +
                                " gives no valid bet (" + std::to_string(bet) + "); 0");
        return 0;
    }
    return static_cast<std::int64_t>(bet);
}

// The one place here that changes the level, keeping nowBet, SlotProxy's copy and both texts in
// step. The value is not clamped: callers pass a valid level, or 0 for an empty list, where the
// bet becomes 0 and both step buttons go off.
void SlotBottomComp::setNowIndex(int value) {
    nowIndex_ = value;
    nowBet = getBetCoin(value);
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->nowBet = nowBet;
    if (text_bet) text_bet->setText(DigitalFormatTool::DigitalToTakeComma2(nowBet));
    if (text_bet_min) text_bet_min->setText(NumberUtil::NumberToString(static_cast<double>(nowBet)));
    const int count = static_cast<int>(betdatas_.size());
    enable(btn_reduce, value > 0);
    enable(btn_add, value < count - 1);
    // A bet of 500 passes 5000. With an empty list the jackpot keeps its earlier amount.
    if (jackpot && value >= 0 && value < count) jackpot->setRedEnvelopes(10 * nowBet);
}

// A positive value picks the highest level not above it, and changes nothing when even the lowest
// bet is larger. Zero or less asks the new-player guide for a level instead.
void SlotBottomComp::setBet(std::int64_t value) {
    const int count = static_cast<int>(betdatas_.size());
    if (value > 0) {
        if (const int level = highestLevelWithin(value); level >= 0) setNowIndex(level);
        return;
    }
    const std::int64_t lowest = getBetCoin(0);
    // Keeps the division below from dividing by zero, and also proves that the list has a first
    // row.
    if (lowest <= 0) return;
    int level = 0;
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
        // The guide is asked with the number of lowest bets the player can pay, in whole numbers:
        // 2500 coins at a lowest bet of 200 give 12.
        if (auto* guide = reg->RetrieveProxy<LocalDB::TaskNewGuideBetTempProxy>())
            level = guide->getBetLv(playerCoins() / lowest);
        else
            engine::Debug::LogWarning("SlotBottomComp: no new-player bet guide; the lowest bet is chosen");
    }
    // The guide's level may lie past this list. count is at least 1 here, as std::clamp needs an
    // upper bound not below the lower one.
    setNowIndex(std::clamp(level, 0, count - 1));
}

void SlotBottomComp::selectMaxCan() {
    // A player who cannot pay even the lowest bet keeps the present level.
    if (const int level = highestLevelWithin(playerCoins()); level >= 0) setNowIndex(level);
    checkJackpotBet(true, false);
}

// Tells the jackpot whether the chosen level is without a jackpot bet, for jackpot type 1 only.
// The two flags are passed on unchanged; list changes send showtip as false, while bet choices by
// button or selectMaxCan send true.
void SlotBottomComp::checkJackpotBet(bool showtip, bool allshow) {
    if (nowIndex_ < 0 || nowIndex_ >= static_cast<int>(betdatas_.size())) return;
    if (jackpotType() != 1 || !jackpot) return;
    const BetRow& row = betdatas_[static_cast<std::size_t>(nowIndex_)];
    jackpot->showtip(!row || row->JackpotBet == 0, showtip, allshow);
}

// --- bet buttons ---

void SlotBottomComp::onAddClick(uikit::EventContext&) {
    const int count = static_cast<int>(betdatas_.size());
    if (nowIndex_ + 1 >= count) return;
    setNowIndex(nowIndex_ + 1);
    checkJackpotBet(true, false);
    // Reaching the top step by step gives the same glow and "select" page as the max button.
    if (nowIndex_ == count - 1) {
        maxbetEffect();
        setMaxSelect(1);
    }
}

void SlotBottomComp::onReduceClick(uikit::EventContext&) {
    if (nowIndex_ <= 0) return;
    setNowIndex(nowIndex_ - 1);
    checkJackpotBet(true, false);
    // A step down can never end on the top level, so the max mark goes.
    setMaxSelect(0);
}

// Goes to the top level whatever the player's coins are, unlike selectMaxCan.
void SlotBottomComp::onMaxClick(uikit::EventContext&) {
    if (betdatas_.empty()) return;
    setNowIndex(static_cast<int>(betdatas_.size()) - 1);
    DataMonitor::report(MonitorType::MT_MaxBetClick, "MT_MaxBetClick");
    checkJackpotBet(true, false);
    maxbetEffect();
    setMaxSelect(1);
}

void SlotBottomComp::onTipClick(uikit::EventContext&) {
    if (t_maxbetchange) t_maxbetchange->stop();
    if (tip_add) tip_add->setVisible(false);
}

void SlotBottomComp::maxbetEffect() {
    // beteffect belongs to the panel resize bound last, so the glow appears on the one in use.
    EffectUtil::addPrefab(beteffect, SlotProxy::currentPackage(), "pf_glow_icon", true);
}

void SlotBottomComp::setMaxSelect(int page) {
    if (!btn_maxbet) return;
    if (uikit::Controller* select = btn_maxbet->getController("select")) select->setSelectedIndex(page);
}

// --- buttons and faces ---

void SlotBottomComp::setCanClickButton(bool value) {
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->canClickButton = value;
    ckeckCanClickButton();
}

void SlotBottomComp::ckeckCanClickButton() {
    SlotProxy* slot = SlotProxy::getProxy();
    const bool c = slot && slot->canClickButton;
    enable(btn_quest, c);
    enable(btn_maxbet, c);
    enable(btn_reduce, c && nowIndex_ > 0);
    // With an empty list the comparison is 0 < -1, so the plus button stays off.
    enable(btn_add, c && nowIndex_ < static_cast<int>(betdatas_.size()) - 1);
}

void SlotBottomComp::showSpinbtn() {
    // During auto-spin the stop-auto face stays; isAutoSpin must be cleared before this call can
    // bring the spin face back.
    if (isAutoSpin) return;
    enable(btn_spin, true);
    enable(btn_freespin, true);
    if (spin_stop) spin_stop->setSelectedIndex(0);
}

// Page 2 of "spin_stop" is the auto-spin face and page 1 the plain stop; the button shown is made
// touchable again in case an earlier press turned that off.
void SlotBottomComp::showStopbtn() {
    if (isAutoSpin) {
        if (btn_stopauto) btn_stopauto->setTouchable(true);
        if (spin_stop) spin_stop->setSelectedIndex(2);
    } else {
        if (btn_stop) btn_stop->setTouchable(true);
        if (spin_stop) spin_stop->setSelectedIndex(1);
    }
    hideAutoSpinParticle();
}

// Also marks auto-spin as on, even when there is no particle to play.
void SlotBottomComp::showAutoSpinParticle() {
    isAutoSpin = true;
    if (engine::ParticleSystem* p = particle()) {
        p->Play();
        if (spineffect) spineffect->setVisible(true);
    }
}

// Ends the glow only. isAutoSpin stays as it was, because showStopbtn calls this while auto-spin
// may go on.
void SlotBottomComp::hideAutoSpinParticle() {
    if (engine::ParticleSystem* p = particle()) {
        p->Stop();
        if (spineffect) spineffect->setVisible(false);
    }
}

// --- missions, fly-out target, win glow ---

void SlotBottomComp::onReqstClick(uikit::EventContext&) {
    if (SlotMissionService* missions = services::get<SlotMissionService>())
        missions->showMissions();
    else
        engine::Debug::LogWarning("SlotBottomComp: no missions service; the missions window is not shown");
    // The mark on the quest button is cleared whether or not the window could be shown.
    showTask(false);
}

void SlotBottomComp::showTask(bool value) {
    if (taskController) taskController->setSelectedIndex(value ? 1 : 0);
}

uikit::Vec2 SlotBottomComp::getFreeP() {
    // Converted on each call, so the result follows the bar's present place on the root.
    return localToRoot(uikit::Vec2{145, 50});
}

// The prefab is attached on the first show only; hiding keeps it, and later shows reuse it instead
// of stacking another.
void SlotBottomComp::showWinEffect(bool v) {
    if (!effect_win) return;
    if (!v) {
        effect_win->setVisible(false);
        return;
    }
    if (!winEffectAdded_) {
        winEffectAdded_ = true;
        EffectUtil::addPrefab(effect_win, SlotProxy::currentPackage(), "pf_shine_jiangchi", true);
    } else {
        // Hidden and shown again: the glow starts over.
        effect_win->setVisible(false);
    }
    effect_win->setVisible(true);
}

// --- scripts ---

// The bet list and level row stay on the C++ side until their row lists are bound.
void SlotBottomComp::scriptBind(script::Binder<SlotBottomComp>& b) {
    // nowIndex is bound as a property so that a script's write runs setNowIndex and updates bet,
    // texts and buttons; nowBet is a plain field, and writing it updates none of them.
    b.name("SlotBottomComp")
        .base<uikit::Component>()
        .field("betProxy", &SlotBottomComp::betProxy)
        .field("baseBet", &SlotBottomComp::baseBet)
        .field("btn_maxbet", &SlotBottomComp::btn_maxbet)
        .field("isAutoSpin", &SlotBottomComp::isAutoSpin)
        .field("btn_spin", &SlotBottomComp::btn_spin)
        .field("btn_stop", &SlotBottomComp::btn_stop)
        .field("btn_freespin", &SlotBottomComp::btn_freespin)
        .field("btn_stopauto", &SlotBottomComp::btn_stopauto)
        .field("text_win", &SlotBottomComp::text_win)
        .field("text_mess", &SlotBottomComp::text_mess)
        .field("effect_win", &SlotBottomComp::effect_win)
        .field("text_bet", &SlotBottomComp::text_bet)
        .field("text_bet_min", &SlotBottomComp::text_bet_min)
        .field("text_freespin_times", &SlotBottomComp::text_freespin_times)
        .field("tip_add", &SlotBottomComp::tip_add)
        .field("t_maxbetchange", &SlotBottomComp::t_maxbetchange)
        .field("btn_reduce", &SlotBottomComp::btn_reduce)
        .field("btn_add", &SlotBottomComp::btn_add)
        .field("freespin_swich", &SlotBottomComp::freespin_swich)
        .field("btn_quest", &SlotBottomComp::btn_quest)
        .field("taskController", &SlotBottomComp::taskController)
        .field("spin_stop", &SlotBottomComp::spin_stop)
        .field("spineffect", &SlotBottomComp::spineffect)
        .field("beteffect", &SlotBottomComp::beteffect)
        .field("nowBet", &SlotBottomComp::nowBet)
        .property("nowIndex", &SlotBottomComp::nowIndex, &SlotBottomComp::setNowIndex)
        .method("getBetCoin", &SlotBottomComp::getBetCoin)
        .method("setBet", &SlotBottomComp::setBet)
        .method("selectMaxCan", &SlotBottomComp::selectMaxCan)
        .method("changeBet", &SlotBottomComp::changeBet)
        .method("checkJackpotBet", &SlotBottomComp::checkJackpotBet)
        .method("setCanClickButton", &SlotBottomComp::setCanClickButton)
        .method("ckeckCanClickButton", &SlotBottomComp::ckeckCanClickButton)
        .method("showSpinbtn", &SlotBottomComp::showSpinbtn)
        .method("showStopbtn", &SlotBottomComp::showStopbtn)
        .method("showAutoSpinParticle", &SlotBottomComp::showAutoSpinParticle)
        .method("hideAutoSpinParticle", &SlotBottomComp::hideAutoSpinParticle)
        .method("showTask", &SlotBottomComp::showTask)
        .method("showWinEffect", &SlotBottomComp::showWinEffect)
        .method("resize", &SlotBottomComp::resize);
}

SCRIPT_GLOBAL_CLASS(SlotBottomComp);

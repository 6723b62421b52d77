/*
 * Runs a machine's screen through the spin cycle. sendSpin sends the request and randomScoll loops
 * the reels; the reply enters at scollSlotsGameVO, which stops them on a stage. When the last reel
 * settles, listPlayEnd leads through showResult and the win lines to checkOtherGame, which picks a
 * chained stage, a feature or showWin, and checkNextGame closes the cycle. Steps follow each other
 * by timer and completion callbacks, so one that is not called stalls the cycle. isScoll marks a
 * cycle under way and blocks new spins, while isMove marks moving reels.
 */
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotServices.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "config/GameConfigTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/DigitalFormatTool.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "net/NetConst.h"
#include "net/SocketManager.h"
#include "player/UserProxy.h"
#include "script/Binding.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/MultiplierComp.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotJackpotComp.h"
#include "slots/engine/SlotJackpotWindow.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SlotTime.h"
#include "tween/Tweens.h"
#include "ui/AppViedoManager.h"
#include "ui/EffectUtil.h"
#include "ui/SceneWindowMgr.h"
#include "ui/SoundUtil.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/LongPressGesture.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

namespace {

constexpr int kTypeScatter = SlotProxy::TypeScatter;
constexpr int kTypeBonus = SlotProxy::TypeBonus;
constexpr int kTypeJackPot = SlotProxy::TypeJackPot;

// Random cells a looping reel runs on while the request is under way.
constexpr int kLoopStripItems = 25;

// A null row is allowed: the record then keeps its place in the reel and the cell is drawn empty.
SlotBaseListItemVOPtr recordOf(SlotBaseListItemVO::SymbolRow temp) {
    auto vo = std::make_shared<SlotBaseListItemVO>();
    vo->temp = std::move(temp);
    return vo;
}

}  // namespace

SlotBaseView::SlotBaseView(SlotBaseScene* parent) : parent(parent) {
    createGUI();
}

SlotBaseView::~SlotBaseView() {
    // First: a reel stop or a timer reached during the clean-up must not call into a half-gone view.
    alive_.end();
    // At this point the derived part of a machine is already destroyed, so this runs the base
    // clean-up only. A machine with its own clean-up has to run it earlier.
    SlotBaseView::Dispose();
}

// --- helpers ---

void SlotBaseView::watchPart(const void* part, std::weak_ptr<const void> token) {
    // Keeps the part's liveness token beside its address, so partFreed can answer later without
    // following a pointer that may be dangling.
    if (part) parts_.emplace_back(part, std::move(token));
}

// Compares addresses only and never follows `part`. A part that was not registered with watchPart
// counts as alive.
bool SlotBaseView::partFreed(const void* part) const {
    // Parts made elsewhere are trusted, as before.
    for (const auto& [p, token] : parts_)
        if (p == part) return token.expired();
    return false;
}

// The smaller of the configured count and the reels really present, and never below 0: a listcount
// of 5 with three reels in the list gives 3. Loops over the reels use it as their bound.
int SlotBaseView::reelsInUse() const {
    return std::max(0, std::min(listcount, static_cast<int>(itemList.size())));
}

// Gives null for an index out of range and also for an empty slot inside the range, so callers
// have to test the result even within reelsInUse.
SlotBaseList* SlotBaseView::reelAt(int k) const {
    if (k < 0 || k >= reelsInUse()) return nullptr;
    return itemList[static_cast<size_t>(k)];
}

SlotBaseListItemVO::SymbolRow SlotBaseView::symbolRow(const std::string& id) const {
    if (!proxy || id.empty()) return nullptr;
    return proxy->getTempBySymbolsId(id);
}

void SlotBaseView::playRollSound() {
    if (!parent) return;
    if (mp3_Roll_Loop)
        parent->playLoopEffectSound("mp3_Roll", "", 1);
    else
        parent->playEffectSound("mp3_Roll", "", 1);
}

// --- construction ---

void SlotBaseView::createGUI() {
    // Returns early when the package, its item or the component is missing. mainView and the parts
    // taken from it then stay unset, which is why the methods below test those pointers before
    // use.
    slottime = SlotTime::instance();
    slottimeRef_ = slottime;
    if (MVC::AppReg* reg = MVC::AppReg::Instance())
        proxy = reg->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>();
    if (!proxy) engine::Debug::LogWarning("SlotBaseView: no symbol table registered; every cell draws empty");

    const std::string pkgName = parent ? parent->machinePackage() : std::string();
    uikit::Package* pkg = uikit::Package::getByName(pkgName);
    if (!pkg || !pkg->hasItem("game1")) {
        engine::Debug::LogWarning("SlotBaseView: the package '" + pkgName +
                                  "' has no item 'game1'; the machine has no main view");
        return;
    }
    mainView = dynamic_cast<uikit::Component*>(pkg->createObject("game1"));
    if (!mainView) {
        engine::Debug::LogWarning("SlotBaseView: the item 'game1' of '" + pkgName + "' is not a component");
        return;
    }
    uikit::Root* root = uikit::Root::inst();
    // Sized to the screen now and tied to it by the relation, so it follows later size changes.
    // Index 0 puts it beneath the root's other children.
    mainView->setSize(root->width(), root->height());
    mainView->addRelation(root, uikit::RelationType::Size);
    root->addChildAt(mainView, 0);
    watchPart(mainView, mainView->aliveToken());

    bottomcomp = mainView->getChild<SlotBottomComp>("swich_bottom");
    if (bottomcomp) {
        const uikit::EventCallback spin{this, &SlotBaseView::onSpinClick};
        const uikit::EventCallback stop{this, &SlotBaseView::onStopClick};
        // The normal and the free-spin button share one handler; sendSpin finds out from the
        // current result which kind of spin is due.
        if (bottomcomp->btn_spin) bottomcomp->btn_spin->onClick.add(spin);
        if (bottomcomp->btn_freespin) bottomcomp->btn_freespin->onClick.add(spin);
        if (bottomcomp->longpressspin)
            bottomcomp->longpressspin->onBegin.add({this, &SlotBaseView::onSpinLongClick});
        if (bottomcomp->btn_stop) bottomcomp->btn_stop->onClick.add(stop);
        if (bottomcomp->btn_stopauto) bottomcomp->btn_stopauto->onClick.add(stop);
        // Starts without a bet level; showRewardlinesSound treats a bet of 0 as having no ratio
        // and plays nothing.
        bottomcomp->nowBet = 0;
    } else {
        engine::Debug::LogWarning(
            "SlotBaseView: the main view has no bottom bar 'swich_bottom'; nothing can spin");
    }

    uikit::Component* match = mainView->getChild<uikit::Component>("match");
    if (auto* top = mainView->getChild<uikit::Component>("top")) {
        btn_more = top->getChild<uikit::Button>("btn_more");
        if (btn_more) btn_more->onClick.add({this, &SlotBaseView::showSet});
        topBar = top->getChild<uikit::Component>("buycoins");
        // `buycoins` may be a full top bar or a plain component. Only the first offers levelBar
        // and the star box; for the second the level display is looked up by name.
        if (SlotTopBar* bar = topBarOf()) {
            if (match)
                if (auto* star = match->getChild<uikit::Component>("boxStar")) bar->setBoxStar(star);
            levelComps = bar->levelBar();
        } else if (topBar) {
            levelComps = topBar->getChild<uikit::Component>("level_vip");
        }
        multiplier = top->getChild<MultiplierComp>("multiplier");
        cSet = top->getChild<uikit::Component>("set");
        if (cSet)
            if (auto* payTable = cSet->getChild<uikit::Button>("payTable"))
                payTable->onClick.add({this, &SlotBaseView::showPayTable});
        auto* lobby = top->getChild<uikit::Button>("btnlobby");
        if (lobby && parent) lobby->onClick.add({parent, &SlotBaseScene::onCloseClick});
    } else {
        engine::Debug::LogWarning(
            "SlotBaseView: the main view has no 'top'; no top bar, settings or lobby button");
    }

    if (bottomcomp) win = bottomcomp->getChild<uikit::Component>("win");
    initJackpot(mainView->getChild<uikit::Component>("jackpot"));

    result = mainView->getChild<SlotResult>("result");
    if (result)
        result->resizebg();
    else
        engine::Debug::LogWarning(
            "SlotBaseView: the main view has no win overlay 'result'; wins show on the bar only");
    showTransition = mainView->getTransition("show");

    if (auto* wheel = mainView->getChild("bg_wheel")) wheel->onClick.add({this, &SlotBaseView::onSpinClick});
}

// Starting a cycle also marks the reels as moving and locks the buttons. Ending one clears this
// flag only: isMove is cleared by listend and the buttons are released elsewhere, so passing false
// does not undo passing true.
void SlotBaseView::setIsScoll(bool value) {
    _isScoll = value;
    if (!value) return;
    isMove = true;
    if (bottomcomp) bottomcomp->setCanClickButton(false);
}

// --- controls and the spin request (built with the controls) ---

void SlotBaseView::showPayTable() {
    const std::string pkgName = parent ? parent->machinePackage() : std::string();
    if (!SceneWindowMgr::instance()->ShowContentPane(pkgName, "ui_paytable", {}, true, true))
        engine::Debug::LogWarning("SlotBaseView.showPayTable: the package '" + pkgName +
                                  "' has no item 'ui_paytable'");
}

void SlotBaseView::initGUI() {
    // The reels are expected in itemList once this hook returns, and only then can their tokens be
    // recorded. A reel added later is not watched, and partFreed would go on calling it alive.
    OnCreateGUI();
    for (SlotBaseList* reel : itemList)
        if (reel) watchPart(reel, reel->aliveToken());
    if (multiplier) multiplier->init();
    InitMatchComp();
}

void SlotBaseView::OnCreateGUI() {}

// Blocks the spin button while the entry transition plays. Without a transition the completion
// runs at once, so the button is released on both paths.
void SlotBaseView::showTransitionFun() {
    if (bottomcomp && bottomcomp->btn_spin) bottomcomp->btn_spin->setTouchable(false);
    if (showTransition)
        showTransition->play({this, &SlotBaseView::showTransitionComplete});
    else
        showTransitionComplete();
}

void SlotBaseView::showTransitionComplete() {
    if (bottomcomp && bottomcomp->btn_spin) bottomcomp->btn_spin->setTouchable(true);
    SlotProxy* slot = SlotProxy::getProxy();
    if (slot && slot->JackpotType == 1) SlotJackpotWindow::open(bottomcomp);
}

void SlotBaseView::onTestClick() {}

void SlotBaseView::onSpinLongClick() {
    if (isScoll()) return;
    // CSUpdate holds automatic spins back while this flag is set, so a long press that asks for
    // them has to clear it.
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->pasue = false;
    if (bottomcomp) bottomcomp->showAutoSpinParticle();
    if (parent) parent->playEffectSound("mp3_button_autospin", GameCommonUIPackage::packageName, 1);
    // The first spin follows after a delay of 1. A click on the button before that removes this
    // call in onSpinClick, provided auto-spin is on by then.
    if (SlotTime* t = timers()) t->DelayedCall(1, {this, &SlotBaseView::onSpinClick}, true);
    DataMonitor::report(MonitorType::MT_AutoSpinClick, "MT_AutoSpinClick");
}

void SlotBaseView::onSpinClick() {
    if (autoSpinOn()) {
        // This click takes the place of the delayed one from onSpinLongClick; if that stayed, it
        // would call in here a second time.
        if (SlotTime* t = timers()) t->removeCallBack({this, &SlotBaseView::onSpinClick});
        // The spin button does not stop the reels of an auto-spin.
        if (isScoll()) return;
    }
    // Outside auto-spin the same button works both ways: it stops a cycle under way and starts one
    // at rest.
    if (isScoll())
        onStopClick();
    else
        sendSpin();
}

// Sends whatever the current result asks for next, or a normal spin when there is no result. Only
// the normal spin is paid: its bet leaves the player's coins before the request goes out, and
// cancelSpin returns it if the send fails. With 1000 coins and a bet of 200 the bar shows 800 and
// pendingBet_ is 200; a failed send brings back 1000.
void SlotBaseView::sendSpin() {
    if (isScoll()) return;
    // Ends the loop checkNextGame started to show the win lines in turn; it would otherwise light
    // cells while the reels move.
    if (SlotTime* t = timers()) t->removeCallBack({this, &SlotBaseView::autoShowLine});
    clickStop = false;
    ParamVO vo;
    uikit::TextField* winText = bottomcomp ? bottomcomp->text_win : nullptr;
    // Stops a count-up that is still running and remembers that it was cut off, so a paid spin can
    // write the final amount below.
    const bool wasCounting = winText && EffectUtil::clearJumpNumber(winText);

    const SlotsGameResultVO* res = currentResult();
    const std::int32_t action = res ? res->nextAction() : NetConst::Slots_Spin_Normal;
    // Bonus and jackpot requests run no reel loop; the spin button stays as it is.
    const bool feature = action == NetConst::Slots_Spin_Bouns || action == NetConst::Slots_Spin_Jackpot;
    const bool paid = action == NetConst::Slots_Spin_Normal;

    // Shows the spins left after this one: freeTimes 5 shows 4, and cancelSpin writes the 5 back.
    // `res` is not null here, because without a result the action is the normal spin.
    if (action == NetConst::Slots_Spin_Free && bottomcomp && bottomcomp->text_freespin_times)
        bottomcomp->text_freespin_times->setText(std::to_string(res->freeTimes - 1));
    std::int64_t bet = 0;
    std::int64_t* coins = nullptr;
    if (paid) {
        UserProxy* user = UserProxy::getProxy();
        if (!user || !user->UserInfo || !bottomcomp) {
            engine::Debug::LogWarning("SlotBaseView.sendSpin: no player record or bottom bar; no paid spin");
            return;
        }
        bet = bottomcomp->nowBet;
        coins = &user->UserInfo->points;
        if (*coins < bet) {
            // Auto-spin ends here and the spin button comes back; otherwise the bar would stay in
            // automatic mode with no spin to follow.
            if (bottomcomp->isAutoSpin) {
                bottomcomp->isAutoSpin = false;
                bottomcomp->showSpinbtn();
                bottomcomp->setCanClickButton(true);
            }
            // The shop page depends on how much is missing. With a bet of 500 and getBetCoin(0) at
            // 100, a player with 50 coins cannot pay even that amount and sees the gold shop,
            // while one with 300 is sent the SLOTS pay data request instead.
            SlotShopService* shop = services::get<SlotShopService>();
            if (!shop)
                engine::Debug::LogWarning(
                    "SlotBaseView.sendSpin: not enough coins and no shop to offer more");
            else if (*coins < bottomcomp->getBetCoin(0))
                shop->showShop(SlotShopService::GOLD, true);
            else
                shop->RequestPayData(SlotShopService::SLOTS, false);
            return;
        }
        if (multiplier) multiplier->update();
    }
    if (!feature && bottomcomp && bottomcomp->btn_spin) bottomcomp->btn_spin->setTouchable(false);
    if (paid) {
        // The count-up was stopped partway, so the field holds some number in between; the full
        // win of the last result replaces it.
        if (wasCounting && winText)
            winText->setText(DigitalFormatTool::DigitalToTakeComma2(res ? res->winPoints : 0));
        *coins -= bet;
        pendingBet_ = bet;
        if (SlotTopBar* bar = topBarOf()) bar->UpdateGold(0);
        vo.longValues = {bet};
    }

    // No reel has started yet, but the bet, the free-spin count and the spin button were already
    // changed above, and cancelSpin resets them.
    if (!sendMessage(action, vo)) return cancelSpin();
    if (feature) {
        setIsScoll(true);
        // A feature turns no reels, so the mark set by setIsScoll is taken back. A stop press
        // during the wait then goes to the timers and not to the reels.
        isMove = false;
        if (action == NetConst::Slots_Spin_Jackpot)
            if (SlotProxy* slot = SlotProxy::getProxy()) slot->refJackpotPoint();
    } else {
        randomScoll();
    }
    if (bottomcomp) bottomcomp->hideAutoSpinParticle();
}

// Acts by state. At rest it only restores the spin button, during a presentation it shortens a
// wait, and with moving reels it stops them. Auto-spin ends in all three cases, so no automatic
// spin follows unless free spins or respins are running.
void SlotBaseView::onStopClick() {
    if (bottomcomp) bottomcomp->isAutoSpin = false;
    const bool pressedBefore = clickStop;
    clickStop = true;
    if (!isScoll()) {
        if (bottomcomp) {
            bottomcomp->showSpinbtn();
            bottomcomp->setCanClickButton(!isFree && !isRespin);
        }
        return;
    }
    if (!isMove) {
        // A presentation wait: cut the shortest one short.
        if (SlotTime* t = timers()) t->jumpLastCalll();
        return;
    }
    // The reels were told to stop by an earlier press. sendSpin and scollSlotsGameVO reset
    // clickStop, so a press is accepted again once the reply has set the reels on their final run.
    if (pressedBefore) return;
    // Up to the reel where the anticipation starts; the reels after it run theirs out.
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        reel->stopScroll();
        // With the anticipation starting on reel 2, reels 0, 1 and 2 are stopped here and the
        // later ones keep running.
        if (reel->nextAddspeed) break;
    }
}

// Works once; a later call finds jackpotcomp set and returns. The bar gets a plain pointer to an
// object the view owns, which is why Dispose clears it before the object is freed.
void SlotBaseView::initJackpot(uikit::Component* jackpot) {
    if (!jackpot || jackpotcomp) return;
    jackpotcomp = std::make_unique<SlotJackpotComp>();
    jackpotcomp->init(jackpot);
    if (bottomcomp) bottomcomp->jackpot = jackpotcomp.get();
}

// May be called repeatedly: it does nothing once a panel exists or while this game has no
// tournament. A tournament that begins after initGUI gets its panel through the SHOW_MATCHPANEL
// notification.
void SlotBaseView::InitMatchComp() {
    if (matchComp || !mainView || partFreed(mainView)) return;
    SlotMatchService* matches = services::get<SlotMatchService>();
    const std::int32_t gameId = parent ? parent->server.gameId : 0;
    if (!matches || !matches->hasMatch(gameId)) return;
    auto* holder = mainView->getChild<uikit::Component>("match");
    if (!holder) {
        engine::Debug::LogWarning(
            "SlotBaseView.InitMatchComp: the main view has no 'match'; no tournament panel");
        return;
    }
    matchComp = matches->makePanel(holder);
    if (matchComp) matchComp->UpdateStartMatchPlayerData(gameId);
}

void SlotBaseView::showSet() {
    if (cSet) cSet->setVisible(!cSet->visible());
}

bool SlotBaseView::sendMessage(std::int32_t action, const ParamVO& vo) {
    SocketManager* sockets = SocketManager::Existing();
    const int gameId = parent ? parent->server.gameId : 0;
    if (!sockets || !sockets->SendMessage(gameId, action, vo)) {
        engine::Debug::LogWarning("SlotBaseView.sendMessage: request " + std::to_string(action) +
                                  " could not be sent on the connection of game " + std::to_string(gameId));
        return false;
    }
    // Arms the watchdog, and only after a successful send, since a request that never left has no
    // reply to wait for. Unless the mediator or cancelSpin takes it off within a delay of 60,
    // connectedToServer runs.
    if (SlotTime* t = timers(); t && parent)
        t->DelayedCall(60, {parent, &SlotBaseScene::connectedToServer}, false);
    return true;
}

// Brings the machine to rest when no result will come for the request, after a failed send or a
// refusal. The reels are laid first, then the timer goes, the bet is returned and the controls are
// released, so the button comes back only when coins and reels are in order again.
void SlotBaseView::cancelSpin() {
    // The view's flag can be down while a single reel still moves, so the reels are asked as well.
    const bool moving = isMove || std::any_of(itemList.begin(), itemList.end(),
                                              [](const SlotBaseList* r) { return r && r->isMove; });
    if (moving) {
        // The cells have to be in place before the reels are laid to rest on them. Without a stage
        // to show, undatalist builds the default grid.
        undatalist(lastShowableStage(currentResult()));
        layReelsAtRest();
    }
    // No run is under way any more: a bounce that still ends must not present a stage.
    LastList = nullptr;
    if (SlotTime* t = timers(); t && parent) t->removeCallBack({parent, &SlotBaseScene::connectedToServer});

    // Only a bet no reply has settled is returned, and it is cleared afterwards, so a second
    // cancel cannot pay it out again: 800 coins and a pending 200 give 1000 once.
    if (pendingBet_ > 0) {
        UserProxy* user = UserProxy::getProxy();
        if (user && user->UserInfo) {
            user->UserInfo->points += pendingBet_;
            if (SlotTopBar* bar = topBarOf()) bar->UpdateGold(0);
        }
        pendingBet_ = 0;
    }

    // A negative value disarms the automatic spin in CSUpdate, so the request is not repeated by
    // itself.
    autoSpintime = -1;
    if (bottomcomp) {
        bottomcomp->isAutoSpin = false;
        bottomcomp->hideAutoSpinParticle();
    }
    setIsScoll(false);
    listend();
    if (bottomcomp) {
        bottomcomp->setCanClickButton(!isFree && !isRespin);
        // The free spin was not used.
        const SlotsGameResultVO* res = currentResult();
        if (isFree && res && res->isFree > 0 && bottomcomp->text_freespin_times)
            bottomcomp->text_freespin_times->setText(std::to_string(res->freeTimes));
    }
}

// --- helpers of the cycle ---

SlotTime* SlotBaseView::timers() const {
    return slottimeRef_.get();
}

void SlotBaseView::presentationWait(float delay, engine::Callback<void()> callback) {
    if (SlotTime* t = timers()) t->DelayedCall(delay, std::move(callback), true);
}

// `next` may run inside this call, when the stage has no symbol of that type, or later from a
// timer. A caller should therefore do nothing after it that relies on either order.
void SlotBaseView::afterElements(int type, float delay, engine::Callback<void()> next) {
    if (showSpecElements(type))
        presentationWait(delay, std::move(next));
    else
        next();
}

float SlotBaseView::elementTime() const {
    SlotProxy* slot = SlotProxy::getProxy();
    return slot ? slot->showElementTime : 2;
}

// Points into the result held by the scene. A call that replaces that result, such as setResultvo,
// makes the pointer unusable, so it is fetched again where it is needed.
const SlotsGameResultVO* SlotBaseView::currentResult() const {
    return parent && parent->resultvo() ? &*parent->resultvo() : nullptr;
}

bool SlotBaseView::autoSpinOn() const {
    return bottomcomp && bottomcomp->isAutoSpin;
}

SlotTopBar* SlotBaseView::topBarOf() const {
    return dynamic_cast<SlotTopBar*>(topBar);
}

// Follows the chain of nested stages as long as the next one has a line table. With A holding B
// holding C, and C without a table, B is returned; null means the stage where the walk ended has
// no table.
const SlotsGameVO* SlotBaseView::lastShowableStage(const SlotsGameResultVO* result) {
    const SlotsGameVO* stage = result && result->slotsGame ? &*result->slotsGame : nullptr;
    while (stage && stage->slotsGameVO && stage->slotsGameVO->slotsLineTable)
        stage = &*stage->slotsGameVO;
    return stage && stage->slotsLineTable ? stage : nullptr;
}

void SlotBaseView::layReelsAtRest() {
    for (SlotBaseList* reel : itemList)
        if (reel && !partFreed(reel)) reel->restNow();
}

// Stopping videos is a side matter of the cycle, so a standard exception from the manager is
// logged and not passed on; it would otherwise break off the step that called this.
void SlotBaseView::stopVideos() {
    if (!parent || !parent->hasViedo) return;
    try {
        if (AppViedoManager* videos = AppViedoManager::instance()) videos->stopAll();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("AppViedoManager stopAll Error") + e.what());
    }
}

// --- reel run ---

void SlotBaseView::randomScoll() {
    // Keeps the reels looping until the reply comes. Each reel starts a little later than the one
    // to its left: with scolldelay 0.1, reel 3 starts after 0.3. The strip has to be set before
    // the reel is refreshed and sent.
    setIsScoll(true);
    for (int i = 0; i < reelsInUse(); ++i) {
        SlotBaseList* reel = reelAt(i);
        if (!reel) continue;
        reel->setDataProvider(listAddRadomVO(reel, kLoopStripItems, true));
        reel->refVO();
        reel->scrollToTop(static_cast<float>(i) * scolldelay, true);
    }
    playRollSound();
}

// Stops the reels on one stage, either the first of a reply or a chained one. It lays the stage's
// cells, then gives each reel a strip whose length decides how late it stops, and remembers the
// last reel sent in LastList, whose settling ends the run. Reels whose cells are all held do not
// turn.
void SlotBaseView::scollSlotsGameVO(const SlotsGameVO& slotsGame) {
    // The reply came: the bet it took is the server's now.
    pendingBet_ = 0;
    scatterNum = bonusNum = jackpotNum = 0;
    clickStop = false;
    // A copy first: a chained stage lives inside the stage it replaces.
    SlotsGameVO stage = slotsGame;
    slotsGameVO = std::move(stage);

    const int count = reelsInUse();
    // Counted before undatalist replaces the cells, because the hold marks sit on the old records.
    std::vector<int> held(static_cast<size_t>(count), 0);
    for (int k = 0; k < count; ++k)
        held[static_cast<size_t>(k)] = getNotMoveNum(k);

    undatalist(&*slotsGameVO);
    // The request loop already plays the roll sound. A chained stage starts from reels at rest,
    // since listend cleared isMove, and has to start it itself.
    if (!isMove) playRollSound();

    // Read before the flag is set: false means the reels were not looping, so each needs a refVO
    // before it runs.
    const bool wasScoll = isScoll();
    setIsScoll(true);
    checkLines(&slotsGameVO->slotsRewardLines);

    addspeed = 0;
    addspeedobj = {};
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->haAddseed.clear();
    LastList = nullptr;
    int refused = 0;

    // A reel that cannot run settles inside scrollToTop, before it is the last reel; the run's end is
    // then taken up once every reel has been sent.
    startingRun_ = true;
    settledWhileStarting_ = nullptr;
    for (int k = 0; k < count; ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        // A reel turns if at least one of its rows is not held.
        if (held[static_cast<size_t>(k)] < reel->showNumber) {
            const int before = addspeed;
            // Later reels get longer strips and so stop later. With scollLoopItems 10,
            // stopDelayItems 5, addSpeedDelayItems 20 and the anticipation set off by reel 1, reel
            // 1 gets 15 extra cells, reel 2 gets 20 + 20 * 2 = 60 and reel 3 gets 25 + 20 * 3 =
            // 85. With listCanAddspeed as written below, `refused` stays 0.
            int addlen = scollLoopItems + k * stopDelayItems;
            const bool sped = listCanAddspeed(reel, k);
            if (addspeed > 0 && !sped) ++refused;
            if (before > 0) addlen += addSpeedDelayItems * (refused == 0 ? before + 1 : before - refused);
            reel->setDataProvider(listAddRadomVO(reel, addlen, false));
            if (!wasScoll) reel->refVO();
            reel->scrollToTop(-1, false);
            LastList = reel;
        } else {
            // A fully held reel shows its new cells in place and drops its hold marks. It never
            // becomes LastList, so the end of the run does not wait for it.
            reel->setDataProvider(reel->showdataProvider());
            reel->showDataProvider();
            reel->removeAllNotMove();
        }
    }
    startingRun_ = false;
    // If no reel was sent, or the last one settled while the loop was still sending, no later
    // callback will end the run, so it is ended here. Remembering only the latest settled reel is
    // enough, because the last reel alone decides.
    if (!LastList || settledWhileStarting_ == LastList) listPlayEnd();
}

// Changes `addspeed`, so it has to be called once per running reel and from left to right. The
// first reel whose hasAddSpeed answers sets it to 1 and each later one adds 1: with five reels and
// a hit on reel 2, the values are 1, 2 and 3. The last reel cannot set it off, as no reel follows
// that could be slowed.
bool SlotBaseView::listCanAddspeed(SlotBaseList* list, int i) {
    if (!list) return false;
    if (addspeed > 0) {
        ++addspeed;
    } else if (i < listcount - 1) {
        if (std::optional<std::string> id = list->hasAddSpeed(&addspeedobj)) {
            addspeed = 1;
            if (SlotProxy* slot = SlotProxy::getProxy()) slot->haAddseed = *id;
        }
    }
    list->nextAddspeed = addspeed > 0;
    return list->nextAddspeed;
}

// Builds the cells a reel runs over: one cell above the stage, the stage's cells, then the filler.
// When `isRadom` is set and the reel has its own strip, the whole strip is used once round instead
// and `addlen` has no effect.
SlotBaseListItemVOList SlotBaseView::listAddRadomVO(SlotBaseList* list, int addlen, bool isRadom) {
    SlotBaseListItemVOList strip;
    if (!list) return strip;
    const int reel = list->index;
    const SlotBaseListItemVOList& cells = list->showdataProvider();

    // A reel without a strip of its own (no strips, fewer strips than reels, an empty strip) takes
    // random symbols.
    const bool hasStrip = parent && parent->reellist && reel >= 0 &&
                          reel < static_cast<int>(parent->reellist->size()) &&
                          !(*parent->reellist)[static_cast<size_t>(reel)].empty();
    if (!hasStrip) {
        strip.reserve(cells.size() + static_cast<size_t>(std::max(addlen, 0)) + 1);
        strip.push_back(recordOf(parent ? parent->getRandomTemp(reel) : nullptr));
        strip.insert(strip.end(), cells.begin(), cells.end());
        for (int n = 0; n < addlen; ++n)
            strip.push_back(recordOf(parent ? parent->getRandomTemp(reel) : nullptr));
        return strip;
    }

    const SlotBaseListItemVO* stageTop = cells.empty() ? nullptr : cells.front().get();
    auto warnNoPosition = [reel] {
        engine::Debug::LogWarning("SlotBaseView.listAddRadomVO: reel " + std::to_string(reel) +
                                  " has no stage cells; its strip starts at position 0");
    };
    if (isRadom) {
        // The loop starts where the reel stands now, which may be ahead of its stage cells.
        // The first cell in the reel's window: a settled reel keeps the cell above its rows too.
        const SlotBaseListItemVO* top = nullptr;
        for (SlotBaseListItem* cell : list->activeRenderers) {
            // A cell counts as the top one when its middle is inside the window. With an
            // itemHeight of 100, a cell at y -100 has its middle at -50 and is passed over, while
            // one at -40 has it at 10 and is taken.
            if (!cell || cell->y() + list->itemHeight / 2.0f < 0) continue;
            top = cell->vo().get();
            break;
        }
        if (!top) top = stageTop;
        if (!top) warnNoPosition();
        const int at = top ? top->eleIndex : 0;
        const int length = static_cast<int>((*parent->reellist)[static_cast<size_t>(reel)].size());
        strip.reserve(static_cast<size_t>(length));
        // Starts one position above the top cell and goes once round: a top cell at 7 on a strip
        // of 30 asks for 6 to 35. With a top cell at 0 the first position is -1, so getReelsVO has
        // to accept positions beyond both ends.
        for (int n = 0; n < length; ++n)
            strip.push_back(parent->getReelsVO(at - 1 + n, reel));
        return strip;
    }
    if (!stageTop) warnNoPosition();
    // The filler carries on the strip where the stage ends, so no seam shows. Stage cells at
    // positions 7, 8 and 9 with an addlen of 3 give 6, 7, 8, 9, 10, 11 and 12.
    const int first = stageTop ? stageTop->eleIndex : 0;
    const int after = cells.empty() ? 0 : cells.back()->eleIndex + 1;
    strip.reserve(cells.size() + static_cast<size_t>(std::max(addlen, 0)) + 1);
    strip.push_back(parent->getReelsVO(first - 1, reel));
    strip.insert(strip.end(), cells.begin(), cells.end());
    for (int n = 0; n < addlen; ++n)
        strip.push_back(parent->getReelsVO(after + n, reel));
    return strip;
}

// Gives each reel the cells of the stage, or the machine's default grid when there is no stage or
// it has no line table. It changes the data only; the callers run the reels or lay them at rest.
void SlotBaseView::undatalist(const SlotsGameVO* slotsGame) {
    if (slotsGame && slotsGame->slotsLineTable) {
        // A line table is read as five reels whatever the machine uses; setListData ignores those
        // beyond the machine's own and warns only if they hold cells.
        for (int k = 0; k < 5; ++k)
            setListData(k, *slotsGame->slotsLineTable->reel(k));
    } else {
        for (int k = 0; k < reelsInUse(); ++k) {
            SlotBaseList* reel = reelAt(k);
            if (!reel) continue;
            const std::vector<std::string>* column =
                parent && k < static_cast<int>(parent->defaultTemp.size())
                    ? &parent->defaultTemp[static_cast<size_t>(k)]
                    : nullptr;
            SlotBaseListItemVOList cells;
            for (int r = 0; r < reel->showNumber; ++r) {
                const std::string id =
                    column && r < static_cast<int>(column->size()) ? (*column)[static_cast<size_t>(r)] : "";
                // An empty id is a cell the layout leaves out on purpose (irregular reels).
                if (id.empty()) continue;
                SlotBaseListItemVO::SymbolRow row = symbolRow(id);
                if (!row) {
                    engine::Debug::LogWarning("SlotBaseView.undatalist: default grid reel " +
                                              std::to_string(k) + " row " + std::to_string(r) +
                                              ": symbol id '" + id +
                                              "' is not in the symbol table; the row is left out");
                    continue;
                }
                auto vo = recordOf(std::move(row));
                // The row number of the grid is kept even when rows before it are left out: ids A,
                // empty, B give two cells with positions 0 and 2.
                vo->eleIndex = r;
                vo->reelsTemp = parent ? parent->getReelsTempData(r, k) : nullptr;
                cells.push_back(std::move(vo));
            }
            reel->setShowdataProvider(std::move(cells));
        }
    }
    // The cells are new records and carry no tall-symbol links yet, so the links are worked out
    // again for both kinds of grid.
    checkSameSymbols();
}

// Replaces the reel's records completely. Marks on the old ones, such as notMove, are lost, so
// anything that depends on them has to be read before this call.
void SlotBaseView::setListData(int i, const std::vector<SlotsElementVO>& datas) {
    SlotBaseList* reel = reelAt(i);
    if (!reel) {
        if (!datas.empty())
            engine::Debug::LogWarning("SlotBaseView.setListData: the stage has cells for reel " +
                                      std::to_string(i) +
                                      ", which this machine does not use; they are ignored");
        return;
    }
    SlotBaseListItemVOList cells;
    cells.reserve(datas.size());
    for (size_t r = 0; r < datas.size(); ++r) {
        const SlotsElementVO& data = datas[r];
        auto vo = recordOf(symbolRow(data.symbols));
        // An unknown symbol keeps its row, so the server's line rows still name the right cells.
        if (!vo->temp)
            engine::Debug::LogWarning("SlotBaseView.setListData: reel " + std::to_string(i) + " row " +
                                      std::to_string(r) + ": symbol id '" + data.symbols +
                                      "' is not in the symbol table; the cell is drawn empty");
        vo->wildDouble = data.wildDouble;
        vo->param = data.param;
        vo->pengFX = data.pengFX;
        vo->eleIndex = data.eleIndex;
        vo->reelsTemp = parent ? parent->getReelsTempData(data.eleIndex, i) : nullptr;
        cells.push_back(std::move(vo));
    }
    reel->setShowdataProvider(std::move(cells));
}

// Joins a run of equal symbols into one tall symbol. When B asks for a run of 3, the cells A, B,
// B, B match from row 1 and get lianindex 0, 1 and 2; with A, A, B, B the run would end past the
// last row, so nothing is joined.
void SlotBaseView::checkSameSymbols() {
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        const SlotBaseListItemVOList& cells = reel->showdataProvider();
        const int size = static_cast<int>(cells.size());
        for (int j = 0; j < size; ++j) {
            const auto& temp = cells[static_cast<size_t>(j)]->temp;
            if (!temp || temp->RelationSymbolsNum <= 0) continue;
            const int n = temp->RelationSymbolsNum;
            if (j + n > size) continue;
            bool same = true;
            for (int m = 1; m < n && same; ++m) {
                const SlotBaseListItemVOPtr& next = cells[static_cast<size_t>(j + m)];
                same = next->temp && next->temp->SymbolsId == temp->SymbolsId;
            }
            if (!same) continue;
            SlotBaseListItemVO::SymbolRow lian = symbolRow(temp->RelationSymbolsId);
            if (!lian)
                engine::Debug::LogWarning("SlotBaseView.checkSameSymbols: reel " + std::to_string(k) +
                                          ": the tall symbol '" + temp->RelationSymbolsId + "' of '" +
                                          temp->SymbolsId + "' is not in the symbol table");
            for (int m = 0; m < n; ++m) {
                SlotBaseListItemVO& vo = *cells[static_cast<size_t>(j + m)];
                vo.liantemp = lian;
                vo.lianindex = m;
            }
            reel->refVO();
            // At most one run per reel is joined, the topmost one.
            break;
        }
    }
}

// Marks the cells whose symbol stays through the next stage. scorllNextVO calls it on the stage
// being left, and scollSlotsGameVO then counts the marks to decide which reels turn.
void SlotBaseView::checkNotMove() {
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        for (const SlotBaseListItemVOPtr& vo : reel->showdataProvider())
            vo->notMove = vo->temp && vo->temp->Stay > 0;
        reel->showAllNotMove();
    }
}

void SlotBaseView::removeNotMove() {
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        for (const SlotBaseListItemVOPtr& vo : reel->showdataProvider())
            vo->notMove = false;
        reel->removeAllNotMove();
    }
}

void SlotBaseView::checkLines(const std::vector<SlotsRewardLineVO>* slotsRewardLines) {
    hasRewardLine = slotsRewardLines && !slotsRewardLines->empty();
}

// Its result is compared with the reel's showNumber: fewer held cells than rows means the reel
// still turns.
int SlotBaseView::getNotMoveNum(int i) {
    SlotBaseList* reel = reelAt(i);
    if (!reel) return 0;
    const SlotBaseListItemVOList& cells = reel->showdataProvider();
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const auto& vo) { return vo->notMove; }));
}

// Looks only to the right of the given reel and passes over reels that stand still, such as fully
// held ones. Null means none is moving there or the reel is not in the list.
SlotBaseList* SlotBaseView::getNextList(SlotBaseList* list) {
    auto it = std::find(itemList.begin(), itemList.end(), list);
    if (it == itemList.end()) return nullptr;
    for (++it; it != itemList.end(); ++it)
        if (*it && (*it)->isMove) return *it;
    return nullptr;
}

// Handles the landing of one reel. With nextAddspeed set, the anticipation passes on to the next
// reel still moving; when there is none, the looped sound is left for listend to stop.
void SlotBaseView::itemlistPlayEnd(SlotBaseList* list) {
    if (!list) return;
    playListEndSound(list);
    if (list->nextAddspeed) {
        if (SlotBaseList* next = getNextList(list)) {
            next->playAddspeed();
            if (parent) parent->playLoopEffectSound("mp3_WhirringReel", "", 1);
        }
    } else if (SlotProxy* slot = SlotProxy::getProxy(); slot && !slot->haAddseed.empty()) {
        SoundUtil::stopLoopEffectSound();
    }
    list->showSpMovie();
    endclearWinPoints(list);
}

// Counts reels, not symbols: a reel with two scatters raises scatterNum by one. The count picks
// the sound, so the second reel with a scatter plays mp3_ScatterHit2. A reel with several special
// types plays a sound for each, and their lengths are added up.
float SlotBaseView::playListEndSound(SlotBaseList* list) {
    if (!list || !parent) return 0;
    float length = 0;
    bool hit = false;
    struct Hit {
        int type;
        int* count;
        const char* sound;
    };
    for (const Hit& h :
         {Hit{kTypeScatter, &scatterNum, "mp3_ScatterHit"}, Hit{kTypeBonus, &bonusNum, "mp3_BonusHit"},
          Hit{kTypeJackPot, &jackpotNum, "mp3_JackpotHit"}}) {
        if (list->getSymbolsTypeNum(h.type) <= 0) continue;
        ++*h.count;
        length += parent->playEffectSound(h.sound + std::to_string(*h.count), "", 1);
        hit = true;
    }
    // After a fast stop the reels land together: one stop sound, on the last.
    if (!hit && (!clickStop || list == LastList)) length += parent->playEffectSound("mp3_Reelstop", "", 1);
    return length;
}

// Only the first reel's landing clears the win field, so it happens once per run. Within a series
// of free spins a number already shown is kept, because the field then holds the running total.
void SlotBaseView::endclearWinPoints(SlotBaseList* list) {
    if (itemList.empty() || list != itemList.front()) return;
    if (isFree && isLastFree) {
        if (text_win_num() > 0) showMesswin();
    } else {
        clearWinPoints();
    }
}

// Only the reel in LastList ends the run. cancelSpin sets that to null, so a reel that settles
// afterwards presents nothing.
void SlotBaseView::itemlistPlayTweenEnd(SlotBaseList* list) {
    if (startingRun_) {
        settledWhileStarting_ = list;
        return;
    }
    if (list && list == LastList) listPlayEnd();
}

void SlotBaseView::listPlayEnd() {
    // Has to come before showResult, which can go straight on to the next stage or request without
    // a wait; resetting isMove after that would mark the new run as standing still.
    listend();
    showResult();
}

// Ends the movement but not the cycle: isScoll stays set, so a stop press from here on shortens
// the presentation.
void SlotBaseView::listend() {
    if (bottomcomp) bottomcomp->showSpinbtn();
    clickStop = false;
    isMove = false;
    for (SlotBaseList* reel : itemList)
        if (reel) reel->showAddSpeedbg(false);
    SoundUtil::stopLoopEffectSound();
}

// --- results, lines and features (built with the result presentation) ---

void SlotBaseView::showResult() {
    // Allows the win lines to be shown once for this stage; showRewardlines sets the flag when it
    // has done so.
    isFristShowRewardLine = false;
    if (!slotsGameVO || slotsGameVO->winPoints <= 0) {
        showRewardlines({this, &SlotBaseView::resultcomp}, 0);
        return;
    }
    SlotProxy* slot = SlotProxy::getProxy();
    const bool overlay = result != nullptr;
    // The overlay calls wincomp when it is finished. Without an overlay nobody would, so wincomp
    // is called directly at the end.
    if (overlay) {
        const float length =
            result->showResult(slot ? slot->nowBet : 0, *slotsGameVO, {this, &SlotBaseView::wincomp});
        // A big-win panel takes the screen: the bar's win panel and the music wait for its end.
        if (length > 2) {
            if (win) win->setVisible(false);
            SoundUtil::pasueBgSound();
        }
    }
    addWinPoints(slotsGameVO->winPoints, elementTime(), false);
    if (!overlay) wincomp();
}

// Undoes the hidden win panel and the paused music of a big win. It does so after small wins as
// well, where both were left alone.
void SlotBaseView::wincomp() {
    showRewardlines({this, &SlotBaseView::resultcomp}, 0);
    if (win) win->setVisible(true);
    SoundUtil::unPasueBgSound();
}

void SlotBaseView::resultcomp() {
    if (slotsGameVO && !slotsGameVO->collectElements.empty()) {
        bool shown = false;
        // showElement stands before `|| shown`, so it runs for each collected symbol; the other
        // way round, the first hit would skip the rest.
        for (const CollectElementVO& e : slotsGameVO->collectElements)
            if (SlotBaseListItemVO::SymbolRow row = symbolRow(e.symbols))
                shown = showElement(row->SymbolsType) || shown;
        if (shown) {
            presentationWait(elementTime(), {this, &SlotBaseView::showCollectElementstEffect});
            return;
        }
    }
    showCollectElementstEffect();
}

void SlotBaseView::showCollectElementstEffect() {
    // The base has no effect of its own here. An override has to end in checkOtherGame, or the
    // cycle stops at this point.
    checkOtherGame();
}

// `found` decides only about the sound. The return value is true whether or not a reel showed the
// symbol, so resultcomp waits for each collected symbol that is in the symbol table.
bool SlotBaseView::showElement(int type) {
    bool found = false;
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k)) found = reel->showSpecElement(type) || found;
    if (type == kTypeScatter) {
        if (found && parent) parent->playEffectSound("mp3_ScatterFeature", "", 1);
        if (isFree) flyFreeAdd();
    } else if (type == kTypeBonus) {
        if (found && parent) parent->playEffectSound("mp3_BonusFeature", "", 1);
    }
    return true;
}

// One matching symbol in the stage is enough, since showElement covers all reels. The result tells
// afterElements whether there is something to wait for.
bool SlotBaseView::showSpecElements(int SymbolsType) {
    if (!slotsGameVO) return false;
    for (const SlotsElementVO& e : slotsGameVO->specElements) {
        SlotBaseListItemVO::SymbolRow row = symbolRow(e.symbols);
        if (row && row->SymbolsType == SymbolsType) {
            showElement(SymbolsType);
            return true;
        }
    }
    return false;
}

void SlotBaseView::flyFreeAdd() {
    if (!bottomcomp) return;
    const uikit::Vec2 to = bottomcomp->getFreeP();
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k)) reel->flyFreeAdd(to.x, to.y);
}

// Decides what follows a stage. A chained stage comes before anything else, because the result's
// next action applies only after the last stage has been shown.
void SlotBaseView::checkOtherGame() {
    if (slotsGameVO && slotsGameVO->slotsGameVO && slotsGameVO->slotsGameVO->slotsLineTable) {
        // With win lines the player has already waited showRewardTime, so the next stage starts at
        // once; without them a short pause separates the two.
        if (hasRewardLine)
            scorllNextVO();
        else
            presentationWait(checkOtherGamedelay, {this, &SlotBaseView::scorllNextVO});
        return;
    }
    const SlotsGameResultVO* res = currentResult();
    if (!res) {
        showWin();
        return;
    }
    switch (res->nextAction()) {
        case NetConst::Slots_Spin_Bouns:
            afterElements(kTypeBonus, elementTime(), {this, &SlotBaseView::showBonusGame});
            break;
        case NetConst::Slots_Spin_Jackpot:
            afterElements(kTypeJackPot, elementTime(), {this, &SlotBaseView::showJackPotGame});
            break;
        case NetConst::Slots_RESpin:
            showRespinGame();
            break;
        default:
            // The result asks for no further respin while respin mode is still on, so the series
            // is over.
            if (isRespin)
                respinChangeNormal();
            else
                showWin();
    }
}

void SlotBaseView::showBonusGame() {
    // sendSpin returns at once while isScoll is set, so the cycle has to be closed before the
    // intro's end, or the direct call, can send the request.
    setIsScoll(false);
    // The intro's end sends the bonus request (the result's isBouns is set).
    if (result)
        result->showBonusGame({this, &SlotBaseView::sendSpin});
    else
        sendSpin();
}

void SlotBaseView::showJackPotGame() {
    setIsScoll(false);
    if (result)
        result->showJackPotGame({this, &SlotBaseView::sendSpin});
    else
        sendSpin();
}

// Within a series the next respin is sent directly. The first one goes through showRespin, and the
// automatic spin in CSUpdate sends it if respin mode is on by then.
void SlotBaseView::showRespinGame() {
    if (isRespin) {
        setIsScoll(false);
        sendSpin();
    } else {
        showRespin();
    }
}

// Calls the callback in each case: after showRewardTime when the lines are shown now, otherwise
// after `delay`, or inside this call when that is 0. `delay` has no effect when lines are shown.
void SlotBaseView::showRewardlines(engine::Callback<void()> callback, float delay) {
    if (isFristShowRewardLine || !hasRewardLine || !slotsGameVO || slotsGameVO->slotsRewardLines.empty()) {
        if (!callback) return;
        if (delay > 0)
            presentationWait(delay, std::move(callback));
        else
            callback();
        return;
    }
    showRewardlinesSound();
    showLines();
    // Set after showLines, which clears it. showLine plays a symbol's sound only with the flag
    // set, so the first pass stays silent and does not talk over the win sound just started.
    isFristShowRewardLine = true;
    if (callback) presentationWait(showRewardTime, std::move(callback));
}

float SlotBaseView::showRewardlinesSound() {
    if (!slotsGameVO || !parent) return 0;
    const std::int64_t bet = bottomcomp ? bottomcomp->nowBet : 0;
    // No bet level (bet 0): no ratio, no sound.
    if (bet <= 0) return 0;
    // Whole-number division before the conversion: a win of 250 on a bet of 100 gives 2, not 2.5.
    const float ratio = static_cast<float>(slotsGameVO->winPoints / bet);
    SlotProxy* slot = SlotProxy::getProxy();
    const LocalDB::GameConfigTempData* row = slot ? slot->gameConfigTemp.get() : nullptr;
    if (!row) return 0;
    const std::vector<float>& thresholds = row->WinMultiple;
    const std::vector<std::string>& names =
        isFree && !row->FreeSpinSound.empty() ? row->FreeSpinSound : row->Sound;
    if (thresholds.empty() || names.empty()) return 0;
    // Finds the first threshold above the ratio. With thresholds 1, 3 and 10, a ratio of 2 stops
    // at index 1 and plays the second name. A ratio of 15 passes them all and gives index 3, which
    // needs a fourth name or stays silent.
    size_t i = 0;
    while (i < thresholds.size() && !(thresholds[i] > ratio))
        ++i;
    if (i >= names.size()) return 0;
    return parent->playEffectSound(names[i], "", 1);
}

void SlotBaseView::scorllNextVO() {
    if (!slotsGameVO || !slotsGameVO->slotsGameVO) return;
    // Has to mark the held cells before scollSlotsGameVO counts them and replaces the records.
    checkNotMove();
    if (bottomcomp) bottomcomp->showStopbtn();
    // Makes the next run count as a start from rest, so scollSlotsGameVO refreshes each reel
    // before it turns.
    setIsScoll(false);
    scollSlotsGameVO(*slotsGameVO->slotsGameVO);
}

// Presents what the result brings beyond its stages and may pass through here twice. The first
// pass shows an extra win and marks it as done, the second goes on to the free spins, the end of
// free spins or the next game.
void SlotBaseView::showWin() {
    if (!parent || !parent->resultvo()) {
        checkNextGame();
        return;
    }
    if (const SlotsGameResultVO& current = *parent->resultvo();
        current.slotsGame && current.slotsGame->otherFreeGameTimes > 1) {
        // Marks the extra win as shown, so the completion goes on past this step.
        std::optional<SlotsGameResultVO> marked = current;
        marked->slotsGame->otherFreeGameTimes = 1;
        // The extra win is the part of the total that the first stage did not show: 900 in all
        // with 600 from the stage leaves 300. It is worked out before setResultvo replaces the
        // result, after which `current` must not be used.
        const std::int64_t extra = marked->winPoints - marked->slotsGame->winPoints;
        parent->setResultvo(std::move(marked));
        if (extra > 0) {
            clearWinPoints();
            float length = 0;
            if (result) length = result->showWin(extra, {this, &SlotBaseView::showWin});
            addWinPoints(extra, length, false);
            // The overlay calls showWin again when it is done; going on here as well would run the
            // rest twice.
            if (result) return;
        }
        showWin();
        return;
    }
    const std::int32_t resultFree = parent->resultvo()->isFree;
    if (resultFree > 0) {
        // More free spins won during free spins: their scatters stay a moment.
        if (isFree)
            afterElements(kTypeScatter, 1.5f, {this, &SlotBaseView::checkNextGame});
        else
            afterElements(kTypeScatter, elementTime(), {this, &SlotBaseView::showFree});
        return;
    }
    // The view is still in free-spin mode but the result has none left, so the series has ended
    // and its total is shown.
    if (resultFree == 0 && isFree)
        showNormal();
    else
        checkNextGame();
}

// Closes the cycle: the flag is released, the scene applies the settled result, and then either
// the automatic spin is armed or the win lines begin to take turns.
void SlotBaseView::checkNextGame() {
    setIsScoll(false);
    if (parent && parent->resultvo()) {
        // A copy: the scene may replace its result while applying it.
        const SlotsGameResultVO settled = *parent->resultvo();
        parent->updataResult(settled, true);
    }
    if (autoSpinOn() || isFree || isRespin) {
        // CSUpdate counts this up and spins once it passes 2, so the values leave a pause of about
        // 1.0 with win lines and 0.15 without.
        autoSpintime = hasRewardLine ? 1.0f : 1.85f;
    } else if (hasRewardLine && !clickStop) {
        // Manual play only. A stop press during the presentation sets clickStop and so keeps the
        // lines from cycling.
        autoShowLine();
        if (SlotTime* t = timers()) t->LoopCall(elementTime(), {this, &SlotBaseView::autoShowLine});
    }
    stopVideos();
}

void SlotBaseView::otherGameEnd() {
    // The stage's lines are no longer on show, so checkNextGame neither cycles them nor waits the
    // longer time for them.
    hasRewardLine = false;
    showWin();
    playBgSound();
}

void SlotBaseView::playBgSound() {
    if (parent) parent->playBgSound(isFree ? "mp3_Freespinbgm" : "mp3_bgm", "", 0.33f);
}

void SlotBaseView::showLines() {
    isFristShowRewardLine = false;
    showlineindex = 0;
    if (!slotsGameVO) return;
    // Only the first line clears what was lit before; the others add to it, so all lines light up
    // together.
    for (size_t i = 0; i < slotsGameVO->slotsRewardLines.size(); ++i)
        showLine(static_cast<int>(i), i == 0);
}

// A negative row means the line has no cell on that reel. The returned sound belongs to the
// leftmost reel the line touches; if that cell has none, the reels after it are not asked.
std::string SlotBaseView::showLine(int index, bool clear) {
    if (clear) stopVideos();
    if (!slotsGameVO || index < 0 || index >= static_cast<int>(slotsGameVO->slotsRewardLines.size()))
        return {};
    const SlotsRewardLineVO& line = slotsGameVO->slotsRewardLines[static_cast<size_t>(index)];
    std::string sound;
    bool soundFound = false;
    for (int k = 0; k < reelsInUse(); ++k) {
        SlotBaseList* reel = reelAt(k);
        if (!reel) continue;
        const int row = line.elementIndex(k);
        reel->showLineByIndex(row, clear);
        if (soundFound || row < 0) continue;
        soundFound = true;
        const SlotBaseListItemVOList& cells = reel->showdataProvider();
        if (row < static_cast<int>(cells.size()) && cells[static_cast<size_t>(row)]->temp)
            sound = cells[static_cast<size_t>(row)]->temp->Sound;
    }
    if (!sound.empty() && isFristShowRewardLine && parent) parent->playEffectSound(sound, "", 1);
    return sound;
}

void SlotBaseView::autoShowLine() {
    const int count = slotsGameVO ? static_cast<int>(slotsGameVO->slotsRewardLines.size()) : 0;
    if (showlineindex >= count) {
        showLines();
    } else {
        showLine(showlineindex, true);
        ++showlineindex;
    }
}

// Adds to the number on show: with 300 in the field, a win of 200 counts from 300 to 500.
// showWinMess comes first because it looks at the field before the count starts to change it.
void SlotBaseView::addWinPoints(std::int64_t winPoints, float time, bool effect) {
    if (winPoints <= 0) return;
    if (effect && bottomcomp) bottomcomp->showWinEffect(true);
    showWinMess(winPoints);
    uikit::TextField* text = bottomcomp ? bottomcomp->text_win : nullptr;
    if (!text) return;
    const std::int64_t from = text_win_num();
    EffectUtil::JumpNumber(from, from + winPoints, text, time);
}

// The first win of a series gets the plain heading, a further one shows the amount added, for
// example +200, in the colour for additions.
void SlotBaseView::showWinMess(std::int64_t winPoints) {
    if (text_win_num() <= 0) {
        showMesswin();
        return;
    }
    uikit::TextField* mess = bottomcomp ? bottomcomp->text_mess : nullptr;
    if (!mess) return;
    mess->setText("+" + DigitalFormatTool::DigitalToTakeComma2(winPoints));
    if (eqCloor(mess->color(), winmesscolor)) mess->setColor(winaddcolor);
}

void SlotBaseView::showRespin() {
    // The base has no respin intro and goes straight to the end of the cycle.
    checkNextGame();
}

// isLastRespin keeps the mode of the spin before. The reels are changed only on entry, not again
// for each respin of the series.
void SlotBaseView::changeRespin() {
    isLastRespin = isRespin;
    const bool entering = !isRespin;
    isRespin = true;
    if (entering && parent) parent->changeReel();
}

void SlotBaseView::respinChangeNormal() {
    // Settles with respin mode still set: the total shows and the next automatic spin is armed.
    showWin();
    // Stays true after the mode has ended, so setWinPoints and showMesswin still speak of the
    // total.
    isLastRespin = isRespin;
    isRespin = false;
    if (parent) parent->changeReel();
}

void SlotBaseView::showFree() {
    if (result)
        result->showFreespin({this, &SlotBaseView::checkNextGame});
    else
        checkNextGame();
}

void SlotBaseView::changeFree() {
    // Already in the mode: recording that the spin before was free as well makes endclearWinPoints
    // keep the running total.
    if (isFree) {
        isLastFree = true;
        return;
    }
    clearWinPoints();
    // Runs while isFree is still off, so outside respins the field shows this spin's win and not
    // the total of a series that has not begun.
    setWinPoints();
    if (bottomcomp && bottomcomp->freespin_swich) bottomcomp->freespin_swich->setSelectedIndex(1);
    isLastFree = false;
    isFree = true;
    // Comes after isFree is set, since playBgSound picks the music by that flag.
    playBgSound();
    if (parent) parent->changeReel();
}

void SlotBaseView::showNormal() {
    const SlotsGameResultVO* res = currentResult();
    if (res && res->totalWinPoint > 0 && result)
        result->showWin(res->totalWinPoint, {this, &SlotBaseView::checkNextGame});
    else
        checkNextGame();
}

// Leaves the mode in two steps: the first call keeps isLastFree set for the spin that ended the
// series, the next one clears it.
void SlotBaseView::changeNormal() {
    if (!isFree) {
        isFree = isLastFree = false;
        return;
    }
    if (bottomcomp && bottomcomp->freespin_swich) bottomcomp->freespin_swich->setSelectedIndex(0);
    isLastFree = true;
    isFree = false;
    if (parent) parent->changeReel();
    playBgSound();
}

void SlotBaseView::setWinPoints() {
    const SlotsGameResultVO* res = currentResult();
    uikit::TextField* text = bottomcomp ? bottomcomp->text_win : nullptr;
    if (!res || !text) return;
    // In a series of free spins or respins, and just after respins, the field shows the total;
    // otherwise the win of the single spin.
    const bool total = (isFree && res->isFree > 0) || isRespin || isLastRespin;
    text->setText(DigitalFormatTool::DigitalToTakeComma2(total ? res->totalWinPoint : res->winPoints));
}

void SlotBaseView::setLines(const std::string& line, bool Feature) {
    // Kept because clearWinPoints puts this text back after a win. Line "20" with the feature
    // gives "Playing 20 lines + Feature".
    defaultWinMess = "Playing " + line + " lines " + (Feature ? "+ Feature" : "");
    uikit::TextField* mess = bottomcomp ? bottomcomp->text_mess : nullptr;
    if (!mess) return;
    mess->setText(defaultWinMess);
    if (mess->color().r == winaddcolor.r) mess->setColor(winmesscolor);
}

void SlotBaseView::clearWinPoints() {
    if (!bottomcomp) return;
    bottomcomp->showWinEffect(false);
    if (uikit::TextField* text = bottomcomp->text_win) {
        // The count-up has to be stopped before the text is emptied, or it would go on writing
        // numbers into the field.
        EffectUtil::clearJumpNumber(text);
        text->setText("");
    }
    if (uikit::TextField* mess = bottomcomp->text_mess) {
        mess->setText(defaultWinMess);
        if (eqCloor(mess->color(), winaddcolor)) mess->setColor(winmesscolor);
    }
}

// The text of the win field is itself the store of the running total. A change to its format must
// leave it readable for EffectUtil::shownNumber, or addWinPoints would start from a wrong number.
std::int64_t SlotBaseView::text_win_num() {
    uikit::TextField* text = bottomcomp ? bottomcomp->text_win : nullptr;
    return text ? EffectUtil::shownNumber(text->text()) : 0;
}

void SlotBaseView::showMesswin() {
    uikit::TextField* mess = bottomcomp ? bottomcomp->text_mess : nullptr;
    if (!mess) return;
    if (eqCloor(mess->color(), winaddcolor)) mess->setColor(winmesscolor);
    mess->setText(isFree || isRespin || isLastRespin ? "TOTAL WIN" : "WIN");
}

// Compares the red channel only, with a tolerance of 0.02. winaddcolor and winmesscolor can be
// told apart here only if their red values differ by at least that much.
bool SlotBaseView::eqCloor(const uikit::Color& c1, const uikit::Color& c2) {
    return std::fabs(c1.r - c2.r) < 0.02f;
}

int SlotBaseView::getSymbolsTypeNum(int SymbolsType) {
    int num = 0;
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k)) num += reel->getSymbolsTypeNum(SymbolsType);
    return num;
}

// Returns the number of the first entry of that type; further entries of the same type are not
// added.
int SlotBaseView::getElementNums(const std::vector<CollectElementVO>* collectElements, int type) {
    if (!collectElements) return 0;
    for (const CollectElementVO& e : *collectElements) {
        SlotBaseListItemVO::SymbolRow row = symbolRow(e.symbols);
        if (row && row->SymbolsType == type) return e.num;
    }
    return 0;
}

// Lists the cells that show the symbol now but did not before. Each entry is the reel index
// followed directly by the position: new symbols at positions 0 and 3 of reel 2 give "20" and
// "23".
std::vector<std::string> SlotBaseView::getSymbolsList(const SlotBaseListItemVOList& newlist,
                                                      const SlotBaseListItemVOList& oldlist, int index,
                                                      const std::string& symbols) {
    auto shows = [&symbols](const SlotBaseListItemVOPtr& vo) {
        return vo && vo->temp && vo->temp->SymbolsId == symbols;
    };
    std::vector<std::string> found;
    for (size_t p = 0; p < newlist.size(); ++p) {
        // A shorter old list counts its missing cells as not showing the symbol.
        const bool before = p < oldlist.size() && shows(oldlist[p]);
        if (shows(newlist[p]) && !before) found.push_back(std::to_string(index) + std::to_string(p));
    }
    return found;
}

// --- frames and disposal ---

void SlotBaseView::CSFixedUpdate() {
    // The reels move in fixed steps, while the timers and the automatic spin in CSUpdate follow
    // the frame time.
    const float step = engine::Time::fixedDeltaTime();
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k)) reel->updata(step);
}

void SlotBaseView::CSUpdate() {
    const float dt = engine::Time::deltaTime();
    slottime = slottimeRef_.get();
    if (slottime) slottime->updata(dt);
    // A negative autoSpintime means no automatic spin is armed.
    if (!(autoSpinOn() || isFree || isRespin) || autoSpintime < 0) return;
    autoSpintime += dt;
    if (autoSpintime <= 2) return;
    // The next automatic spin waits for a modal window to close and for the slot state's pause.
    if (uikit::Root::inst()->hasModalWindow()) return;
    if (SlotProxy* slot = SlotProxy::getProxy(); slot && slot->pasue) return;
    const bool freeSpin = isFree;
    // Disarmed before the send, so a spin that fails is not tried again in the next frame.
    // checkNextGame arms it again after a completed cycle.
    autoSpintime = -1;
    sendSpin();
    if (!freeSpin)
        if (DataMonitor* monitor = DataMonitor::Instance())
            monitor->SendMonitor2Server(MonitorType::MT_AutoSpinDrawLottery,
                                        {{"MT_AutoSpinDrawLottery", std::string("1")}});
}

// Safe to call again: the destructor runs it after a machine's own Dispose.
void SlotBaseView::Dispose() {
    // The reels go before the main view, and partFreed is asked before isDisposed because the
    // latter follows the pointer.
    for (int k = 0; k < reelsInUse(); ++k)
        if (SlotBaseList* reel = reelAt(k); reel && !partFreed(reel) && !reel->isDisposed()) reel->dispose();
    // Disposed reels are freed at the end of the frame; nothing may step them after this.
    itemList.clear();
    LastList = nullptr;
    const bool viewAlive = mainView && !partFreed(mainView) && !mainView->isDisposed();
    // The jackpot bar and the tournament panel live on the main view's children: they go first.
    if (jackpotcomp) {
        if (viewAlive && bottomcomp) bottomcomp->jackpot = nullptr;
        jackpotcomp->Dispose();
        jackpotcomp.reset();
    }
    if (matchComp) {
        matchComp->Dispose();
        matchComp.reset();
    }
    if (viewAlive) mainView->dispose();
    // The parts belong to the main view and go with it. Clearing the pointers makes a second call
    // find nothing to do.
    mainView = nullptr;
    bottomcomp = nullptr;
    btn_more = nullptr;
    topBar = levelComps = win = cSet = nullptr;
    multiplier = nullptr;
    result = nullptr;
    showTransition = nullptr;
    parts_.clear();
}

// --- scripts ---

// The UI parts, the colours, the records and the bar stay on the C++ side until their classes are bound.
void SlotBaseView::scriptBind(script::Binder<SlotBaseView>& b) {
    // isScoll is bound as a property, so a script that writes it goes through setIsScoll and also
    // marks the reels as moving and locks the buttons.
    b.name("SlotBaseView")
        .field("itemList", &SlotBaseView::itemList)
        .field("LastList", &SlotBaseView::LastList)
        .field("listcount", &SlotBaseView::listcount)
        .field("defaultWinMess", &SlotBaseView::defaultWinMess)
        .field("autoSpintime", &SlotBaseView::autoSpintime)
        .field("isFree", &SlotBaseView::isFree)
        .field("isLastFree", &SlotBaseView::isLastFree)
        .field("isRespin", &SlotBaseView::isRespin)
        .field("isLastRespin", &SlotBaseView::isLastRespin)
        .field("bonusNum", &SlotBaseView::bonusNum)
        .field("scatterNum", &SlotBaseView::scatterNum)
        .field("jackpotNum", &SlotBaseView::jackpotNum)
        .field("clickStop", &SlotBaseView::clickStop)
        .field("isMove", &SlotBaseView::isMove)
        .field("hasRewardLine", &SlotBaseView::hasRewardLine)
        .field("isFristShowRewardLine", &SlotBaseView::isFristShowRewardLine)
        .field("showlineindex", &SlotBaseView::showlineindex)
        .field("slotsGameVO", &SlotBaseView::slotsGameVO)
        .field("addspeed", &SlotBaseView::addspeed)
        .field("scolldelay", &SlotBaseView::scolldelay)
        .field("checkOtherGamedelay", &SlotBaseView::checkOtherGamedelay)
        .field("scollLoopItems", &SlotBaseView::scollLoopItems)
        .field("stopDelayItems", &SlotBaseView::stopDelayItems)
        .field("addSpeedDelayItems", &SlotBaseView::addSpeedDelayItems)
        .field("mp3_Roll_Loop", &SlotBaseView::mp3_Roll_Loop)
        .field("showRewardTime", &SlotBaseView::showRewardTime)
        .property("isScoll", &SlotBaseView::isScoll, &SlotBaseView::setIsScoll)
        .method("randomScoll", &SlotBaseView::randomScoll)
        .method("scollSlotsGameVO", &SlotBaseView::scollSlotsGameVO)
        .method("listCanAddspeed", &SlotBaseView::listCanAddspeed)
        .method("checkSameSymbols", &SlotBaseView::checkSameSymbols)
        .method("checkNotMove", &SlotBaseView::checkNotMove)
        .method("removeNotMove", &SlotBaseView::removeNotMove)
        .method("setListData", &SlotBaseView::setListData)
        .method("itemlistPlayEnd", &SlotBaseView::itemlistPlayEnd)
        .method("playListEndSound", &SlotBaseView::playListEndSound)
        .method("endclearWinPoints", &SlotBaseView::endclearWinPoints)
        .method("itemlistPlayTweenEnd", &SlotBaseView::itemlistPlayTweenEnd)
        .method("listPlayEnd", &SlotBaseView::listPlayEnd)
        .method("listend", &SlotBaseView::listend)
        .method("getNotMoveNum", &SlotBaseView::getNotMoveNum)
        .method("getNextList", &SlotBaseView::getNextList)
        .method("getSymbolsTypeNum", &SlotBaseView::getSymbolsTypeNum)
        .method("showPayTable", &SlotBaseView::showPayTable)
        .method("initGUI", &SlotBaseView::initGUI)
        .method("showTransitionFun", &SlotBaseView::showTransitionFun)
        .method("showTransitionComplete", &SlotBaseView::showTransitionComplete)
        .method("onSpinLongClick", &SlotBaseView::onSpinLongClick)
        .method("onSpinClick", &SlotBaseView::onSpinClick)
        .method("sendSpin", &SlotBaseView::sendSpin)
        .method("onStopClick", &SlotBaseView::onStopClick)
        .method("cancelSpin", &SlotBaseView::cancelSpin)
        .method("pendingBet", &SlotBaseView::pendingBet)
        .method("InitMatchComp", &SlotBaseView::InitMatchComp)
        .method("showSet", &SlotBaseView::showSet)
        .method("showResult", &SlotBaseView::showResult)
        .method("wincomp", &SlotBaseView::wincomp)
        .method("resultcomp", &SlotBaseView::resultcomp)
        .method("showCollectElementstEffect", &SlotBaseView::showCollectElementstEffect)
        .method("showElement", &SlotBaseView::showElement)
        .method("showSpecElements", &SlotBaseView::showSpecElements)
        .method("flyFreeAdd", &SlotBaseView::flyFreeAdd)
        .method("checkOtherGame", &SlotBaseView::checkOtherGame)
        .method("showBonusGame", &SlotBaseView::showBonusGame)
        .method("showJackPotGame", &SlotBaseView::showJackPotGame)
        .method("showRespinGame", &SlotBaseView::showRespinGame)
        .method("showRewardlines", &SlotBaseView::showRewardlines)
        .method("showRewardlinesSound", &SlotBaseView::showRewardlinesSound)
        .method("scorllNextVO", &SlotBaseView::scorllNextVO)
        .method("showWin", &SlotBaseView::showWin)
        .method("checkNextGame", &SlotBaseView::checkNextGame)
        .method("otherGameEnd", &SlotBaseView::otherGameEnd)
        .method("playBgSound", &SlotBaseView::playBgSound)
        .method("showLines", &SlotBaseView::showLines)
        .method("showLine", &SlotBaseView::showLine)
        .method("autoShowLine", &SlotBaseView::autoShowLine)
        .method("addWinPoints", &SlotBaseView::addWinPoints)
        .method("showWinMess", &SlotBaseView::showWinMess)
        .method("showRespin", &SlotBaseView::showRespin)
        .method("changeRespin", &SlotBaseView::changeRespin)
        .method("respinChangeNormal", &SlotBaseView::respinChangeNormal)
        .method("showFree", &SlotBaseView::showFree)
        .method("changeFree", &SlotBaseView::changeFree)
        .method("showNormal", &SlotBaseView::showNormal)
        .method("changeNormal", &SlotBaseView::changeNormal)
        .method("setWinPoints", &SlotBaseView::setWinPoints)
        .method("setLines", &SlotBaseView::setLines)
        .method("clearWinPoints", &SlotBaseView::clearWinPoints)
        .method("text_win_num", &SlotBaseView::text_win_num)
        .method("showMesswin", &SlotBaseView::showMesswin)
        .method("CSFixedUpdate", &SlotBaseView::CSFixedUpdate)
        .method("CSUpdate", &SlotBaseView::CSUpdate)
        .method("Dispose", &SlotBaseView::Dispose);
}

SCRIPT_GLOBAL_CLASS(SlotBaseView);

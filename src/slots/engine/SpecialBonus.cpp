/*
 * Runs the paid special bonus in three windows: an offer to buy it, three reels that show the
 * chosen symbols, and a count-up of the winnings. Each window gets its values through ShowWin and
 * unpacks them in UpdateData, which also clears what an earlier showing left behind. A spin goes
 * from the button's clip to the reels, and the third reel's settle leads to the result window.
 * When a window cannot be opened, handBack tells the scene to go on, so the machine does not wait
 * for it. Declining the offer and closing the result send the same notification.
 */
#include "slots/engine/SpecialBonus.h"

#include <string>
#include <utility>

#include "assets/ImageUrlLoader.h"
#include "config/TableScriptValues.h"
#include "core/AppAlert.h"
#include "core/AppReg.h"
#include "core/DigitalFormatTool.h"
#include "core/Saturating.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "net/NetConst.h"
#include "net/SocketManager.h"
#include "player/UserProxy.h"
#include "player/UserVO.h"
#include "script/Binding.h"
#include "skeleton/SkeletonAnimation.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotServices.h"
#include "tween/Tweens.h"
#include "ui/EffectUtil.h"
#include "ui/SceneWindowMgr.h"
#include "ui/SoundUtil.h"
#include "uikit/Button.h"
#include "uikit/Graph.h"
#include "uikit/Package.h"
#include "uikit/RichTextField.h"
#include "uikit/TextField.h"

namespace SpecialBonus {

namespace {

constexpr int kRows = 3;
constexpr int kRowHeight = 115;
// With the three fixed records at the front, the strips come to 38, 46 and 54 records.
constexpr int kStripFill = 35;  // random records below the chosen one on the first reel
constexpr int kStripStep = 8;   // and that many more on each next reel

// Sent by the offer's closeClick, by SpecialBonusResult::Close and, a frame later, by handBack.
void notifyResult() {
    MVC::AppReg::Notify("UPDATA_RESULT");
}

// The scene applies its current result again, as when a special bonus window closes. On the next
// frame: the scene opens the offer from inside its own result handling.
void handBack(const std::string& why) {
    engine::Debug::LogError("SpecialBonus: " + why + "; the machine goes on with its result");
    tween::delayedCall(0, [] { notifyResult(); });
}

void playSound(const std::string& name) {
    SoundUtil::playEffectSound(GameCommonUIPackage::packageName, name);
}

// Null when there is no registry or no such proxy. symbolOf accepts a null table, and UpdateData
// checks for it before drawing the random pool.
LocalDB::SymbolsConfigTempProxy* symbolTable() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<LocalDB::SymbolsConfigTempProxy>() : nullptr;
}

}  // namespace

// ---- the offer ----

std::string SpecialBonusAlert::refusedMessage(int errorCode) {
    return "The purchase was refused by the server (" + std::to_string(errorCode) + "). Please try again.";
}

std::string SpecialBonusAlert::offerText(std::int64_t win, std::int64_t cost) {
    return "Congratulations on your Bonus   <img src='ui://Common/icon_jinbi_small'/> <font face='arial' "
           "size='20'  color='#ffff66'>" +
           DigitalFormatTool::DigitalToTakeComma2(win) +
           "</font></br>You can pay <img src = 'ui://Common/icon_yu_small' /><font face = 'arial' size = "
           "'20'  color ='#ffff66' >" +
           DigitalFormatTool::DigitalToTakeComma2(cost) +
           " </font > for the chance to win more </br>bonus, Do you want to pay for it ? ";
}

// The Offer becomes the window's data, and UpdateData must cast it back to exactly this type. A
// null return means handBack has already been called, so the caller must not notify the scene as
// well.
SpecialBonusAlert* SpecialBonusAlert::Open(std::int64_t win, std::int64_t cost) {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    SpecialBonusAlert* alert = windows ? windows->ShowWin<SpecialBonusAlert>(Offer{win, cost}) : nullptr;
    // initComps leaves the content pane unset when the component cannot be created, so this test
    // catches a window with nothing in it.
    if (alert && alert->contentPane()) return alert;
    // An empty modal window would block the machine.
    if (alert) windows->DesWin<SpecialBonusAlert>();
    handBack("no offer window for the win of " + std::to_string(win));
    return nullptr;
}

// Ends the offer without telling the scene; closeClick sends that notification itself. Clearing
// open_ makes a later Restore refuse, even if the window was no longer showing.
void SpecialBonusAlert::Close() {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    SpecialBonusAlert* alert = windows ? windows->FindWin<SpecialBonusAlert>() : nullptr;
    if (!alert) return;
    alert->endPurchase();
    alert->open_ = false;
    if (alert->isShowing()) windows->HideWin<SpecialBonusAlert>();
}

// Takes a failed purchase back and returns true if the player can use the offer again. Returns
// false if no offer is open or a later try is still outstanding.
bool SpecialBonusAlert::Restore(const std::string& message) {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    SpecialBonusAlert* alert = windows ? windows->FindWin<SpecialBonusAlert>() : nullptr;
    if (!alert || !alert->open_ || !alert->isShowing()) {
        engine::Debug::LogWarning("SpecialBonusAlert: no offer open to give back (" + message + ")");
        return false;
    }
    // Example: a first try times out and a second is sent, so the count is 2. The first failure
    // lowers it to 1 and changes nothing else; the second lowers it to 0 and frees the button. A
    // count already at 0 passes straight through to giving the offer back.
    if (alert->inFlight_ > 0) --alert->inFlight_;
    if (alert->inFlight_ > 0) {
        // An earlier try, timed out meanwhile: the latest one's answer decides.
        engine::Debug::LogWarning("SpecialBonusAlert: an earlier purchase failed (" + message + "); " +
                                  std::to_string(alert->inFlight_) + " still outstanding");
        return false;
    }
    engine::Debug::LogWarning("SpecialBonusAlert: the offer is given back: " + message);
    alert->endPurchase();
    AppAlert::show(message);
    return true;
}

void SpecialBonusAlert::initComps() {
    uikit::Component* pane = GameCommonUIPackage::createComponent("ui_specialbonus", "SpecialBonusAlert");
    if (!pane) return;
    setContentPane(pane);
    // Closing goes through closeClick only, so the scene always hears of it.
    setCloseButton(nullptr);
    // A child missing from the layout leaves a null pointer here, so every later use checks it
    // first.
    mess = pane->getChild<uikit::RichTextField>("mess");
    btn_pay = pane->getChild<uikit::Button>("btn_pay");
    btn_close = pane->getChild<uikit::Button>("btn_close");
    if (btn_pay) btn_pay->onClick.add({this, &SpecialBonusAlert::sendSpecialBonus});
    if (btn_close) btn_close->onClick.add({this, &SpecialBonusAlert::closeClick});
}

void SpecialBonusAlert::UpdateData() {
    // The pointer form of any_cast gives null for another type instead of throwing, and the
    // previous win and cost then stay.
    if (const auto* offer = std::any_cast<Offer>(&data())) {
        win = offer->win;
        cost = offer->cost;
    }
    // A window shown again may still carry a pending purchase, a timer or a disabled button from
    // the last offer.
    endPurchase();
    open_ = true;
    if (mess) mess->setText(offerText(win, cost));
}

// Declines the offer: the scene is told to apply its result and the window is hidden. Close
// repeats endPurchase, which changes nothing the second time.
void SpecialBonusAlert::closeClick() {
    endPurchase();
    notifyResult();
    Close();
}

// Sends the purchase at most once at a time. Each early return comes before pending_ is set, so
// the button stays usable and the player can try again.
void SpecialBonusAlert::sendSpecialBonus() {
    if (pending_) return;
    UserVO* player = userInfo();
    if (!player) {
        engine::Debug::LogError("SpecialBonusAlert: no player record; the purchase is not sent");
        return;
    }
    // A balance equal to the cost is enough: at a cost of 50, a player with 50 goes on and one
    // with 49 is led to the shop.
    if (player->jabe < cost) {
        if (SlotShopService* shop = services::get<SlotShopService>())
            shop->showShop(SlotShopService::JODGE, false);
        else
            engine::Debug::LogWarning("SpecialBonusAlert: too few gems and no shop to offer more");
        return;
    }
    UserProxy* user = userProxy();
    SocketManager* sockets = SocketManager::Existing();
    // The order matters: each pointer is tested before the next operand uses it, and SendMessage
    // runs last. The win and the cost are not put into the request.
    const bool sent =
        user && user->GameServerInfo && sockets &&
        sockets->SendMessage(user->GameServerInfo->gameId, NetConst::Slots_Spin_Burts, ParamVO{});
    if (!sent) {
        engine::Debug::LogError("SpecialBonusAlert: the purchase could not be sent to the game server");
        AppAlert::show("The purchase could not be sent. Please try again.");
        return;
    }
    // The two differ after a timeout: pending_ blocks a second press and is cleared then, while
    // inFlight_ keeps counting the request until Restore or endPurchase lowers it.
    pending_ = true;
    ++inFlight_;
    if (btn_pay) btn_pay->setEnabled(false);
    // The timer may fire after the window has gone, so the callback asks the Ref again before
    // using it.
    uikit::Ref<SpecialBonusAlert> self(this);
    timeout_ = tween::delayedCall(
        kPurchaseTimeout,
        [self] {
            if (SpecialBonusAlert* alert = self.get()) alert->timedOut();
        },
        true);
}

// Full reset, used when the offer is shown, closed or given back. timedOut does not use it,
// because that would also forget the outstanding request.
void SpecialBonusAlert::endPurchase() {
    pending_ = false;
    inFlight_ = 0;
    timeout_.kill();
    if (btn_pay) btn_pay->setEnabled(true);
}

// Lets the player try again but leaves inFlight_ as it is, so Restore can tell a late failure of
// this try from that of a newer one.
void SpecialBonusAlert::timedOut() {
    if (!pending_) return;
    engine::Debug::LogWarning("SpecialBonusAlert: no reply to the purchase in " +
                              std::to_string(static_cast<int>(kPurchaseTimeout)) + " s");
    // The request stays outstanding: its answer may still come.
    pending_ = false;
    if (btn_pay) btn_pay->setEnabled(true);
    if (isShowing()) AppAlert::show(kTimeoutMessage);
}

// The timer is stopped and the child pointers are dropped before the base class disposes of the
// window.
void SpecialBonusAlert::Dispose() {
    if (isDisposed()) return;
    timeout_.kill();
    mess = nullptr;
    btn_pay = btn_close = nullptr;
    AppWindowBase::Dispose();
}

void SpecialBonusAlert::scriptBind(script::Binder<SpecialBonusAlert>& b) {
    b.name("SpecialBonusAlert")
        .base<AppWindowBase>()
        .field("mess", &SpecialBonusAlert::mess)
        .field("cost", &SpecialBonusAlert::cost)
        .field("win", &SpecialBonusAlert::win)
        .method("closeClick", &SpecialBonusAlert::closeClick)
        .method("sendSpecialBonus", &SpecialBonusAlert::sendSpecialBonus)
        .method("purchasePending", &SpecialBonusAlert::purchasePending)
        .function("Open", &SpecialBonusAlert::Open)
        .function("Close", &SpecialBonusAlert::Close)
        .function("Restore", &SpecialBonusAlert::Restore)
        .function("offerText", &SpecialBonusAlert::offerText);
}

// ---- the reels ----

SpecialBonusWindow::SymbolRow SpecialBonusWindow::symbolOf(const LocalDB::SymbolsConfigTempProxy* table,
                                                           const std::string& id) {
    // Without a table no id is known, so Open turns every purchase back at its first symbol.
    if (!table) return nullptr;
    // Within game 9999: the same ids may mean other symbols of other machines.
    for (const auto& row : table->getTempByGameId(kSymbolsGameId))
        if (row && row->SymbolsId == id) return row;
    return nullptr;
}

// A null row still yields a record, one with an empty temp, so strips keep their length and the
// chosen symbol its place.
SlotBaseListItemVOPtr SpecialBonusWindow::recordOf(SymbolRow row) {
    auto vo = std::make_shared<SlotBaseListItemVO>();
    vo->temp = std::move(row);
    return vo;
}

// Checks the chosen ids before any window is shown. As with the offer, null means the scene is
// already being told to go on.
SpecialBonusWindow* SpecialBonusWindow::Open(const std::vector<std::int32_t>& res, std::int64_t win) {
    LocalDB::SymbolsConfigTempProxy* table = symbolTable();
    if (res.size() < 3) {
        handBack("the purchase chose " + std::to_string(res.size()) + " symbols, the reels need 3");
        return nullptr;
    }
    for (std::size_t i = 0; i < 3; ++i)
        if (!symbolOf(table, std::to_string(res[i]))) {
            handBack("the chosen symbol " + std::to_string(res[i]) + " is not a symbol of game " +
                     std::to_string(kSymbolsGameId));
            return nullptr;
        }
    if (res.size() > 3)
        engine::Debug::LogWarning("SpecialBonusWindow: " + std::to_string(res.size()) +
                                  " symbols chosen; the first 3 are spun");
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    // Just the first three ids are copied: {2, 5, 3, 7} spins 2, 5 and 3.
    SpecialBonusWindow* window =
        windows ? windows->ShowWin<SpecialBonusWindow>(Spin{{res.begin(), res.begin() + 3}, win}) : nullptr;
    // The spin button is what starts the reels, and itemList holds three entries only if initComps
    // found all three. A window lacking either could not reach its result, so it is destroyed.
    if (window && window->contentPane() && window->spinbtn && window->itemList.size() == 3) return window;
    if (window) windows->DesWin<SpecialBonusWindow>();
    handBack("no reel window for the special bonus");
    return nullptr;
}

// Hides the window without notifying the scene; openresult carries on with the result window.
void SpecialBonusWindow::Close() {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    SpecialBonusWindow* window = windows ? windows->FindWin<SpecialBonusWindow>() : nullptr;
    if (window && window->isShowing()) windows->HideWin<SpecialBonusWindow>();
}

void SpecialBonusWindow::initComps() {
    uikit::Component* pane = GameCommonUIPackage::createComponent("ui_specialbonus2", "SpecialBonusWindow");
    if (!pane) return;
    setContentPane(pane);
    setCloseButton(nullptr);
    proxy = symbolTable();
    spinbtn = pane->getChild<uikit::Button>("btn_spin");
    // Bound to the start of the touch, so the spin begins on press and not on release.
    if (spinbtn) spinbtn->onTouchBegin.add({this, &SpecialBonusWindow::changAnimation});
    auto* wheel = pane->getChild<uikit::Component>("wheel");
    // The layout counts from 1 and the members from 0: 'list1' fills list0, and 'list3' fills
    // list2.
    SpecialBonusList** lists[] = {&list0, &list1, &list2};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "list" + std::to_string(i + 1);
        *lists[i] = wheel ? wheel->getChild<SpecialBonusList>(name) : nullptr;
        SpecialBonusList* reel = *lists[i];
        if (!reel) {
            engine::Debug::LogError("SpecialBonusWindow: no special bonus reel 'wheel." + name + "'");
            continue;
        }
        reel->init(kRows, kRowHeight, i, nullptr);
        // Each reel reports its stop for the sound, but just the last one reports the end of its
        // tween, which opens the result once.
        reel->scrollCompleteFun = {this, &SpecialBonusWindow::itemlistPlayEnd};
        if (i == 2) reel->scrollTweenCompleteFun = {this, &SpecialBonusWindow::itemlistPlayTweenEnd};
    }
    // The window needs all three: the third one's settle opens the result.
    if (list0 && list1 && list2) {
        // itemList is the view given to scripts; the code here works through the Refs in reels_,
        // which it tests before each use.
        itemList = {list0, list1, list2};
        reels_ = {list0, list1, list2};
    }

    auto* effect = spinbtn ? spinbtn->getChild<uikit::Graph>("effect") : nullptr;
    if (effect) {
        engine::GameObject* shown =
            EffectUtil::addOwnedPrefab(effect, SlotProxy::currentPackage(), "pf_slot_fanbei", true);
        skeleton::SkeletonAnimation* a =
            shown ? shown->GetComponentInChildren<skeleton::SkeletonAnimation>() : nullptr;
        if (a && a->state()) {
            animation = a;
            // The idle clip's completion arrives at HandleComplete too, which ignores it by name.
            a->state()->Complete.add({this, &SpecialBonusWindow::HandleComplete});
            a->state()->SetAnimation(0, "animation", false);
        }
    }
    // onUpdate passes the frame time on to the reels, so it has to be called each frame.
    setFrameUpdates(true);
}

void SpecialBonusWindow::UpdateData() {
    if (const auto* spin = std::any_cast<Spin>(&data())) {
        res = spin->res;
        win = spin->win;
    }
    // A result still waiting from an earlier showing must not open over the new spin.
    resultDelay_.kill();
    spinning_ = reeling_ = false;
    if (spinbtn) spinbtn->setEnabled(true);
    proxy = symbolTable();
    // By the exact id: modulo 1000, 9999 would name another machine.
    allSymbolsTemp.clear();
    if (proxy) allSymbolsTemp = proxy->getRadomTempByExactGameId(kSymbolsGameId, false);
    for (std::size_t k = 0; k < reels_.size(); ++k) {
        SpecialBonusList* reel = reels_[k].get();
        if (!reel) continue;
        SlotBaseListItemVOList records;
        // A reel without a column in defaultTemp starts with no records, and ids that are not in
        // the table are skipped.
        const std::vector<std::string>* column = k < defaultTemp.size() ? &defaultTemp[k] : nullptr;
        for (std::size_t r = 0; column && r < column->size(); ++r)
            if (SymbolRow row = symbolOf(proxy, (*column)[r])) records.push_back(recordOf(std::move(row)));
        // The old scroll is stopped before the records are replaced, so that it cannot go on
        // moving the new ones.
        tween::killTarget(reel);
        reel->isMove = false;
        reel->loop = false;
        reel->delay = 0;
        reel->setMoveImage(false);
        reel->setShowdataProvider(records);
        reel->setDataProvider(records);
        reel->showDataProvider();
        reel->setOverHidden(false);
    }
}

// Picks one symbol with equal chance for each pool entry. An empty pool gives null, logged once
// per window because a spin asks for well over a hundred fillers.
SpecialBonusWindow::SymbolRow SpecialBonusWindow::getRandomTemp() {
    if (allSymbolsTemp.empty()) {
        if (!randomPoolLogged_)
            engine::Debug::LogWarning("SpecialBonusWindow: no symbols of game " +
                                      std::to_string(kSymbolsGameId) +
                                      " to fill the reels with; filler cells draw empty");
        randomPoolLogged_ = true;
        return nullptr;
    }
    if (!rd_) rd_.emplace(std::random_device{}());
    // Both bounds are included, so 8 symbols give indexes 0 to 7. An empty pool would wrap size()
    // - 1 around, so the check above must come first.
    std::uniform_int_distribution<std::size_t> pick(0, allSymbolsTemp.size() - 1);
    return allSymbolsTemp[pick(*rd_)];
}

// Plays the button's spin clip and leaves the reels to HandleComplete when it ends. spinning_
// drops further presses until UpdateData clears it.
void SpecialBonusWindow::changAnimation() {
    if (spinning_) return;
    spinning_ = true;
    if (spinbtn) spinbtn->setEnabled(false);
    skeleton::SkeletonAnimation* a = animation.get();
    if (a && a->state() && a->state()->SetAnimation(0, "animation2", false)) return;
    // Without the button's clip nothing would start the reels.
    engine::Debug::LogWarning(
        "SpecialBonusWindow: no spin clip 'animation2' on the button; the reels start now");
    spinReels();
}

// Both clips end here. Only the spin clip, and only after a press, may start the reels.
void SpecialBonusWindow::HandleComplete(skeleton::TrackEntry* entry) {
    if (entry && entry->animation().name == "animation2" && spinning_) spinReels();
}

// Builds the three strips and starts them. reeling_ keeps a second call, from a script or a
// repeated completion, from starting the spin again.
void SpecialBonusWindow::spinReels() {
    if (reeling_) return;
    reeling_ = true;
    if (spinbtn) spinbtn->setEnabled(false);
    std::vector<SpecialBonusList*> reels;
    for (const uikit::Ref<SpecialBonusList>& reel : reels_)
        if (SpecialBonusList* r = reel.get()) reels.push_back(r);
    if (res.size() < 3 || reels.size() < 3) {
        // Scripts may have changed them since the window opened.
        engine::Debug::LogError("SpecialBonusWindow: " + std::to_string(res.size()) + " symbols for " +
                                std::to_string(reels.size()) + " reels; the result opens at once");
        openresult();
        return;
    }
    // Each strip holds two random records, the chosen one at index 2, then the filler. The second
    // reel, for example, gets 2 + 1 + 43 = 46 records.
    for (int i = 0; i < 3; ++i) {
        SpecialBonusList* reel = reels[static_cast<std::size_t>(i)];
        SlotBaseListItemVOList strip;
        strip.push_back(recordOf(getRandomTemp()));
        strip.push_back(recordOf(getRandomTemp()));
        strip.push_back(recordOf(symbolOf(proxy, std::to_string(res[static_cast<std::size_t>(i)]))));
        for (int n = 0; n < kStripFill + kStripStep * i; ++n)
            strip.push_back(recordOf(getRandomTemp()));
        // Records 1 to 3 are the rows shown, so the chosen symbol at index 2 is the middle one.
        // They must be copied out before the next call moves the strip away.
        reel->setShowdataProvider({strip[1], strip[2], strip[3]});
        reel->setDataProvider(std::move(strip));
        // Each reel starts one kReelDelay after the one before it; the first starts at once.
        reel->scrollToTop(kReelDelay * static_cast<float>(i), false);
    }
    playSound("mp3_whirringreel_specialbonus");
}

void SpecialBonusWindow::itemlistPlayEnd(SlotBaseList*) {
    playSound("mp3_Reelstop_specialbonus");
}

// Called for the third reel. The pause leaves the settled symbols in view, and its handle is kept
// so that UpdateData and Dispose can cancel it.
void SpecialBonusWindow::itemlistPlayTweenEnd(SlotBaseList*) {
    if (!reeling_) return;
    uikit::Ref<SpecialBonusWindow> self(this);
    resultDelay_ = tween::delayedCall(kResultDelay, [self] {
        if (SpecialBonusWindow* window = self.get()) window->openresult();
    });
}

// The ids themselves are the multiplier: 2, 5 and 3 give times = 10. The sum is 64-bit, so three
// 32-bit ids cannot overflow it.
void SpecialBonusWindow::openresult() {
    std::int64_t times = 0;
    for (std::size_t i = 0; i < res.size() && i < 3; ++i)
        times += res[i];
    // Read before Close, so nothing is needed from this window once it is hidden.
    const std::int64_t total = win;
    Close();
    SpecialBonusResult::Open(times, total);
}

void SpecialBonusWindow::onUpdate() {
    AppWindowBase::onUpdate();
    const float dt = engine::Time::deltaTime();
    for (const uikit::Ref<SpecialBonusList>& reel : reels_)
        if (SpecialBonusList* r = reel.get()) r->updata(dt);
}

void SpecialBonusWindow::Dispose() {
    if (isDisposed()) return;
    // Stopped first, so that no result opens for a window that is being disposed of.
    resultDelay_.kill();
    // The reels go with the content pane.
    itemList.clear();
    reels_.clear();
    list0 = list1 = list2 = nullptr;
    spinbtn = nullptr;
    animation.reset();
    AppWindowBase::Dispose();
}

// res, win and defaultTemp can be set by scripts, which is why spinReels counts the symbols again.
// allSymbolsTemp is handed out as a copy, so changing it in a script leaves the random pool alone.
void SpecialBonusWindow::scriptBind(script::Binder<SpecialBonusWindow>& b) {
    b.name("SpecialBonusWindow")
        .base<AppWindowBase>()
        .field("spinbtn", &SpecialBonusWindow::spinbtn)
        .readonly("itemList", &SpecialBonusWindow::itemList)
        .field("list0", &SpecialBonusWindow::list0)
        .field("list1", &SpecialBonusWindow::list1)
        .field("list2", &SpecialBonusWindow::list2)
        .field("defaultTemp", &SpecialBonusWindow::defaultTemp)
        .property("allSymbolsTemp", [](SpecialBonusWindow& w) { return w.allSymbolsTemp; })
        .field("res", &SpecialBonusWindow::res)
        .field("win", &SpecialBonusWindow::win)
        .method("getRandomTemp", &SpecialBonusWindow::getRandomTemp)
        .method("changAnimation", &SpecialBonusWindow::changAnimation)
        .method("spinReels", &SpecialBonusWindow::spinReels)
        .method("openresult", &SpecialBonusWindow::openresult)
        .function("Open", &SpecialBonusWindow::Open)
        .function("Close", &SpecialBonusWindow::Close);
}

// ---- the result ----

SpecialBonusResult* SpecialBonusResult::Open(std::int64_t times, std::int64_t win) {
    // The last step of the bonus. If the window cannot be shown, handBack stands in for the
    // notification that Close would have sent.
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    SpecialBonusResult* result = windows ? windows->ShowWin<SpecialBonusResult>(Total{times, win}) : nullptr;
    if (result && result->contentPane()) return result;
    if (result) windows->DesWin<SpecialBonusResult>();
    handBack("no result window for the special bonus");
    return nullptr;
}

void SpecialBonusResult::Close() {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    SpecialBonusResult* result = windows ? windows->FindWin<SpecialBonusResult>() : nullptr;
    // Close can be called by a script and again by the timer; a window already hidden returns
    // here, so the scene is notified once per showing.
    if (!result || !result->isShowing()) return;
    result->closeDelay_.kill();
    windows->HideWin<SpecialBonusResult>();
    notifyResult();
}

void SpecialBonusResult::initComps() {
    uikit::Component* pane = GameCommonUIPackage::createComponent("ui_specialbonus3", "SpecialBonusResult");
    if (!pane) return;
    setContentPane(pane);
    setCloseButton(nullptr);
    text_times = pane->getChild<uikit::TextField>("txt_times");
    // Null if the path is missing or leads to something other than a text field.
    text_result = dynamic_cast<uikit::TextField*>(pane->getChildByPath("result_num.text_result"));
}

void SpecialBonusResult::UpdateData() {
    // Data of another type leaves the default Total in place.
    Total total;
    if (const auto* t = std::any_cast<Total>(&data())) total = *t;
    // Numbers this showing, and must come before clearJumpNumber: the completion it triggers
    // carries the older number, fails the comparison below and so does not call jumpover.
    const int shown = ++opens_;
    // Ending a running count runs its completion, which would arm a close of its own.
    if (text_result) EffectUtil::clearJumpNumber(text_result);
    closeDelay_.kill();
    if (!contentPane()) return;
    if (text_times) text_times->setText(std::to_string(total.times));
    // A server's ids may be anything: the product stops at the largest count.
    const std::int64_t sum = saturating::mul(total.times, total.win);
    if (text_result) text_result->setText("0");
    uikit::Ref<SpecialBonusResult> self(this);
    EffectUtil::JumpNumber(0, sum, text_result, kCountTime, [self, shown] {
        SpecialBonusResult* result = self.get();
        if (result && result->opens_ == shown) result->jumpover();
    });
    playSound("mp3_winloop_specialbonus");
    if (SlotPushService* push = services::get<SlotPushService>())
        push->PushMine();
    else
        engine::Debug::LogWarning("SpecialBonusResult: no jackpot notices to let show");
}

// Runs when the count is done: it silences the win sound started in UpdateData and closes the
// window after kCloseDelay, unless UpdateData, Close or Dispose stops the timer first.
void SpecialBonusResult::jumpover() {
    SoundUtil::stopEffectSound();
    uikit::Ref<SpecialBonusResult> self(this);
    closeDelay_ = tween::delayedCall(kCloseDelay, [self] {
        if (self.get()) SpecialBonusResult::Close();
    });
}

void SpecialBonusResult::Dispose() {
    if (isDisposed()) return;
    closeDelay_.kill();
    text_times = text_result = nullptr;
    AppWindowBase::Dispose();
}

void SpecialBonusResult::scriptBind(script::Binder<SpecialBonusResult>& b) {
    b.name("SpecialBonusResult")
        .base<AppWindowBase>()
        .field("text_times", &SpecialBonusResult::text_times)
        .field("text_result", &SpecialBonusResult::text_result)
        .method("jumpover", &SpecialBonusResult::jumpover)
        .function("Open", &SpecialBonusResult::Open)
        .function("Close", &SpecialBonusResult::Close);
}

// ---- reel and cell ----

void SpecialBonusList::ConstructFromXML() {
    // Set before the base class constructs the list, so it already finds these values.
    stopback = 50;
    stopbackTime = 0.15f;
    SlotBaseList::ConstructFromXML();
    // Makes the cells from the shared package. An object of the wrong type is disposed of here,
    // since returning null would otherwise leave it without an owner.
    itemRendererFactory = []() -> SlotBaseListItem* {
        uikit::Object* obj =
            uikit::Package::createObject(GameCommonUIPackage::packageName, "item_specialbonus");
        auto* cell = dynamic_cast<SpecialBonusListItem*>(obj);
        if (!cell && obj) {
            engine::Debug::LogError("SpecialBonusList: 'item_specialbonus' is not a special bonus cell");
            obj->dispose();
        }
        return cell;
    };
}

void SpecialBonusListItem::ConstructFromXML() {
    // The base class goes first, so the position below is not overwritten by it and iconImage can
    // be looked up by then.
    SlotBaseListItem::ConstructFromXML();
    defaultxy = {11, 11};
    // Icons are taken from the same shared package as the cells.
    if (iconImage) iconImage->setPkName(GameCommonUIPackage::packageName);
}

void SpecialBonusList::scriptBind(script::Binder<SpecialBonusList>& b) {
    b.name("SpecialBonusList").base<SlotBaseList>();
}

void SpecialBonusListItem::scriptBind(script::Binder<SpecialBonusListItem>& b) {
    b.name("SpecialBonusListItem").base<SlotBaseListItem>();
}

}  // namespace SpecialBonus

// Registered outside the namespace, hence the qualified names; each of these classes has its
// scriptBind above.
SCRIPT_GLOBAL_CLASS(SpecialBonus::SpecialBonusAlert);
SCRIPT_GLOBAL_CLASS(SpecialBonus::SpecialBonusWindow);
SCRIPT_GLOBAL_CLASS(SpecialBonus::SpecialBonusResult);
SCRIPT_GLOBAL_CLASS(SpecialBonus::SpecialBonusList);
SCRIPT_GLOBAL_CLASS(SpecialBonus::SpecialBonusListItem);

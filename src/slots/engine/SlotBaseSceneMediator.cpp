/*
 * Connects a running slot machine to the rest of the client: notifications are handled by name,
 * server messages by action number. A server message passes two switches. The first reads the
 * result records the spin cycle waits for and drops the message if one cannot be read, the second
 * hands the result to the scene or to a private handler, and the reconnect watchdog comes off in
 * between. The scene is looked up again on each call because it can be destroyed between messages.
 * Alert callbacks outlive the call that made them, so they test a liveness token before they touch
 * the mediator.
 */
#include "slots/engine/SlotBaseSceneMediator.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/AppAlert.h"
#include "core/AppReg.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"
#include "net/SocketManager.h"
#include "player/UserBufProxy.h"
#include "player/UserBufVO.h"
#include "player/UserProxy.h"
#include "player/UserTaskInfoVO.h"
#include "player/UserTaskProxy.h"
#include "script/Binding.h"
#include "session/LoginState.h"
#include "slots/engine/JackpotFishResultVO.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotServices.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "slots/engine/SpecialBonus.h"

namespace {

// Refusal codes with handling of their own in NetErrorHandleNotification. Any other code, unless
// it refuses a purchase, ends with the message of the network base.
constexpr int kErrorLobby = 1;
constexpr int kErrorGameGone = 101002;
constexpr int kErrorLogout = 101003;
constexpr int kErrorNoGems = 101007;

// The gem shop; without a shop, `noShop` goes to the log.
void openGemShop(const std::string& noShop) {
    if (SlotShopService* shop = services::get<SlotShopService>())
        shop->showShop(SlotShopService::JODGE, true);
    else
        engine::Debug::LogWarning(noShop);
}

// The requests the view sends to spin (or to open the feature game a spin won).
bool isSpinRequest(int action) {
    switch (action) {
        case NetConst::Slots_Spin_Normal:
        case NetConst::Slots_Spin_Free:
        case NetConst::Slots_RESpin:
        case NetConst::Slots_Spin_Bouns:
        case NetConst::Slots_Spin_Jackpot:
            return true;
        default:
            return false;
    }
}

// Messages that answer no request of the view: the purchase goes beside the view's requests, with
// no watchdog of its own, and pushes come at any time. They leave the watchdog of a request under
// way armed.
bool leavesWatchdog(int action) {
    switch (action) {
        case NetConst::Slots_Spin_Burts:
        case NetConst::Slots_Active_ExpP_Update:
        case NetConst::Update_Task_Info:
            return true;
        default:
            return false;
    }
}

const char* const kDisconnected =
    "Network disconnected, please come back later. For further assistance, please contact us.";

// The pointer form of any_cast matches only the exact stored type and gives null otherwise, so
// each numeric type is tried in turn: an int body of 2 gives 2.0. An empty body, or a type not
// tried here such as a long, gives 0.5.
float durationOf(const std::any& body) {
    if (const float* f = std::any_cast<float>(&body)) return *f;
    if (const double* d = std::any_cast<double>(&body)) return static_cast<float>(*d);
    if (const int* i = std::any_cast<int>(&body)) return static_cast<float>(*i);
    return 0.5f;
}

}  // namespace

SlotBaseSceneMediator::SlotBaseSceneMediator() = default;
SlotBaseSceneMediator::SlotBaseSceneMediator(const std::string& mediatorName)
    : NetAbsractMediator(mediatorName) {}
SlotBaseSceneMediator::SlotBaseSceneMediator(const std::string& mediatorName, const std::any& viewComponent)
    : NetAbsractMediator(mediatorName, viewComponent) {}

SlotBaseSceneMediator* SlotBaseSceneMediator::GetMediator() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveMediator<SlotBaseSceneMediator>() : nullptr;
}

SlotBaseScene* SlotBaseSceneMediator::mainSceneBehavior() const {
    return ViewObject<SlotBaseScene>();
}

std::vector<std::string> SlotBaseSceneMediator::ListNotificationInterests() {
    return {MATCH_END,     GAME_MATCHRANK_VO, SHOW_MATCHPANEL, UPDATE_MATCH_LIST, SHOW_RESULT,
            UPDATA_RESULT, UPDATE_GOLD,       SLEECT_MAXCAN,   PUSH_JACKPOT,      MISSION_BTN_LIGHT};
}

void SlotBaseSceneMediator::HandleNotification(const mvc::Notification& notification) {
    const std::string& name = notification.Name();
    SlotBaseScene* scene = mainSceneBehavior();
    // Needs only the game id of the slot state, so it stands before the scene check and still
    // refreshes the rank when the scene is gone.
    if (name == MATCH_END) {
        SlotMatchService* match = services::get<SlotMatchService>();
        SlotProxy* slot = SlotProxy::getProxy();
        if (match && slot) match->refreshRank(slot->gameId);
        return;
    }
    if (!scene) return;
    SlotBaseView* view = scene->view.get();
    if (name == GAME_MATCHRANK_VO || name == UPDATE_MATCH_LIST) {
        // The panel exists only after InitMatchComp found a tournament for this game; without it
        // there is nothing to update.
        if (view && view->matchComp) view->matchComp->UpdateStartMatchPlayerData(scene->server.gameId);
    } else if (name == SHOW_MATCHPANEL) {
        if (view) view->InitMatchComp();
    } else if (name == SHOW_RESULT || name == UPDATA_RESULT) {
        if (!scene->resultvo()) return;
        // A copy: a machine's override may replace the current result while it applies it.
        const SlotsGameResultVO current = *scene->resultvo();
        if (name == SHOW_RESULT)
            scene->showResult(current);
        else
            scene->updataResult(current, false);
    } else if (name == UPDATE_GOLD) {
        if (SlotTopBar* top = scene->slotTopBar()) top->UpdateGold(durationOf(notification.Body()));
    } else if (name == SLEECT_MAXCAN) {
        if (!view) return;
        if (view->bottomcomp) view->bottomcomp->selectMaxCan();
        // A paid spin takes its bet from the bar's nowBet inside sendSpin, so the selection has to
        // be made before this call. While a cycle is under way sendSpin returns without sending.
        view->sendSpin();
    } else if (name == MISSION_BTN_LIGHT) {
        if (!view || !view->bottomcomp) return;
        UserTaskProxy* tasks = UserTaskProxy::getProxy();
        view->bottomcomp->showTask(tasks && tasks->GetCanAwardCount() > 0);
    } else if (name == PUSH_JACKPOT) {
        if (SlotPushService* push = services::get<SlotPushService>()) push->DelayShowNext();
    }
}

// Also stores the scene's game id, which the login on OnConnect is sent under. Without a scene the
// id keeps its earlier value.
std::vector<int> SlotBaseSceneMediator::NetListNotificationInterests() {
    if (SlotBaseScene* scene = mainSceneBehavior()) gameId = scene->server.gameId;
    return {NetConst::OnClose,
            NetConst::OnConnect,
            NetConst::Socket_Login,
            NetConst::Slots_Spin_Bouns,
            NetConst::Slots_Spin_Free,
            NetConst::Slots_RESpin,
            NetConst::Slots_Spin_Jackpot,
            NetConst::Slots_Spin_Burts,
            NetConst::Slots_Spin_Normal,
            NetConst::Slots_Commit_BOUNS,
            NetConst::Slots_Active_ExpP_Update};
}

// Handles a reply in three steps whose order matters: read the records, take the watchdog off,
// then act. Returning in the first step leaves the watchdog armed, so an unreadable result still
// ends in a reconnect instead of reels that loop on.
void SlotBaseSceneMediator::NetCompHandleNotification(const MessageVO* mess, int action) {
    SlotBaseScene* scene = mainSceneBehavior();
    if (!mess || !scene) return;

    // A result the cycle waits for that cannot be read is no answer: the request's watchdog stays
    // armed, and its reconnect brings the server's state back through the login.
    std::optional<SlotsGameResultVO> result;
    std::optional<JackpotFishResultVO> fish;
    switch (action) {
        case NetConst::Slots_Spin_Jackpot:
            // A jackpot reply carries two records, the fish result at position 1 and the ordinary
            // result at position 0. Both must be readable, so this case falls through to the
            // shared read of position 0.
            fish = net::recordAt<JackpotFishResultVO>(*mess, 1, "JackpotFishResultVO");
            if (!fish) return;
            [[fallthrough]];
        case NetConst::Slots_Spin_Normal:
        case NetConst::Slots_Spin_Free:
        case NetConst::Slots_RESpin:
        case NetConst::Slots_Commit_BOUNS:
            result = net::recordAt<SlotsGameResultVO>(*mess, 0, "SlotsGameResultVO");
            if (!result) return;
            break;
        // Login, bonus, purchase and push messages are not read here; their handlers below deal
        // with a body that is missing or unreadable.
        default:
            break;
    }
    // Has to come before the dispatch: a handler that leads to a new request arms a new watchdog,
    // and a removal afterwards would take that one off.
    if (!leavesWatchdog(action)) scene->removeReConnect();

    switch (action) {
        case NetConst::OnConnect:
            // A fresh connection has to log in under this machine's game id. The answer comes back
            // as Socket_Login, where onLogin takes over the server's state.
            if (SocketManager* sm = SocketManager::Existing())
                sm->SendMessage(gameId, NetConst::Socket_Login, ParamVO{});
            break;
        case NetConst::Socket_Login:
            onLogin(*mess);
            break;
        case NetConst::OnClose:
            onDisconnect();
            break;
        case NetConst::Slots_Spin_Normal:
        case NetConst::Slots_Spin_Free:
        case NetConst::Slots_RESpin:
            scene->playResult(*result);
            break;
        case NetConst::Slots_Spin_Bouns:
            // A reply without a body is passed on as an empty parameter set. Either way the
            // argument is a temporary copy that ends with this statement.
            scene->playBounsResult(mess->data ? *mess->data : ParamVO{});
            break;
        case NetConst::Slots_Spin_Jackpot:
            // The total of the result being replaced is carried over and wins against the one in
            // the reply: with 500 on the current result and 0 in the reply, the scene gets 500.
            // The reply's own total counts only when there is no current result.
            if (scene->resultvo()) result->totalWinPoint = scene->resultvo()->totalWinPoint;
            scene->playJackpotResult(*fish, *result);
            break;
        case NetConst::Slots_Spin_Burts:
            onBurst(*mess);
            break;
        case NetConst::Slots_Commit_BOUNS:
            scene->commitBounsResult(*result);
            break;
        case NetConst::Slots_Active_ExpP_Update:
            onActivity(*mess);
            break;
        case NetConst::Update_Task_Info:
            onMissions(*mess);
            break;
        default:
            break;
    }
}

// Makes the server's result the scene's current one. SlotBaseView::sendSpin asks that result for
// its next action, so after a reconnect the machine goes on with the spin or feature the server
// expects. A login without a readable result changes nothing here.
void SlotBaseSceneMediator::onLogin(const MessageVO& mess) {
    SlotBaseScene* scene = mainSceneBehavior();
    std::optional<SlotsGameResultVO> result = net::recordAt<SlotsGameResultVO>(mess, 0, "SlotsGameResultVO");
    if (!result) return;
    scene->setResultvo(std::move(result));
    // The result is stored first because initresult takes no argument and has to find it on the
    // scene.
    if (scene->view) scene->initresult();
    SlotProxy* slot = SlotProxy::getProxy();
    if (slot && slot->JackpotType == 1) {
        if (LobbyChannel* lobby = services::get<LobbyChannel>())
            lobby->SendMessage(NetConst::HEART_HALL);
        else
            engine::Debug::LogWarning(
                "SlotBaseSceneMediator: no lobby connection; the jackpot pools stay as they are");
    }
}

// Raises outAlert before the alert is shown, so several close events in a row open one alert. Both
// ways of closing it lower the flag again: OK through closeScene, anything else through the second
// callback.
void SlotBaseSceneMediator::onDisconnect() {
    if (outAlert) return;
    outAlert = true;
    // The callbacks capture a raw `this` and may run after the mediator is gone. The token is held
    // weakly on purpose, since a strong copy would keep it from ever expiring.
    std::weak_ptr<const void> alive = aliveToken();
    AppAlert::show(
        kDisconnected,
        [this, alive] {
            if (!alive.expired()) closeScene();
        },
        // Closed without OK: the next close event may ask again.
        [this, alive] {
            if (!alive.expired()) outAlert = false;
        });
}

// Lowers the flag before leaving, so if the player stays in the machine after all, the next
// disconnect can raise the alert again.
void SlotBaseSceneMediator::closeScene() {
    outAlert = false;
    if (SlotBaseScene* scene = mainSceneBehavior()) scene->onCloseClick();
}

// Takes from a purchase reply as much as it holds: first the gem count, then the result, and only
// with both of them and the reels at rest is the offer closed and the bonus window opened. A reply
// with long values {7, 250} but no readable result still sets the gems to 250 and then gives the
// offer back.
void SlotBaseSceneMediator::onBurst(const MessageVO& mess) {
    SlotBaseScene* scene = mainSceneBehavior();
    // The server's gem count holds whatever else the reply lacks.
    const std::size_t longs = mess.data ? mess.data->longValues.size() : 0;
    // Without a body `longs` is 0, so passing this test also proves that mess.data can be
    // followed.
    if (longs > 1) {
        UserProxy* user = UserProxy::getProxy();
        if (user && user->UserInfo) user->UserInfo->jabe = mess.data->longValues[1];
    }
    // Without the result or the gems nothing else changes: the offer is given back for another try.
    std::optional<SlotsGameResultVO> result = net::recordAt<SlotsGameResultVO>(mess, 0, "SlotsGameResultVO");
    if (!result) {
        SpecialBonusAlert::Restore(SpecialBonusAlert::kUnreadableMessage);
        return;
    }
    if (longs < 2) {
        engine::Debug::LogError(
            fmt::format("reply {}: {} long values, the player's gems at position 1 are missing; "
                        "the reply is dropped",
                        mess.action, longs));
        SpecialBonusAlert::Restore(SpecialBonusAlert::kUnreadableMessage);
        return;
    }
    if (scene->view && scene->view->isScoll()) {
        // A late reply to an offer closed meanwhile: the spin under way owns the current result.
        engine::Debug::LogWarning(
            fmt::format("reply {} came during a spin; only the gems are taken from it", mess.action));
        return;
    }
    SpecialBonusAlert::close();
    // Read out now, because the result is moved away before the window is shown and must not be
    // used after that.
    const std::int64_t win = result->winPoints;
    // Before the window opens: a window that cannot open hands back the purchase's result.
    scene->setResultvo(std::move(result));
    // The body is certain to exist at this point, since at least two long values were counted in
    // it.
    SpecialBonusWindow::show(mess.data->intValues, win);
}

// Updates only what the message brings. Each position is checked against the length of its list,
// so long values {40, 100} set curExp to 40 and curTotal to 100 and leave activeRewards as it was,
// which needs a value at position 3.
void SlotBaseSceneMediator::onActivity(const MessageVO& mess) {
    UserProxy* user = UserProxy::getProxy();
    if (!user || !user->HallInfo || !mess.data) return;
    const ParamVO& vo = *mess.data;
    if (std::optional<UserActiveInfoVO>& active = user->HallInfo->userActiveInfoVO) {
        if (!vo.intValues.empty()) active->activeRate = vo.intValues[0];
        if (!vo.longValues.empty()) active->curExp = vo.longValues[0];
        if (vo.longValues.size() > 1) active->curTotal = vo.longValues[1];
        if (vo.longValues.size() > 3) active->activeRewards = vo.longValues[3];
    } else {
        engine::Debug::LogWarning(
            "SlotBaseSceneMediator: the lobby record has no activity record; 9000007 updates the buffs only");
    }
    UserBufProxy* bufs = UserBufProxy::getProxy();
    if (!bufs) return;
    // Each record is read separately, so one that cannot be read is passed over and the buffs
    // after it are still merged.
    for (std::size_t pos = 0; pos < vo.data.size(); ++pos)
        if (std::optional<UserBufVO> buf = net::recordAt<UserBufVO>(mess, pos, "UserBufVO"))
            bufs->UpdateOrAddBuf(*buf);
}

// Merges pushed missions one by one through the missions feature. Nothing happens without a task
// store or with an empty record list, and that case does not use up the single warning below.
void SlotBaseSceneMediator::onMissions(const MessageVO& mess) {
    if (!UserTaskProxy::getProxy() || !mess.data || mess.data->data.empty()) return;
    SlotMissionService* missions = services::get<SlotMissionService>();
    if (!missions) {
        if (!missionsDropLogged_)
            engine::Debug::LogWarning(
                "SlotBaseSceneMediator: no missions feature; missions pushed by the game server are dropped");
        missionsDropLogged_ = true;
        return;
    }
    for (std::size_t pos = 0; pos < mess.data->data.size(); ++pos)
        if (std::optional<UserTaskVO> task = net::recordAt<UserTaskVO>(mess, pos, "UserTaskVO"))
            missions->UpdateTaskInfo(*task);
}

// Returns true when the refusal is dealt with here and false to let the network base show its
// message. The order of the tests is part of the rules: codes that leave the machine come first,
// then the purchase, so a refused purchase never reaches cancelSpin and cannot end a spin that
// runs beside it.
bool SlotBaseSceneMediator::NetErrorHandleNotification(const MessageVO* mess, int action) {
    SlotBaseScene* scene = mainSceneBehavior();
    if (!mess) return false;
    const int code = mess->errorCode;
    // These two leave the machine; the timer list, the watchdog with it, goes as it leaves.
    if (code == kErrorLobby || code == kErrorGameGone) {
        if (scene) scene->Close();
        return true;
    }
    if (code == kErrorLogout) {
        std::weak_ptr<const void> alive = aliveToken();
        // The logout notification is sent from the alert's callback, not at once, so the player
        // sees the message before the session ends.
        AppAlert::show("Game Network disconnect! " + std::to_string(code), [this, alive] {
            if (!alive.expired()) SendNotification(LoginState::LOGIN_OUT);
        });
        return true;
    }
    // A refused purchase gives the offer back; too few gems on the server's count opens the gem shop,
    // but only for an offer still open to buy from.
    if (action == NetConst::Slots_Spin_Burts) {
        const bool givenBack = SpecialBonusAlert::Restore(SpecialBonusAlert::refusedMessage(code));
        if (code != kErrorNoGems || !givenBack) return true;
        openGemShop("SlotBaseSceneMediator: the purchase needs more gems and there is no shop");
        return true;
    }
    // Any other refusal of a spin request ends the spin: the reels would loop on with no reply to
    // come. cancelSpin also takes the request's watchdog off. A refusal of anything else keeps its
    // watchdog, whose reconnect brings the server's state back.
    SlotBaseView* view = scene ? scene->view.get() : nullptr;
    // isScoll keeps a refusal that arrives with the machine already at rest from resetting its
    // controls again.
    if (view && isSpinRequest(action) && view->isScoll()) view->cancelSpin();
    // Comes after the cancel, so a spin refused for lack of gems first gets a pending bet back and
    // then leads to the gem shop.
    if (code == kErrorNoGems) {
        openGemShop(
            fmt::format("SlotBaseSceneMediator: refusal {} of action {}: no shop to open", code, action));
        return true;
    }
    // The network base shows its refusal message.
    return false;
}

void SlotBaseSceneMediator::scriptBind(script::Binder<SlotBaseSceneMediator>& b) {
    b.name("SlotBaseSceneMediator")
        .base<NetAbsractMediator>()
        .field("outAlert", &SlotBaseSceneMediator::outAlert)
        .property("mainSceneBehavior", [](SlotBaseSceneMediator& m) { return m.mainSceneBehavior(); })
        .method("closeScene", &SlotBaseSceneMediator::closeScene);
}

SCRIPT_GLOBAL_CLASS(SlotBaseSceneMediator);

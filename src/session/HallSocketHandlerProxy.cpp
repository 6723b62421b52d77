/*
 * Keeps the lobby connection of a login: it connects, logs in, loads the first data, sends
 * heartbeats and leads out on failure. Messages arrive in hallnetHand, which handles fixed actions
 * itself, passes pushes to DeliverPush and gives the rest to one-shot callbacks in
 * netCallBackDict. A first login runs through connectionHall, hallLogin, firstHallLogin,
 * InitiationDatas, missionData and OnLoginSucceed; Login_Flag tells it from a reconnect, which
 * only resumes the heartbeat. One-second ticks drive the heartbeat and the time limits, where -1
 * marks a wait that is off. Dispose resets this state for the next login.
 */
#include "session/HallSocketHandlerProxy.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/AppAlert.h"
#include "core/AppGlobal.h"
#include "core/AppReg.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "net/NetConst.h"
#include "net/NetErrorConst.h"
#include "net/NetScriptValues.h"
#include "net/ReplyRecords.h"
#include "net/SocketManager.h"
#include "player/FormulaUtil.h"
#include "player/JackpotInfosVO.h"
#include "player/NoMoneyUserInfoVO.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "player/UserTaskInfoVO.h"
#include "player/UserTaskProxy.h"
#include "script/HotfixCall.h"
#include "session/LoginState.h"
#include "wire/ServerInfoVO.h"

namespace {

const std::string kDisconnected =
    "Hall Network disconnected, please come back later. For further assistance, please contact us.";

// Handled by the fixed cases of hallnetHand, in the order they are registered at connect.
constexpr int kFixedActions[] = {NetConst::OnConnect,
                                 NetConst::OnClose,
                                 NetConst::Socket_Login,
                                 NetConst::HEART_HALL,
                                 NetConst::GAME_MATCH_REWARD_NOTIFY,
                                 NetConst::FLUSH_USER_INFO,
                                 NetConst::Task_Update_Info,
                                 NetConst::MODEL_LOGON_2_HALL_SYN_ADD_POINTS,
                                 NetConst::MODEL_GAME_2_HALL_SYN_PUSH,
                                 NetConst::FACE_BOOK_BIND,
                                 NetConst::GET_NO_MONEY_USER_INFO};

// What logout takes off the socket manager besides the one-shot keys.
constexpr int kDisposeActions[] = {NetConst::OnConnect,
                                   NetConst::Socket_Login,
                                   NetConst::OnClose,
                                   NetConst::HEART_HALL,
                                   NetConst::Task_Update_Info,
                                   NetConst::Award_Task_Info,
                                   NetConst::MODEL_GAME_2_HALL_SYN_PUSH,
                                   NetConst::GAME_MATCH_REWARD_NOTIFY,
                                   NetConst::FLUSH_USER_INFO,
                                   NetConst::MODEL_LOGON_2_HALL_SYN_ADD_POINTS,
                                   NetConst::FACE_BOOK_BIND};

// Registry keys (full type names) of the feature objects the proxy names but does not include.
const std::string kPushCompKey = "PushComp";

// routePush asks this to keep fixed actions out of pushActions_, since hallnetHand handles them in
// their own cases.
bool isFixed(int action) {
    return std::find(std::begin(kFixedActions), std::end(kFixedActions), action) != std::end(kFixedActions);
}

const ParamVO& paramsOf(const MessageVO& mess) {
    // A message without data reads as one with empty lists, so callers test sizes and not
    // pointers. The empty object is static because a reference to it is returned; otherwise the
    // reference is good only while the message keeps its data.
    static const ParamVO none;
    return mess.data ? *mess.data : none;
}

// Value `pos` of a list, or none (reported) when the reply is shorter.
template <class V>
std::optional<V> valueAt(const MessageVO& mess, const std::vector<V>& list, std::size_t pos,
                         const char* what) {
    // Callers assign only when a value came back, so a short reply leaves the old balance or
    // statistic in place instead of zeroing it. With two values in the list, position 2 is
    // reported and gives none.
    if (pos < list.size()) return list[pos];
    engine::Debug::LogError(fmt::format("lobby reply {}: no {} at position {}", mess.action, what, pos));
    return std::nullopt;
}

}  // namespace

HallSocketHandlerProxy::HallSocketHandlerProxy(const std::string& proxyName) : AbsractProxy(proxyName) {
    HOTFIX_CTOR_HOOK(proxyName);
}

HallSocketHandlerProxy::HallSocketHandlerProxy(const std::string& proxyName, const std::any& data)
    : AbsractProxy(proxyName, data) {
    HOTFIX_CTOR_HOOK(proxyName, data);
}

HallSocketHandlerProxy::~HallSocketHandlerProxy() {
    // Repeats the step of OnRemove for a proxy that is destroyed without having been removed.
    services::release<LobbyChannel>(this);
}

void HallSocketHandlerProxy::OnRegister() {
    // Published before the base step, so that code run from there can already find the channel.
    services::set<LobbyChannel>(this);
    AbsractProxy::OnRegister();
}

void HallSocketHandlerProxy::OnRemove() {
    services::release<LobbyChannel>(this);
    AbsractProxy::OnRemove();
}

HallSocketHandlerProxy* HallSocketHandlerProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<HallSocketHandlerProxy>() : nullptr;
}

UserProxy* HallSocketHandlerProxy::userProxy() const {
    return UserProxy::getProxy();
}

MissionMediator* HallSocketHandlerProxy::MessionMediatorInst() const {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->FindMediator<MissionMediator>(FormulaUtil::missionMediatorKey) : nullptr;
}

UserTaskProxy* HallSocketHandlerProxy::TaskProxy() const {
    return UserTaskProxy::getProxy();
}

PushComp* HallSocketHandlerProxy::pushComp() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->FindProxy<PushComp>(kPushCompKey) : nullptr;
}

// Gives the id used in handler keys: the lobby server of the login, else the id last set on the
// socket manager, else 0. A callback stored by AddHandler is found by oneShot only while this
// answer stays the same.
int HallSocketHandlerProxy::hallGameId() const {
    UserProxy* user = userProxy();
    if (user && user->HallServerInfo) return user->HallServerInfo->gameId;
    SocketManager* sm = SocketManager::Existing();
    return sm ? sm->hallId : 0;
}

// Wraps a callback that may run much later, such as an alert button, so that it does nothing once
// the proxy is gone or Dispose has raised session_. A box opened in session 4, for example, is
// ignored when the count has reached 5.
std::function<void()> HallSocketHandlerProxy::ofThisLogin(std::function<void()> fn) {
    std::weak_ptr<const void> alive = aliveToken();
    const int session = session_;
    return [this, alive, session, fn = std::move(fn)] {
        // The alive test has to come first: session_ is a member and must not be read after the
        // proxy is destroyed.
        if (!alive.expired() && session == session_) fn();
    };
}

void HallSocketHandlerProxy::connectionHall() {
    HOTFIX_HOOK(connectionHall);
    UserProxy* user = userProxy();
    SocketManager* sm = SocketManager::Instance();
    if (!sm) return;
    if (!user || !user->HallServerInfo) {
        engine::Debug::LogError("hall connect: the login gave no lobby server");
        DisconnectionHandler("");
        return;
    }
    const ServerInfoVO hall = *user->HallServerInfo;
    // SendMessage addresses this id, so it is set before any event can cause a send.
    sm->hallId = hall.gameId;
    for (int action : kFixedActions)
        AddHandler(action, NetHandler(this, &HallSocketHandlerProxy::hallnetHand));
    for (int action : PushActions())
        routePush(action);
    // The connect itself may never end (a dropped SYN waits on the kernel for minutes), and a lobby
    // that drops every connection is reconnected for ever: the first login is bounded as a whole.
    if (!user->Login_Flag) startFirstLoginBound();
    // Comes last, so that the handlers and the time limit are in place before the first event of
    // the socket.
    sm->connectServer(hall.ip, hall.tport, hall.gameId);
}

void HallSocketHandlerProxy::SendMessage(int action, std::optional<ParamVO> param) {
    HOTFIX_HOOK(SendMessage, action, param);
    SocketManager* sm = SocketManager::Instance();
    if (!sm) return;
    // A missing param goes out as an empty one, so the socket manager is given a ParamVO either
    // way.
    sm->SendMessage(sm->hallId, action, param ? std::move(param) : std::optional<ParamVO>(ParamVO{}));
}

// Registers in two places: the callback goes into netCallBackDict, while the socket manager gets
// hallnetHand, which finds one-shot callbacks again through oneShot. The two are tested separately
// because they can differ. After a one-shot reply the manager still has the key but the dictionary
// does not; after dropLobby it is the other way round for the connection events, and the next
// connectionHall registers them again.
void HallSocketHandlerProxy::AddHandler(int action, NetHandler callback) {
    SocketManager* sm = SocketManager::Instance();
    if (!sm) return;
    const std::string key = NetConst::getHandId(hallGameId(), action);
    // A pending callback keeps its place; the new one is ignored.
    netCallBackDict.try_emplace(key, std::move(callback));
    if (!sm->HasHandle(key)) sm->AddHandler(key, NetHandler(this, &HallSocketHandlerProxy::hallnetHand));
}

// Takes all handlers of the action off the socket manager, those of other owners included, and
// leaves netCallBackDict alone. It does nothing while the login has given no lobby server.
void HallSocketHandlerProxy::RemoveHandler(int action) {
    UserProxy* user = userProxy();
    SocketManager* sm = SocketManager::Existing();
    if (!user || !user->HallServerInfo || !sm) return;
    const std::string key = NetConst::getHandId(user->HallServerInfo->gameId, action);
    if (sm->HasHandle(key)) sm->RemoveHandler(key);
}

// Takes off one handler by comparison. removeSocketHandler and Dispose pass a newly built
// NetHandler, so one with the same object and method has to equal the registered one.
void HallSocketHandlerProxy::RemoveHandler(int action, NetHandler handler) {
    UserProxy* user = userProxy();
    SocketManager* sm = SocketManager::Existing();
    if (!user || !user->HallServerInfo || !sm) return;
    const std::string key = NetConst::getHandId(user->HallServerInfo->gameId, action);
    if (sm->HasHandle(key)) sm->RemoveHandler(key, handler);
}

void HallSocketHandlerProxy::ListenPush(int action) {
    UserProxy* user = userProxy();
    // Before the login knows the lobby, connectionHall starts listening.
    if (user && user->HallServerInfo) routePush(action);
}

// Marks the action as lasting, so hallnetHand delivers each of its messages instead of using the
// entry up as a one-shot. Repeated calls do no harm: the set ignores duplicates and AddHandler
// keeps what it has.
void HallSocketHandlerProxy::routePush(int action) {
    if (isFixed(action)) return;
    pushActions_.insert(action);
    AddHandler(action, NetHandler(this, &HallSocketHandlerProxy::hallnetHand));
}

void HallSocketHandlerProxy::removeSocketHandler(int action, bool everyone) {
    if (everyone)
        RemoveHandler(action);
    else
        RemoveHandler(action, NetHandler(this, &HallSocketHandlerProxy::hallnetHand));
}

void HallSocketHandlerProxy::FlushUserInfo() {
    HOTFIX_HOOK(FlushUserInfo);
    SendMessage(NetConst::FLUSH_USER_INFO, ParamVO{});
}

void HallSocketHandlerProxy::CheckNsetStateHandler() {
    // The body is only the hook. heartHandler calls this when the answer to a heartbeat is
    // overdue.
    HOTFIX_HOOK(CheckNsetStateHandler);
}

void HallSocketHandlerProxy::hallnetHand(const MessageVO* mess, int action) {
    HOTFIX_HOOK(hallnetHand, mess, action);
    if (!mess) return;
    switch (action) {
        case NetConst::OnConnect:
            engine::Debug::Log("hall Connect");
            // An answer still owed by the previous socket must not count against the new one.
            NetMonitorCount = -1;
            SocketConnectionState = true;
            // Sent on first connects and reconnects alike; hallLogin tells them apart when the
            // reply comes.
            SendMessage(NetConst::Socket_Login, ParamVO{});
            return;
        case NetConst::OnClose:
            engine::Debug::LogError("hall Disconnection");
            DisconnectionHandler("");
            SocketConnectionState = false;
            return;
        case NetConst::Socket_Login:
            hallLogin(mess);
            return;
        case NetConst::HEART_HALL:
            // The jackpot record is optional. A bare reply still shows that the lobby is alive, so
            // the counter is cleared outside this block.
            if (net::hasRecord(*mess)) {
                if (auto jackpots = net::recordAt<JackpotInfosVO>(*mess, 0, "JackpotInfosVO")) {
                    if (UserProxy* user = userProxy()) user->updateJackpotDatas(*jackpots);
                    SendNotification("UPDATE_JACKPOT");
                }
            }
            NetMonitorCount = -1;
            return;
        case NetConst::FACE_BOOK_BIND:
            socialBinding(mess);
            return;
        case NetConst::Task_Update_Info:
            missionData(mess);
            return;
        case NetConst::FLUSH_USER_INFO: {
            UserProxy* user = userProxy();
            if (!user || !user->UserInfo) return;
            const auto& longs = paramsOf(*mess).longValues;
            if (auto v = valueAt(*mess, longs, 0, "maxWinPoint")) user->UserInfo->maxWinPoint = *v;
            if (auto v = valueAt(*mess, longs, 1, "winTimes")) user->UserInfo->winTimes = *v;
            return;
        }
        case NetConst::GET_NO_MONEY_USER_INFO:
            if (net::hasRecord(*mess)) {
                auto relief = net::recordAt<NoMoneyUserInfoVO>(*mess, 0, "NoMoneyUserInfoVO");
                UserProxy* user = userProxy();
                if (relief && user) user->setNMUInfo(std::move(relief));
            }
            return;
        case NetConst::MODEL_LOGON_2_HALL_SYN_ADD_POINTS:
            SyncUserPoint(mess);
            return;
        case NetConst::GAME_MATCH_REWARD_NOTIFY:
        case NetConst::MODEL_GAME_2_HALL_SYN_PUSH:
            // The tournament result and the big-win notices are the features' to show.
            DeliverPush(*mess, action);
            return;
        default:
            // Pushes must be tested first: routePush leaves them an entry in netCallBackDict too,
            // and oneShot would erase it after the first message.
            if (pushActions_.count(action))
                DeliverPush(*mess, action);
            else
                oneShot(mess, action);
            return;
    }
}

// Runs the callback waiting for this action and then forgets it. A further reply finds no entry
// and is dropped without a report, until AddHandler is called again.
void HallSocketHandlerProxy::oneShot(const MessageVO* mess, int action) {
    const std::string key = NetConst::getHandId(hallGameId(), action);
    auto it = netCallBackDict.find(key);
    if (it == netCallBackDict.end()) return;
    // Copied out because the callback may change or clear netCallBackDict, for instance through
    // Dispose, which would leave the iterator invalid. The erase after the call goes by key for
    // the same reason.
    const NetHandler callback = it->second;
    callback(mess, action);
    netCallBackDict.erase(key);
    // The box comes in addition to the callback, which has seen the error already. A coin purchase
    // refused with USER_NO_MONEY_TIMES_ERR is the one failure that opens no box here.
    if (mess->errorCode != 0 &&
        !(action == NetConst::Buy_Coins_Root && mess->errorCode == NetErrorConst::USER_NO_MONEY_TIMES_ERR))
        AppAlert::show(fmt::format("net action :{} error:{}", action, mess->errorCode));
}

void HallSocketHandlerProxy::hallLogin(const MessageVO* mess) {
    engine::Debug::Log("hall Login");
    UserProxy* user = userProxy();
    const bool loggedIn = user && user->Login_Flag;
    // Both conditions must hold for a login: phase 0 or 2, and error code 0. Phase 2 with error
    // code 5 is refused, and so is phase 1 with error code 0.
    const bool success = mess->phase == 0 || mess->phase == 2;
    if (!success || mess->errorCode != 0) {
        if (loggedIn) {
            // The socket is gone after this: no heartbeat for it.
            relogin();
            return;
        }
        // A refused first login leads back to the login, never on to the lobby.
        engine::Debug::LogError(
            fmt::format("hall login refused: phase {} errorCode {}", mess->phase, mess->errorCode));
        // The addition is put straight after the fixed text, so it brings its own leading space:
        // code 5 adds " errorCode:5". A refusal by phase alone adds nothing.
        dropLobby(mess->errorCode != 0 ? " errorCode:" + std::to_string(mess->errorCode) : "");
        return;
    }
    if (loggedIn) {
        // A reconnect: the session goes on where it was.
        beginHeart();
        return;
    }
    firstHallLogin(*mess);
}

// Unpacks the login reply by position: record 0 holds the jackpots, record 1 the player's lobby
// info, and each record from 2 on a game server. Five records thus give at most three servers,
// fewer when some cannot be read or share a gameId.
void HallSocketHandlerProxy::firstHallLogin(const MessageVO& mess) {
    UserProxy* user = userProxy();
    if (!user) return;
    const ParamVO& p = paramsOf(mess);
    std::map<int, ServerInfoVO> games;
    if (!p.data.empty()) {
        auto jackpots = net::recordAt<JackpotInfosVO>(mess, 0, "JackpotInfosVO");
        if (auto hallInfo = net::recordAt<UserHallInfoVO>(mess, 1, "UserHallInfoVO")) {
            user->HallInfo = std::move(hallInfo);
            if (user->HallInfo->userActiveInfoVO)
                user->FreeCoinstLightState = user->HallInfo->userActiveInfoVO->activeRewardNum;
            else
                engine::Debug::LogError("lobby login: UserHallInfoVO without userActiveInfoVO");
        }
        if (jackpots) user->updateJackpotDatas(*jackpots);
        for (std::size_t i = 2; i < p.data.size(); ++i)
            if (auto server = net::recordAt<ServerInfoVO>(mess, i, "ServerInfoVO"))
                games[server->gameId] = *server;
    } else {
        engine::Debug::LogError("lobby login: the reply carries no records");
    }
    // Replaced as a whole, even by an empty map, so that no server of an earlier login lingers.
    user->GameServerInfos = std::move(games);
    if (auto v = valueAt(mess, p.longValues, 0, "FavoriteGame")) user->FavoriteGame = *v;
    if (auto v = valueAt(mess, p.longValues, 1, "WeeklyRank")) user->WeeklyRank = *v;
    if (auto v = valueAt(mess, p.longValues, 2, "TotalGained")) user->TotalGained = *v;
    // The features load their own lobby data (the month card, activities, ranks, tournaments).
    Raise(LobbyEvent::FirstLogin, &mess, mess.action);
    if (UserBufProxy* buffs = UserBufProxy::getProxy()) buffs->SyncServerBufData();
    // Nothing waits for this answer; the login steps move on with the mission data alone.
    SendMessage(NetConst::GET_NO_MONEY_USER_INFO);
    InitiationDatas(1);
}

// Step 1 requests the mission data under the load watch, and any other step finishes the login.
// missionData continues with InitStep + 1, so a smooth login goes through step 1, then step 2,
// then OnLoginSucceed.
void HallSocketHandlerProxy::InitiationDatas(int step) {
    HOTFIX_HOOK(InitiationDatas, step);
    UserProxy* user = userProxy();
    // Task updates also arrive after the login, when InitStep is 0 and missionData therefore asks
    // for step 1. Without this test each update would request the data again.
    if (user && user->Login_Flag) return;
    InitStep = step;
    engine::Debug::LogFormat("initialize data step {}", InitStep);
    if (step == 1) {
        armLoadWatch();
        SendMessage(NetConst::Task_Update_Info);
    } else {
        OnLoginSucceed();
    }
}

// Answers the retry button of the mission data box. aginTime counts the retries and returns to 0
// when the data arrives. Were initAginCount 3, the counts 0, 1 and 2 would each try again, and the
// next press would lead to the login.
void HallSocketHandlerProxy::retryStep() {
    if (aginTime < initAginCount) {
        engine::Debug::LogFormat("fail try again step : {}", InitStep);
        // The player chose to try again: the first login has its whole time again.
        if (firstLoginWaited_ >= 0) startFirstLoginBound();
        InitiationDatas(InitStep);
        aginTime += 1;
        return;
    }
    // Out of retries: back to the login rather than a lobby that never opens.
    engine::Debug::LogError(
        fmt::format("initialize data step {} failed after {} retries", InitStep, aginTime));
    SendNotification(LoginState::LOGIN_OUT);
}

void HallSocketHandlerProxy::missionData(const MessageVO* mess) {
    std::optional<UserTaskInfoVO> task;
    if (net::hasRecord(*mess)) task = net::recordAt<UserTaskInfoVO>(*mess, 0, "UserTaskInfoVO");
    if (!task) {
        // Stopped before the box opens, so that the watch cannot run out and open a second box
        // while the player decides.
        stopLoadWatch();
        missionDataFailed();
        return;
    }
    if (UserTaskProxy* tasks = TaskProxy()) tasks->InitOrUpdateUserTaskInfo(*task);
    aginTime = 0;
    InitiationDatas(InitStep + 1);
}

// Reached from a reply without a readable record and from the load watch. The first callback tries
// again and the second handles closing; both are tied to this login because the box can outlast
// it.
void HallSocketHandlerProxy::missionDataFailed() {
    pauseFirstLoginBound();  // the box waits on the player
    // Closing the box during the first login gives it up: the lobby cannot open without the data.
    AppAlert::show("get mission data fail!", ofThisLogin([this] { retryStep(); }), ofThisLogin([this] {
                       UserProxy* user = userProxy();
                       if (!user || !user->Login_Flag) SendNotification(LoginState::LOGIN_OUT);
                   }));
}

void HallSocketHandlerProxy::socialBinding(const MessageVO* mess) {
    if (mess->errorCode != 0) {
        AppAlert::show("facebook bind fail:" + std::to_string(mess->errorCode));
        return;
    }
    UserProxy* user = userProxy();
    const auto& longs = paramsOf(*mess).longValues;
    if (!longs.empty() && user && user->UserInfo) {
        UserVO& u = *user->UserInfo;
        // Kept before the overwrite, because the reply carries new totals and not the bonus.
        // Points going from 1000 to 1500 show 500, and a fall to 900 shows 0. When the reply has
        // no jabe value, that balance stays and its reward is 0.
        const std::int64_t oldPoints = u.points;
        const std::int64_t oldJabe = u.jabe;
        u.points = longs[0];
        if (auto v = valueAt(*mess, longs, 1, "jabe")) u.jabe = *v;
        // The box shows what the binding credited: the rise of each balance.
        AppAlert::reward(
            "Hey! " + u.userName +
                ", there is the <b>facebook binding bonus</b> for you!\rCollect the bonus!\rShare the "
                "game wirth your friends and let them play with you!",
            std::max<std::int64_t>(0, u.points - oldPoints), std::max<std::int64_t>(0, u.jabe - oldJabe));
    }
    // Sent even when the reply held no balances, since the binding itself went through.
    SendNotification("FACEBOOK_BIND_SUCCESS", true);
}

void HallSocketHandlerProxy::OnLoginSucceed() {
    HOTFIX_HOOK(OnLoginSucceed);
    UserProxy* user = userProxy();
    engine::Debug::Log("user player is : " +
                       std::to_string(user && user->UserInfo ? user->UserInfo->newPlayerType : 0));
    // Both waits have to end here, or a later tick would treat the finished login as a failed one.
    stopLoadWatch();
    endFirstLoginBound();
    SendNotification("HALL_LOGIN_SUCCEED");
    beginHeart();
    InitStep = 0;
    // From now on a lobby login counts as a reconnect, and InitiationDatas returns without doing
    // anything.
    if (user) user->Login_Flag = true;
}

TickFunc HallSocketHandlerProxy::heartTick() {
    // Keyed on this proxy: the tick expires with it.
    return TickFunc(this, "heartHandler", [this] { heartHandler(); });
}

// Built anew for each add and remove, so the owner and the name are what identify the
// subscription. Both must stay the same between the calls.
TickFunc HallSocketHandlerProxy::loadTick() {
    return TickFunc(this, "loadWatch", [this] { loadWatchTick(); });
}

// One tick serves the load watch and the first-login limit, so it stays subscribed while either
// counter is 0 or more. Removing it first keeps a single subscription; a second one would count
// every second twice.
void HallSocketHandlerProxy::updateLoadTick() {
    TimeUtil* clock = TimeUtil::Instance();
    if (!clock) return;
    clock->tick_1s_remove(loadTick());
    if (loadWaited_ >= 0 || firstLoginWaited_ >= 0) clock->tick_1s_add(loadTick());
}

void HallSocketHandlerProxy::armLoadWatch() {
    loadWaited_ = 0;
    updateLoadTick();
}

void HallSocketHandlerProxy::stopLoadWatch() {
    loadWaited_ = -1;
    updateLoadTick();
}

// Starts the count again from zero and lifts a pause, so a retry gets the full time.
void HallSocketHandlerProxy::startFirstLoginBound() {
    firstLoginWaited_ = 0;
    firstLoginPaused_ = false;
    updateLoadTick();
}

void HallSocketHandlerProxy::endFirstLoginBound() {
    firstLoginWaited_ = -1;
    firstLoginPaused_ = false;
    updateLoadTick();
}

// Only freezes the count: the elapsed seconds are kept, and the tick stays subscribed.
void HallSocketHandlerProxy::pauseFirstLoginBound() {
    firstLoginPaused_ = true;
}

void HallSocketHandlerProxy::loadWatchTick() {
    // While paused, the test stops before the increment, so no time passes. This limit is checked
    // first and returns, so when both run out in the same second only one box opens.
    if (firstLoginWaited_ >= 0 && !firstLoginPaused_ && ++firstLoginWaited_ >= FIRST_LOGIN_TIME_LIMITED) {
        engine::Debug::LogError(fmt::format("hall login: not done in {} s", FIRST_LOGIN_TIME_LIMITED));
        stopLoadWatch();
        endFirstLoginBound();
        dropLobby("");
        return;
    }
    // The test for a negative value comes first so that a stopped watch stays at -1. The count
    // rises before it is compared: were the limit 10, the tenth tick after arming would report.
    if (loadWaited_ < 0 || ++loadWaited_ < LOAD_TIME_LIMITED) return;
    // The mission data never came: the same as missing mission data.
    stopLoadWatch();
    engine::Debug::LogError(
        fmt::format("initialize data step {}: no reply in {} s", InitStep, LOAD_TIME_LIMITED));
    missionDataFailed();
}

void HallSocketHandlerProxy::beginHeart() {
    HOTFIX_HOOK(beginHeart);
    TimeUtil* clock = TimeUtil::Instance();
    if (!clock) return;
    // One subscription whatever the number of (re)connects: the rates count one step per tick.
    clock->tick_1s_remove(heartTick());
    clock->tick_1s_add(heartTick());
}

void HallSocketHandlerProxy::stopHeart() {
    HOTFIX_HOOK(stopHeart);
    if (TimeUtil* clock = TimeUtil::Instance()) clock->tick_1s_remove(heartTick());
}

// Sends a heartbeat every heart_rate ticks and times the answer. Were the rate 5 and the limit 3,
// the fifth tick would send and bring the monitor from 0 to 1 at once, and the seventh would reach
// 3. A HEART_HALL reply in between sets it back to -1.
void HallSocketHandlerProxy::heartHandler() {
    HOTFIX_HOOK(heartHandler);
    heart_s += 1;
    if (heart_s >= heart_rate) {
        heart_s = 0;
        SendMessage(NetConst::HEART_HALL);
        // A count already running is not restarted, so a silent lobby is timed from the first
        // unanswered heartbeat and not from the latest.
        if (NetMonitorCount == -1) NetMonitorCount = 0;
    }
    if (NetMonitorCount >= 0) {
        NetMonitorCount += 1;
        if (NetMonitorCount >= DISCONNECTION_TIME_LIMITED) {
            // Switched off even when the check below is skipped, so the next wait begins with the
            // next heartbeat. The check needs a logged-in player and an app that is in focus and
            // not paused.
            NetMonitorCount = -1;
            UserProxy* user = userProxy();
            AppGlobal* app = AppGlobal::Instance();
            if (user && user->Login_Flag && app && app->AppFocusStatus && !app->AppPause)
                CheckNsetStateHandler();
        }
    }
}

// Takes over totals pushed by the server: the long values are points, jabe and vipPoint, the int
// values vip and the month card mark. A missing value leaves the old one in place. Once a player
// is present, the three notifications go out whatever the message contained.
void HallSocketHandlerProxy::SyncUserPoint(const MessageVO* mess) {
    HOTFIX_HOOK(SyncUserPoint, mess);
    if (!mess) return;
    UserProxy* user = userProxy();
    if (!user || !user->UserInfo) {
        engine::Debug::LogError("points push without a logged-in player");
        return;
    }
    UserVO& u = *user->UserInfo;
    const ParamVO& p = paramsOf(*mess);
    if (!p.longValues.empty()) {
        u.points = p.longValues[0];
        if (auto v = valueAt(*mess, p.longValues, 1, "jabe")) u.jabe = *v;
        if (auto v = valueAt(*mess, p.longValues, 2, "vipPoint")) u.vipPoint = *v;
    }
    if (!p.intValues.empty()) u.vip = p.intValues[0];
    // A month card was bought: the shop and the rewards refresh what shows it.
    if (p.intValues.size() > 1 && p.intValues[1] == 1) Raise(LobbyEvent::MonthCardBought, mess, mess->action);
    SendNotification("UPDATE_MAIN_USER_MONEY");
    SendNotification("SLOT_UPDATE_GOLD");
    SendNotification("arrival_of_goods");
}

// Gives up the lobby connection. The three connection handlers go first, so that a close reported
// for the removed server cannot reach hallnetHand and open a second box. The other handlers stay
// until Dispose.
void HallSocketHandlerProxy::dropLobby(const std::string& addition) {
    removeSocketHandler(NetConst::OnConnect);
    removeSocketHandler(NetConst::OnClose);
    removeSocketHandler(NetConst::Socket_Login);
    if (SocketManager* sm = SocketManager::Existing()) sm->serverRemove(sm->hallId);
    DisconnectionHandler(addition);
}

void HallSocketHandlerProxy::relogin() {
    HOTFIX_HOOK(relogin);
    dropLobby("");
}

// Stops the heartbeat and both time limits before the box opens, so none of them can act while it
// waits on the player. Calling it with everything stopped already does no harm.
void HallSocketHandlerProxy::DisconnectionHandler(const std::string& msg) {
    HOTFIX_HOOK(DisconnectionHandler, msg);
    stopHeart();
    stopLoadWatch();
    endFirstLoginBound();
    auto logout = ofThisLogin([this] { SendNotification(LoginState::LOGIN_OUT); });
    // Closing the box leads out too: the session has no lobby left.
    AppAlert::show(kDisconnected + msg, logout, logout);
}

// Ends the session and prepares the proxy for another login. RemoveHandler builds its keys from
// HallServerInfo and does nothing without it, so this has to run while the user still holds that
// record.
void HallSocketHandlerProxy::Dispose() {
    HOTFIX_HOOK(Dispose);
    for (int action : kDisposeActions)
        removeSocketHandler(action);
    // The flag takes off every handler of this action, not only hallnetHand.
    removeSocketHandler(NetConst::GET_NO_MONEY_USER_INFO, true);
    // The pending one-shot callbacks belong to this account.
    if (SocketManager* sm = SocketManager::Existing()) {
        // Covers the push actions as well, because routePush registers them through AddHandler and
        // so leaves their keys here.
        for (const auto& entry : netCallBackDict)
            if (sm->HasHandle(entry.first))
                sm->RemoveHandler(entry.first, NetHandler(this, &HallSocketHandlerProxy::hallnetHand));
    }
    netCallBackDict.clear();
    stopLoadWatch();
    endFirstLoginBound();
    UserProxy* user = userProxy();
    SocketManager* sm = SocketManager::Existing();
    if (user && user->HallServerInfo && sm) sm->serverRemove(user->HallServerInfo->gameId);
    stopHeart();
    // The next login starts from the beginning.
    InitStep = 0;
    aginTime = 0;
    heart_s = 0;
    NetMonitorCount = -1;
    SocketConnectionState = false;
    // connectionHall fills the set again from PushActions.
    pushActions_.clear();
    Raise(LobbyEvent::SessionEnd, nullptr, 0);
    // Cancels the callbacks made by ofThisLogin, so a logout button left on the screen cannot log
    // out the next account.
    ++session_;
    AbsractProxy::Dispose();
}

// Describes the class to scripts. The hooked entries are the methods that begin with HOTFIX_HOOK,
// so a method that gains or loses the hook needs the same change here.
void HallSocketHandlerProxy::scriptBind(script::Binder<HallSocketHandlerProxy>& b) {
    bindNetScriptValues();  // the messages its handlers take
    b.name(hotfixClassName())
        .base<MVC::AbsractProxy>()
        .function("getProxy", &HallSocketHandlerProxy::getProxy)
        .field("InitStep", &HallSocketHandlerProxy::InitStep)
        .field("heart_s", &HallSocketHandlerProxy::heart_s)
        .field("heart_rate", &HallSocketHandlerProxy::heart_rate)
        .field("initAginCount", &HallSocketHandlerProxy::initAginCount)
        .field("aginTime", &HallSocketHandlerProxy::aginTime)
        .field("DISCONNECTION_TIME_LIMITED", &HallSocketHandlerProxy::DISCONNECTION_TIME_LIMITED)
        .field("NetMonitorCount", &HallSocketHandlerProxy::NetMonitorCount)
        .field("SocketConnectionState", &HallSocketHandlerProxy::SocketConnectionState)
        .field("LOAD_TIME_LIMITED", &HallSocketHandlerProxy::LOAD_TIME_LIMITED)
        .field("FIRST_LOGIN_TIME_LIMITED", &HallSocketHandlerProxy::FIRST_LOGIN_TIME_LIMITED)
        .method("AddHandler", &HallSocketHandlerProxy::AddHandler)
        // Without a handler: every callback of the action.
        .method("RemoveHandler",
                [](HallSocketHandlerProxy& p, int action, NetHandler handler) {
                    // Both C++ overloads share one script name, so the choice is made at run time:
                    // an empty handler tests false and selects the removal of all.
                    if (handler) {
                        p.RemoveHandler(action, std::move(handler));
                    } else {
                        p.RemoveHandler(action);
                    }
                })
        .method("ConnectionState", &HallSocketHandlerProxy::ConnectionState)
        .method("userProxy", &HallSocketHandlerProxy::userProxy)
        .method("TaskProxy", &HallSocketHandlerProxy::TaskProxy)
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, connectionHall))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, SendMessage))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, FlushUserInfo))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, CheckNsetStateHandler))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, Dispose))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, hallnetHand))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, InitiationDatas))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, OnLoginSucceed))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, beginHeart))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, stopHeart))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, heartHandler))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, SyncUserPoint))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, relogin))
        .hooked(SCRIPT_HOOKED(HallSocketHandlerProxy, DisconnectionHandler));
}

SCRIPT_GLOBAL_CLASS(HallSocketHandlerProxy);

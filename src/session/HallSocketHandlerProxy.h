#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/AbsractProxy.h"
#include "core/TimeUtil.h"
#include "net/LobbyChannel.h"
#include "net/NetHandler.h"
#include "script/Hotfix.h"
#include "wire/MessageVO.h"

class MissionMediator;
class PushComp;
class UserProxy;
class UserTaskProxy;
namespace script {
template <class T>
class Binder;
}

// The connection with the lobby server: after the HTTP login it connects the lobby socket, logs in
// on it, loads the player's lobby data in stages, keeps the heartbeat, applies the server's pushes
// to the player, and ends the session with a message box and a logout when the connection is lost
// for good. Others reach it as the LobbyChannel service (installed while it is registered): they
// send their lobby requests with a one-shot reply callback and get the pushes and events they
// subscribed.
class HallSocketHandlerProxy : public MVC::AbsractProxy, public LobbyChannel {
    HOTFIX_CLASS(HallSocketHandlerProxy, "HallSocketHandlerProxy", ctor, connectionHall, SendMessage,
                 FlushUserInfo, CheckNsetStateHandler, Dispose, hallnetHand, InitiationDatas, OnLoginSucceed,
                 beginHeart, stopHeart, heartHandler, SyncUserPoint, relogin, DisconnectionHandler);

public:
    explicit HallSocketHandlerProxy(const std::string& proxyName);
    HallSocketHandlerProxy(const std::string& proxyName, const std::any& data);
    ~HallSocketHandlerProxy() override;

    // The registered instance, or none.
    static HallSocketHandlerProxy* getProxy();

    int InitStep = 0;  // current step of the staged load
    int heart_s = 0;   // seconds counted towards the next heartbeat
    int heart_rate = 15;
    int initAginCount = 5;  // retries allowed for a failed load step
    int aginTime = 0;       // retries used for the current step
    float DISCONNECTION_TIME_LIMITED = 60;
    // Seconds since the first unanswered heartbeat; -1 when none is outstanding.
    int NetMonitorCount = -1;
    // Pending one-shot reply callbacks by handler key.
    std::map<std::string, NetHandler> netCallBackDict;
    // From the connected event until the closed-for-good event; reconnect attempts leave it alone.
    bool SocketConnectionState = false;
    // Seconds the staged load waits for the mission data before it counts as missing.
    int LOAD_TIME_LIMITED = 30;
    // Seconds the first login may take, from the first connect to the end of the staged load,
    // however often the lobby reconnects meanwhile. The time the mission-data box waits on the
    // player does not count, and the player's retry starts the count again. Past it the lobby
    // counts as gone.
    int FIRST_LOGIN_TIME_LIMITED = 60;

    // Connects the lobby socket of the login's lobby server; the road goes on in hallnetHand.
    void connectionHall();
    void SendMessage(int action, std::optional<ParamVO> param = std::nullopt) override;
    // A one-shot reply callback; while one is pending for the action a second one is ignored.
    void AddHandler(int action, NetHandler callback) override;
    void RemoveHandler(int action) override;
    void RemoveHandler(int action, NetHandler handler) override;
    // Asks for the player's largest win and win count (2000026).
    void FlushUserInfo();

    bool ConnectionState() const { return SocketConnectionState; }
    UserProxy* userProxy() const;
    MissionMediator* MessionMediatorInst() const;
    UserTaskProxy* TaskProxy() const;
    // The big-win notice queue the rewards keep from the first notice push to the logout, or none.
    PushComp* pushComp();

    // The silence check: empty unless a script supplies one.
    void CheckNsetStateHandler();

    // Every reply and local event of the lobby socket.
    void hallnetHand(const MessageVO* mess, int action);
    void InitiationDatas(int step);

    void Dispose() override;
    // Installs and removes the LobbyChannel service.
    void OnRegister() override;
    void OnRemove() override;

    void OnLoginSucceed();
    void beginHeart();
    void stopHeart();
    void heartHandler();
    void SyncUserPoint(const MessageVO* mess);
    void relogin();
    void DisconnectionHandler(const std::string& msg);

    static void scriptBind(script::Binder<HallSocketHandlerProxy>& b);

private:
    void hallLogin(const MessageVO* mess);
    void firstHallLogin(const MessageVO& mess);
    void missionData(const MessageVO* mess);
    // The "get mission data fail!" box: OK retries the step, closing it leads out.
    void missionDataFailed();
    void socialBinding(const MessageVO* mess);
    void ListenPush(int action) override;
    // Routes the pushes of `action` through hallnetHand to their handlers.
    void routePush(int action);
    void oneShot(const MessageVO* mess, int action);
    void retryStep();
    // Leaves the lobby socket and tells the player, whose OK logs out.
    void dropLobby(const std::string& addition);
    // A callback of this login only: it does nothing once the proxy is gone or has been disposed.
    std::function<void()> ofThisLogin(std::function<void()> fn);
    // Removes this proxy's socket callbacks of `action` (all of them with `everyone`).
    void removeSocketHandler(int action, bool everyone = false);
    int hallGameId() const;
    TickFunc heartTick();
    // The staged load's wait for the mission data and the bound of the first login, both on the
    // one-second tick.
    void armLoadWatch();
    void stopLoadWatch();
    void startFirstLoginBound();
    void endFirstLoginBound();
    // Until the bound is started again or ended.
    void pauseFirstLoginBound();
    void updateLoadTick();
    void loadWatchTick();
    TickFunc loadTick();

    std::set<int> pushActions_;  // pushes of the subscribers, listened to besides the fixed actions
    int session_ = 0;            // counts the disposals
    int loadWaited_ = -1;        // seconds waited for the mission data; -1 when nothing is awaited
    int firstLoginWaited_ = -1;  // seconds into the first login; -1 when none is under way
    bool firstLoginPaused_ = false;
};

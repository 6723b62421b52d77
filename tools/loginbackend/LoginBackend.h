#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/GameServer.h"
#include "match/GameMatchResultRecordVO.h"
#include "player/JackpotInfosVO.h"
#include "player/NoMoneyUserInfoVO.h"
#include "player/UserBufVO.h"
#include "player/UserHallInfoVO.h"
#include "player/UserLuckPanInfoVO.h"
#include "player/UserTaskInfoVO.h"
#include "player/UserVO.h"
#include "testserver/HttpServer.h"
#include "testserver/TcpServer.h"
#include "wire/MessageVO.h"
#include "wire/ServerInfoVO.h"

namespace testserver {

// The backend of the login road on one loopback address: the login and request service (port
// 5000), the match service (9900) and a lobby server. It answers every login kind of 2000000 with
// its account, the binding 2200001, the match service's 2000007, and on the lobby socket the login
// (action 1) with its records, the staged-load requests, the heartbeat (the pools rise a little on
// each), the social binding and the lobby entry's wheel record, banners and offers, each with valid
// default records. Tests change the records and the answers per
// action (a refusal, an edited reply, silence, a closed connection) and push to the client. With
// serveMachines it also runs a game server per machine and hands those out as the lobby's game servers;
// the account and those servers play on one balance (SharedPlayer): a machine's bets and wins are the
// account's, and what the lobby sets or pushes is what the next machine answer starts from.
class LoginBackend {
public:
    static constexpr int kLobbyGameId = 1000;
    static constexpr int kDefaultLobbyPort = 8885;
    // What every pool gains per heartbeat answer by default.
    static constexpr std::int64_t kDefaultJackpotRise = 1000;

    struct Account {
        UserVO user;
        std::string token;        // the envelope token of every later request
        std::string clientNumId;  // the client number
        std::string loginToken;   // the stored login token of the automatic login
        bool testAccount = false;
    };

    // How an action is answered instead of by default; `times` answers (-1: from now on).
    struct Rule {
        enum class Kind { Refuse, Edit, Silence, Close };
        Kind kind = Kind::Refuse;
        int errorCode = 0;
        int phase = 3;
        std::vector<std::string> strValues{};
        std::function<void(MessageVO&)> edit{};
        int times = -1;
    };

    // Binds host:5000, host:9900 and host:lobbyPort (0: an ephemeral port). Throws when it cannot.
    explicit LoginBackend(const std::string& host, int lobbyPort = 0);
    ~LoginBackend();
    LoginBackend(const LoginBackend&) = delete;
    LoginBackend& operator=(const LoginBackend&) = delete;

    const std::string& host() const { return host_; }
    HttpServer& login() { return *login_; }
    HttpServer& match() { return *match_; }
    TcpServer& lobby() { return *lobby_; }
    // The lobby descriptor handed out at login.
    ServerInfoVO lobbyServer() const;

    // ---- content (what the next answers carry) ----
    static Account defaultAccount();
    void setAccount(Account account);
    // The account with the balance as the machines left it.
    Account account() const;
    void setJackpots(JackpotInfosVO jackpots);
    JackpotInfosVO jackpots() const;
    // Every heartbeat answer (2000001) first raises each pool by `coins`, so that the pools grow
    // between a machine's requests as live ones do; 0 (or less) holds them.
    void setJackpotRise(std::int64_t coins);
    void setHallInfo(std::optional<UserHallInfoVO> info);
    void setGameServers(std::vector<ServerInfoVO> servers);
    std::vector<ServerInfoVO> gameServers() const;
    // One game server per machine on this host (ephemeral ports), playing for the account with the
    // feature plan, its jackpot games paying the lobby's pools; their descriptors replace the lobby's
    // game servers. Servers of an earlier call are stopped.
    void serveMachines(std::vector<MachineConfig> machines, std::uint32_t seed = 1,
                       const FeaturePlan& plan = {});
    // The game server of a machine served above, or none.
    GameServer* gameServer(int gameId);
    void setTasks(UserTaskInfoVO tasks);
    void setRelief(std::optional<NoMoneyUserInfoVO> relief);
    void setBuffs(std::vector<UserBufVO> buffs);
    // The daily wheel record of 2000012 (by default one free spin due now); none: no record.
    void setWheel(std::optional<UserLuckPanInfoVO> wheel);
    // The lobby login's longValues (favourite game, weekly rank, total gained) and month-card flag.
    void setLobbyNumbers(std::vector<std::int64_t> longValues, int monthCard);
    // The send time of every answer (ms); none: the wall clock.
    void setClock(std::optional<std::int64_t> fixedMs);
    // After the staged load's mission data, push new coins (the play command's scripted push).
    void setPushAfterLoad(std::optional<std::int64_t> extraCoins);

    // ---- answers ----
    void setRule(int action, Rule rule);
    void clearRule(int action);
    void refuse(int action, int errorCode, int phase = 3, std::vector<std::string> strValues = {},
                int times = -1);
    void editReply(int action, std::function<void(MessageVO&)> edit, int times = -1);
    void silence(int action, int times = -1);
    // Lobby actions only: the session is closed instead of answered.
    void closeOn(int action, int times = -1);

    // ---- pushes to every open lobby session ----
    void pushPoints(std::int64_t points, std::int64_t jabe, std::int64_t vipPoint, int vip,
                    bool monthCard = false);
    void pushNotice(const ParamVO& notice);
    void pushMatchResult(const GameMatchResultRecordVO& record, std::optional<std::int64_t> money);
    void send(const MessageVO& message);

    // ---- what the client sent ----
    std::vector<MessageVO> lobbyRequests(int action) const;
    int lobbyCount(int action) const;
    std::vector<MessageVO> loginRequests(int action) const;

    // The reply the backend gives by default (exposed so tests can build on it).
    MessageVO defaultReply(const MessageVO& request);
    // Applies a binding answer's balances to the account once it is sent unrefused.
    void credit(const MessageVO& sent);

private:
    static UserLuckPanInfoVO defaultWheel() {
        UserLuckPanInfoVO wheel;
        wheel.userLuckPanVO = UserLuckPanVO{.num = 1};
        return wheel;
    }
    std::optional<Rule> takeRule(int action);
    // Applies the rule of the request's action to `reply`; false when nothing is to be answered.
    bool applyRule(const MessageVO& request, MessageVO& reply, bool& close);
    MessageVO reply(const MessageVO& request, int phase = 0) const;
    std::int64_t now() const;
    GamePlayer balance() const;
    HttpAnswer http(const MessageVO& request);
    void onLobby(TcpServer& server, int session, const MessageVO& request);
    // The lobby's push of these coins, gems and vip to every open session.
    void pushBalance(const GamePlayer& balance, bool monthCard);

    std::string host_;
    std::unique_ptr<HttpServer> login_;
    std::unique_ptr<HttpServer> match_;
    std::unique_ptr<TcpServer> lobby_;
    std::map<int, std::unique_ptr<GameServer>> machines_;  // by game id; set up from the test thread only

    // The coins, gems, level and vip of the account, shared with every game server above. Its lock
    // is never taken while mutex_ is held: a game server holds it while it reads the pools (mutex_).
    std::shared_ptr<SharedPlayer> balance_ = std::make_shared<SharedPlayer>();
    mutable std::mutex mutex_;
    Account account_;  // its balance is balance_'s (account() puts it in)
    JackpotInfosVO jackpots_;
    std::int64_t jackpotRise_ = kDefaultJackpotRise;
    std::optional<JackpotInfosVO> risen_;  // the pools of the heartbeat answer being sent
    std::optional<UserHallInfoVO> hallInfo_;
    std::vector<ServerInfoVO> games_;
    UserTaskInfoVO tasks_;
    std::optional<NoMoneyUserInfoVO> relief_;
    std::vector<UserBufVO> buffs_;
    std::optional<UserLuckPanInfoVO> wheel_ = defaultWheel();
    std::vector<std::int64_t> lobbyLongs_{7, 12, 987654321};
    int monthCard_ = 0;
    std::atomic<std::int64_t> clockMs_{0};  // 0: the wall clock
    std::optional<std::int64_t> pushAfterLoad_;
    std::map<int, Rule> rules_;
};

}  // namespace testserver

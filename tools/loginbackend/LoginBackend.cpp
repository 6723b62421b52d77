/*
 * Plays the server side of a login: two HTTP services and a lobby socket answer each request from
 * a set of records that tests can replace. A request runs through defaultReply, which builds the
 * normal answer, then applyRule, which may refuse, edit or withhold it, and then credit, which
 * keeps the changes an accepted answer promised. The records are guarded by mutex_, while the
 * coins sit behind the lock of balance_, shared with the game servers. Code that needs both takes
 * the balance first and lets go of it before locking mutex_. Pushes bypass the rules and go
 * straight to the lobby's sessions.
 */
#include "loginbackend/LoginBackend.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/Saturating.h"
#include "net/NetConst.h"
#include "player/UserActiveVO.h"
#include "wire/WireCodec.h"

namespace testserver {

namespace {

std::int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Creates the parameter block on first use and returns the same block afterwards, so repeated
// calls on one message add to it rather than reset it.
ParamVO& params(MessageVO& m) {
    if (!m.data) m.data.emplace();
    return *m.data;
}

}  // namespace

LoginBackend::LoginBackend(const std::string& host, int lobbyPort) : host_(host) {
    account_ = defaultAccount();
    // From here on balance_ holds the coins that count; the copy inside account_ is only overlaid
    // when a user record is handed out.
    balance_->player = playerOf(account_.user);
    const std::int64_t t = wallClockMs();
    jackpots_ = defaultJackpotPools();
    UserActiveInfoVO active;
    active.activeRate = 2;
    active.activeRewardNum = 1;
    active.curExp = 30;
    active.curTotal = 100;
    active.activeRewards = 12'000;
    active.configs = {{.id = 1, .val = 1000}, {.id = 2, .val = 5000}};
    hallInfo_ = UserHallInfoVO{.userActiveInfoVO = active};
    tasks_.userId = account_.user.userId;
    tasks_.taskLevel = 1;
    tasks_.startTime = t;
    // One day after the start: 24 * 3600 * 1000 = 86,400,000 ms.
    tasks_.stopTime = t + 24 * 3600 * 1000LL;
    tasks_.userTasks = {{.taskId = 101, .progress = 3, .status = 0, .totalProcess = 10}};
    relief_ = NoMoneyUserInfoVO{.userId = account_.user.userId,
                                .rewardMoney = 20'000,
                                .canRewardTimes = 0,
                                .canRewardMaxTimes = 2,
                                .cdTime = 60'000,
                                .startTime = t};
    // The start lies one second in the past, so the buff is already running when a client first
    // asks; it ends an hour from now.
    buffs_ = {{.bufType = 1, .num = 2, .stopTime = t + 3600 * 1000LL, .startTime = t - 1000}};

    login_ = std::make_unique<HttpServer>(host, 5000);
    match_ = std::make_unique<HttpServer>(host, 9900);
    lobby_ = std::make_unique<TcpServer>(host, lobbyPort);
    // The ports are derived from lobby_->port(), not from lobbyPort, which may be 0 for an
    // ephemeral port. These are descriptors only: no game server is started for them here, and
    // serveMachines replaces them.
    games_ = {{.appId = 1, .ip = host, .tport = lobby_->port() + 1, .gameId = 10},
              {.appId = 1, .ip = host, .tport = lobby_->port() + 2, .gameId = 11}};
    // Both HTTP services share one handler, so an action gets the same answer on either port, and
    // a rule with a limited count is used up by requests to both.
    login_->onAnyEnvelope([this](const MessageVO& request) { return http(request); });
    match_->onAnyEnvelope([this](const MessageVO& request) { return http(request); });
    lobby_->onAny([this](TcpServer& server, int session, const MessageVO& request) {
        onLobby(server, session, request);
    });
}

LoginBackend::~LoginBackend() {
    // These servers' threads call back into this object (the game servers read the pools), and the
    // HTTP ones read lobby_: all of them end before any member goes, whatever the order of the members.
    login_->stop();
    match_->stop();
    lobby_->stop();
    for (auto& [id, server] : machines_)
        server->stop();
}

LoginBackend::Account LoginBackend::defaultAccount() {
    Account a;
    a.user.userId = "1001";
    a.user.userName = "Guest1001";
    a.user.points = 1'500'000;
    a.user.vip = 1;
    a.user.vipPoint = 20;
    a.user.level = 3;
    a.user.levelPoint = 120;
    a.user.startTime = 1'700'000'000'000;
    a.user.jabe = 50;
    a.user.id = 1001;
    a.user.newPlayerType = 1;
    a.token = "session-1001";
    a.clientNumId = "client-1001";
    a.loginToken = "stored-1001";
    return a;
}

// Takes no lock, because defaultReply calls it while holding mutex_, which is not recursive. It
// reads only what stays fixed after construction.
ServerInfoVO LoginBackend::lobbyServer() const {
    return ServerInfoVO{
        .appId = 1, .ip = host_, .onlineNum = 42, .tport = lobby_->port(), .gameId = kLobbyGameId};
}

// The balance is taken from the account before the account is moved away. The two locks are held
// one after the other, never nested, to respect the lock order.
void LoginBackend::setAccount(Account account) {
    {
        std::lock_guard held(balance_->mutex);
        balance_->player = playerOf(account.user);
    }
    std::lock_guard lock(mutex_);
    account_ = std::move(account);
}

LoginBackend::Account LoginBackend::account() const {
    // Read before mutex_ is taken; doing it inside the lock would reverse the lock order and could
    // deadlock with a game server reading the pools.
    const GamePlayer current = balance();
    std::lock_guard lock(mutex_);
    Account a = account_;
    a.user = withBalance(std::move(a.user), current);
    return a;
}

// Returns a snapshot. To change the coins based on their present value, read and write within one
// hold of the balance lock, as onLobby does, or a machine's win in between is lost.
GamePlayer LoginBackend::balance() const {
    std::lock_guard held(balance_->mutex);
    return balance_->player;
}

void LoginBackend::setJackpots(JackpotInfosVO jackpots) {
    std::lock_guard lock(mutex_);
    jackpots_ = std::move(jackpots);
    // Drops the raised pools of a heartbeat still being answered; otherwise credit would put them
    // over the pools set here.
    risen_.reset();
}

JackpotInfosVO LoginBackend::jackpots() const {
    std::lock_guard lock(mutex_);
    return jackpots_;
}

void LoginBackend::setJackpotRise(std::int64_t coins) {
    std::lock_guard lock(mutex_);
    // A negative rise counts as 0, so -5 holds the pools still instead of shrinking them.
    jackpotRise_ = std::max<std::int64_t>(coins, 0);
}

// Without a record the socket login leaves out the game servers too, since defaultReply sends them
// only along with the hall record.
void LoginBackend::setHallInfo(std::optional<UserHallInfoVO> info) {
    std::lock_guard lock(mutex_);
    hallInfo_ = std::move(info);
}

void LoginBackend::setGameServers(std::vector<ServerInfoVO> servers) {
    std::lock_guard lock(mutex_);
    games_ = std::move(servers);
}

std::vector<ServerInfoVO> LoginBackend::gameServers() const {
    std::lock_guard lock(mutex_);
    return games_;
}

void LoginBackend::serveMachines(std::vector<MachineConfig> machines, std::uint32_t seed,
                                 const FeaturePlan& plan) {
    // Destroys the servers of an earlier call, so pointers obtained from gameServer before this
    // are no longer valid.
    machines_.clear();
    std::vector<ServerInfoVO> descriptors;
    for (MachineConfig& m : machines) {
        // Copied out first, because the config is moved into the server below.
        const int id = m.gameId;
        // Ids of 0 or less are skipped, and of several configs with one id the first wins: ids 10,
        // 10, 0 give a single server.
        if (id <= 0 || machines_.count(id)) continue;
        auto server = std::make_unique<GameServer>(std::move(m), host_, 0, seed);
        server->sharePlayer(balance_);
        server->setPlan(plan);
        // The jackpot game pays the pool the lobby shows now.
        server->setJackpotPools([this] { return jackpots(); });
        descriptors.push_back(server->descriptor());
        machines_[id] = std::move(server);
    }
    setGameServers(std::move(descriptors));
}

GameServer* LoginBackend::gameServer(int gameId) {
    auto it = machines_.find(gameId);
    return it == machines_.end() ? nullptr : it->second.get();
}

void LoginBackend::setTasks(UserTaskInfoVO tasks) {
    std::lock_guard lock(mutex_);
    tasks_ = std::move(tasks);
}

// With no record the request is still answered, just without data.
void LoginBackend::setRelief(std::optional<NoMoneyUserInfoVO> relief) {
    std::lock_guard lock(mutex_);
    relief_ = std::move(relief);
}

void LoginBackend::setWheel(std::optional<UserLuckPanInfoVO> wheel) {
    std::lock_guard lock(mutex_);
    wheel_ = std::move(wheel);
}

void LoginBackend::setBuffs(std::vector<UserBufVO> buffs) {
    std::lock_guard lock(mutex_);
    buffs_ = std::move(buffs);
}

// Both values change in one hold, and defaultReply builds its answer under the same lock, so a
// login reply never mixes old and new numbers.
void LoginBackend::setLobbyNumbers(std::vector<std::int64_t> longValues, int monthCard) {
    std::lock_guard lock(mutex_);
    lobbyLongs_ = std::move(longValues);
    monthCard_ = monthCard;
}

void LoginBackend::setClock(std::optional<std::int64_t> fixedMs) {
    // 0 stands for the wall clock, so a fixed time of 0 has the same effect as none.
    clockMs_ = fixedMs.value_or(0);
}

// The setting is not used up: each answered mission request pushes the coins again until it is
// cleared.
void LoginBackend::setPushAfterLoad(std::optional<std::int64_t> extraCoins) {
    std::lock_guard lock(mutex_);
    pushAfterLoad_ = extraCoins;
}

// An action has one rule at a time; a new one replaces the old along with its remaining count.
void LoginBackend::setRule(int action, Rule rule) {
    std::lock_guard lock(mutex_);
    rules_[action] = std::move(rule);
}

void LoginBackend::clearRule(int action) {
    std::lock_guard lock(mutex_);
    rules_.erase(action);
}

void LoginBackend::refuse(int action, int errorCode, int phase, std::vector<std::string> strValues,
                          int times) {
    setRule(action, Rule{.kind = Rule::Kind::Refuse,
                         .errorCode = errorCode,
                         .phase = phase,
                         .strValues = std::move(strValues),
                         .times = times});
}

// The function receives the finished default reply and runs on a server's thread with mutex_
// released, so it may call the setters here. It runs before credit, so balances it changes in a
// binding answer are the ones credited.
void LoginBackend::editReply(int action, std::function<void(MessageVO&)> edit, int times) {
    setRule(action, Rule{.kind = Rule::Kind::Edit, .edit = std::move(edit), .times = times});
}

void LoginBackend::silence(int action, int times) {
    setRule(action, Rule{.kind = Rule::Kind::Silence, .times = times});
}

void LoginBackend::closeOn(int action, int times) {
    setRule(action, Rule{.kind = Rule::Kind::Close, .times = times});
}

// Hands out a copy, so the rule outlives its removal from the map and can be applied without the
// lock.
std::optional<LoginBackend::Rule> LoginBackend::takeRule(int action) {
    std::lock_guard lock(mutex_);
    auto it = rules_.find(action);
    if (it == rules_.end()) return std::nullopt;
    Rule rule = it->second;
    // With times = 2 the first request leaves 1, the second reaches 0 and removes the rule, and
    // the third gets the default answer. A count of 0 or below is never lowered, so that rule
    // stays until cleared or replaced.
    if (it->second.times > 0 && --it->second.times == 0) rules_.erase(it);
    return rule;
}

// True means `reply` is to be sent. False with `close` unset means stay silent; false with `close`
// set means end the connection.
bool LoginBackend::applyRule(const MessageVO& request, MessageVO& reply, bool& close) {
    close = false;
    auto rule = takeRule(request.action);
    if (!rule) return true;
    switch (rule->kind) {
        case Rule::Kind::Refuse:
            // Built afresh from the request, so nothing of the default reply's records goes out
            // with a refusal.
            reply = this->reply(request, rule->phase);
            reply.errorCode = rule->errorCode;
            if (!rule->strValues.empty()) params(reply).strValues = rule->strValues;
            return true;
        case Rule::Kind::Edit:
            // Calling an empty std::function would throw, so a rule without a function leaves the
            // reply as it is.
            if (rule->edit) rule->edit(reply);
            return true;
        case Rule::Kind::Silence:
            return false;
        case Rule::Kind::Close:
            close = true;
            return false;
    }
    return true;
}

std::int64_t LoginBackend::now() const {
    // Read once into a local, so a setClock from another thread cannot slip in between the test
    // and the return. Being atomic it needs no mutex_, which defaultReply already holds when it
    // gets here.
    const std::int64_t fixed = clockMs_;
    return fixed != 0 ? fixed : wallClockMs();
}

MessageVO LoginBackend::reply(const MessageVO& request, int phase) const {
    MessageVO m = TcpServer::replyTo(request, phase);
    m.sendAt = now();
    return m;
}

// Holds mutex_ for the whole answer, so nothing called from the switch may lock it again. It moves
// no coins; the one state it changes is risen_.
MessageVO LoginBackend::defaultReply(const MessageVO& request) {
    const GamePlayer current = balance();
    std::lock_guard lock(mutex_);
    const UserVO user = withBalance(account_.user, current);
    MessageVO m = reply(request);
    // A request without parameters is read as an empty block, so the cases need to check only
    // sizes.
    const ParamVO in = request.data ? *request.data : ParamVO{};
    switch (request.action) {
        case NetConst::Http_Login: {
            const std::string kind = in.strValues.empty() ? "" : in.strValues[0];
            // This login kind must bring the account's user id and stored token as its second and
            // third strings. The size is tested first, so a short list is refused rather than read
            // past its end. Other kinds get the account without a check.
            if (kind == "10000006" && (in.strValues.size() < 3 || in.strValues[1] != user.userId ||
                                       in.strValues[2] != account_.loginToken)) {
                m.phase = 3;
                m.errorCode = 101;
                params(m).strValues = {"Login expired:"};
                break;
            }
            m.token = account_.token;
            m.clientNumId = account_.clientNumId;
            ParamVO& p = params(m);
            p.data = {net::encode(user), net::encode(lobbyServer())};
            p.strValues = {account_.loginToken};
            p.intValues = {account_.testAccount ? 1 : 0};
            break;
        }
        case NetConst::USER_BINDING_VEXA:
        case NetConst::FACE_BOOK_BIND: {
            // The account is credited only when this answer goes out unrefused (see credit()).
            ParamVO& p = params(m);
            // These are new totals, not amounts to add: the default account's 1,500,000 coins and
            // 50 gems are answered as 2,500,000 and 100.
            p.longValues = {user.points + 1'000'000, user.jabe + 50};
            if (request.action == NetConst::USER_BINDING_VEXA) p.strValues = {account_.loginToken};
            break;
        }
        case NetConst::Socket_Login: {
            ParamVO& p = params(m);
            // The order is fixed: data[0] the pools, data[1] the hall record, the game servers
            // from data[2] on. As servers go out only with the hall record, data[1] is never a
            // server.
            p.data.push_back(net::encode(jackpots_));
            if (hallInfo_) {
                p.data.push_back(net::encode(*hallInfo_));
                for (const ServerInfoVO& g : games_)
                    p.data.push_back(net::encode(g));
            }
            p.intValues = {monthCard_};
            p.longValues = lobbyLongs_;
            break;
        }
        case NetConst::Task_Update_Info:
            params(m).data = {net::encode(tasks_)};
            break;
        case NetConst::HEART_HALL: {
            // The pools keep the rise only once the answer goes out (see credit).
            JackpotInfosVO raised = jackpots_;
            for (JackpotInfoVO& pool : raised.jackpotInfos)
                pool.rewardPoint = saturating::add(pool.rewardPoint, jackpotRise_);
            params(m).data = {net::encode(raised)};
            risen_ = std::move(raised);
            break;
        }
        case NetConst::GET_NO_MONEY_USER_INFO:
            if (relief_) params(m).data = {net::encode(*relief_)};
            break;
        case NetConst::USER_BUFF_GETS:
            for (const UserBufVO& b : buffs_)
                params(m).data.push_back(net::encode(b));
            break;
        case NetConst::FLUSH_USER_INFO:
            params(m).longValues = {user.maxWinPoint, user.winTimes};
            break;
        case NetConst::USER_GET_MONTH_CARD_INFO:
            params(m).data = {
                net::encode(UserMonthCardVO{.day = 1, .rewardPoints = 10'000, .rewardJabe = 5})};
            break;
        case NetConst::GAME_LUCK_PAN_GET_INFO:
            if (wheel_) params(m).data = {net::encode(*wheel_)};
            break;
        case NetConst::ADVERTISEMENT_GETS:
            break;  // no banners
        case NetConst::Buy_Coins_Root:
            // The request type back, without offers.
            if (!in.intValues.empty()) params(m).intValues = {in.intValues[0]};
            break;
        default:
            break;  // an empty success
    }
    return m;
}

// Called after the rules, so it sees the answer as it will be sent; a silenced or closed request
// never reaches it.
void LoginBackend::credit(const MessageVO& sent) {
    if (sent.action == NetConst::HEART_HALL) {
        std::lock_guard lock(mutex_);
        // The pools come from risen_, not from the message, so an edited heartbeat reply changes
        // what the client sees but not what is kept. A refused one leaves the pools as they were.
        if (risen_ && sent.errorCode == 0 && sent.phase != 3) jackpots_ = std::move(*risen_);
        risen_.reset();
        return;
    }
    if (sent.action != NetConst::USER_BINDING_VEXA && sent.action != NetConst::FACE_BOOK_BIND) return;
    // A non-zero error code or phase 3 alone counts as a refusal. The size check protects the two
    // reads below.
    if (sent.errorCode != 0 || sent.phase == 3 || !sent.data || sent.data->longValues.size() < 2) return;
    std::lock_guard held(balance_->mutex);
    balance_->player.points = sent.data->longValues[0];
    balance_->player.jabe = sent.data->longValues[1];
}

HttpAnswer LoginBackend::http(const MessageVO& request) {
    MessageVO m = defaultReply(request);
    bool close = false;
    if (!applyRule(request, m, close)) {
        // HTTP has no session to close here, so a Close rule shows up as a plain 500 answer
        // without an envelope.
        if (close) return HttpAnswer::raw("closed", 500, "text/plain");
        // Silence is an answer held back for a name that nothing in this class releases.
        return HttpAnswer::envelope(m).heldUntil("never");
    }
    credit(m);
    return HttpAnswer::envelope(m);
}

void LoginBackend::onLobby(TcpServer& server, int session, const MessageVO& request) {
    MessageVO m = defaultReply(request);
    bool close = false;
    if (!applyRule(request, m, close)) {
        if (close) server.close(session);
        return;
    }
    // Credited before sending, so the account and pools are already up to date when the client
    // reacts to the answer.
    credit(m);
    server.send(session, m);
    std::optional<std::int64_t> extra;
    {
        std::lock_guard lock(mutex_);
        // Reached only if an answer was sent, so silencing or closing the mission request
        // suppresses the push too, while a refusal does not.
        if (request.action == NetConst::Task_Update_Info) extra = pushAfterLoad_;
    }
    if (!extra) return;
    GamePlayer pushed;
    {
        // Added in one hold: a machine's answer meanwhile is not undone.
        std::lock_guard held(balance_->mutex);
        // The client is sent the resulting total: 1,500,000 coins with 500 extra are pushed as
        // 1,500,500.
        balance_->player.points = saturating::add(balance_->player.points, *extra);
        pushed = balance_->player;
    }
    pushBalance(pushed, false);
}

void LoginBackend::pushPoints(std::int64_t points, std::int64_t jabe, std::int64_t vipPoint, int vip,
                              bool monthCard) {
    {
        // The machines play on from the balance the lobby tells the player.
        std::lock_guard held(balance_->mutex);
        balance_->player.points = points;
        balance_->player.jabe = jabe;
        balance_->player.vipPoint = vipPoint;
        balance_->player.vip = vip;
    }
    // Sends the given numbers rather than rereading the balance, so a machine's bet in between
    // does not alter the message. The player's level is left alone.
    pushBalance(GamePlayer{.points = points, .jabe = jabe, .vip = vip, .vipPoint = vipPoint}, monthCard);
}

// Takes the balance as an argument and locks nothing, so callers can release the balance lock
// before the network is involved.
void LoginBackend::pushBalance(const GamePlayer& balance, bool monthCard) {
    MessageVO m;
    m.action = NetConst::MODEL_LOGON_2_HALL_SYN_ADD_POINTS;
    m.sendAt = now();
    ParamVO& p = params(m);
    p.longValues = {balance.points, balance.jabe, balance.vipPoint};
    p.intValues = {static_cast<int>(balance.vip), monthCard ? 1 : 0};
    lobby_->push(m);
}

void LoginBackend::pushNotice(const ParamVO& notice) {
    MessageVO m;
    m.action = NetConst::MODEL_GAME_2_HALL_SYN_PUSH;
    m.sendAt = now();
    // The notice is itself a parameter block, so it travels encoded as data[0] instead of serving
    // as the message's own parameters.
    params(m).data = {net::encode(notice)};
    lobby_->push(m);
}

void LoginBackend::pushMatchResult(const GameMatchResultRecordVO& record, std::optional<std::int64_t> money) {
    MessageVO m;
    m.action = NetConst::GAME_MATCH_REWARD_NOTIFY;
    m.sendAt = now();
    params(m).data = {net::encode(record)};
    // Without an amount longValues stays empty, which is distinct from an amount of 0.
    if (money) params(m).longValues = {*money};
    lobby_->push(m);
}

// The message goes out exactly as given: no send time is filled in and no rule is applied.
void LoginBackend::send(const MessageVO& message) {
    lobby_->push(message);
}

std::vector<MessageVO> LoginBackend::lobbyRequests(int action) const {
    std::vector<MessageVO> out;
    for (const auto& r : lobby_->received())
        if (r.message.action == action) out.push_back(r.message);
    return out;
}

int LoginBackend::lobbyCount(int action) const {
    return static_cast<int>(lobbyRequests(action).size());
}

// Looks at the login service only; what the client sent to the match service is not included.
std::vector<MessageVO> LoginBackend::loginRequests(int action) const {
    std::vector<MessageVO> out;
    for (const auto& m : login_->envelopes())
        if (m.action == action) out.push_back(m);
    return out;
}

}  // namespace testserver

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "player/JackpotInfosVO.h"
#include "player/UserVO.h"
#include "slots/engine/JackpotFishResultVO.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "testserver/TcpServer.h"
#include "wire/MessageVO.h"
#include "wire/ServerInfoVO.h"

namespace testserver {

// What the default answers of one machine are made from: its reel window, its symbols with their
// types, its pay lines and (optionally) its reel strips.
struct MachineConfig {
    struct Symbol {
        std::string id{};
        int type = 0;  // 3 scatter, 4 bonus, 5 jackpot, 6 wild, 88 never on a reel at random
    };

    // A run of `parts` equal cells `id` in a reel draws the tall picture `picture` (the symbol
    // rows' RelationSymbolsNum and RelationSymbolsId).
    struct TallSymbol {
        std::string id{};
        std::string picture{};
        int parts = 0;
        int type = 0;
    };
    // What a bonus reply holds and how the bonus pays.
    enum class BonusKind {
        // longValues[0] = the win, credited with the bonus reply.
        Win,
        // The shooting gallery: longValues = the figures' values (robbers above 0, innocents 0),
        // intValues[0] = the lives; nothing is credited until the commit, which credits the
        // client's claimed total up to what the robbers of that bag carried. Until then the bonus
        // stays pending: the login's result still offers it and a new bonus request is answered
        // with the same bag.
        Gallery,
    };

    int gameId = 0;
    BonusKind bonusKind = BonusKind::Win;
    int jackpotType = 0;  // the game row's JackpotType: above 0 the jackpot game draws its pool
    int reels = 5;        // 1 to 5
    int rows = 3;
    std::vector<Symbol> symbols{};
    // One row per reel (0 at the top) for each line; a line reaching a row the window lacks is skipped.
    std::vector<std::array<int, 5>> payLines{};
    // Symbol ids of each reel's strip, in strip order; empty: cells drawn from the symbols at random.
    std::vector<std::vector<std::string>> strips{};
    // What the special bonus draws its three multipliers from: the ids of the rows of game id 9999
    // that are whole numbers above 0, of a type other than 88.
    std::vector<std::string> bonusSymbols{};
    // The machine's tall symbols (left out of `symbols`: a single cell cannot show them).
    std::vector<TallSymbol> tallSymbols{};
    // The tall picture free spins now and then stack on a reel, as its rows; empty: none.
    std::string freeSpinTall{};

    // The machine as the registered tables describe it (symbol rows of gameId mod 1000, the pay
    // lines, the gold-level-0 strips of gameId and the special bonus rows). Reads the registry: main
    // thread only.
    static MachineConfig fromTables(int gameId, int reels = 5, int rows = 3);
    // Every machine of the game table in a folder of table files ("GameConfig.xml",
    // "SymbolsConfig.xml", "PayLine.xml", "Reels.xml"). Files that are missing or unreadable give
    // no machines (or machines without strips, lines); `error` says why.
    static std::vector<MachineConfig> fromTableFolder(const std::string& folder,
                                                      std::string* error = nullptr);

    // The bonus kind and the free-spin tall picture of the machines that have their own, found by
    // package name when the game row gives one, else by game id.
    void applyOwnPlay(const std::string& packageName);
    // The tall symbol drawing `picture`, or none.
    const TallSymbol* tallDrawing(const std::string& picture) const;

    // The first symbol of a type, or empty.
    std::string firstOfType(int type) const;
    int typeOf(const std::string& id) const;  // -1 for an id the machine lacks
};

// Paid spins (counted from 1 over the answered ones) at which the default answer plants a
// feature: a free-spin round (scatters), a bonus (bonus symbols, isBouns), a jackpot game
// (isJackPot) or a big win (a line of one symbol paying kBigWinBets bets, in the big-win range of
// every machine's game row). Written "free@3,bonus@7,jackpot@12,big@15"; each spin takes one.
struct FeaturePlan {
    enum class Feature { Free, Bonus, Jackpot, Big };
    static constexpr std::int64_t kBigWinBets = 20;
    std::map<int, Feature> at{};

    // None, with `error` saying why, for a text that is not such a list.
    static std::optional<FeaturePlan> parse(std::string_view text, std::string* error = nullptr);
    static const char* name(Feature feature);
    bool empty() const { return at.empty(); }
};

// The lobby's progressive pools when nobody sets them (the pools of JackpotType 1).
inline JackpotInfosVO defaultJackpotPools() {
    JackpotInfosVO pools;
    pools.jackpotInfos = {{.jackpotId = 1, .type = 1, .rewardPoint = 5'000'000},
                          {.jackpotId = 1, .type = 3, .rewardPoint = 1'000'000},
                          {.jackpotId = 1, .type = 5, .rewardPoint = 200'000},
                          {.jackpotId = 1, .type = 7, .rewardPoint = 50'000}};
    return pools;
}

// Refusals of the special bonus purchase (9000005): the last result offers none, or the player's
// gems are fewer than its price (the code a machine answers with its gem shop).
inline constexpr int kBurstNoOffer = 101005;
inline constexpr int kBurstNoGems = 101007;

// The player as the game server keeps it; every result it sends carries these values.
struct GamePlayer {
    std::string userId = "1001";
    std::int64_t points = 1'500'000;
    std::int64_t level = 3;
    std::int64_t levelPoint = 120;
    std::int64_t jabe = 50;
    std::int64_t vip = 1;
    std::int64_t vipPoint = 20;
};

// The account's values the game server keeps, and the client's record of them (the rest left as a
// fresh record has them).
inline GamePlayer playerOf(const UserVO& user) {
    return GamePlayer{.userId = user.userId,
                      .points = user.points,
                      .level = user.level,
                      .levelPoint = user.levelPoint,
                      .jabe = user.jabe,
                      .vip = user.vip,
                      .vipPoint = user.vipPoint};
}
// The record with the game server's values of the player in place of its own (its id kept).
inline UserVO withBalance(UserVO user, const GamePlayer& player) {
    user.points = player.points;
    user.level = player.level;
    user.levelPoint = player.levelPoint;
    user.jabe = player.jabe;
    user.vip = player.vip;
    user.vipPoint = player.vipPoint;
    return user;
}
inline UserVO userOf(const GamePlayer& player) {
    UserVO user;
    user.userId = player.userId;
    return withBalance(std::move(user), player);
}

// The player's values that several game servers play on, and a backend's account with them: one
// balance wherever it is bet or credited. A request's answer holds `mutex` from its first look at the
// coins to the result that says them, so answers on several servers never lose each other's moves.
struct SharedPlayer {
    std::mutex mutex;
    GamePlayer player;
};

// One step of a script: the request it expects and what answers it.
struct SpinStep {
    // Default: answered as if no step were queued (it only keeps the script's order).
    enum class Kind { Reply, Refuse, Silence, Close, Default };

    int action = 0;
    Kind kind = Kind::Reply;
    ParamVO reply{};    // Reply: the reply's parameters (the result at data[0] and so on)
    int errorCode = 0;  // Refuse: phase 3 with this code
    // Coins credited after the request (the paid spin's bet is taken anyway); none: by action, the
    // result's winPoints for spins and respins, longValues[0] of a bonus reply, the jackpot's
    // rewardPoint, nothing for the bonus commit and the login. On a gallery machine the bonus
    // reply credits nothing and the commit its bounded claim; a bonus step's credit is what the
    // commit of its bag pays instead, whatever the claim.
    std::optional<std::int64_t> credit{};
    // The result at data[0] is given the player's coins, level, gems and the last bet (a special
    // bonus reply also its missing result and ids); without, the reply goes as it stands.
    bool stampPlayer = true;

    static SpinStep result(int action, SlotsGameResultVO result);
    static SpinStep params(int action, ParamVO reply);
    static SpinStep refuse(int action, int errorCode);
    static SpinStep silence(int action);
    static SpinStep close(int action);
    static SpinStep byDefault(int action);
};

// A machine's game server on loopback. Each request of the spin cycle (9000000 paid spin with
// longValues[0] = bet, 9000001 free spin, 9000008 respin, 9000002 bonus, 9000003 jackpot game,
// 9000005 burst, 9000006 bonus commit) is answered by the next step of the script when that step
// expects it, else by the default: results drawn from the machine (lines now and then, free spins
// now and then) that follow on from the last result, deterministic for a seed. A spin-cycle request
// the next step does not expect is a script error (the step stays queued) and gets the default.
// The machine login (1) answers data[0] = the last result, so a client that reconnects resumes a
// pending feature; it takes a step only when the next step expects it.
// Coins: a paid spin takes its bet, every answer credits its win, and the result says the balance.
// The special bonus (9000005) is refused with kBurstNoOffer when the last result offers none and
// with kBurstNoGems when the gems are fewer than its price (a refusal by the server's own count,
// in log(), not in errors()). Else it takes the price in gems and answers data[0] = the offer's
// result with isBurts 0 (its winPoints the win on offer), intValues = three ids drawn from the
// machine's bonusSymbols and longValues[1] = the gems left; it credits (the ids' sum x the win,
// saturated) less the win the spin credited already. A scripted reply is not refused; unless the
// step says not to stamp it, a missing result or missing ids are filled in the same way. A reply
// that goes without a result sold nothing: no gems are taken and the offer stands.
// A gallery machine's bonus (9000002) answers a bag of 6 to 10 figures (robbers carry a few bets
// each, at least one robber) and 3 lives, crediting nothing; its commit (9000006, longValues[0] =
// the client's total) credits that total cut to the robbers' values of the bag issued (a cut, a
// negative claim or a commit without a bag is written in log()), and the reply's result says the
// balance. Until the commit the bonus stays pending: the login answers the triggering result
// (isBouns still set) and a new bonus request gets the same bag, so a client that reconnected plays
// it again. On a machine with strips every cell is its strip's at its eleIndex: a planted symbol
// lands by choosing the reel's stop, and what a strip cannot show is left as drawn (in log()).
// A machine with a JackpotType draws the jackpot game's type from 1 to 8 and pays the pool of its
// level ((type + 1) / 2) of that JackpotType.
// Every call is done when it returns; handlers run on the server thread.
class GameServer {
public:
    struct Request {
        int session = 0;
        int action = 0;
        ParamVO params{};
    };

    explicit GameServer(MachineConfig machine, const std::string& host = "127.0.0.1", int port = 0,
                        std::uint32_t seed = 1);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    const std::string& host() const;
    int port() const;
    int gameId() const { return machine_.gameId; }
    const MachineConfig& machine() const { return machine_; }
    // The descriptor the lobby hands out for this machine.
    ServerInfoVO descriptor() const;
    // The transport itself (close sessions, refuse connects, push raw bytes).
    TcpServer& tcp() { return *tcp_; }

    // ---- script ----
    void script(std::vector<SpinStep> steps);  // appended to what is queued
    void script(SpinStep step);
    void clearScript();
    std::size_t pendingSteps() const;

    // ---- feature plan ----
    void setPlan(FeaturePlan plan);
    // Paid spins answered so far (the numbers the plan counts).
    int paidSpins() const;
    // Where the jackpot game's pools come from (the lobby's, as they stand); by default
    // defaultJackpotPools(). A level without a pool pays 50 bets.
    void setJackpotPools(std::function<JackpotInfosVO()> pools);

    // ---- state ----
    void setLastResult(SlotsGameResultVO result);
    SlotsGameResultVO lastResult() const;
    void setPlayer(GamePlayer player);
    GamePlayer player() const;
    // Plays on `shared` from now on, with its values as they stand (player() and setPlayer() reach
    // it too). Its lock is taken inside this server's: whoever holds it calls no server.
    void sharePlayer(std::shared_ptr<SharedPlayer> shared);
    std::int64_t lastBet() const;

    // ---- what came in ----
    std::vector<Request> requests() const;
    std::vector<Request> requests(int action) const;
    int count(int action) const;
    // Requests received and left without an answer: a scripted silence or close, or an action the
    // server does not serve.
    int unanswered() const;
    // Script mismatches and requests the server could not honour (no bet, a bet above the coins,
    // a paid spin while a feature is pending, an unknown action), one line each.
    std::vector<std::string> errors() const;
    // Requests the server turned down by its own rules, as a client may meet them (a special bonus
    // the server's gem count does not cover), one line each.
    std::vector<std::string> log() const;

    // To every open session.
    void push(const MessageVO& message);
    // Ends the server (see TcpServer::stop).
    void stop();

    // A fresh paid-spin result of the machine's default play (no coins moved), for tests of it.
    SlotsGameResultVO drawPaidSpin(std::int64_t bet);

private:
    void onRequest(TcpServer& server, int session, const MessageVO& request);
    // The default parameters answering `request`, or none for an action it does not serve.
    // `commitCredit`: a gallery commit's bounded claim.
    std::optional<ParamVO> defaultReply(const MessageVO& request, std::optional<std::int64_t> commitCredit);
    // check, burstRefusal and stampAndCredit run with the player's lock held (see onRequest).
    void check(const MessageVO& request);
    // What a drawn stage gets put on its reels besides its symbols.
    struct Plant {
        bool scatters = false;
        bool bonus = false;
        bool jackpot = false;
        bool bigWin = false;
        std::vector<int> tallReels{};
    };
    SlotsGameResultVO drawPaid(std::int64_t bet, std::optional<FeaturePlan::Feature> planned = {});
    SlotsGameVO drawStage(std::int64_t bet, const Plant& plant);
    SlotsGameResultVO drawFollowUp(int action);
    // The reels of a free spin that show the machine's free-spin tall symbol (mostly none).
    std::vector<int> drawTallReels();
    ParamVO galleryBag();
    // What a gallery commit credits: the claim bounded by the bag out (or the scripted credit of
    // that bag); 0, logged, without a bag out.
    std::int64_t galleryCredit(const ParamVO& commit);
    JackpotFishResultVO drawJackpot();
    void stampAndCredit(int action, ParamVO& reply, const SpinStep* step,
                        std::optional<std::int64_t> commitCredit);
    // The refusal code of a special bonus purchase now, 0 when it can be sold.
    int burstRefusal() const;
    // The offer's result and three drawn ids where the reply lacks them.
    void completeBurst(ParamVO& reply);
    std::vector<std::int32_t> drawBonusIds();
    void error(std::string line);
    std::uint32_t next(std::uint32_t bound);

    MachineConfig machine_;
    mutable std::mutex mutex_;
    std::deque<SpinStep> script_;
    SlotsGameResultVO last_;
    bool commitPending_ = false;  // a bonus reply went out; the machine commits it next
    // The gallery bag out, until its commit.
    struct GalleryOut {
        ParamVO bag{};                              // the reply, answered again to a new request
        std::optional<SlotsGameResultVO> result{};  // the reply's result: the commit follows on from it
        std::int64_t robbers = 0;                   // the robbers' values: the most a claim is credited
        std::optional<std::int64_t> credit{};       // a scripted reply's credit: what the commit pays
    };
    std::optional<GalleryOut> gallery_;
    FeaturePlan plan_;
    int paidSpins_ = 0;
    std::function<JackpotInfosVO()> pools_;
    std::shared_ptr<SharedPlayer> player_ = std::make_shared<SharedPlayer>();  // never null
    std::int64_t lastBet_ = 0;
    std::vector<Request> requests_;
    int unanswered_ = 0;
    std::vector<std::string> errors_;
    std::vector<std::string> log_;
    std::mt19937 rng_;
    std::unique_ptr<TcpServer> tcp_;  // last: its thread ends before the state goes
};

}  // namespace testserver

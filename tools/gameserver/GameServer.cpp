/*
 * Plays the server side of a slot machine over TCP, answering each request from a script of
 * prepared steps or with a result it draws itself. A request is recorded, matched with the front
 * script step and checked against the last result before a reply is made. The bet is then taken,
 * the reply's win is credited, and the player's new values are written into the result before it
 * is sent. The last result, the last bet and any open bonus carry over between requests, so
 * follow-ups depend on what came before. Requests and the public accessors of this state share one
 * mutex, taken before the player's own.
 */
#include "gameserver/GameServer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "config/SymbolsConfigTempProxy.h"
#include "core/Saturating.h"
#include "gameserver/SpinScripts.h"
#include "net/NetConst.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SpecialBonus.h"
#include "wire/WireCodec.h"

namespace testserver {

namespace {

constexpr int kScatter = SlotProxy::TypeScatter;
constexpr int kBonus = SlotProxy::TypeBonus;
constexpr int kJackpot = SlotProxy::TypeJackPot;
constexpr int kWild = SlotProxy::TypeWild;
// Symbols of this type are left out of the random pool in drawStage, as scatter, bonus and jackpot
// symbols are.
constexpr int kNeverRandom = LocalDB::SymbolsConfigTempProxy::kNeverRandomType;
constexpr int kFreeSpinsWon = 5;
constexpr int kGalleryLives = 3;
// A robber of the gallery carries one of these many bets.
constexpr std::int64_t kRobberBets[] = {1, 2, 3, 5, 10};

// Requests of the spin cycle: a script step that expects another one of these is a script error.
bool spinCycle(int action) {
    // Login is not in the list, so it can arrive between two script steps without being reported
    // as out of order. check() uses the same list to report actions it does not know.
    switch (action) {
        case NetConst::Slots_Spin_Normal:
        case NetConst::Slots_Spin_Free:
        case NetConst::Slots_RESpin:
        case NetConst::Slots_Spin_Bouns:
        case NetConst::Slots_Spin_Jackpot:
        case NetConst::Slots_Spin_Burts:
        case NetConst::Slots_Commit_BOUNS:
            return true;
        default:
            return false;
    }
}

// A request without values reads as a bet of 0, which onRequest refuses when no step answers the
// paid spin.
std::int64_t betOf(const ParamVO& p) {
    return p.longValues.empty() ? 0 : p.longValues[0];
}

// The window of a result's first stage, without its lines and win (a follow-up that won nothing
// shows the reels as they stood).
SlotsGameVO quietStage(const SlotsGameResultVO& r) {
    // The result's stage is optional; without one the returned stage simply carries no line table
    // from it.
    SlotsGameVO s;
    if (r.slotsGame) s.slotsLineTable = r.slotsGame->slotsLineTable;
    return s;
}

std::string spinText(int number) {
    return "paid spin " + std::to_string(number);
}

// `n` bets of `bet`, a bet of at least one coin.
std::int64_t bets(std::int64_t bet, std::int64_t n) {
    // The product saturates instead of wrapping. A bet of 20 and n = 10 give 200; a bet of 0, as
    // before the first paid spin, counts as 1 and gives 10.
    return saturating::mul(std::max<std::int64_t>(bet, 1), n);
}

// What a jackpot pays when no pool says.
constexpr std::int64_t kJackpotBets = 50;

}  // namespace

// ---- plan ----

std::optional<FeaturePlan> FeaturePlan::parse(std::string_view text, std::string* error) {
    // Reads items such as "free@3,big@7" into a map from paid-spin number to feature, here {3:
    // free, 7: big}. Empty text skips the loop and gives an empty plan. The first bad item ends
    // the parse with no plan at all, so a caller never gets half of one.
    auto fail = [&](const std::string& why) -> std::optional<FeaturePlan> {
        if (error) *error = why;
        return std::nullopt;
    };
    FeaturePlan plan;
    // Every part between commas is an item, an empty one too ("free@3," is a mistake).
    for (bool more = !text.empty(); more;) {
        // Without a comma, find gives npos: substr then takes the whole rest as the last item and
        // the loop ends after it. With "free@3," the rest is empty but `more` is still true, so
        // the empty item is looked at and rejected.
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        more = comma != std::string_view::npos;
        if (more) text = text.substr(comma + 1);
        const std::size_t at = item.find('@');
        if (at == std::string_view::npos) return fail("'" + std::string(item) + "' is not feature@spin");
        const std::string_view feature = item.substr(0, at);
        const std::string_view number = item.substr(at + 1);
        Feature f{};
        if (feature == "free") {
            f = Feature::Free;
        } else if (feature == "bonus") {
            f = Feature::Bonus;
        } else if (feature == "jackpot") {
            f = Feature::Jackpot;
        } else if (feature == "big") {
            f = Feature::Big;
        } else {
            return fail("unknown feature '" + std::string(feature) + "' (free, bonus, jackpot or big)");
        }
        int spin = 0;
        // from_chars stops at the first character that is no digit, so the end pointer has to be
        // compared too: "3x" parses as 3 but leaves the x. An empty number or one too large for
        // int sets ec, and 0 or a negative number fails the last test.
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), spin);
        if (ec != std::errc() || end != number.data() + number.size() || spin < 1)
            return fail("'" + std::string(number) + "' is no paid-spin number (1 or more)");
        // emplace leaves an existing entry alone and reports false, which is how a second feature
        // for the same spin is noticed.
        if (!plan.at.emplace(spin, f).second)
            return fail("paid spin " + std::to_string(spin) + " is planned twice");
    }
    return plan;
}

const char* FeaturePlan::name(Feature feature) {
    switch (feature) {
        case Feature::Free:
            return "free";
        case Feature::Bonus:
            return "bonus";
        case Feature::Jackpot:
            return "jackpot";
        case Feature::Big:
            return "big";
    }
    return "?";
}

// ---- steps ----

SpinStep SpinStep::result(int action, SlotsGameResultVO result) {
    return params(action, spins::resultParams(result));
}

SpinStep SpinStep::params(int action, ParamVO reply) {
    SpinStep s;
    s.action = action;
    s.reply = std::move(reply);
    return s;
}

// onRequest answers such a step with phase 3 and this code. No bet is taken, nothing is credited
// and the last result stays, so the client's next request is judged as if this one had not been
// played.
SpinStep SpinStep::refuse(int action, int errorCode) {
    SpinStep s;
    s.action = action;
    s.kind = Kind::Refuse;
    s.errorCode = errorCode;
    return s;
}

// The request is still recorded and checked, and it counts as unanswered; no reply is sent and no
// coins move.
SpinStep SpinStep::silence(int action) {
    SpinStep s;
    s.action = action;
    s.kind = Kind::Silence;
    return s;
}

// Like silence(), but the session is closed as well, once onRequest has let go of its locks.
SpinStep SpinStep::close(int action) {
    SpinStep s;
    s.action = action;
    s.kind = Kind::Close;
    return s;
}

// onRequest removes this step and then goes on as if there were no script for the request, so an
// ordinary drawn reply can sit between two prepared ones.
SpinStep SpinStep::byDefault(int action) {
    SpinStep s;
    s.action = action;
    s.kind = Kind::Default;
    return s;
}

// ---- server ----

GameServer::GameServer(MachineConfig machine, const std::string& host, int port, std::uint32_t seed)
    : machine_(std::move(machine)), rng_(seed) {
    // Both limits must be in place before the first drawStage below. Pay lines hold five rows and
    // the pay table is indexed by run lengths up to 5, so more than five reels would read past
    // them; at least one row is needed for a cell to exist.
    machine_.reels = std::clamp(machine_.reels, 1, 5);
    machine_.rows = std::max(machine_.rows, 1);
    if (!machine_.freeSpinTall.empty() && !machine_.tallDrawing(machine_.freeSpinTall))
        log_.push_back("the free-spin tall symbol " + machine_.freeSpinTall +
                       " has no symbol row drawing it; free spins show none");
    // Before any spin the machine shows a window without a win.
    last_.slotsGame = quietStage(SlotsGameResultVO{.slotsGame = drawStage(0, {})});
    // last_ is filled before the server is made, because it is the default answer to a login. That
    // first window already took numbers from rng_, so what a seed deals in the first spin depends
    // on it.
    tcp_ = std::make_unique<TcpServer>(host, port);
    tcp_->onAny([this](TcpServer& server, int session, const MessageVO& request) {
        onRequest(server, session, request);
    });
}

// The request handler captures `this`, so the server is stopped before the members it works on are
// destroyed.
GameServer::~GameServer() {
    stop();
}

void GameServer::stop() {
    tcp_->stop();
}

const std::string& GameServer::host() const {
    return tcp_->host();
}

int GameServer::port() const {
    return tcp_->port();
}

ServerInfoVO GameServer::descriptor() const {
    return ServerInfoVO{
        .appId = 1, .ip = tcp_->host(), .onlineNum = 1, .tport = tcp_->port(), .gameId = gameId()};
}

// The steps are added behind those still pending, all under one lock, so a request cannot come in
// between and see half of the list.
void GameServer::script(std::vector<SpinStep> steps) {
    std::lock_guard lock(mutex_);
    for (SpinStep& s : steps)
        script_.push_back(std::move(s));
}

void GameServer::script(SpinStep step) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(step));
}

void GameServer::clearScript() {
    std::lock_guard lock(mutex_);
    script_.clear();
}

std::size_t GameServer::pendingSteps() const {
    std::lock_guard lock(mutex_);
    return script_.size();
}

// An open bonus or issued gallery belonged to the result being replaced, so both are dropped.
// check() then judges the next request by the new result alone, and a commit for the old gallery
// would credit nothing.
void GameServer::setLastResult(SlotsGameResultVO result) {
    std::lock_guard lock(mutex_);
    last_ = std::move(result);
    commitPending_ = false;
    gallery_.reset();
}

// The plan's numbers are compared with paidSpins_, which is not restarted here: after four paid
// spins an item at spin 3 is already past and does not fire.
void GameServer::setPlan(FeaturePlan plan) {
    std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
}

int GameServer::paidSpins() const {
    std::lock_guard lock(mutex_);
    return paidSpins_;
}

// drawJackpot calls this function while a request holds both mutex_ and the player's mutex, so it
// has to return quickly and keep away from both locks.
void GameServer::setJackpotPools(std::function<JackpotInfosVO()> pools) {
    std::lock_guard lock(mutex_);
    pools_ = std::move(pools);
}

SlotsGameResultVO GameServer::lastResult() const {
    std::lock_guard lock(mutex_);
    return last_;
}

// mutex_ is taken first and the player's mutex second, the same order as in onRequest; the other
// way round, two threads could each wait for the other. mutex_ is needed as well because
// sharePlayer may swap the pointer.
void GameServer::setPlayer(GamePlayer player) {
    std::lock_guard lock(mutex_);
    std::lock_guard held(player_->mutex);
    player_->player = std::move(player);
}

GamePlayer GameServer::player() const {
    std::lock_guard lock(mutex_);
    std::lock_guard held(player_->mutex);
    return player_->player;
}

// Replaces the whole holder, so servers given the same pointer take from and credit the same coins
// under its mutex. A null pointer keeps the current player, since player_ is dereferenced
// elsewhere without a test.
void GameServer::sharePlayer(std::shared_ptr<SharedPlayer> shared) {
    if (!shared) return;
    std::lock_guard lock(mutex_);
    player_ = std::move(shared);
}

std::int64_t GameServer::lastBet() const {
    std::lock_guard lock(mutex_);
    return lastBet_;
}

std::vector<GameServer::Request> GameServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<GameServer::Request> GameServer::requests(int action) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.action == action) out.push_back(r);
    return out;
}

int GameServer::count(int action) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [&](const Request& r) { return r.action == action; }));
}

int GameServer::unanswered() const {
    std::lock_guard lock(mutex_);
    return unanswered_;
}

std::vector<std::string> GameServer::errors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

std::vector<std::string> GameServer::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// The message goes out as given: no player values are written into it, and last_ is left alone.
void GameServer::push(const MessageVO& message) {
    tcp_->push(message);
}

// Draws as a paid spin does, but takes no coins, does not count the spin and leaves last_ alone.
// It still advances the generator, so later draws differ from those of a run without this call.
SlotsGameResultVO GameServer::drawPaidSpin(std::int64_t bet) {
    std::lock_guard lock(mutex_);
    return drawPaid(bet);
}

// The caller must hold mutex_, since rng_ and log_ are used. A planned feature becomes a request
// to drawStage to put its symbols on the reels; the result's flags are set afterwards. Coins and
// last_ are left for the caller to change.
SlotsGameResultVO GameServer::drawPaid(std::int64_t bet, std::optional<FeaturePlan::Feature> planned) {
    using Feature = FeaturePlan::Feature;
    Plant plant;
    if (planned) {
        plant.scatters = *planned == Feature::Free;
        plant.bonus = *planned == Feature::Bonus;
        plant.jackpot = *planned == Feature::Jackpot;
        plant.bigWin = *planned == Feature::Big;
    } else {
        // Scatters are put on the reels now and then; on strips only the strips decide.
        plant.scatters = machine_.strips.empty() && !machine_.firstOfType(kScatter).empty() && next(20) == 0;
    }
    SlotsGameResultVO r;
    r.slotsGame = drawStage(bet, plant);
    r.winPoints = r.slotsGame->winPoints;
    // drawStage lists scatters here only when at least three landed, so finding one is enough to
    // award the free spins. Scatters that the strips brought by themselves count too, and more
    // than three do not raise the number won.
    const auto& spec = r.slotsGame->specElements;
    if (std::any_of(spec.begin(), spec.end(), [](const SlotsElementVO& e) { return e.type == kScatter; })) {
        r.isFree = 1;
        r.freeTimes = kFreeSpinsWon;
    }
    // The bonus is flagged because it was planned, even if some strip could not show its symbol;
    // num gives the bonus symbols that really landed in the window.
    if (plant.bonus) {
        r.isBouns = 1;
        r.bounsTimes = 1;
        const std::string symbol = machine_.firstOfType(kBonus);
        const auto landed =
            std::count_if(spec.begin(), spec.end(), [](const SlotsElementVO& e) { return e.type == kBonus; });
        r.collectElements.push_back({.symbols = symbol, .num = static_cast<std::int32_t>(landed)});
    }
    if (plant.jackpot) {
        r.isJackPot = 1;
        r.jackPottimes = 1;
    }
    return r;
}

void GameServer::error(std::string line) {
    errors_.push_back(std::move(line));
}

// Gives a number from 0 to bound - 1. A bound of 0 gives 0 without using up a number, which also
// avoids a division by zero.
std::uint32_t GameServer::next(std::uint32_t bound) {
    return bound == 0 ? 0 : static_cast<std::uint32_t>(rng_() % bound);
}

// Everything from recording the request to the finished reply happens under both locks, so two
// sessions sharing a player cannot both spend the same coins. The request is recorded first and so
// appears in requests() even if it is refused or left unanswered.
void GameServer::onRequest(TcpServer& server, int session, const MessageVO& request) {
    const ParamVO in = request.data.value_or(ParamVO{});
    MessageVO reply = TcpServer::replyTo(request);
    bool closeSession = false;
    bool answer = true;
    // The default play draws from the generator under the lock, so the reply is made there too.
    std::unique_lock lock(mutex_);
    // The coins are looked at, taken and credited under one hold of the player's values.
    std::unique_lock held(player_->mutex);
    requests_.push_back({session, request.action, in});
    std::optional<SpinStep> step;
    if (!script_.empty()) {
        // A step is used up only by the action it names. If the script waits for a free spin and a
        // paid spin arrives, the error is noted, the step stays in front, and the paid spin gets a
        // drawn reply.
        if (script_.front().action == request.action) {
            // A default step only holds its place in the order.
            if (script_.front().kind != SpinStep::Kind::Default) step = std::move(script_.front());
            script_.pop_front();
        } else if (spinCycle(request.action)) {
            error("script: the next step expects " + std::to_string(script_.front().action) +
                  ", the client sent " + std::to_string(request.action));
        }
    }
    // Runs before any reply is made, because last_, the coins and commitPending_ must still be as
    // the client's request found them.
    check(request);
    // A new session: a bonus paid with its reply is not committed any more (a gallery's, unpaid
    // until its commit, still is).
    if (request.action == NetConst::Socket_Login && !gallery_) commitPending_ = false;
    // Refused, silent and closing steps skip the whole play branch: no bet is taken, no spin is
    // counted and no result replaces last_.
    if (step && step->kind != SpinStep::Kind::Reply) {
        switch (step->kind) {
            case SpinStep::Kind::Refuse:
                reply.phase = 3;
                reply.errorCode = step->errorCode;
                break;
            case SpinStep::Kind::Silence:
                answer = false;
                break;
            case SpinStep::Kind::Close:
                answer = false;
                closeSession = true;
                break;
            case SpinStep::Kind::Reply:
            case SpinStep::Kind::Default:
                break;
        }
    } else {
        const bool paid = request.action == NetConst::Slots_Spin_Normal;
        const std::int64_t bet = betOf(in);
        // A scripted burst is not refused here, so a script can answer a purchase that the offer
        // or the gems would not allow.
        const int burstRefused = request.action == NetConst::Slots_Spin_Burts && !step ? burstRefusal() : 0;
        if (paid && !step && (bet <= 0 || bet > player_->player.points)) {
            // A paid spin the coins cannot cover is refused: nothing taken, nothing drawn.
            reply.phase = 3;
            reply.errorCode = 101004;
        } else if (burstRefused != 0) {
            reply.phase = 3;
            reply.errorCode = burstRefused;
        } else {
            // The commit's pay is settled once and passed to both defaultReply and stampAndCredit,
            // so the win shown and the coins credited agree. A step that names its own credit is
            // left to stampAndCredit.
            std::optional<std::int64_t> commitCredit;
            if (request.action == NetConst::Slots_Commit_BOUNS &&
                machine_.bonusKind == MachineConfig::BonusKind::Gallery && !(step && step->credit))
                commitCredit = galleryCredit(in);
            std::optional<ParamVO> params =
                step ? std::optional<ParamVO>(step->reply) : defaultReply(request, commitCredit);
            if (!params) {
                answer = false;
            } else {
                // The bet goes before the win is credited, so the stamped balance holds both: 1000
                // coins, a bet of 100 and a win of 250 give 900, then 1150. lastBet_ is set first
                // too, as it is stamped into the result. A scripted spin may bet more than the
                // player has, hence the floor at 0.
                if (paid && bet > 0) {
                    lastBet_ = bet;
                    ++paidSpins_;
                    player_->player.points = std::max<std::int64_t>(player_->player.points - bet, 0);
                }
                // Has to come before stampAndCredit, which works out the burst's pay from the
                // result and the ids filled in here.
                if (request.action == NetConst::Slots_Spin_Burts && (!step || step->stampPlayer))
                    completeBurst(*params);
                stampAndCredit(request.action, *params, step ? &*step : nullptr, commitCredit);
                reply.data = std::move(*params);
            }
        }
    }
    if (!answer) ++unanswered_;
    // The reply is complete by now, so both locks are released before the socket is used and a
    // slow client does not hold up other requests or the accessors.
    held.unlock();
    lock.unlock();
    if (closeSession) {
        server.close(session);
    } else if (answer) {
        server.send(session, reply);
    }
}

// Only notes what is out of order in errors_ or log_; the reply does not depend on it. The caller
// holds both locks. A login is accepted at any moment.
void GameServer::check(const MessageVO& request) {
    const int action = request.action;
    const std::int64_t bet = betOf(request.data.value_or(ParamVO{}));
    if (action == NetConst::Socket_Login) return;
    if (!spinCycle(action)) {
        error("unknown action " + std::to_string(action));
        return;
    }
    if (action == NetConst::Slots_Spin_Normal) {
        if (bet <= 0) error("paid spin without a bet");
        if (bet > player_->player.points)
            error("paid spin of " + std::to_string(bet) + " with " + std::to_string(player_->player.points) +
                  " coins");
    }
    // A burst is judged by the offer alone and returns here, so it is not measured against
    // nextAction() or against a bonus waiting for its commit.
    if (action == NetConst::Slots_Spin_Burts) {
        if (last_.isBurts <= 0)
            error("burst asked while the last result offers none");
        else if (player_->player.jabe < last_.burtsNeedJabe)
            // The client counts the gems it knows of; the server's own count may be lower.
            log_.push_back("burst of " + std::to_string(last_.burtsNeedJabe) + " gems with " +
                           std::to_string(player_->player.jabe));
        return;
    }
    // While a bonus is open, its commit or a repeated bonus request is in order. This test comes
    // before the one below, which would otherwise report the commit.
    if (commitPending_) {
        if (action != NetConst::Slots_Commit_BOUNS && action != NetConst::Slots_Spin_Bouns)
            error("request " + std::to_string(action) + " while a bonus waits for its commit");
        return;
    }
    if (action == NetConst::Slots_Commit_BOUNS) {
        error("bonus commit without a bonus");
        return;
    }
    const int expected = last_.nextAction();
    if (action != expected)
        error("request " + std::to_string(action) + " while the last result asks for " +
              std::to_string(expected));
}

// Makes the reply only: coins, last_ and the open bonus are changed later by onRequest and
// stampAndCredit. An empty return means there is no answer for the action, and the request is then
// counted as unanswered.
std::optional<ParamVO> GameServer::defaultReply(const MessageVO& request,
                                                std::optional<std::int64_t> commitCredit) {
    switch (request.action) {
        case NetConst::Socket_Login:
            return spins::resultParams(last_);
        case NetConst::Slots_Spin_Normal: {
            const std::int64_t bet = betOf(request.data.value_or(ParamVO{}));
            std::optional<FeaturePlan::Feature> planned;
            // The spin in hand is counted only after its reply exists, so its own number is one
            // above the count.
            const int number = paidSpins_ + 1;
            if (auto it = plan_.at.find(number); it != plan_.at.end()) {
                using Feature = FeaturePlan::Feature;
                const Feature f = it->second;
                // A feature the machine has no game for would leave its client waiting.
                const char* missing = nullptr;
                if (f == Feature::Free && machine_.firstOfType(kScatter).empty())
                    missing = "no scatter symbol";
                if (f == Feature::Bonus && machine_.firstOfType(kBonus).empty()) missing = "no bonus symbol";
                if (f == Feature::Jackpot && machine_.jackpotType <= 0) missing = "no JackpotType";
                if (missing) {
                    log_.push_back("plan: " + std::string(FeaturePlan::name(f)) + " at " + spinText(number) +
                                   " skipped: the machine has " + missing);
                } else {
                    planned = f;
                }
            }
            return spins::resultParams(drawPaid(bet, planned));
        }
        case NetConst::Slots_Spin_Free:
        case NetConst::Slots_RESpin:
            return spins::resultParams(drawFollowUp(request.action));
        case NetConst::Slots_Spin_Bouns: {
            // Asked again before its commit (a client that reconnected): the same bag.
            if (gallery_) return gallery_->bag;
            if (machine_.bonusKind == MachineConfig::BonusKind::Gallery) return galleryBag();
            // The simple bonus pays ten of the last bets, so a last bet of 20 gives 200. It is
            // paid with this reply; its later commit credits nothing unless a step says so.
            const std::int64_t win = bets(lastBet_, 10);
            SlotsGameResultVO r;
            r.slotsGame = quietStage(last_);
            r.winPoints = win;
            r.totalWinPoint = last_.totalWinPoint + win;
            return spins::bonusParams(r, win);
        }
        case NetConst::Slots_Commit_BOUNS: {
            // The gallery's own result is the base when there is one. The reply becomes last_ in
            // stampAndCredit, so clearing the bonus flag here keeps the finished bonus from being
            // offered again. With a last total of 100 and a credit of 60, the new total is 160.
            SlotsGameResultVO r = gallery_ && gallery_->result ? *gallery_->result : last_;
            r.isBouns = 0;
            if (commitCredit) {
                r.winPoints = *commitCredit;
                r.totalWinPoint = saturating::add(last_.totalWinPoint, *commitCredit);
            }
            return spins::resultParams(r);
        }
        case NetConst::Slots_Spin_Jackpot: {
            const JackpotFishResultVO outcome =
                machine_.jackpotType > 0
                    ? drawJackpot()
                    : JackpotFishResultVO{.type = 1, .rewardPoint = bets(lastBet_, kJackpotBets)};
            SlotsGameResultVO r;
            r.slotsGame = quietStage(last_);
            r.winPoints = outcome.rewardPoint;
            r.totalWinPoint = saturating::add(last_.totalWinPoint, outcome.rewardPoint);
            return spins::jackpotParams(r, outcome);
        }
        case NetConst::Slots_Spin_Burts:
            // completeBurst fills it in.
            return ParamVO{};
        default:
            return std::nullopt;
    }
}

// Makes 6 to 10 figures, each 0 or a number of bets: with a last bet of 10 a robber carries 10,
// 20, 30, 50 or 100. No coins are credited here; stampAndCredit stores the bag and the sum of its
// robbers for the commit.
ParamVO GameServer::galleryBag() {
    const int figures = 6 + static_cast<int>(next(5));
    std::vector<std::int64_t> values;
    bool robber = false;
    for (int i = 0; i < figures; ++i) {
        // About two robbers in three; the others are innocent (0).
        if (next(3) == 0) {
            values.push_back(0);
            continue;
        }
        values.push_back(bets(lastBet_, kRobberBets[next(std::size(kRobberBets))]));
        robber = true;
    }
    // The gallery ends only once every robber is shot: there is always one.
    if (!robber) values[next(static_cast<std::uint32_t>(values.size()))] = bets(lastBet_, 1);
    SlotsGameResultVO r;
    r.slotsGame = quietStage(last_);
    r.totalWinPoint = last_.totalWinPoint;
    // This result comes back as the commit's result and then becomes last_, so free spins won
    // together with the bonus would be lost if they were not carried along.
    r.isFree = last_.isFree;
    r.freeTimes = last_.freeTimes;
    return spins::galleryParams(r, std::move(values), kGalleryLives);
}

// The client claims what it shot, and the claim is held between 0 and what the robbers carried.
// With robbers worth 80, a claim of 50 pays 50, a claim of 95 pays 80 and a claim of -1 pays 0. A
// credit that the bonus step named replaces both claim and limit.
std::int64_t GameServer::galleryCredit(const ParamVO& commit) {
    const std::int64_t claim = commit.longValues.empty() ? 0 : commit.longValues[0];
    const std::string what = "bonus commit of " + std::to_string(claim);
    if (!gallery_) {
        log_.push_back(what + " without a gallery issued: nothing credited");
        return 0;
    }
    if (gallery_->credit) return std::max<std::int64_t>(*gallery_->credit, 0);
    if (claim < 0) {
        log_.push_back(what + ": a negative claim credits nothing");
        return 0;
    }
    if (claim > gallery_->robbers) {
        log_.push_back(what + " above the " + std::to_string(gallery_->robbers) +
                       " the gallery's robbers carried: credited " + std::to_string(gallery_->robbers));
        return gallery_->robbers;
    }
    return claim;
}

// Draws a type from 1 to 8 and pays the first filled pool of this machine whose type maps to the
// same display slot. Slots are compared rather than type numbers, so types that share one match
// each other. Without such a pool the fixed number of bets is paid.
JackpotFishResultVO GameServer::drawJackpot() {
    JackpotFishResultVO outcome{.type = 1 + static_cast<std::int32_t>(next(8))};
    const std::optional<std::size_t> slot = displaySlot(outcome.type);
    const JackpotInfosVO pools = pools_ ? pools_() : defaultJackpotPools();
    for (const JackpotInfoVO& pool : pools.jackpotInfos)
        if (pool.jackpotId == machine_.jackpotType && displaySlot(pool.type) == slot &&
            pool.rewardPoint > 0) {
            outcome.rewardPoint = pool.rewardPoint;
            return outcome;
        }
    outcome.rewardPoint = bets(lastBet_, kJackpotBets);
    return outcome;
}

// Gives 0 when the purchase may go on, otherwise the error code to answer with. The offer is
// tested first, because the gem price belongs to it.
int GameServer::burstRefusal() const {
    if (last_.isBurts <= 0) return kBurstNoOffer;
    if (player_->player.jabe < last_.burtsNeedJabe) return kBurstNoGems;
    return 0;
}

// Fills only what is absent, so a scripted reply keeps its own result and ids.
void GameServer::completeBurst(ParamVO& reply) {
    if (reply.data.empty()) {
        // The offer is cleared on a copy. last_ has to keep it for now: stampAndCredit still reads
        // the price and the win already credited, and then puts this copy in its place.
        SlotsGameResultVO r = last_;
        r.isBurts = 0;
        r.burtsNeedJabe = 0;
        reply.data.push_back(net::encode(r));
    }
    if (reply.intValues.empty()) reply.intValues = drawBonusIds();
}

// Gives three ids, and the same one can come up more than once. Each configured id must begin with
// a number that fits an int, since stoi throws otherwise.
std::vector<std::int32_t> GameServer::drawBonusIds() {
    const std::vector<std::string>& ids = machine_.bonusSymbols;
    if (ids.empty()) {
        error("no special bonus symbols (game id " + std::to_string(SpecialBonus::kSymbolsGameId) +
              ") to draw from; answered 2, 3, 5");
        return {2, 3, 5};
    }
    std::vector<std::int32_t> drawn;
    for (int reel = 0; reel < 3; ++reel)
        drawn.push_back(std::stoi(ids[next(static_cast<std::uint32_t>(ids.size()))]));
    return drawn;
}

// Draws at the last bet although no coins are taken for the spin. The caller must hold mutex_.
SlotsGameResultVO GameServer::drawFollowUp(int action) {
    Plant plant;
    if (action == NetConst::Slots_Spin_Free) plant.tallReels = drawTallReels();
    SlotsGameResultVO r;
    r.slotsGame = drawStage(lastBet_, plant);
    r.slotsGame->specElements.clear();  // no more free spins won on the way
    r.winPoints = r.slotsGame->winPoints;
    if (action == NetConst::Slots_Spin_Free) {
        // Counts down from the last result: 5 left becomes 4 with free spins still on, and 1
        // becomes 0, which ends them. The total goes on from the last one only while free spins
        // were running, so 40 and a win of 15 make 55; otherwise it starts with this win.
        r.freeTimes = std::max(last_.freeTimes - 1, 0);
        r.isFree = r.freeTimes > 0 ? 1 : 0;
        r.totalWinPoint = (last_.isFree > 0 ? last_.totalWinPoint : 0) + r.winPoints;
    } else {
        r.respinTimes = std::max(last_.respinTimes - 1, 0);
        r.totalWinPoint = last_.totalWinPoint + r.winPoints;
    }
    return r;
}

std::vector<int> GameServer::drawTallReels() {
    if (machine_.freeSpinTall.empty() || !machine_.tallDrawing(machine_.freeSpinTall)) return {};
    // One free spin in three stacks it, on one reel or two.
    if (next(3) != 0) return {};
    std::vector<int> reels;
    // The number of reels wanted must not exceed the reels there are: the loop below collects
    // different reels, and on a one-reel machine it would never find a second.
    const int wanted = std::min(1 + static_cast<int>(next(2)), machine_.reels);
    while (static_cast<int>(reels.size()) < wanted) {
        const int reel = static_cast<int>(next(static_cast<std::uint32_t>(machine_.reels)));
        if (std::find(reels.begin(), reels.end(), reel) == reels.end()) reels.push_back(reel);
    }
    std::sort(reels.begin(), reels.end());
    return reels;
}

// Lays a random window first, then plants winning runs, feature symbols and tall symbols over it,
// and only then counts scatters and pays lines. A later plant may cover an earlier one, so nothing
// is paid until the grid is final. The caller must hold mutex_, for rng_ and log_.
SlotsGameVO GameServer::drawStage(std::int64_t bet, const Plant& plant) {
    const int reels = machine_.reels;
    const int rows = machine_.rows;
    // Reels without a strip are filled from this pool, so feature symbols reach them only by
    // planting. If the machine has no other symbols, all of them are used so that the cells are
    // not left empty.
    std::vector<const MachineConfig::Symbol*> pool;
    for (const auto& s : machine_.symbols)
        if (s.type != kScatter && s.type != kBonus && s.type != kJackpot && s.type != kNeverRandom)
            pool.push_back(&s);
    if (pool.empty())
        for (const auto& s : machine_.symbols)
            pool.push_back(&s);

    // The window: strip positions when the machine has strips, else symbols at random.
    std::vector<std::vector<SlotsElementVO>> grid(static_cast<std::size_t>(reels));
    // A missing strip and an empty one both give null, so a machine may have strips for some reels
    // and random symbols on the others.
    auto stripOf = [&](int reel) -> const std::vector<std::string>* {
        if (reel >= static_cast<int>(machine_.strips.size())) return nullptr;
        const auto& strip = machine_.strips[static_cast<std::size_t>(reel)];
        return strip.empty() ? nullptr : &strip;
    };
    // A strip cell's type: its symbol's, or the tall symbol's it is a part of.
    auto cellType = [&](const std::string& id) {
        if (const int type = machine_.typeOf(id); type >= 0) return type;
        for (const MachineConfig::TallSymbol& tall : machine_.tallSymbols)
            if (tall.id == id) return tall.type;
        return 0;
    };
    // The reel's cells from its strip, the top one at `stop`.
    auto layStrip = [&](int reel, std::uint32_t stop) {
        // The strip is a ring: with 30 cells, a stop of 28 and four rows, the window shows cells
        // 28, 29, 0 and 1. The reel must have a strip, as the pointer is used without a test.
        const std::vector<std::string>& strip = *stripOf(reel);
        const auto len = static_cast<std::uint32_t>(strip.size());
        auto& column = grid[static_cast<std::size_t>(reel)];
        column.clear();
        for (int row = 0; row < rows; ++row) {
            const std::uint32_t at = (stop + static_cast<std::uint32_t>(row)) % len;
            SlotsElementVO cell;
            cell.symbols = strip[at];
            cell.eleIndex = static_cast<std::int32_t>(at);
            cell.type = cellType(cell.symbols);
            column.push_back(std::move(cell));
        }
    };
    for (int reel = 0; reel < reels; ++reel) {
        if (const auto* strip = stripOf(reel)) {
            layStrip(reel, next(static_cast<std::uint32_t>(strip->size())));
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            SlotsElementVO cell;
            if (!pool.empty()) cell.symbols = pool[next(static_cast<std::uint32_t>(pool.size()))]->id;
            cell.type = std::max(machine_.typeOf(cell.symbols), 0);
            grid[static_cast<std::size_t>(reel)].push_back(std::move(cell));
        }
    }
    // `count` cells of `id` down from `row` of the reel. A strip reel stops where its strip has
    // them, so that every cell stays the strip's own at its eleIndex; false when it has them nowhere.
    auto landOn = [&](int reel, int row, const std::string& id, int type, int count = 1) {
        // On a reel without a strip the cells are overwritten, and any that would fall below the
        // window are dropped. On a strip the whole reel is laid again at another stop, so whatever
        // was landed on that reel before is replaced.
        const auto* strip = stripOf(reel);
        if (!strip) {
            for (int r = row; r < row + count && r < rows; ++r) {
                SlotsElementVO& cell = grid[static_cast<std::size_t>(reel)][static_cast<std::size_t>(r)];
                cell.symbols = id;
                cell.type = type;
                cell.eleIndex = 0;
            }
            return true;
        }
        const auto len = static_cast<std::uint32_t>(strip->size());
        std::vector<std::uint32_t> starts;
        for (std::uint32_t at = 0; at < len; ++at) {
            bool run = true;
            // The run is read round the end of the strip, just as layStrip lays it, so a stack
            // that is split between the last and the first cells is found.
            for (int k = 0; k < count && run; ++k)
                run = (*strip)[(at + static_cast<std::uint32_t>(k)) % len] == id;
            if (run) starts.push_back(at);
        }
        if (starts.empty()) return false;
        const std::uint32_t at = starts[next(static_cast<std::uint32_t>(starts.size()))];
        // Turns the cell's place on the strip into the stop of the top row. With 30 cells, cell 1
        // wanted in row 2 gives (1 + 30 - 2) % 30 = 29, and the rows show 29, 0 and 1. len is
        // added first because the unsigned difference would wrap below zero.
        layStrip(reel, (at + len - static_cast<std::uint32_t>(row) % len) % len);
        return true;
    };
    auto cannotLand = [&](int reel, const std::string& id, const std::string& what) {
        log_.push_back("the strip of reel " + std::to_string(reel + 1) + " shows no " + what + " " + id +
                       "; the reel stays as drawn");
    };

    // A machine without pay lines gets one straight line for each row.
    std::vector<std::array<int, 5>> lines = machine_.payLines;
    if (lines.empty())
        for (int row = 0; row < rows; ++row)
            lines.push_back({row, row, row, row, row});
    // Only the entries of reels that exist are tested, so a three-reel machine ignores the last
    // two. A line that leaves the window has to go, because the pay loop indexes the grid with its
    // rows.
    auto fits = [&](const std::array<int, 5>& l) {
        for (int reel = 0; reel < reels; ++reel)
            if (l[static_cast<std::size_t>(reel)] < 0 || l[static_cast<std::size_t>(reel)] >= rows)
                return false;
        return true;
    };
    std::erase_if(lines, [&](const auto& l) { return !fits(l); });

    // Now and then a line is made to win: a run of one symbol from the first reel (strips are left
    // as they are: their cells only come as the strips have them).
    if (machine_.strips.empty() && !plant.bigWin && !lines.empty() && !pool.empty() && next(4) == 0) {
        const auto& l = lines[next(static_cast<std::uint32_t>(lines.size()))];
        const MachineConfig::Symbol* s = pool[next(static_cast<std::uint32_t>(pool.size()))];
        // Gives a run of 3, 4 or 5, cut to the number of reels. This is no promise of the pay: the
        // loop at the end measures the run anew, and neighbouring cells or later plants can change
        // it.
        const int run = std::min(reels, 3 + static_cast<int>(next(3)));
        for (int reel = 0; reel < run; ++reel)
            landOn(reel, l[static_cast<std::size_t>(reel)], s->id, s->type);
    }
    // The big win: a run of one symbol (no wild) from the first reel on a line, which pays
    // kBigWinBets bets.
    std::optional<std::size_t> bigLine;
    if (plant.bigWin) {
        std::vector<const MachineConfig::Symbol*> plain;
        for (const MachineConfig::Symbol* s : pool)
            if (s->type != kWild) plain.push_back(s);
        const int run = std::min(reels, 3);
        // On strips only a symbol that each of the run's reels has will do.
        std::erase_if(plain, [&](const MachineConfig::Symbol* s) {
            for (int reel = 0; reel < run; ++reel)
                if (const auto* strip = stripOf(reel);
                    strip && std::find(strip->begin(), strip->end(), s->id) == strip->end())
                    return true;
            return false;
        });
        // Fewer than three reels cannot make a paying run. In each of these cases bigLine stays
        // empty, so the lines are paid by the ordinary table.
        if (lines.empty() || plain.empty() || run < 3) {
            log_.push_back(
                "big win: no line or no symbol that its reels can all show; the spin is drawn as it comes");
        } else {
            // This is an index into the filtered list, and the pay loop compares it with its own,
            // so lines must keep its order and content from here on.
            bigLine = next(static_cast<std::uint32_t>(lines.size()));
            const auto& l = lines[*bigLine];
            const MachineConfig::Symbol* s = plain[next(static_cast<std::uint32_t>(plain.size()))];
            for (int reel = 0; reel < run; ++reel)
                landOn(reel, l[static_cast<std::size_t>(reel)], s->id, s->type);
        }
    }
    // One cell of `id` on each of these reels, at a random row.
    auto plantOn = [&](const std::vector<int>& on, const std::string& id, int type) {
        // Reels that the machine lacks are skipped, so fewer symbols may land than were asked for.
        // A strip without the symbol is logged and its reel is left alone.
        for (int reel : on) {
            if (reel >= reels) continue;
            if (!landOn(reel, static_cast<int>(next(static_cast<std::uint32_t>(rows))), id, type))
                cannotLand(reel, id, "symbol");
        }
    };
    if (plant.scatters)
        plantOn(reels >= 5 ? std::vector<int>{0, 2, 4} : std::vector<int>{0, 1, 2},
                machine_.firstOfType(kScatter), kScatter);
    if (plant.bonus) plantOn({1, 2, 3}, machine_.firstOfType(kBonus), kBonus);
    // The plan asks for a jackpot type, not for a jackpot symbol, so a machine may have none to
    // show; the spin is still flagged as a jackpot in drawPaid.
    if (plant.jackpot && !machine_.firstOfType(kJackpot).empty())
        plantOn({0, 1, 2}, machine_.firstOfType(kJackpot), kJackpot);
    // A tall symbol fills the bottom rows of its reel, as many as it has parts.
    if (const MachineConfig::TallSymbol* tall = machine_.tallDrawing(machine_.freeSpinTall);
        tall && !plant.tallReels.empty()) {
        // With four rows and three parts the stack starts at row 1 and fills rows 1, 2 and 3. A
        // tall symbol with more parts than rows is cut to the window, which keeps the starting row
        // from going negative.
        const int parts = std::clamp(tall->parts, 1, rows);
        for (int reel : plant.tallReels) {
            if (reel < 0 || reel >= reels) continue;
            if (!landOn(reel, rows - parts, tall->id, tall->type, parts))
                cannotLand(reel, tall->id, std::to_string(parts) + " in a row of");
        }
    }
    // Three scatters or more are the stage's feature symbols (they trigger free spins); so are
    // the bonus and jackpot symbols planted for their games.
    std::vector<SlotsElementVO> special;
    // Counted on the finished grid, so scatters that a strip happened to show count like planted
    // ones.
    for (const auto& reel : grid)
        for (const SlotsElementVO& cell : reel)
            if (cell.type == kScatter)
                special.push_back(SlotsElementVO{.symbols = cell.symbols, .type = kScatter});
    if (special.size() < 3) special.clear();
    // Runs after the scatters have been cut to none or at least three, so bonus and jackpot cells
    // cannot help to reach that number.
    for (const auto& reel : grid)
        for (const SlotsElementVO& cell : reel)
            if ((plant.bonus && cell.type == kBonus) || (plant.jackpot && cell.type == kJackpot))
                special.push_back(SlotsElementVO{.symbols = cell.symbols, .type = cell.type});

    SlotsGameVO stage;
    stage.specElements = std::move(special);
    auto& table = stage.slotsLineTable.emplace();
    for (int reel = 0; reel < reels; ++reel)
        *table.reel(reel) = grid[static_cast<std::size_t>(reel)];

    // Lines pay for a run of three or more from the first reel; wilds stand for any symbol.
    static constexpr std::int64_t kPays[] = {0, 0, 0, 5, 15, 50};
    // The bet is spread over the lines left after filtering: a bet of 100 on 20 lines with a run
    // of four pays 100 * 15 / 20 = 75. A winning line pays at least 1, even where the division
    // gives 0.
    const auto lineCount = static_cast<std::int64_t>(lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const auto& l = lines[index];
        auto at = [&](int reel) -> const SlotsElementVO& {
            return grid[static_cast<std::size_t>(reel)]
                       [static_cast<std::size_t>(l[static_cast<std::size_t>(reel)])];
        };
        std::string symbol;
        int run = 0;
        // The first symbol that is not wild names the run, and wilds before or after it lengthen
        // it: wild, A, A, B is a run of three A. Scatter, bonus and jackpot cells end a run, and
        // wilds do not stand for them.
        for (int reel = 0; reel < reels; ++reel) {
            const SlotsElementVO& cell = at(reel);
            if (cell.type == kScatter || cell.type == kBonus || cell.type == kJackpot || cell.symbols.empty())
                break;
            if (cell.type == kWild) {
                ++run;
                continue;
            }
            if (symbol.empty()) symbol = cell.symbols;
            if (cell.symbols != symbol) break;
            ++run;
        }
        if (run < 3) continue;
        if (symbol.empty()) symbol = at(0).symbols;  // all wild
        const std::int64_t win =
            index == bigLine
                ? bets(bet, FeaturePlan::kBigWinBets)
                : std::max<std::int64_t>(bet * kPays[run] / std::max<std::int64_t>(lineCount, 1), 1);
        SlotsRewardLineVO won = spins::line({l.begin(), l.begin() + run}, symbol, win);
        // The rate is measured against one line's share of the bet. The big line pays whole bets,
        // so its rate is multiplied by the number of lines to come to the same amount.
        won.winRate =
            static_cast<std::int32_t>(index == bigLine ? FeaturePlan::kBigWinBets * lineCount : kPays[run]);
        stage.winPoints += win;
        stage.slotsRewardLines.push_back(std::move(won));
    }
    return stage;
}

// Works out what the reply pays, updates the player, writes the new values into the reply and then
// makes its result the last one. The bet must already be taken and both locks held. last_ is
// replaced at the very end, because a burst still needs the offer in it.
void GameServer::stampAndCredit(int action, ParamVO& reply, const SpinStep* step,
                                std::optional<std::int64_t> commitCredit) {
    const bool gallery = machine_.bonusKind == MachineConfig::BonusKind::Gallery;
    std::optional<SlotsGameResultVO> result;
    if (!reply.data.empty()) {
        // The result is read back from the encoded reply, so scripted and drawn replies take the
        // same path. If it cannot be read, spins credit nothing unless a step says otherwise, and
        // last_ stays as it was.
        auto decoded = net::decode<SlotsGameResultVO>(reply.data[0]);
        if (decoded) {
            result = std::move(*decoded);
        } else {
            error("reply " + std::to_string(action) + ": data[0] is no result: " + decoded.error());
        }
    }
    std::int64_t credit = 0;
    const bool galleryBonus = gallery && action == NetConst::Slots_Spin_Bouns;
    // A gallery pays with its commit alone: a bonus step's credit waits for it (see galleryCredit).
    if (step && step->credit && !galleryBonus) {
        credit = *step->credit;
    } else {
        switch (action) {
            case NetConst::Slots_Spin_Normal:
            case NetConst::Slots_Spin_Free:
            case NetConst::Slots_RESpin:
                credit = result ? result->winPoints : 0;
                break;
            case NetConst::Slots_Spin_Burts: {
                // The spin that made the offer credited its win already: only the rest is added.
                std::int64_t times = 0;
                // The first three ids add up to the multiplier. Ids 2, 3 and 5 with a win of 40
                // make 400; the 40 credited with the offering spin is taken off, which leaves 360.
                for (std::size_t i = 0; i < reply.intValues.size() && i < 3; ++i)
                    times += reply.intValues[i];
                const std::int64_t credited = last_.isBurts > 0 ? last_.winPoints : 0;
                credit = result ? saturating::sub(saturating::mul(times, result->winPoints), credited) : 0;
                break;
            }
            case NetConst::Slots_Spin_Bouns:
                if (!gallery) credit = reply.longValues.empty() ? 0 : reply.longValues[0];
                break;
            case NetConst::Slots_Commit_BOUNS:
                credit = commitCredit.value_or(0);
                break;
            case NetConst::Slots_Spin_Jackpot:
                // The second entry holds the jackpot's outcome and decides the pay; a reply with
                // the result alone pays that result's win.
                if (reply.data.size() > 1) {
                    auto outcome = net::decode<JackpotFishResultVO>(reply.data[1]);
                    if (outcome) credit = outcome->rewardPoint;
                } else if (result) {
                    credit = result->winPoints;
                }
                break;
            default:
                break;
        }
    }
    // A credit below zero counts as nothing. It can arise from a burst whose ids add up to 0: 0 -
    // 40 would otherwise take back coins already paid.
    GamePlayer& me = player_->player;
    me.points = saturating::add(me.points, std::max<std::int64_t>(credit, 0));
    // A purchase without a result sold nothing: the offer stands and the gems stay.
    if (action == NetConst::Slots_Spin_Burts && last_.isBurts > 0 && result)
        me.jabe = std::max<std::int64_t>(me.jabe - last_.burtsNeedJabe, 0);
    // A step may ask for its result to go out exactly as written. Coins and gems are still changed
    // on the server; only the writing into the reply is left out.
    const bool stamp = !step || step->stampPlayer;
    if (result && stamp) {
        result->userId = me.userId;
        result->points = me.points;
        result->level = me.level;
        result->levelPoint = me.levelPoint;
        result->jabe = me.jabe;
        result->vip = me.vip;
        result->vipPoint = me.vipPoint;
        result->betNum = lastBet_;
        reply.data[0] = net::encode(*result);
    }
    if (action == NetConst::Slots_Spin_Burts && stamp) {
        // The second value is the gem count after the purchase. Growing the list keeps a first
        // value that is there and fills in 0 where there is none.
        if (reply.longValues.size() < 2) reply.longValues.resize(2);
        reply.longValues[1] = me.jabe;
    }
    if (galleryBonus) {
        // Keeps the finished reply so that a repeated request gets the same figures, and adds up
        // the robbers as the limit for the commit: 0, 10, 30, 0 and 20 allow 60.
        GalleryOut out{.bag = reply, .result = result};
        for (std::int64_t v : reply.longValues)
            if (v > 0) out.robbers = saturating::add(out.robbers, v);
        // The same bag answered again keeps what its script said it pays.
        out.credit = step ? step->credit : (gallery_ ? gallery_->credit : std::nullopt);
        gallery_ = std::move(out);
        // The triggering result stays the last one until the commit, so a login still offers it.
        commitPending_ = true;
        return;
    }
    // The gallery goes with its commit, even when the reply holds no readable result, so a second
    // commit finds no gallery and its claim credits nothing.
    if (action == NetConst::Slots_Commit_BOUNS) gallery_.reset();
    if (!result) return;
    // From here on check() and the follow-up draws work from this result. A bonus already paid
    // with its reply now waits for its commit, and the commit ends that wait.
    last_ = std::move(*result);
    if (action == NetConst::Slots_Spin_Bouns) commitPending_ = true;
    if (action == NetConst::Slots_Commit_BOUNS) commitPending_ = false;
}

}  // namespace testserver

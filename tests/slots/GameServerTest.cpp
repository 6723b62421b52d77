/*
 * Drives a slot game server over a real socket and compares its replies with the state it keeps:
 * player, requests, errors and pending steps. Answers come either from a queue of scripted steps,
 * which have to match the incoming request, or from a default play drawn from a seed. Features are
 * played by sending the action that the last reply calls for, so result and action are carried
 * from one reply to the next. Server state is read after a reply, which shows that the request has
 * arrived. Two tests use no socket: one draws spins directly, the other loads machine tables.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameSocketClient.h"
#include "gameserver/GameServer.h"
#include "gameserver/SpinScripts.h"
#include "wire/WireCodec.h"

using gameclient::bet;
using gameclient::kLogin;
using gameclient::kStartCoins;
using gameclient::mentions;
using gameclient::RawClient;
using gameclient::resultOf;
using testserver::GameServer;
using testserver::MachineConfig;
using testserver::SpinStep;
namespace spins = testserver::spins;

namespace {

// Builds the machine the tests share, five reels by three rows. The symbol list maps an id to a
// type number, and the checks below lean on two of them: type 6 (W) may stand in for another
// symbol on a line, and type 88 (N) must not appear in a drawn window.
MachineConfig machine() {
    MachineConfig m;
    m.gameId = 999;
    m.symbols = {{"A", 2}, {"B", 2}, {"C", 1}, {"W", 6}, {"S", 3}, {"X", 4}, {"J", 5}, {"N", 88}};
    // A pay line gives one row, 0 to 2, for each of the five reels: {0, 1, 2, 1, 0} goes from row
    // 0 to row 2 at the middle reel and back.
    m.payLines = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}};
    return m;
}

// What the machine sends after this reply: the bonus view commits a bonus, else the result decides.
int nextRequest(int lastAction, const SlotsGameResultVO& r) {
    // The commit depends on the action just answered, not on a flag in the result, which is why
    // the caller has to pass that action along.
    return lastAction == spins::kBonus ? spins::kBonusCommit : r.nextAction();
}

}  // namespace

TEST(GameServer, ARawClientLogsInAndSpinsAndTheBalanceFollows) {
    GameServer server(machine());
    RawClient client(server);

    const MessageVO login = client.ask(kLogin);
    EXPECT_EQ(login.action, kLogin);
    EXPECT_EQ(login.phase, 0);
    const SlotsGameResultVO first = resultOf(login);
    EXPECT_EQ(first.points, kStartCoins);
    EXPECT_EQ(first.level, 3);
    ASSERT_TRUE(first.slotsGame && first.slotsGame->slotsLineTable);
    for (int reel = 0; reel < 5; ++reel)
        EXPECT_EQ(first.slotsGame->slotsLineTable->reel(reel)->size(), 3u) << "reel " << reel;
    EXPECT_EQ(first.winPoints, 0);

    const MessageVO spin = client.ask(spins::kPaidSpin, bet(1000));
    EXPECT_EQ(spin.action, spins::kPaidSpin);
    const SlotsGameResultVO r = resultOf(spin);
    // The win is taken from the reply itself, so the check holds whether or not this draw pays:
    // the balance drops by the 1000 bet and rises by the win.
    EXPECT_EQ(r.points, kStartCoins - 1000 + r.winPoints);
    EXPECT_EQ(r.betNum, 1000);
    // The reply, the player record and the stored result must agree on the coins, since a later
    // login is answered from the stored state.
    EXPECT_EQ(server.player().points, r.points);
    EXPECT_EQ(server.lastResult().points, r.points);

    // The log includes the login, so the spin is the second entry and carries its bet as the
    // single long value.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, kLogin);
    EXPECT_EQ(requests[1].action, spins::kPaidSpin);
    EXPECT_EQ(requests[1].params.longValues, std::vector<std::int64_t>{1000});
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

// Requests a server cannot honour are written down; a bad paid spin is refused and takes nothing.
TEST(GameServer, RequestsItCannotHonourAreErrorsAndABadBetIsRefused) {
    // The error text is a fragment looked up in the server's error list. A refused case must also
    // answer with phase 3 and leave the coins alone.
    struct Case {
        const char* name;
        int action;
        ParamVO params;
        const char* error;
        bool refused;
    };
    // The bet above the coins is 1,500,001, one more than a new player has. The free spin and the
    // commit are recorded as errors too, yet still get an ordinary reply, so they are not marked
    // as refused.
    const std::vector<Case> cases = {
        {"no bet", spins::kPaidSpin, {}, "without a bet", true},
        {"bet above the coins", spins::kPaidSpin, bet(kStartCoins + 1), "coins", true},
        {"free spin with none pending", spins::kFreeSpin, {}, "asks for 9000000", false},
        {"commit without a bonus", spins::kBonusCommit, {}, "commit without a bonus", false},
        {"unknown action", 9000004, {}, "unknown action", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps the errors and coins of one case out of the next.
        GameServer server(machine());
        RawClient client(server);
        client.send(c.action, c.params);
        if (c.action == 9000004) {
            // Not answered: the login sent behind it is the next frame.
            EXPECT_EQ(client.ask(kLogin).action, kLogin);
        } else {
            const auto reply = client.read();
            ASSERT_TRUE(reply);
            // Compares in both directions: phase 3 must come with a refusal and must be absent
            // otherwise.
            EXPECT_EQ(reply->phase == 3, c.refused);
        }
        EXPECT_TRUE(mentions(server.errors(), c.error));
        if (c.refused) {
            EXPECT_EQ(server.player().points, kStartCoins);
        }
    }
}

TEST(GameServer, TheScriptAnswersInOrderAndAStepForAnotherRequestIsAnError) {
    GameServer server(machine());
    const auto grid = spins::fill(5, 3, "A");
    // The queue is used from the front: a win of 500, a refusal with code 101003, a step without a
    // reply and a step that closes the connection.
    server.script({spins::paidSpin(grid, {spins::line({1, 1, 1, 1, 1}, "A", 500)}), spins::refusal(101003),
                   SpinStep::silence(spins::kPaidSpin), SpinStep::close(spins::kPaidSpin)});
    RawClient client(server);
    client.ask(kLogin);  // a login takes no step and is no mismatch
    EXPECT_TRUE(server.errors().empty());

    // The next step waits for a paid spin: a free spin is a script error and gets the default.
    const SlotsGameResultVO other = resultOf(client.ask(spins::kFreeSpin));
    EXPECT_TRUE(mentions(server.errors(), "the next step expects 9000000, the client sent 9000001"));
    // A mismatch does not use up the step, so all four are still waiting for their paid spins.
    EXPECT_EQ(server.pendingSteps(), 4u);
    EXPECT_TRUE(other.slotsGame);

    // The free spin above was answered by the default play, which may have paid something, so the
    // balance is read here and not assumed to be the starting coins.
    const std::int64_t before = server.player().points;
    const SlotsGameResultVO scripted = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    ASSERT_TRUE(scripted.slotsGame);
    EXPECT_EQ(scripted.slotsGame->slotsLineTable, spins::table(grid));
    ASSERT_EQ(scripted.slotsGame->slotsRewardLines.size(), 1u);
    EXPECT_EQ(scripted.winPoints, 500);
    EXPECT_EQ(scripted.points, before - 100 + 500);

    const MessageVO refused = client.ask(spins::kPaidSpin, bet(100));
    EXPECT_EQ(refused.phase, 3);
    EXPECT_EQ(refused.errorCode, 101003);
    // The refused spin takes no bet, so the balance still stands where the scripted win left it.
    EXPECT_EQ(server.player().points, before - 100 + 500);

    // Silence: the reply that comes next is the login's behind it.
    client.send(spins::kPaidSpin, bet(100));
    EXPECT_EQ(client.ask(kLogin).action, kLogin);

    client.send(spins::kPaidSpin, bet(100));
    EXPECT_FALSE(client.read()) << "the session should be closed";
    // The silent step and the closing step count as used although neither produced a reply.
    EXPECT_EQ(server.pendingSteps(), 0u);
}

// A client that comes back logs in to the result the server holds, pending feature and all.
TEST(GameServer, ALoginAfterAReconnectResumesThePendingFeature) {
    GameServer server(machine());
    spins::FreeSpinPlan plan;
    // The cells are given as reel and row, so the three S symbols lie on reels 0, 2 and 4 of a
    // window filled with B.
    plan.trigger = spins::with(spins::fill(5, 3, "B"), {{0, 0}, {2, 1}, {4, 2}}, "S");
    plan.freeTimes = 2;
    // One entry per free spin: the first pays 300, the second nothing. The trigger itself pays
    // nothing either, so the balance after it is the starting coins less the bet.
    plan.wins = {300, 0};
    server.script(spins::freeSpins(plan));
    {
        // The inner scope destroys the first client, and with it its socket, before the second one
        // connects.
        RawClient first(server);
        first.ask(kLogin);
        const SlotsGameResultVO trigger = resultOf(first.ask(spins::kPaidSpin, bet(200)));
        EXPECT_EQ(trigger.isFree, 1);
        EXPECT_EQ(trigger.slotsGame->specElements.size(), 3u);
    }
    // The free spins are played on a different connection from the one that triggered them, so the
    // count and the total have to live in the server and not in the session.
    RawClient again(server);
    const SlotsGameResultVO resumed = resultOf(again.ask(kLogin));
    EXPECT_EQ(resumed.isFree, 1);
    EXPECT_EQ(resumed.freeTimes, 2);
    EXPECT_EQ(resumed.points, kStartCoins - 200);

    // The count goes 2, 1, 0 and isFree drops together with the last spin. The running total stays
    // at 300 because the second spin adds nothing.
    const SlotsGameResultVO one = resultOf(again.ask(resumed.nextAction()));
    EXPECT_EQ(one.freeTimes, 1);
    EXPECT_EQ(one.isFree, 1);
    EXPECT_EQ(one.totalWinPoint, 300);
    const SlotsGameResultVO last = resultOf(again.ask(one.nextAction()));
    EXPECT_EQ(last.isFree, 0);
    EXPECT_EQ(last.totalWinPoint, 300);
    // The bet of 200 is taken once, by the trigger; free spins cost nothing.
    EXPECT_EQ(last.points, kStartCoins - 200 + 300);
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();

    // A result the test sets is what the next login brings, with the coins of now.
    SlotsGameResultVO pending = spins::result(spins::stage(spins::fill(5, 3, "X")));
    pending.isBouns = 1;
    server.setLastResult(pending);
    const SlotsGameResultVO bonus = resultOf(again.ask(kLogin));
    EXPECT_EQ(bonus.isBouns, 1);
    // The result set above was given no coins by the test. The expected 1,500,100 is the balance
    // from the earlier play, 200 bet and 300 won.
    EXPECT_EQ(bonus.points, kStartCoins + 100);
}

// Each scripted sequence, played the way a machine plays it (the next request from the flags of
// the last reply), runs out without a script error and pays its wins once.
TEST(GameServer, TheScriptedSequencesFollowTheirOwnFlags) {
    const auto plain = spins::fill(5, 3, "A");
    const auto scatters = spins::with(plain, {{0, 0}, {2, 0}, {4, 0}}, "S");
    // The trigger's win counts as well: 50 + 100 + 0 + 250 = 400, the amount expected in the
    // table. The respins below add up to 0 + 40 + 60 = 100.
    spins::FreeSpinPlan free{.trigger = scatters, .freeTimes = 3, .triggerWin = 50, .wins = {100, 0, 250}};
    spins::RespinPlan respin{.trigger = plain, .respinTimes = 2, .triggerWin = 0, .wins = {40, 60}};
    struct Case {
        const char* name;
        std::vector<SpinStep> steps;
        std::vector<int> requests;  // after the login
        std::int64_t won;
    };
    // The chained stages travel in one paid spin and pay 20 + 0 + 30 = 50; the scatter window
    // among them starts no free spins, so one request is enough. The bonus takes three requests
    // because its win has to be committed.
    const std::vector<Case> cases = {
        {"lines",
         {spins::paidSpin(plain, {spins::line({0, 0, 0}, "A", 30), spins::line({1, 1, 1, 1}, "A", 70)})},
         {spins::kPaidSpin},
         100},
        {"chained stages",
         {spins::chainedSpin(
             {spins::stage(plain, {}, 20), spins::stage(scatters, {}, 0), spins::stage(plain, {}, 30)})},
         {spins::kPaidSpin},
         50},
        {"free spins",
         spins::freeSpins(free),
         {spins::kPaidSpin, spins::kFreeSpin, spins::kFreeSpin, spins::kFreeSpin},
         400},
        {"respins", spins::respins(respin), {spins::kPaidSpin, spins::kRespin, spins::kRespin}, 100},
        {"bonus",
         spins::bonus(spins::with(plain, {{1, 1}, {3, 1}}, "X"), "X", 900),
         {spins::kPaidSpin, spins::kBonus, spins::kBonusCommit},
         900},
        {"jackpot",
         spins::jackpot(spins::with(plain, {{0, 2}, {1, 2}, {2, 2}}, "J"), "J", 3, 5000),
         {spins::kPaidSpin, spins::kJackpot},
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameServer server(machine());
        server.script(c.steps);
        RawClient client(server);
        SlotsGameResultVO r = resultOf(client.ask(kLogin));
        int action = spins::kPaidSpin;
        std::vector<int> sent;
        MessageVO reply;
        // A step that does not match stays in the queue, so the limit of 10 requests ends the loop
        // when a sequence goes astray. The longest one here needs four.
        while (server.pendingSteps() > 0 && sent.size() < 10) {
            reply = client.ask(action, action == spins::kPaidSpin ? bet(10) : ParamVO{});
            sent.push_back(action);
            r = resultOf(reply);
            action = nextRequest(reply.action, r);
        }
        EXPECT_EQ(sent, c.requests);
        // At this point action is the request that would come next; anything but a paid spin means
        // a feature is still pending.
        EXPECT_EQ(action, spins::kPaidSpin) << "the sequence should end on a settled result";
        // Only the opening paid spin costs the 10 coins, and a win counted twice would show up
        // here.
        EXPECT_EQ(r.points, kStartCoins - 10 + c.won);
        EXPECT_TRUE(server.errors().empty()) << server.errors().front();
        // The loop leaves the last reply behind. A jackpot reply carries the spin result first,
        // which resultOf reads, and the jackpot outcome second.
        if (reply.action == spins::kJackpot) {
            ASSERT_EQ(reply.data->data.size(), 2u);
            auto outcome = net::decode<JackpotFishResultVO>(reply.data->data[1]);
            ASSERT_TRUE(outcome.ok());
            EXPECT_EQ(outcome->type, 3);
            EXPECT_EQ(outcome->rewardPoint, 5000);
        }
    }
}

// Hundreds of requests of the default play, each the one the last reply asks for: every result is
// a well-formed window of the machine, its lines lie on matching cells and add up to its win, the
// coins follow, free spins count down and add up, and both wins and free spins turn up.
TEST(GameServer, TheDefaultPlayGivesWellFormedResultsSpinAfterSpin) {
    const MachineConfig m = machine();
    // The fixed seed 7 makes the 400 requests repeatable, which the minimum counts at the end rely
    // on.
    GameServer server(m, "127.0.0.1", 0, 7);
    RawClient client(server);
    SlotsGameResultVO last = resultOf(client.ask(kLogin));
    int action = spins::kPaidSpin, wins = 0, triggers = 0, freeSpins = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        const bool paid = action == spins::kPaidSpin;
        const MessageVO reply = client.ask(action, paid ? bet(100) : ParamVO{});
        const SlotsGameResultVO r = resultOf(reply);
        ASSERT_TRUE(r.slotsGame && r.slotsGame->slotsLineTable);
        const SlotsGameVO& s = *r.slotsGame;
        for (int reel = 0; reel < 5; ++reel) {
            const auto& cells = *s.slotsLineTable->reel(reel);
            ASSERT_EQ(cells.size(), 3u);
            for (const auto& cell : cells) {
                EXPECT_GE(m.typeOf(cell.symbols), 0) << cell.symbols;
                EXPECT_NE(m.typeOf(cell.symbols), 88);
            }
        }
        std::int64_t lineWins = 0;
        for (const SlotsRewardLineVO& l : s.slotsRewardLines) {
            ASSERT_GE(l.elementNum, 3);
            for (int reel = 0; reel < 5; ++reel) {
                const int row = l.elementIndex(reel);
                // A line covers reels from the left without a gap. With elementNum 3, reels 0 to 2
                // hold a row and reels 3 and 4 hold a negative index.
                if (reel >= l.elementNum) {
                    EXPECT_LT(row, 0);
                    continue;
                }
                // This has to stop the test, since the row is used as an index into the reel right
                // below.
                ASSERT_TRUE(row >= 0 && row < 3);
                const std::string& id =
                    (*s.slotsLineTable->reel(reel))[static_cast<std::size_t>(row)].symbols;
                // A cell fits if it shows the line's own symbol or one of type 6, which is W on
                // this machine.
                EXPECT_TRUE(id == l.symbols || m.typeOf(id) == 6) << id << " on a line of " << l.symbols;
            }
            lineWins += std::stoll(l.winMoney);
        }
        EXPECT_EQ(lineWins, s.winPoints);
        EXPECT_EQ(r.winPoints, s.winPoints);
        EXPECT_EQ(r.points, last.points - (paid ? 100 : 0) + r.winPoints);
        EXPECT_EQ(r.isBouns + r.isJackPot, 0) << "no plan, no bonus or jackpot";
        if (r.winPoints > 0) ++wins;
        // Free spins carry isFree too while some are left, so triggers are counted on paid spins
        // alone.
        if (paid && r.isFree > 0) {
            ++triggers;
            EXPECT_GE(s.specElements.size(), 3u);
        }
        if (action == spins::kFreeSpin) {
            ++freeSpins;
            // The count must fall by exactly one, so the default play may not add free spins
            // during a feature.
            EXPECT_EQ(r.freeTimes, last.freeTimes - 1);
            EXPECT_EQ(r.isFree > 0, r.freeTimes > 0);
            EXPECT_EQ(r.totalWinPoint, last.totalWinPoint + r.winPoints);
        }
        // The login result serves as the first predecessor; after that the balance, count and
        // total are checked against the previous reply.
        last = r;
        action = nextRequest(reply.action, r);
    }
    // Without these minimums the checks above could pass simply because no win or free spin was
    // ever drawn.
    EXPECT_GT(wins, 20);
    EXPECT_GT(triggers, 0);
    EXPECT_GT(freeSpins, 0);
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

TEST(GameServer, TheDefaultPlayIsTheSameForTheSameSeed) {
    GameServer a(machine(), "127.0.0.1", 0, 42), b(machine(), "127.0.0.1", 0, 42),
        c(machine(), "127.0.0.1", 0, 43);
    bool differs = false;
    for (int i = 0; i < 30; ++i) {
        const SlotsGameResultVO ra = a.drawPaidSpin(100);
        EXPECT_EQ(ra, b.drawPaidSpin(100)) << "draw " << i;
        // Two seeds may agree on single draws, so one difference within 30 is enough. Once it is
        // found, c is no longer drawn.
        differs = differs || !(ra == c.drawPaidSpin(100));
    }
    EXPECT_TRUE(differs);
}

// The project's own tables describe the machines the backend serves.
TEST(GameServer, MachinesComeFromTheTableFiles) {
    std::string error;
    const auto machines =
        MachineConfig::fromTableFolder(std::string(SLOT_SOURCE_DIR) + "/content/common/localdb", &error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_FALSE(machines.empty());
    // Points into the machines vector, which stays unchanged while the pointer is used.
    const MachineConfig* one = nullptr;
    for (const auto& m : machines)
        if (m.gameId == 1) one = &m;
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->typeOf("101"), 1);
    EXPECT_EQ(one->firstOfType(3), "103");
    EXPECT_EQ(one->payLines.size(), 3u);

    // The error text was empty after the successful load, so finding it filled shows that the
    // failed load wrote it.
    EXPECT_TRUE(MachineConfig::fromTableFolder("/nonexistent", &error).empty());
    EXPECT_FALSE(error.empty());
}

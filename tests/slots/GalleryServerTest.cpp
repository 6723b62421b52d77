/*
 * These tests run a real game server and talk to it through a raw socket client, checking replies,
 * balance, error list and log. Many put a feature in turn with setLastResult(pending(...)) instead
 * of waiting for a lucky spin; others use a script of fixed steps or a plan that names paid spins.
 * A paid spin comes first wherever amounts depend on the bet. A gallery bonus takes two requests:
 * the bonus reply issues a bag and the commit pays for it. Fixed seeds make the random draws
 * repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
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
using testserver::FeaturePlan;
using testserver::GameServer;
using testserver::MachineConfig;
namespace spins = testserver::spins;

namespace {

// The id is what a cell of the grid holds. The picture is the key by which freeSpinTall and
// tallDrawing find the tall symbol.
constexpr const char* kTallCell = "T";
constexpr const char* kTallPicture = "4015";

// A gallery machine with a jackpot game and a tall symbol its free spins stack.
MachineConfig gallery() {
    MachineConfig m;
    m.gameId = 6;
    m.bonusKind = MachineConfig::BonusKind::Gallery;
    m.jackpotType = 1;
    // The second value is the symbol's type. The tests below count type 3 for free spins, 4 for
    // the bonus and 5 for the jackpot, and accept type 6 in place of a line's own symbol.
    m.symbols = {{"A", 2}, {"B", 2}, {"C", 1}, {"W", 6}, {"S", 3}, {"X", 4}, {"J", 5}};
    m.payLines = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}};
    m.tallSymbols = {{.id = kTallCell, .picture = kTallPicture, .parts = 3, .type = 2}};
    m.freeSpinTall = kTallPicture;
    return m;
}

// The same reels with the default bonus and no jackpot game.
MachineConfig plain() {
    MachineConfig m = gallery();
    m.gameId = 999;
    m.bonusKind = MachineConfig::BonusKind::Win;
    m.jackpotType = 0;
    m.tallSymbols.clear();
    // Cleared together with tallSymbols, since it names a picture that would no longer be in that
    // list.
    m.freeSpinTall.clear();
    return m;
}

// Counts the special elements the server lists beside the grid, not the grid's cells. A result
// without a grid counts as 0.
int countType(const SlotsGameResultVO& r, int type) {
    if (!r.slotsGame) return 0;
    const auto& spec = r.slotsGame->specElements;
    return static_cast<int>(
        std::count_if(spec.begin(), spec.end(), [&](const SlotsElementVO& e) { return e.type == type; }));
}

// Builds a last result in which one feature is due. Given to setLastResult, it makes the next
// request for that feature in turn without a spin that triggers it. The flag is a member pointer,
// so one helper serves bonus, jackpot and free spins; times matters only for isFree.
SlotsGameResultVO pending(int SlotsGameResultVO::*flag, int times = 1) {
    SlotsGameResultVO r = spins::result(spins::stage(spins::fill(5, 3, "A")));
    r.*flag = 1;
    if (flag == &SlotsGameResultVO::isFree) r.freeTimes = times;
    return r;
}

// The gallery machine on reel strips of 8 cells: the bonus symbol X is on the strips of the second
// and third reels only (not on the fourth, where the bonus is also planted), the tall symbol's cells
// stand three in a row on the second and fifth.
MachineConfig striped() {
    MachineConfig m = gallery();
    // Positions on a strip count from 0, and so do reels in this code, while the server's log
    // counts reels from 1: its "reel 4" is the fourth strip here, index 3.
    m.strips = {{"A", "S", "B", "J", "C", "A", "B", "C"},
                {"B", "X", "A", "J", "C", kTallCell, kTallCell, kTallCell},
                {"C", "A", "X", "S", "B", "J", "A", "B"},
                {"A", "B", "C", "A", "B", "C", "A", "B"},
                {"S", "A", "B", kTallCell, kTallCell, kTallCell, "C", "A"}};
    return m;
}

// Every cell is its strip's at its eleIndex, and each reel's cells follow on down the strip.
void expectStripCells(const MachineConfig& m, const SlotsGameResultVO& r) {
    // A failed ASSERT leaves only this helper, not the test that called it. The caller goes on
    // with its own checks.
    ASSERT_TRUE(r.slotsGame && r.slotsGame->slotsLineTable);
    for (int reel = 0; reel < 5; ++reel) {
        const auto& strip = m.strips[static_cast<std::size_t>(reel)];
        const auto& cells = *r.slotsGame->slotsLineTable->reel(reel);
        ASSERT_EQ(cells.size(), 3u);
        for (std::size_t row = 0; row < cells.size(); ++row) {
            const int at = cells[row].eleIndex;
            // The range is asserted before the strip is read at that position, so a bad eleIndex
            // fails the test rather than reading outside the strip.
            ASSERT_TRUE(at >= 0 && at < static_cast<int>(strip.size())) << "reel " << reel << " row " << row;
            EXPECT_EQ(cells[row].symbols, strip[static_cast<std::size_t>(at)])
                << "reel " << reel << " row " << row;
            if (row > 0) {
                // The strip is a ring: on 8 cells, position 7 is followed by (7 + 1) % 8 = 0.
                EXPECT_EQ(at, (cells[row - 1].eleIndex + 1) % static_cast<int>(strip.size()))
                    << "reel " << reel << " row " << row;
            }
        }
    }
}

// The result must have a line table and the reel must exist, as neither is checked here. Callers
// run expectStripCells on the result first.
int countOn(const SlotsGameResultVO& r, int reel, const std::string& id) {
    const auto& cells = *r.slotsGame->slotsLineTable->reel(reel);
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [&](const SlotsElementVO& c) { return c.symbols == id; }));
}

// Until `done` holds, at most a few seconds of the wall clock (the server answers on its own thread).
template <class F>
bool waitFor(F&& done) {
    // The limit is 10 seconds. Running out of time returns false and fails nothing by itself, so
    // the caller has to assert the answer. The condition is tried before the clock, so one that
    // already holds returns at once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

// The server's own bags: 6 to 10 figures, robbers worth a few bets, always one robber, 3 lives;
// the bonus reply pays nothing and the commit of the exact total pays it.
TEST(GalleryServer, TheBonusReplyIsABagOfFiguresAndLivesThatPaysNothingYet) {
    // Port 0 lets the system pick a free port, so servers can run side by side. The last argument
    // is the seed of the draws.
    GameServer server(gallery(), "127.0.0.1", 0, 11);
    RawClient client(server);
    client.ask(kLogin);
    constexpr std::int64_t kBet = 400;
    // Fixes the bet at 400, the unit in which the bags below are measured.
    resultOf(client.ask(spins::kPaidSpin, bet(kBet)));
    std::set<std::size_t> sizes;
    bool innocents = false;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("bag " + std::to_string(i));
        // Every pass makes a bonus due again, so one session can draw 40 bags.
        server.setLastResult(pending(&SlotsGameResultVO::isBouns));
        // Read again in each pass, because the commit of the pass before has changed the balance.
        const std::int64_t before = server.player().points;
        const MessageVO reply = client.ask(spins::kBonus);
        ASSERT_TRUE(reply.data);
        const ParamVO& bag = *reply.data;
        EXPECT_EQ(bag.intValues, std::vector<std::int32_t>{3});
        ASSERT_GE(bag.longValues.size(), 6u);
        ASSERT_LE(bag.longValues.size(), 10u);
        sizes.insert(bag.longValues.size());
        std::int64_t robbers = 0;
        for (std::int64_t v : bag.longValues) {
            EXPECT_GE(v, 0);
            // A zero is a figure worth nothing. It is noted and then skipped, since the checks
            // below are for robbers only.
            if (v == 0) innocents = true;
            if (v <= 0) continue;
            EXPECT_EQ(v % kBet, 0) << v;
            // At a bet of 400 a robber carries between 400 and 4000, in steps of 400.
            EXPECT_LE(v, 10 * kBet);
            robbers += v;
        }
        EXPECT_GT(robbers, 0) << "a bag without a robber cannot be won";
        const SlotsGameResultVO carried = resultOf(reply);
        // The bonus flag is already down in this reply although the commit is still to come, so a
        // client cannot learn from this result that a commit is due.
        EXPECT_EQ(carried.isBouns, 0);
        EXPECT_EQ(carried.points, before);
        EXPECT_EQ(server.player().points, before) << "the bonus reply credits nothing";

        // Claims exactly the sum of the robbers, the largest amount payable, so the server has
        // nothing to cut and the log stays empty.
        const SlotsGameResultVO after = resultOf(client.ask(spins::kBonusCommit, bet(robbers)));
        EXPECT_EQ(after.points, before + robbers);
        EXPECT_EQ(after.winPoints, robbers);
        EXPECT_EQ(after.isBouns, 0);
    }
    // Five sizes are possible, 6 to 10, and at least three of them must turn up in 40 bags.
    EXPECT_GT(sizes.size(), 2u);
    EXPECT_TRUE(innocents);
    // The streamed text is evaluated only when the check fails, which is when the list has a front
    // entry to read.
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
    EXPECT_TRUE(server.log().empty()) << server.log().front();
}

// A claim is paid up to what the bag's robbers carried, whatever the client says.
TEST(GalleryServer, TheCommitCreditsTheClaimBoundedByTheRobbersIssued) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> claim;  // the commit's longValues
        std::int64_t credited;
        const char* logged;                      // "" : nothing written
        std::optional<std::int64_t> scripted{};  // the bonus step's credit
    };
    const std::vector<Case> cases = {
        {"every robber shot", {2500}, 2500, ""},
        {"one robber shot", {500}, 500, ""},
        {"nothing won", {0}, 0, ""},
        {"inflated claim", {9'000'000}, 2500, "credited 2500"},
        {"negative claim", {-700}, 0, "negative claim"},
        {"no total", {}, 0, ""},
        // A scripted bag says what it pays: its commit pays that, and its reply nothing.
        {"scripted credit", {2500}, 1234, "", 1234},
    };
    // Three bonus symbols on reels 1, 2 and 3, each pair giving reel and then row. Everything else
    // is A.
    const auto grid = spins::with(spins::fill(5, 3, "A"), {{1, 1}, {2, 0}, {3, 2}}, "X");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so every balance starts from kStartCoins and no bag is left
        // over from the case before.
        GameServer server(gallery());
        // The robbers carry 500 + 2000 = 2500, which is the ceiling for every unscripted claim:
        // 9,000,000 is cut to 2500, 500 is paid as asked and -700 pays 0.
        std::vector<testserver::SpinStep> steps = spins::gallery(grid, "X", {500, 0, 2000}, 3);
        // Step 1 is the bonus step. An empty optional leaves the payment to the claim and its
        // ceiling, while 1234 is paid even though the claim is 2500.
        steps[1].credit = c.scripted;
        server.script(std::move(steps));
        RawClient client(server);
        client.ask(kLogin);
        const SlotsGameResultVO trigger = resultOf(client.ask(spins::kPaidSpin, bet(100)));
        EXPECT_EQ(trigger.isBouns, 1);
        const MessageVO bonus = client.ask(spins::kBonus);
        ASSERT_TRUE(bonus.data);
        EXPECT_EQ(bonus.data->longValues, (std::vector<std::int64_t>{500, 0, 2000}));
        // Only the bet of 100 has gone. The 2500 in the bag is not in the balance yet.
        EXPECT_EQ(resultOf(bonus).points, kStartCoins - 100);

        ParamVO commit;
        commit.longValues = c.claim;
        const SlotsGameResultVO settled = resultOf(client.ask(spins::kBonusCommit, commit));
        EXPECT_EQ(settled.points, kStartCoins - 100 + c.credited) << "the result says the server's balance";
        EXPECT_EQ(server.player().points, settled.points);
        EXPECT_EQ(settled.winPoints, c.credited);
        // The commit closes the bonus for every claim, even a negative or a missing one, so the
        // client can always go on with a paid spin.
        EXPECT_EQ(settled.nextAction(), spins::kPaidSpin);
        // No step of the script is left, so the server counted the commit as the script's own last
        // step.
        EXPECT_EQ(server.pendingSteps(), 0u);
        EXPECT_TRUE(server.errors().empty()) << server.errors().front();
        if (*c.logged) {
            EXPECT_TRUE(mentions(server.log(), c.logged));
        } else {
            EXPECT_TRUE(server.log().empty()) << server.log().front();
        }
    }
}

// No bag out, no credit: neither on a server that issued none nor for a bag already committed.
TEST(GalleryServer, ACommitWithoutAnIssuedBagCreditsNothing) {
    GameServer server(gallery());
    RawClient client(server);
    client.ask(kLogin);
    // The request is still answered, with the unchanged balance. The refusal shows only in the
    // error list and the log.
    const SlotsGameResultVO unasked = resultOf(client.ask(spins::kBonusCommit, bet(5000)));
    EXPECT_EQ(unasked.points, kStartCoins);
    EXPECT_EQ(server.player().points, kStartCoins);
    EXPECT_TRUE(mentions(server.errors(), "commit without a bonus"));
    EXPECT_TRUE(mentions(server.log(), "without a gallery issued"));

    server.setLastResult(pending(&SlotsGameResultVO::isBouns));
    const MessageVO bag = client.ask(spins::kBonus);
    ASSERT_TRUE(bag.data);
    std::int64_t robbers = 0;
    for (std::int64_t v : bag.data->longValues)
        robbers += std::max<std::int64_t>(v, 0);
    // Proves that the refused commit before did no lasting harm: a bag issued afterwards is paid
    // in full.
    EXPECT_EQ(resultOf(client.ask(spins::kBonusCommit, bet(robbers))).points, kStartCoins + robbers);
    // The same claim again with no bonus in between. The first commit used up the bag, so the
    // balance stays where it was.
    const SlotsGameResultVO again = resultOf(client.ask(spins::kBonusCommit, bet(robbers)));
    EXPECT_EQ(again.points, kStartCoins + robbers) << "a bag pays once";
    EXPECT_EQ(server.player().points, kStartCoins + robbers);
}

// On the default bonus nothing changes: the reply pays its longValues[0], the commit nothing.
TEST(GalleryServer, TheDefaultBonusStillPaysWithItsReply) {
    GameServer server(plain());
    RawClient client(server);
    client.ask(kLogin);
    resultOf(client.ask(spins::kPaidSpin, bet(100)));
    // Read after the paid spin, whose own win is random and must not count as part of the bonus.
    const std::int64_t before = server.player().points;
    server.setLastResult(pending(&SlotsGameResultVO::isBouns));
    const MessageVO reply = client.ask(spins::kBonus);
    ASSERT_TRUE(reply.data);
    // At a bet of 100 the reply pays 1000. There are no lives in intValues, because this bonus is
    // not a gallery.
    EXPECT_EQ(reply.data->longValues, std::vector<std::int64_t>{1000});
    EXPECT_TRUE(reply.data->intValues.empty());
    // The claim of 99,999 changes nothing. The balance after the commit is still just the 1000
    // that came with the reply.
    EXPECT_EQ(resultOf(client.ask(spins::kBonusCommit, bet(99'999))).points, before + 1000);
    EXPECT_TRUE(server.log().empty()) << server.log().front();
}

// The text is a comma-separated list of feature@spin, with spins counted from 1. An empty text is
// a valid plan without features. A spin may be named only once, even for the same feature twice,
// and one bad entry refuses the whole text with an error message.
TEST(GalleryServer, APlanIsReadFromItsText) {
    using F = FeaturePlan::Feature;
    struct Case {
        const char* text;
        bool ok;
        std::map<int, F> at;
    };
    const std::vector<Case> cases = {
        {"free@3,bonus@7,jackpot@12", true, {{3, F::Free}, {7, F::Bonus}, {12, F::Jackpot}}},
        {"bonus@1,bonus@4", true, {{1, F::Bonus}, {4, F::Bonus}}},
        {"big@2,free@5", true, {{2, F::Big}, {5, F::Free}}},
        {"", true, {}},
        {"free@3,bonus@3", false, {}},
        {"free@0", false, {}},
        {"free@-2", false, {}},
        {"free@3x", false, {}},
        {"free@", false, {}},
        {"respin@3", false, {}},
        {"big@3,big@3", false, {}},
        {"free3", false, {}},
        {"free@3,", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto plan = FeaturePlan::parse(c.text, &error);
        // An ASSERT, because the lines below read the plan or the error according to this answer.
        ASSERT_EQ(plan.has_value(), c.ok) << error;
        if (plan) {
            EXPECT_EQ(plan->at, c.at);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

// The planned features come on their paid spins, played out as a machine plays them; the spins
// before the first planned one are the draws of a server without a plan.
TEST(GalleryServer, ThePlanPlantsItsFeaturesOnTheirPaidSpins) {
    // Both servers share seed 5, so any difference between their grids would come from the plan.
    GameServer planned(gallery(), "127.0.0.1", 0, 5), unplanned(gallery(), "127.0.0.1", 0, 5);
    planned.setPlan(*FeaturePlan::parse("free@3,bonus@5,jackpot@6"));
    RawClient client(planned), other(unplanned);
    client.ask(kLogin);
    other.ask(kLogin);
    std::map<int, SlotsGameResultVO> paid;
    int action = spins::kPaidSpin;
    int requests = 0;
    // Stops once the seventh paid spin is answered. The cap on requests ends the loop if the
    // machine gets stuck in a feature; a good run takes 7 paid spins, 5 free spins, one bonus and
    // one jackpot, which is 14 passes.
    while (planned.paidSpins() < 7 && ++requests < 40) {
        const MessageVO reply = client.ask(action, action == spins::kPaidSpin ? bet(100) : ParamVO{});
        SlotsGameResultVO r = resultOf(reply);
        // paidSpins() already includes the spin just answered, so the keys run from 1, as in the
        // plan's text.
        if (action == spins::kPaidSpin) paid[planned.paidSpins()] = r;
        if (action == spins::kJackpot) {
            ASSERT_EQ(reply.data->data.size(), 2u);
            // The second part of the data holds the jackpot's outcome. The size is asserted first
            // so that the index is valid.
            const auto outcome = net::decode<JackpotFishResultVO>(reply.data->data[1]);
            ASSERT_TRUE(outcome.ok());
            EXPECT_GE(outcome->type, 1);
            EXPECT_LE(outcome->type, 8);
        }
        std::int64_t total = 0;
        if (action == spins::kBonus)
            for (std::int64_t v : reply.data->longValues)
                total += std::max<std::int64_t>(v, 0);
        // After a bonus the next action is set by hand, because that reply no longer carries the
        // bonus flag and nextAction() would not lead to the commit.
        action = action == spins::kBonus ? spins::kBonusCommit : r.nextAction();
        if (action == spins::kBonusCommit) {
            // The commit is sent in the same pass, while the total of the bag is still at hand.
            // Its result then decides how the loop goes on.
            r = resultOf(client.ask(action, bet(total)));
            action = r.nextAction();
        }
    }
    ASSERT_EQ(paid.size(), 7u);
    for (int n : {1, 2, 4, 7}) {
        SCOPED_TRACE("paid spin " + std::to_string(n));
        EXPECT_EQ(paid[n].isBouns + paid[n].isJackPot, 0);
    }
    EXPECT_EQ(paid[3].isFree, 1);
    EXPECT_EQ(paid[3].freeTimes, 5);
    EXPECT_EQ(countType(paid[3], 3), 3);
    EXPECT_EQ(paid[5].isBouns, 1);
    EXPECT_EQ(countType(paid[5], 4), 3);
    ASSERT_EQ(paid[5].collectElements.size(), 1u);
    EXPECT_EQ(paid[5].collectElements[0].symbols, "X");
    EXPECT_EQ(paid[5].collectElements[0].num, 3);
    EXPECT_EQ(paid[6].isJackPot, 1);
    EXPECT_EQ(countType(paid[6], 5), 3);
    // Five in all, the round planned on spin 3, so no other spin brought free spins of its own.
    EXPECT_EQ(planned.count(spins::kFreeSpin), 5);
    EXPECT_EQ(planned.count(spins::kBonusCommit), 1);
    EXPECT_EQ(planned.count(spins::kJackpot), 1);
    EXPECT_TRUE(planned.errors().empty()) << planned.errors().front();
    EXPECT_TRUE(planned.log().empty()) << planned.log().front();

    for (int n : {1, 2}) {
        SCOPED_TRACE("paid spin " + std::to_string(n));
        // The comparison ends before spin 3, the first planned one, since a planted grid need no
        // longer match the plain draw.
        SlotsGameResultVO same = resultOf(other.ask(spins::kPaidSpin, bet(100)));
        EXPECT_EQ(same.slotsGame, paid[n].slotsGame);
    }
}

// A feature the machine has no game for is left out (a client would wait for it), and said so.
TEST(GalleryServer, APlannedFeatureTheMachineLacksIsSkippedAndLogged) {
    MachineConfig m = plain();
    // Takes the bonus symbol away. The jackpot is missing already, because plain() has no
    // jackpotType, and only the free spins can still be planted.
    std::erase_if(m.symbols, [](const MachineConfig::Symbol& s) { return s.type == 4; });
    GameServer server(m);
    server.setPlan(*FeaturePlan::parse("bonus@1,jackpot@2,free@3"));
    RawClient client(server);
    client.ask(kLogin);
    const SlotsGameResultVO one = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    const SlotsGameResultVO two = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    const SlotsGameResultVO three = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    EXPECT_EQ(one.isBouns, 0);
    EXPECT_EQ(two.isJackPot, 0);
    // The skipped features do not disturb the rest of the plan, which still counts paid spins: the
    // free round comes on the third.
    EXPECT_EQ(three.isFree, 1);
    EXPECT_TRUE(mentions(server.log(), "bonus at paid spin 1 skipped: the machine has no bonus symbol"));
    EXPECT_TRUE(mentions(server.log(), "jackpot at paid spin 2 skipped: the machine has no JackpotType"));
    // One entry for each skipped feature and none for the free spins that were planted.
    EXPECT_EQ(server.log().size(), 2u);
}

// Free spins now and then stack the tall symbol over a whole reel (never a part of it), on one
// reel or two; paid spins never do.
TEST(GalleryServer, FreeSpinsStackTheTallSymbolOnSomeReels) {
    GameServer server(gallery(), "127.0.0.1", 0, 3);
    RawClient client(server);
    client.ask(kLogin);
    int stacked = 0;
    std::set<int> reelsSeen;
    for (int i = 0; i < 60; ++i) {
        const SlotsGameResultVO r = resultOf(client.ask(spins::kPaidSpin, bet(10)));
        ASSERT_TRUE(r.slotsGame && r.slotsGame->slotsLineTable);
        for (int reel = 0; reel < 5; ++reel)
            for (const SlotsElementVO& c : *r.slotsGame->slotsLineTable->reel(reel))
                EXPECT_NE(c.symbols, kTallCell);
        // A paid spin may bring free spins by chance. Clearing the last result drops that round,
        // so the loop stays on paid spins.
        if (r.isFree > 0) server.setLastResult({});  // no free round here: the next request is paid
    }
    // The 120 free spins granted match the 120 requests below, so none of them is out of turn and
    // the error list can be checked at the end.
    server.setLastResult(pending(&SlotsGameResultVO::isFree, 120));
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE("free spin " + std::to_string(i));
        const SlotsGameResultVO r = resultOf(client.ask(spins::kFreeSpin));
        ASSERT_TRUE(r.slotsGame && r.slotsGame->slotsLineTable);
        int tallReels = 0;
        for (int reel = 0; reel < 5; ++reel) {
            const auto& cells = *r.slotsGame->slotsLineTable->reel(reel);
            const auto tall = std::count_if(cells.begin(), cells.end(),
                                            [](const SlotsElementVO& c) { return c.symbols == kTallCell; });
            // A reel has three rows and the symbol three parts, so a count of 1 or 2 would mean a
            // drawing cut off at the edge.
            EXPECT_TRUE(tall == 0 || tall == 3) << "reel " << reel << " holds part of a tall symbol";
            if (tall == 3) {
                ++tallReels;
                reelsSeen.insert(reel);
                // The bottom cell carries type 2, the type given to the tall symbol in gallery().
                EXPECT_EQ(cells[2].type, 2);
            }
        }
        EXPECT_LE(tallReels, 2);
        if (tallReels > 0) ++stacked;
    }
    // Wide bounds on a random share: between 16 and 79 of the 120 free spins may show a stack, so
    // it is neither rare nor the rule.
    EXPECT_GT(stacked, 15);
    EXPECT_LT(stacked, 80);
    // At least four of the five reels must have had a stack, which shows that the choice of reel
    // varies.
    EXPECT_GT(reelsSeen.size(), 3u);
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

// The jackpot game of a machine with a JackpotType: a type from 1 to 8 (every level comes up), paid
// with the pool of its level from that JackpotType's pools, 50 bets where the level has none.
TEST(GalleryServer, TheJackpotGamePaysThePoolOfTheDrawnLevel) {
    GameServer server(gallery(), "127.0.0.1", 0, 9);
    JackpotInfosVO pools;
    // Types come in pairs for each level, level = (type + 1) / 2, so types 1 and 2 are level 1 and
    // types 7 and 8 are level 4. The last pool would fit level 4, but its jackpotId is 2 and this
    // machine's jackpotType is 1, so it must be ignored.
    pools.jackpotInfos = {{.jackpotId = 1, .type = 1, .rewardPoint = 70'000},
                          {.jackpotId = 1, .type = 3, .rewardPoint = 30'000},
                          {.jackpotId = 1, .type = 5, .rewardPoint = 5'000},
                          {.jackpotId = 2, .type = 7, .rewardPoint = 999}};
    // The lambda holds its own copy of the pools, so it does not depend on the local variable.
    server.setJackpotPools([pools] { return pools; });
    // Level 4 has no pool of its own here and pays 50 bets: 50 * 200 = 10,000.
    const std::map<int, std::int64_t> paidByLevel = {{1, 70'000}, {2, 30'000}, {3, 5'000}, {4, 50 * 200}};
    RawClient client(server);
    client.ask(kLogin);
    // Sets the bet of 200 on which the amount for level 4 depends.
    resultOf(client.ask(spins::kPaidSpin, bet(200)));
    std::set<int> types;
    for (int i = 0; i < 80; ++i) {
        server.setLastResult(pending(&SlotsGameResultVO::isJackPot));
        const std::int64_t before = server.player().points;
        const MessageVO reply = client.ask(spins::kJackpot);
        ASSERT_TRUE(reply.data && reply.data->data.size() == 2u);
        const auto outcome = net::decode<JackpotFishResultVO>(reply.data->data[1]);
        ASSERT_TRUE(outcome.ok());
        ASSERT_TRUE(outcome->type >= 1 && outcome->type <= 8) << outcome->type;
        types.insert(outcome->type);
        // For example, a drawn type 6 gives (6 + 1) / 2 = 3 in whole numbers, and level 3 pays
        // 5,000.
        EXPECT_EQ(outcome->rewardPoint, paidByLevel.at((outcome->type + 1) / 2)) << "type " << outcome->type;
        const SlotsGameResultVO r = resultOf(reply);
        EXPECT_EQ(r.winPoints, outcome->rewardPoint);
        EXPECT_EQ(r.points, before + outcome->rewardPoint);
    }
    // All eight types must appear in the 80 draws, which the fixed seed makes repeatable.
    EXPECT_EQ(types.size(), 8u);

    // Without a JackpotType the answer is the one it always was.
    GameServer old(plain());
    RawClient oldClient(old);
    oldClient.ask(kLogin);
    resultOf(oldClient.ask(spins::kPaidSpin, bet(200)));
    old.setLastResult(pending(&SlotsGameResultVO::isJackPot));
    const MessageVO reply = oldClient.ask(spins::kJackpot);
    const auto outcome = net::decode<JackpotFishResultVO>(reply.data->data[1]);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->type, 1);
    EXPECT_EQ(outcome->rewardPoint, 200 * 50);
}

// The tables say which machines are galleries, have a jackpot game and stack a tall symbol.
TEST(GalleryServer, TheTablesGiveTheMachinesTheirOwnPlay) {
    std::string error;
    const auto machines =
        MachineConfig::fromTableFolder(std::string(SLOT_SOURCE_DIR) + "/content/common/localdb", &error);
    // The map points into machines, which must stay alive and unchanged while it is used.
    std::map<int, const MachineConfig*> byId;
    for (const auto& m : machines)
        byId[m.gameId] = &m;
    // Asserted before the lookups below, because operator[] would add a null pointer for a missing
    // id.
    ASSERT_TRUE(byId.count(1) && byId.count(3) && byId.count(6));
    EXPECT_EQ(byId[6]->bonusKind, MachineConfig::BonusKind::Gallery);
    EXPECT_EQ(byId[6]->jackpotType, 1);
    EXPECT_EQ(byId[6]->freeSpinTall, "4015");
    // Looks the symbol up by its picture, the same text that freeSpinTall holds.
    const MachineConfig::TallSymbol* tall = byId[6]->tallDrawing("4015");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->parts, 3);
    EXPECT_EQ(byId[1]->bonusKind, MachineConfig::BonusKind::Win);
    EXPECT_EQ(byId[1]->jackpotType, 0);
    EXPECT_TRUE(byId[1]->freeSpinTall.empty());
    EXPECT_EQ(byId[3]->jackpotType, 1);
    EXPECT_EQ(byId[3]->bonusKind, MachineConfig::BonusKind::Win);

    // Found by package name where the game row gives one, else by game id.
    MachineConfig renumbered;
    // Id 60 with the gallery's package name is a gallery, and id 6 with another package name is
    // not, so the name outranks the id. Only an empty name leaves the choice to the id.
    renumbered.gameId = 60;
    renumbered.applyOwnPlay("slot3_bountyhunter");
    EXPECT_EQ(renumbered.bonusKind, MachineConfig::BonusKind::Gallery);
    MachineConfig other;
    other.gameId = 6;
    other.applyOwnPlay("slot3_zeus");
    EXPECT_EQ(other.bonusKind, MachineConfig::BonusKind::Win);
    MachineConfig unnamed;
    unnamed.gameId = 6;
    unnamed.applyOwnPlay("");
    EXPECT_EQ(unnamed.bonusKind, MachineConfig::BonusKind::Gallery);
}

// The machine as its tables make it plays every planned feature: the free round (with the tall
// symbol stacked now and then), the gallery and the jackpot game.
TEST(GalleryServer, TheTableMachinePlaysEveryPlannedFeature) {
    std::string error;
    const auto machines =
        MachineConfig::fromTableFolder(std::string(SLOT_SOURCE_DIR) + "/content/common/localdb", &error);
    const auto it =
        std::find_if(machines.begin(), machines.end(), [](const auto& m) { return m.gameId == 6; });
    ASSERT_NE(it, machines.end());
    const std::string tallCell = it->tallDrawing("4015") ? it->tallDrawing("4015")->id : "";
    GameServer server(*it, "127.0.0.1", 0, 2);
    // Four free rounds give the tall symbol enough spins to show up at least once. The bonus and
    // the jackpot come once each.
    server.setPlan(*FeaturePlan::parse("free@1,bonus@2,jackpot@3,free@4,free@5,free@6"));
    RawClient client(server);
    client.ask(kLogin);
    int action = spins::kPaidSpin, tallReels = 0;
    std::int64_t robbers = 0;
    // A good run needs 7 paid spins, 20 free spins, one bonus and one jackpot, 29 passes in all.
    // The limit of 60 only stops a run that does not get on.
    for (int requests = 0; server.paidSpins() < 7 && requests < 60; ++requests) {
        const MessageVO reply = client.ask(action, action == spins::kPaidSpin ? bet(1000) : ParamVO{});
        const SlotsGameResultVO r = resultOf(reply);
        if (action == spins::kFreeSpin)
            for (int reel = 0; reel < 5; ++reel)
                if (r.slotsGame->slotsLineTable->reel(reel)->at(2).symbols == tallCell) ++tallReels;
        if (action == spins::kBonus) {
            for (std::int64_t v : reply.data->longValues)
                robbers += std::max<std::int64_t>(v, 0);
            // Claims twice what the robbers carry, so the server has to cut the claim. The log
            // entry with the exact sum, checked at the end, proves that it did.
            client.ask(spins::kBonusCommit, bet(robbers * 2));
        }
        // The commit was sent above and its answer is not needed: the bonus reply has its flag
        // down, so r already leads on to the next spin.
        action = r.nextAction();
    }
    // Four planned rounds of 5 free spins each.
    EXPECT_EQ(server.count(spins::kFreeSpin), 20);
    EXPECT_EQ(server.count(spins::kBonus), 1);
    EXPECT_EQ(server.count(spins::kJackpot), 1);
    EXPECT_GT(robbers, 0);
    EXPECT_GT(tallReels, 0);
    EXPECT_TRUE(mentions(server.log(), "credited " + std::to_string(robbers)));
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

// A commit that got no answer leaves the bonus the server's: a new session's login still offers it,
// the bonus is answered with the same bag, and that bag's commit alone is credited.
TEST(GalleryServer, TheBonusStaysPendingUntilItsCommitComes) {
    GameServer server(gallery());
    const auto grid = spins::with(spins::fill(5, 3, "A"), {{1, 1}, {2, 0}, {3, 2}}, "X");
    std::vector<testserver::SpinStep> steps = spins::gallery(grid, "X", {500, 0, 2000}, 3);
    // The script's commit step is replaced by one that takes the request and does not answer, as
    // if the reply were lost.
    steps.back() = testserver::SpinStep::silence(spins::kBonusCommit);
    server.script(std::move(steps));
    std::vector<std::int64_t> bag;
    {
        RawClient first(server);
        first.ask(kLogin);
        resultOf(first.ask(spins::kPaidSpin, bet(100)));
        const MessageVO reply = first.ask(spins::kBonus);
        ASSERT_TRUE(reply.data);
        bag = reply.data->longValues;
        // Uses send and not ask, because ask would wait for an answer that does not come.
        first.send(spins::kBonusCommit, bet(2500));
        // The server works on its own thread, so the balance may be checked only once the commit
        // is known to have arrived.
        ASSERT_TRUE(waitFor([&] { return server.count(spins::kBonusCommit) == 1; }));
    }
    EXPECT_EQ(server.player().points, kStartCoins - 100) << "the silent commit credited";

    // The first client went out of scope with the block above, so this is a new connection that
    // knows nothing of the bag.
    RawClient again(server);
    const SlotsGameResultVO login = resultOf(again.ask(kLogin));
    EXPECT_EQ(login.isBouns, 1) << "the login does not offer the bonus";
    EXPECT_EQ(login.nextAction(), spins::kBonus);
    const MessageVO reply = again.ask(spins::kBonus);
    ASSERT_TRUE(reply.data);
    // The same bag matters: a newly drawn one would let a player reconnect until a better bag
    // came.
    EXPECT_EQ(reply.data->longValues, bag) << "not the same bag";
    EXPECT_EQ(reply.data->intValues, std::vector<std::int32_t>{3});
    EXPECT_EQ(resultOf(reply).points, kStartCoins - 100);
    // This commit is answered and paid once: the start coins, less the bet of 100, plus 2500.
    const SlotsGameResultVO settled = resultOf(again.ask(spins::kBonusCommit, bet(2500)));
    EXPECT_EQ(settled.points, kStartCoins - 100 + 2500);
    EXPECT_EQ(settled.isBouns, 0);
    EXPECT_EQ(resultOf(again.ask(spins::kBonusCommit, bet(2500))).points, kStartCoins - 100 + 2500)
        << "a bag pays once";
    EXPECT_EQ(resultOf(again.ask(kLogin)).isBouns, 0);
    resultOf(again.ask(spins::kPaidSpin, bet(100)));
    // The script is used up, so this spin is drawn at random. Its win is read from the server, and
    // two bets of 100 are taken off.
    EXPECT_EQ(server.player().points, kStartCoins - 200 + 2500 + server.lastResult().winPoints);
    // Only the second commit, of no bag, is out of turn.
    ASSERT_EQ(server.errors().size(), 1u);
    EXPECT_TRUE(mentions(server.errors(), "commit without a bonus"));
}

// On strips the planted features land where the strips have them, every cell staying its strip's;
// a reel whose strip lacks the symbol is left as drawn, and the log says so.
TEST(GalleryServer, OnStripsPlantedSymbolsLandWhereTheStripsHaveThem) {
    const MachineConfig m = striped();
    GameServer server(m, "127.0.0.1", 0, 4);
    server.setPlan(*FeaturePlan::parse("bonus@1,jackpot@2,free@3,big@4"));
    RawClient client(server);
    // The grid sent at login has to come from the strips too, not only the grids of spins.
    expectStripCells(m, resultOf(client.ask(kLogin)));

    const SlotsGameResultVO bonus = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    expectStripCells(m, bonus);
    EXPECT_EQ(bonus.isBouns, 1);
    // Only a lower bound, since the check is that the symbol shows on the reel at all. Which row
    // it lands in follows from where the strip stops.
    EXPECT_GE(countOn(bonus, 1, "X"), 1);
    EXPECT_GE(countOn(bonus, 2, "X"), 1);
    // The spin still counts as a bonus although this reel does not show the symbol: the flag comes
    // from the plan.
    EXPECT_EQ(countOn(bonus, 3, "X"), 0);
    EXPECT_TRUE(mentions(server.log(), "the strip of reel 4 shows no symbol X"));
    // The bonus is played out, with a claim of 0, so that the next request can be a paid spin and
    // the plan can go on.
    client.ask(spins::kBonus);
    client.ask(spins::kBonusCommit, bet(0));

    const SlotsGameResultVO jackpot = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    expectStripCells(m, jackpot);
    for (int reel : {0, 1, 2})
        EXPECT_GE(countOn(jackpot, reel, "J"), 1) << "reel " << reel;
    client.ask(spins::kJackpot);

    const SlotsGameResultVO free = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    expectStripCells(m, free);
    EXPECT_EQ(free.isFree, 1);
    for (int reel : {0, 2, 4})
        EXPECT_GE(countOn(free, reel, "S"), 1) << "reel " << reel;
    // The whole round has to be used up before paid spin 4, where the big win is planned. Each
    // free spin is checked against the strips on the way.
    for (int i = 0; i < free.freeTimes; ++i)
        expectStripCells(m, resultOf(client.ask(spins::kFreeSpin)));

    const SlotsGameResultVO big = resultOf(client.ask(spins::kPaidSpin, bet(100)));
    expectStripCells(m, big);
    ASSERT_TRUE(big.slotsGame);
    EXPECT_TRUE(
        std::any_of(big.slotsGame->slotsRewardLines.begin(), big.slotsGame->slotsRewardLines.end(),
                    [](const SlotsRewardLineVO& l) { return l.winMoney == std::to_string(20 * 100); }))
        << "no line of 20 bets";

    // The tall symbol stacks only on the reels whose strips hold it three in a row.
    server.setLastResult(pending(&SlotsGameResultVO::isFree, 90));
    std::set<int> stacked;
    for (int i = 0; i < 90; ++i) {
        const SlotsGameResultVO r = resultOf(client.ask(spins::kFreeSpin));
        expectStripCells(m, r);
        for (int reel = 0; reel < 5; ++reel)
            if (countOn(r, reel, kTallCell) == 3) stacked.insert(reel);
    }
    // Exactly reels 1 and 4, whose strips hold three T in a row. Both must have come up, and no
    // other reel may show a full stack.
    EXPECT_EQ(stacked, (std::set<int>{1, 4}));
    // Reel 1 in the log is index 0 here: a stack was meant for it, its strip has none, and the
    // reel was left as drawn.
    EXPECT_TRUE(mentions(server.log(), "the strip of reel 1 shows no 3 in a row of T"));
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

// A planned big win: a line of one symbol paying 20 bets, which is in the big-win range of every
// machine's game row, and the spin's win is its lines' wins.
TEST(GalleryServer, APlannedBigWinPaysALineOfTwentyBets) {
    // Several seeds, because the big line is planted into a random grid and must be right whatever
    // lies around it.
    for (std::uint32_t seed : {1U, 2U, 3U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameServer server(plain(), "127.0.0.1", 0, seed);
        server.setPlan(*FeaturePlan::parse("big@2"));
        RawClient client(server);
        client.ask(kLogin);
        resultOf(client.ask(spins::kPaidSpin, bet(250)));
        // Taken after the first spin, so that spin's random win stays out of the sum below.
        const std::int64_t before = server.player().points;
        const SlotsGameResultVO r = resultOf(client.ask(spins::kPaidSpin, bet(250)));
        ASSERT_TRUE(r.slotsGame && r.slotsGame->slotsLineTable);
        std::int64_t paid = 0;
        const SlotsRewardLineVO* big = nullptr;
        for (const SlotsRewardLineVO& l : r.slotsGame->slotsRewardLines) {
            // Adds up every line, since the random cells around the big line may win as well.
            paid += std::stoll(l.winMoney);
            // At a bet of 250 the planned line pays 20 * 250 = 5000. The pointer refers into r and
            // is valid only within this pass.
            if (l.winMoney == std::to_string(20 * 250)) big = &l;
        }
        ASSERT_NE(big, nullptr) << "no line of 20 bets";
        // At least three cells in a row, counted from the first reel. The loop below reads just
        // that many reels.
        EXPECT_GE(big->elementNum, 3);
        for (int reel = 0; reel < big->elementNum; ++reel) {
            const auto& cell = r.slotsGame->slotsLineTable->reel(reel)->at(
                static_cast<std::size_t>(big->elementIndex(reel)));
            // A cell of type 6 counts for any symbol, so it may stand within the line.
            EXPECT_TRUE(cell.symbols == big->symbols || cell.type == 6) << "reel " << reel;
        }
        EXPECT_EQ(r.winPoints, paid);
        // The bet is taken and the lines are paid in the same spin. If the lines paid 5000 in all,
        // the balance would rise by 4750.
        EXPECT_EQ(r.points, before - 250 + paid);
        EXPECT_TRUE(server.log().empty()) << server.log().front();
    }
}

// The local backend's account and the game servers it runs play on one balance: what a machine
// takes and pays is the account's, and what the lobby sets is what the machines play on.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameSocketClient.h"
#include "gameserver/GameServer.h"
#include "gameserver/SpinScripts.h"
#include "loginbackend/LoginBackend.h"
#include "net/NetConst.h"
#include "testserver/Loopback.h"
#include "wire/WireCodec.h"

namespace {

namespace spins = testserver::spins;
using gameclient::bet;
using gameclient::RawClient;
using gameclient::resultOf;
using testserver::LoginBackend;
using testserver::SpinStep;

constexpr int kFirst = 501, kSecond = 502;
constexpr std::int64_t kBet = 1000;

// The machines differ only in their id, so a balance difference between them cannot come from
// their setup.
testserver::MachineConfig machine(int gameId) {
    testserver::MachineConfig m;
    m.gameId = gameId;
    m.symbols = {{"A", 2}, {"B", 2}, {"C", 1}};
    m.payLines = {{1, 1, 1, 1, 1}};
    return m;
}

// A paid spin answered with a win of `win`.
SpinStep paidSpinWinning(std::int64_t win) {
    SlotsGameResultVO r = spins::result(spins::stage(spins::fill(5, 3, "C")));
    // Set after the result is built, so the win is exactly the amount asked for, whatever the
    // staged symbols would pay.
    r.winPoints = win;
    return SpinStep::result(spins::kPaidSpin, r);
}

// Starts a fresh backend with two machines for each test. The tests move the balance from one
// side, by a spin or by the lobby, and read it back from the others.
class BackendBalance : public ::testing::Test {
protected:
    // The machines must be served before their servers can be looked up.
    void SetUp() override {
        backend = std::make_unique<LoginBackend>(testserver::uniqueLoopback());
        backend->serveMachines({machine(kFirst), machine(kSecond)});
        first = backend->gameServer(kFirst);
        second = backend->gameServer(kSecond);
        ASSERT_TRUE(first && second);
    }

    // The coins of the account the lobby's login answer carries.
    std::int64_t lobbyCoins() {
        // Builds the login request by hand and asks the backend for its reply directly, so no
        // client or connection is involved.
        MessageVO login;
        login.action = NetConst::Http_Login;
        login.phase = 1;
        login.data = ParamVO{};
        login.data->strValues = {"10000001"};
        const MessageVO answer = backend->defaultReply(login);
        EXPECT_TRUE(answer.data && !answer.data->data.empty()) << "the login answer carries no account";
        // EXPECT does not stop the function, so this guards the access below. The -1 makes the
        // caller's comparison fail too.
        if (!answer.data || answer.data->data.empty()) return -1;
        auto user = net::decode<UserVO>(answer.data->data[0]);
        EXPECT_TRUE(user.ok()) << user.error();
        return user ? user->points : -1;
    }

    std::unique_ptr<LoginBackend> backend;
    // Borrowed from the backend and usable only while it lives.
    testserver::GameServer* first = nullptr;
    testserver::GameServer* second = nullptr;
};

TEST_F(BackendBalance, AMachinesBetAndWinAreTheAccountsAndTheOtherMachinesToo) {
    const std::int64_t start = backend->account().user.points;
    // Scripted before the spin is asked for, since the answer is taken from the script.
    first->script(paidSpinWinning(300));
    RawClient client(*first);
    client.ask(NetConst::Socket_Login);
    const SlotsGameResultVO spun = resultOf(client.ask(spins::kPaidSpin, bet(kBet)));
    // The bet of 1000 and the win of 300 leave the start balance 700 lower. This is an ASSERT
    // because the checks below all compare against this figure.
    ASSERT_EQ(spun.points, start - kBet + 300);

    EXPECT_EQ(backend->account().user.points, spun.points);
    EXPECT_EQ(lobbyCoins(), spun.points);
    // The next machine entered starts from there.
    RawClient other(*second);
    EXPECT_EQ(resultOf(other.ask(NetConst::Socket_Login)).points, spun.points);
    EXPECT_EQ(second->player().points, spun.points);
}

TEST_F(BackendBalance, WhatTheLobbySetsIsWhatTheNextMachineAnswerStartsFrom) {
    RawClient client(*first);
    client.ask(NetConst::Socket_Login);
    // The outcome of this spin does not matter: the push that follows replaces the balance.
    client.ask(spins::kPaidSpin, bet(kBet));

    backend->pushPoints(2'000'000, 80, 30, 2);
    first->script(paidSpinWinning(0));
    const SlotsGameResultVO afterPush = resultOf(client.ask(spins::kPaidSpin, bet(kBet)));
    // The same connection plays on without a new login, and 2,000,000 less the bet gives
    // 1,999,000.
    EXPECT_EQ(afterPush.points, 2'000'000 - kBet);
    EXPECT_EQ(afterPush.jabe, 80);
    EXPECT_EQ(afterPush.vip, 2);
    EXPECT_EQ(backend->account().user.points, afterPush.points);

    // Works on a copy; the change counts only once it is handed back with setAccount. The next
    // spin then ends at 699,000.
    LoginBackend::Account account = backend->account();
    account.user.points = 700'000;
    backend->setAccount(account);
    first->script(paidSpinWinning(0));
    EXPECT_EQ(resultOf(client.ask(spins::kPaidSpin, bet(kBet))).points, 700'000 - kBet);
}

// Two machines played at once: every bet and win lands, none overwrites another.
TEST_F(BackendBalance, PlayOnTwoMachinesAtOnceLosesNoMove) {
    constexpr int kSpins = 60;
    constexpr std::int64_t kWin = 300;
    const std::int64_t start = backend->account().user.points;
    // All results are queued before the threads start, so the threads only play.
    for (testserver::GameServer* server : {first, second})
        for (int i = 0; i < kSpins; ++i)
            server->script(paidSpinWinning(kWin));
    // Each thread opens its own client and logs in first, so the two share nothing but the
    // backend's balance.
    auto play = [](testserver::GameServer* server) {
        RawClient client(*server);
        client.ask(NetConst::Socket_Login);
        for (int i = 0; i < kSpins; ++i)
            client.ask(spins::kPaidSpin, bet(kBet));
    };
    std::thread a(play, first), b(play, second);
    a.join();
    b.join();
    // Each spin nets -700, so 120 spins take 84,000 off the start. A lost bet would leave the
    // total 1000 too high, a lost win 300 too low.
    const std::int64_t expected = start + 2 * kSpins * (kWin - kBet);
    // Read only after both joins, when no spin is still under way.
    EXPECT_EQ(backend->account().user.points, expected);
    EXPECT_EQ(first->player().points, expected);
    EXPECT_EQ(second->player().points, expected);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(first->errors().empty()) << first->errors().front();
}

}  // namespace

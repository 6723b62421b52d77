/*
 * Drives the client through login, logout and a second login against a local backend, then checks
 * that the values the client keeps, such as coins, stored token and month card flag, are those of
 * the account now in. Backend answers are edited, held or refused before the client triggers them,
 * because the client reacts only while frames are pumped. A message box is how the client reports
 * trouble, so tests wait on the box list and clear it before the part they judge. The relief count
 * test uses no backend and drives the proxy by engine time alone.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoginFixture.h"
#include "core/DateUtil.h"
#include "shop/ShopProxy.h"
#include "wire/WireCodec.h"

using testserver::LoginBackend;

// What one account leaves behind must not reach the next, and no road may wait without a word.
namespace {

class AccountIsolation : public LoginRoad {};

// A loopback port whose accept queue is full: connects to it neither succeed nor fail for minutes.
struct HungPort {
    int listener = -1;
    std::vector<int> fillers;
    int port = 0;
    explicit HungPort(const std::string& host) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so bind picks a free one.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 0);
        // Writes the chosen port back into the address, which the filler connects below then
        // reuse.
        socklen_t len = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // The backlog is 0 and nothing calls accept, so a few pending connects fill the queue.
        // They are non-blocking, otherwise this constructor would itself hang.
        for (int i = 0; i < 3; ++i) {
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(s, F_SETFL, O_NONBLOCK);
            ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(s);
        }
    }
    // The fillers must stay open for as long as the port has to hang.
    ~HungPort() {
        for (int s : fillers)
            ::close(s);
        ::close(listener);
    }
};

TEST_F(AccountIsolation, ALobbyConnectThatNeverCompletesEndsInAMessage) {
    HungPort hung(host);
    // Only the lobby port inside the login answer is redirected. The HTTP login itself succeeds,
    // so the stall comes at the lobby connect.
    backend->editReply(NetConst::Http_Login, [&](MessageVO& m) {
        ServerInfoVO lobby = backend->lobbyServer();
        lobby.tport = hung.port;
        m.data->data[1] = net::encode(lobby);
    });
    boot();
    scene()->loginView->DeviceLogin();
    ASSERT_TRUE(pumpUntil([&] { return user()->HallServerInfo.has_value(); }));
    // Four minutes of engine time: the load watch would have fired long ago had it been armed.
    advanceUntil([&] { return !boxes.empty() || loggedIn(); }, 240, 1.0f);
    EXPECT_FALSE(boxes.empty()) << "still '" << scene()->loginView->connectionText()
                                << "' after 240 s, no message";
}

TEST_F(AccountIsolation, ABindingReplyOfTheFirstAccountIsDroppedAfterLogout) {
    backend->login().onEnvelope(NetConst::USER_BINDING_VEXA, [this](const MessageVO& req) {
        MessageVO m = backend->defaultReply(req);
        m.data->strValues = {"token-of-first"};
        return testserver::HttpAnswer::envelope(m).heldUntil("bind");
    });
    boot();
    guestLogin();
    // First account asks to bind, then logs out before the reply.
    mvc::Facade::Instance().SendNotification(AppMediator::ON_VEXALOGIN,
                                             std::vector<std::string>{"open-1", "tk-1"});
    // A held count of 1 proves the request arrived and its reply is parked, so the logout really
    // falls between the two.
    ASSERT_TRUE(pumpUntil([&] { return backend->login().heldCount() == 1; }));
    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    ASSERT_FALSE(loggedIn());

    LoginBackend::Account second = LoginBackend::defaultAccount();
    second.user.userId = "2002";
    second.user.userName = "Second";
    // Small, distinct values make any write from the first account visible.
    second.user.points = 10;
    second.user.jabe = 1;
    second.loginToken = "token-of-second";
    backend->setAccount(second);
    boxes.clear();
    guestLogin();
    ASSERT_EQ(user()->UserInfo->userId, "2002");
    // Establishes the token before the late reply, so the same check further down means it was
    // left untouched.
    ASSERT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), "token-of-second");

    backend->login().release("bind");
    // The result is ignored because the passing case shows no box and runs the wait out; a box
    // merely ends it early.
    pumpUntil([&] { return !boxes.empty(); }, 200000);
    pumpFrames(100);
    EXPECT_EQ(user()->UserInfo->points, 10) << "second account's coins overwritten by the first's bind";
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), "token-of-second")
        << "stored login token replaced for USER_ID 2002";
    EXPECT_EQ(user()->loginType, LoginType::device);
    for (const auto& b : boxes)
        ADD_FAILURE() << "box: " << b.text;
}

TEST_F(AccountIsolation, TheMonthCardFlagIsTheLoggedInAccounts) {
    boot();
    guestLogin();
    backend->pushPoints(2'000'000, 60, 30, 1, true);
    // The flag must be seen at 1 first, or the 0 expected at the end would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return ShopProxy::getProxy()->haveTobuyMonthCard == 1; }));
    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    LoginBackend::Account second = LoginBackend::defaultAccount();
    second.user.userId = "2002";
    backend->setAccount(second);
    // The second login answer carries no integers, so the client cannot rely on them to overwrite
    // the old flag.
    backend->editReply(NetConst::Socket_Login, [](MessageVO& m) { m.data->intValues.clear(); });
    boxes.clear();
    guestLogin();
    EXPECT_EQ(ShopProxy::getProxy()->haveTobuyMonthCard, 0);
}

TEST_F(AccountIsolation, ARefusedBindingCreditsNothing) {
    boot();
    guestLogin();
    const auto before = backend->account().user.points;
    backend->refuse(NetConst::USER_BINDING_VEXA, 102019, 3);
    mvc::Facade::Instance().SendNotification(AppMediator::ON_VEXALOGIN, std::vector<std::string>{"o", "t"});
    ASSERT_TRUE(pumpUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes.back().text, "bind error:102019");
    // Both readings come from the backend's account, not from the client's copy.
    EXPECT_EQ(backend->account().user.points, before);
}

TEST(ReliefCount, ACountAboveTheMaximumStopsCounting) {
    engine::Engine::reset();
    mvc::Facade::Instance().clear();
    constexpr std::int64_t kNow = 1'767'000'000'000;
    MVC::AppReg* reg = MVC::AppReg::Instance();
    reg->init();
    UserProxy* user = reg->RegisterProxy<UserProxy>();
    TimeUtil* clock = TimeUtil::Instance();
    // The device clock stays fixed while engine time advances, so the elapsed time comes from the
    // engine ticks.
    DateUtil::setDeviceClock([] { return kNow; });
    clock->resetTime();
    clock->setServerTime(kNow);
    // Starts with 3 of at most 2 and a 60 s cooldown that has just run out. The 181 s below span
    // three more cooldowns, so a count that kept growing would pass 3.
    user->setNMUInfo(NoMoneyUserInfoVO{
        .canRewardTimes = 3, .canRewardMaxTimes = 2, .cdTime = 60'000, .startTime = kNow - 60'000});
    clock->StartTick();
    engine::Engine::advance(181.0);
    EXPECT_LE(user->NMUInfo()->canRewardTimes, 3);
    // Clock, engine and facade are shared by the whole process and are put back for later tests.
    DateUtil::setDeviceClock({});
    engine::Engine::reset();
    mvc::Facade::Instance().clear();
}

}  // namespace

/*
 * Checks which connection answers as the lobby service, and how push and event handlers are kept
 * and called. Registering a hall proxy makes it the service, and removing, destroying or replacing
 * it must leave no stale pointer. The handler tables belong to the class rather than to one
 * connection, so tests that add handlers remove them again before their local captures go out of
 * scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "net/LobbyChannel.h"
#include "session/HallSocketHandlerProxy.h"

namespace {

class LobbyService : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        reg = MVC::AppReg::Instance();
        ASSERT_NE(reg, nullptr);
    }
    void TearDown() override { engine::Engine::reset(); }

    LobbyChannel* service() const { return services::get<LobbyChannel>(); }

    MVC::AppReg* reg = nullptr;
};

TEST_F(LobbyService, TheRegisteredConnectionIsTheServiceAndLeavesNoneBehind) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; what they need
        // comes from the registry argument or the facade singleton.
        void (*leave)(MVC::AppReg&);
    };
    const Case cases[] = {
        {"removed", [](MVC::AppReg& r) { r.RemoveProxy<HallSocketHandlerProxy>(); }},
        {"destroyed with the registry's objects", [](MVC::AppReg&) { mvc::Facade::Instance().clear(); }},
        {"replaced and then removed",
         [](MVC::AppReg&) {
             // Puts a new object under the class's key, displacing the one registered by the loop,
             // and then removes the new one by the same key.
             mvc::Facade::Instance().RegisterProxy(
                 std::make_shared<HallSocketHandlerProxy>(MVC::AppReg::keyOf<HallSocketHandlerProxy>()));
             mvc::Facade::Instance().RemoveProxy(MVC::AppReg::keyOf<HallSocketHandlerProxy>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts without a service, which also proves that the round before left none.
        ASSERT_EQ(service(), nullptr);
        HallSocketHandlerProxy* hall = reg->RegisterProxy<HallSocketHandlerProxy>();
        EXPECT_EQ(service(), static_cast<LobbyChannel*>(hall));
        // A logout keeps the instance, and the service, for the next login.
        hall->Dispose();
        EXPECT_EQ(service(), static_cast<LobbyChannel*>(hall));
        c.leave(*reg);
        EXPECT_EQ(service(), nullptr);
    }
}

// Order matters here: the later registration owns the service, so the earlier connection may clear
// it only if it is still its own.
TEST_F(LobbyService, AConnectionThatGoesLeavesTheServiceOfItsSuccessor) {
    auto first = std::make_shared<HallSocketHandlerProxy>("first");
    auto second = std::make_shared<HallSocketHandlerProxy>("second");
    mvc::Facade::Instance().RegisterProxy(first);
    mvc::Facade::Instance().RegisterProxy(second);
    ASSERT_EQ(service(), static_cast<LobbyChannel*>(second.get()));
    mvc::Facade::Instance().RemoveProxy("first");
    // Drops the test's own reference too, so the destruction of first is covered as well as its
    // removal.
    first.reset();
    EXPECT_EQ(service(), static_cast<LobbyChannel*>(second.get()));
    mvc::Facade::Instance().RemoveProxy("second");
    EXPECT_EQ(service(), nullptr);
}

// The handler tables as a connection drives them.
class Channel : public LobbyChannel {
public:
    using LobbyChannel::DeliverPush;
    using LobbyChannel::PushActions;
    using LobbyChannel::Raise;
    void SendMessage(int, std::optional<ParamVO>) override {}
    void AddHandler(int, NetHandler) override {}
    void RemoveHandler(int) override {}
    void RemoveHandler(int, NetHandler) override {}
    // Records the action so a test can count how often the connection was told.
    void ListenPush(int action) override { listened.push_back(action); }
    std::vector<int> listened;
};

TEST_F(LobbyService, PushHandlersRunOnceEachInOrderUntilRemoved) {
    constexpr int kPush = 7000001;
    Channel channel;
    services::set<LobbyChannel>(&channel);
    std::vector<std::string> calls;
    // Declared before first because first's lambda refers to it; it is assigned before any push is
    // delivered.
    NetHandler second;
    const NetHandler first([&](const MessageVO*, int) {
        calls.push_back("first");
        // The next handler goes during the delivery: it misses this push.
        LobbyChannel::RemovePushHandler(kPush, second);
    });
    second = NetHandler([&](const MessageVO*, int) { calls.push_back("second"); });
    const NetHandler third([&](const MessageVO*, int action) { calls.push_back(std::to_string(action)); });
    LobbyChannel::AddPushHandler(kPush, first);
    LobbyChannel::AddPushHandler(kPush, second);
    LobbyChannel::AddPushHandler(kPush, third);
    LobbyChannel::AddPushHandler(kPush, first);  // once is enough
    // The connection is told of the new action once, not of each handler.
    EXPECT_EQ(channel.listened, std::vector<int>{kPush});
    EXPECT_EQ(Channel::PushActions(), std::vector<int>{kPush});

    MessageVO push;
    push.action = kPush;
    Channel::DeliverPush(push, kPush);
    // first removes second before its turn, and third, which stands behind the gap, must still be
    // reached. Adding first twice gives one call.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", std::to_string(kPush)}));

    calls.clear();
    LobbyChannel::RemovePushHandler(kPush, first);
    LobbyChannel::RemovePushHandler(kPush, third);
    Channel::DeliverPush(push, kPush);
    EXPECT_TRUE(calls.empty());
    // second already went during the delivery, so removing first and third empties the action,
    // which then leaves the list.
    EXPECT_TRUE(Channel::PushActions().empty());
    // channel is a local object, so the service must let go of it before the test returns.
    services::set<LobbyChannel>(nullptr);
}

TEST_F(LobbyService, EventHandlersHearTheirEventOnly) {
    std::vector<std::string> calls;
    // An event can come without a message, so the handlers test the pointer before relying on it.
    const NetHandler login([&](const MessageVO* m, int action) {
        calls.push_back("login " + std::to_string(action) + (m ? "" : " without message"));
    });
    const NetHandler end(
        [&](const MessageVO* m, int) { calls.push_back(m ? "end" : "end without message"); });
    LobbyChannel::AddEventHandler(LobbyEvent::FirstLogin, login);
    LobbyChannel::AddEventHandler(LobbyEvent::SessionEnd, end);
    MessageVO reply;
    reply.action = 1;
    Channel::Raise(LobbyEvent::FirstLogin, &reply, 1);
    // This event has no handler, so raising it must add nothing to calls.
    Channel::Raise(LobbyEvent::MonthCardBought, &reply, 1);
    Channel::Raise(LobbyEvent::SessionEnd, nullptr, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"login 1", "end without message"}));
    // The handlers capture calls by reference and would dangle in the shared tables if they stayed
    // after the test.
    LobbyChannel::RemoveEventHandler(LobbyEvent::FirstLogin, login);
    LobbyChannel::RemoveEventHandler(LobbyEvent::SessionEnd, end);
    calls.clear();
    Channel::Raise(LobbyEvent::FirstLogin, &reply, 1);
    EXPECT_TRUE(calls.empty());
}

}  // namespace

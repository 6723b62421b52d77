/*
 * Checks how a mediator's listed actions become handlers and how an incoming envelope reaches its
 * reply or error method. The mediator writes each call into a shared journal, and the tests
 * compare that journal with the alerts caught by the base fixture. Envelopes are mostly injected
 * through the dispatcher followed by one engine step; one test uses a real connection instead. The
 * last two tests replace the routing method from script, which sits ahead of the split into
 * replies and errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetFixture.h"
#include "core/AppReg.h"
#include "engine/Engine.h"
#include "net/NetAbsractMediator.h"
#include "net/NetConst.h"
#include "net/SocketManager.h"
#include "script/Hotfix.h"
#include "script/State.h"
#include "testserver/TcpServer.h"

namespace {

// Lives at file scope, so it outlasts each test and SetUp has to empty it.
std::vector<std::string> journal;

// Listens to game 12: spins listed twice, and the connect event.
class SpinMediator : public NetAbsractMediator {
public:
    using NetAbsractMediator::NetAbsractMediator;
    // What the error method returns: false lets the alert for the refusal appear, true suppresses
    // it.
    bool handlesErrors = false;

    // Sets gameId as well as listing the actions; the handler keys start with it, as in
    // "12.9000000" and "12.-1000". An action listed twice is registered twice.
    std::vector<int> NetListNotificationInterests() override {
        gameId = 12;
        return {NetConst::Slots_Spin_Normal, NetConst::Slots_Spin_Normal, NetConst::OnConnect};
    }
    void NetCompHandleNotification(const MessageVO* mess, int action) override {
        journal.push_back("reply " + std::to_string(action) + " phase " + std::to_string(mess->phase));
    }
    bool NetErrorHandleNotification(const MessageVO* mess, int action) override {
        journal.push_back("error " + std::to_string(action) + " code " + std::to_string(mess->errorCode));
        return handlesErrors;
    }
};

class NetMediator : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        journal.clear();
    }
    void TearDown() override {
        script::clearHotfixes();
        // Removed while the engine is still up, since the base TearDown resets it.
        if (auto* reg = MVC::AppReg::Instance()) reg->RemoveMediator<SpinMediator>();
        NetTest::TearDown();
    }
    // Dispatching only queues the envelope; the step that follows delivers it, so the handlers
    // have run by the time this returns.
    static void arrive(int phase, int errorCode = 0, const std::string& key = "12.9000000") {
        MessageVO m;
        m.action = NetConst::Slots_Spin_Normal;
        m.phase = phase;
        m.errorCode = errorCode;
        SocketManager::DispatchProto(key, m);
        engine::Engine::step(0);
    }
};

TEST_F(NetMediator, RepliesAreRoutedByPhase) {
    auto* med = MVC::AppReg::Instance()->RegisterMediator<SpinMediator>();
    ASSERT_NE(med, nullptr);

    arrive(0);  // listed twice: received twice
    EXPECT_EQ(journal, (std::vector<std::string>{"reply 9000000 phase 0", "reply 9000000 phase 0"}));

    journal.clear();
    arrive(2);
    arrive(1);  // a request envelope coming back is ignored
    // Phase 7 reaches neither method, so the journal holds just the two entries from phase 2.
    arrive(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"reply 9000000 phase 2", "reply 9000000 phase 2"}));

    journal.clear();
    arrive(3, 101002);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], "error 9000000 code 101002");
    // Both registrations get the error and both return false, hence two alerts.
    EXPECT_EQ(alerts, (std::vector<std::string>(2, "Message error action: 9000000 errorCode: 101002")));

    alerts.clear();
    med->handlesErrors = true;
    arrive(3, 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(NetMediator, TheConnectEventOfARealConnectionReachesTheReplyHandler) {
    testserver::TcpServer server(host);
    MVC::AppReg::Instance()->RegisterMediator<SpinMediator>();
    SocketManager::Instance()->connectServer(host, server.port(), 12);
    ASSERT_TRUE(pumpUntil([] { return !journal.empty(); }));
    // OnConnect is listed once, so one entry is expected, with its code -1000 as the action.
    EXPECT_EQ(journal, std::vector<std::string>{"reply -1000 phase 0"});
}

TEST_F(NetMediator, RemovalTakesOnlyItsOwnHandlers) {
    int others = 0;
    SocketManager* sm = SocketManager::Instance();
    // Shares the key with the mediator's two handlers and has to survive their removal.
    sm->AddHandler("12.9000000", [&](const MessageVO*, int) { ++others; });
    MVC::AppReg::Instance()->RegisterMediator<SpinMediator>();
    MVC::AppReg::Instance()->RemoveMediator<SpinMediator>();
    EXPECT_FALSE(sm->HasHandle("12.-1000"));
    arrive(0);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(others, 1);
}

TEST_F(NetMediator, AScriptCanReplaceTheReplyHandler) {
    MVC::AppReg::Instance()->RegisterMediator<SpinMediator>();
    // The replacement stands in for the routing method itself, so neither the reply method nor the
    // error method runs and no alert is raised.
    auto& lua = script::State::shared();
    ASSERT_TRUE(lua.run(R"(
        seen = {}
        hotfix("NetAbsractMediator", "NetHandleNotification", function(self, mess, action)
            seen[#seen + 1] = action .. ":" .. mess.phase .. ":" .. mess.errorCode
        end)
    )",
                        "=test"));
    arrive(3, 5);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(alerts.empty());
    auto seen = lua.globals().get<script::Ref>("seen");
    ASSERT_TRUE(seen);
    // Script tables count from 1, and the double listing fills two slots.
    EXPECT_EQ(seen->get<std::string>(1), "9000000:3:5");
    EXPECT_EQ(seen->get<std::string>(2), "9000000:3:5");
}

TEST_F(NetMediator, AReplacementCanHandTheReplyOnToTheOriginal) {
    MVC::AppReg::Instance()->RegisterMediator<SpinMediator>();
    ASSERT_TRUE(script::State::shared().run(R"(
        hotfix("NetAbsractMediator", "NetHandleNotification", function(self, mess, action)
            -- Refusals of code 5 are dropped; everything else takes the usual road.
            if self.gameId == 12 and mess.errorCode ~= 5 then self:base_NetHandleNotification(mess, action) end
        end)
    )",
                                            "=test"));
    arrive(3, 5);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(alerts.empty());
    // The error code defaults to 0 here, so the script passes this reply on; code 6 below passes
    // too and ends in the error method.
    arrive(2);
    arrive(3, 6);
    EXPECT_EQ(journal, (std::vector<std::string>{"reply 9000000 phase 2", "reply 9000000 phase 2",
                                                 "error 9000000 code 6", "error 9000000 code 6"}));
}

}  // namespace

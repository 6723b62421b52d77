/*
 * Drives HttpManager against local test servers and checks what its callbacks receive. Envelope
 * requests carry an action number and a MessageVO and answer through a NetHandler; text and JSON
 * requests answer with a string. In both kinds a null pointer stands for no usable reply. Replies
 * come in only while the test pumps frames or advances the engine, so a test sends, pumps until
 * its recorder has filled, and then checks. The login token, the server clock, the settings and
 * the debug flag are shared state, set through statics or singletons before the request that
 * depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "NetFixture.h"
#include "core/AppConst.h"
#include "core/TimeUtil.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "net/HttpManager.h"
#include "net/NetConst.h"
#include "testserver/HttpServer.h"
#include "testserver/TcpServer.h"
#include "wire/ProtoBytes.h"

using testserver::HttpAnswer;
using testserver::HttpServer;

namespace {

// One envelope callback's calls.
struct Calls {
    // The reply is copied so that it can be checked after the callback has returned. serverTime is
    // the client clock as read inside the callback, which shows whether the transport had set it
    // by then.
    struct Call {
        bool hasReply = false;
        MessageVO reply;
        int action = 0;
        std::int64_t serverTime = 0;
    };
    std::vector<Call> calls;
    // The handler keeps this object's address, so the recorder must not move or go away while a
    // request is still open.
    NetHandler handler() {
        return [this](const MessageVO* m, int action) {
            Call c;
            c.hasReply = m != nullptr;
            if (m) c.reply = *m;
            c.action = action;
            c.serverTime = TimeUtil::Instance()->ServerTime();
            calls.push_back(c);
        };
    }
};

// One text callback's calls; "<none>" for none.
struct Texts {
    std::vector<std::string> got;
    NetHandler2 handler() {
        return [this](const std::string* t) { got.push_back(t ? *t : "<none>"); };
    }
};

// The client takes its server time from sendAt, so a test picks the clock value it wants to see by
// passing it here.
MessageVO replyWith(const MessageVO& req, int errorCode, std::int64_t sendAt) {
    MessageVO r = testserver::TcpServer::replyTo(req);
    r.errorCode = errorCode;
    r.sendAt = sendAt;
    return r;
}

class HttpTransport : public NetTest {
protected:
    HttpManager* http() { return HttpManager::Instance(); }
};

TEST_F(HttpTransport, EnvelopesGoToTheLoginAndMatchServicesAndComeBackDecoded) {
    HttpServer login(host, 5000), match(host, 9900);
    NetConst::token = "tok-1";
    NetConst::clientNumId = "77";
    // The transport does not look at errorCode: a refused login reaches the handler as it came.
    login.onEnvelope(NetConst::Http_Login, [](const MessageVO& req) {
        // The request's data is sent back in the reply, so finding "guest" in the handler shows
        // that the payload survived both directions.
        MessageVO r = replyWith(req, 102019, 1'600'000'000'000);
        r.data = req.data;
        return HttpAnswer::envelope(r);
    });
    match.onEnvelope(NetConst::GAME_MATCH_REF_MATCHVO, [](const MessageVO& req) {
        return HttpAnswer::envelope(replyWith(req, 0, 1'600'000'000'500));
    });

    Calls loginCalls, matchCalls;
    ParamVO p;
    p.strValues = {"guest"};
    http()->StartHttpSend(NetConst::Http_Login, p, loginCalls.handler());
    ASSERT_TRUE(pumpUntil([&] { return loginCalls.calls.size() == 1; }));
    // Sent only after the login reply is in, because both replies set the same clock; this way the
    // two recorded times have a fixed order.
    http()->StartMatchHttpSend(NetConst::GAME_MATCH_REF_MATCHVO, std::nullopt, matchCalls.handler());
    ASSERT_TRUE(pumpUntil([&] { return matchCalls.calls.size() == 1; }));

    const auto& l = loginCalls.calls[0];
    ASSERT_TRUE(l.hasReply);
    EXPECT_EQ(l.action, NetConst::Http_Login);
    EXPECT_EQ(l.reply.errorCode, 102019);
    EXPECT_EQ(l.reply.data->strValues, std::vector<std::string>{"guest"});
    EXPECT_EQ(l.serverTime, 1'600'000'000'000);  // set before the handler ran
    ASSERT_TRUE(matchCalls.calls[0].hasReply);
    EXPECT_EQ(matchCalls.calls[0].serverTime, 1'600'000'000'500);

    const MessageVO sent = login.envelopes().at(0);
    EXPECT_EQ(sent.phase, 1);
    EXPECT_EQ(sent.token, "tok-1");
    EXPECT_EQ(sent.clientNumId, "77");
    // std::nullopt leaves the data field out of the envelope altogether, instead of sending an
    // empty record.
    EXPECT_FALSE(match.envelopes().at(0).data.has_value());
    EXPECT_EQ(http()->pendingCount(), 0u);
}

TEST_F(HttpTransport, EveryFailureCallsBackOnceWithNoneAndLeavesTheClock) {
    HttpServer login(host, 5000);
    MessageVO ok;
    ok.action = 2100001;
    // The true argument puts a four-byte length, high byte first, in front of the message. The
    // broken bodies below are variations of this frame.
    const std::string framed = ProtoBytes::ProtoToBytes(ok, true);
    struct Case {
        int action;
        HttpAnswer answer;
        const char* logged;
    };
    // The first body has three bytes, fewer than the length prefix needs. The third is a valid
    // frame, so only its status 500 can make it fail. The last announces two bytes, both 0xff,
    // which is a varint that does not end. The explicit sizes 3 and 6 are needed because a string
    // built from the bare literal would stop at its first zero byte.
    const std::vector<Case> cases = {
        {2100001, HttpAnswer::raw(std::string("\x00\x00\x01", 3)), "decode error:"},
        // The length says more than came and the rest ends inside a varint.
        {2100002, HttpAnswer::raw(framed.substr(0, framed.size() - 1)), "decode error:"},
        {2200001, HttpAnswer::raw(framed, 500), " request error:HTTP status 500"},
        {2000042, HttpAnswer::raw(std::string("\x00\x00\x00\x02\xff\xff", 6)), "decode error:"},
    };
    for (const auto& c : cases) {
        // The answer is copied into the handler because the server was declared before the case
        // table and so outlives it.
        login.onEnvelope(c.action, [answer = c.answer](const MessageVO&) { return answer; });
    }
    // A recognisable value set up front: if a failed request touched the clock, the check after
    // the loop would no longer read 42.
    TimeUtil::Instance()->setServerTime(42);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Calls calls;
        http()->StartHttpSend(c.action, std::nullopt, calls.handler());
        ASSERT_TRUE(pumpUntil([&] { return !calls.calls.empty(); }));
        // Extra frames give a wrong second callback time to arrive before the count is checked.
        pumpFrames(200);
        ASSERT_EQ(calls.calls.size(), 1u);
        EXPECT_FALSE(calls.calls[0].hasReply);
        EXPECT_EQ(calls.calls[0].action, c.action);
        // The expected text is the action number joined directly to the case's string, giving
        // "2100001decode error:" but "2200001 request error:HTTP status 500". The space in the
        // third case is therefore part of the check.
        EXPECT_TRUE(logged(std::to_string(c.action) + c.logged));
    }
    EXPECT_EQ(TimeUtil::Instance()->ServerTime(), 42);

    // Nothing listens on the match port: a transport failure, shown in debug builds.
    Calls refused;
    http()->StartMatchHttpSend(NetConst::GAME_MATCH_TOP_3, std::nullopt, refused.handler());
    ASSERT_TRUE(pumpUntil([&] { return !refused.calls.empty(); }));
    EXPECT_FALSE(refused.calls[0].hasReply);
    EXPECT_EQ(refused.calls[0].action, NetConst::GAME_MATCH_TOP_3);
    ASSERT_FALSE(alerts.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. What follows
    // "request error:" is the transport's own wording and is left open.
    EXPECT_EQ(alerts.back().rfind(
                  "url:" + AppConst::MatchAddress() + ",action:2000041,action error:0,request error:", 0),
              0u);

    // A release build shows nothing and still calls back.
    alerts.clear();
    engine::Application::setDebugBuild(false);
    Calls quiet;
    http()->StartMatchHttpSend(NetConst::GAME_MATCH_TOP_3, std::nullopt, quiet.handler());
    ASSERT_TRUE(pumpUntil([&] { return !quiet.calls.empty(); }));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(HttpTransport, APrefixLongerThanTheBodyDecodesWhatIsThere) {
    HttpServer login(host, 5000);
    login.onEnvelope(NetConst::Http_Login, [](const MessageVO& req) {
        MessageVO r = replyWith(req, 0, 7);
        r.token = "t";
        std::string body = ProtoBytes::ProtoToBytes(r, true);
        // Only the low byte of the length changes: a 20-byte message would announce 30. The
        // message has to stay below 246 bytes, or the byte wraps round and announces less than was
        // sent.
        body[3] = static_cast<char>(body[3] + 10);  // ten bytes more announced than sent
        return HttpAnswer::raw(body);
    });
    Calls calls;
    http()->StartHttpSend(NetConst::Http_Login, std::nullopt, calls.handler());
    ASSERT_TRUE(pumpUntil([&] { return !calls.calls.empty(); }));
    ASSERT_TRUE(calls.calls[0].hasReply);
    // The fields are complete even though the prefix is wrong, so the reply counts as good and
    // also sets the clock.
    EXPECT_EQ(calls.calls[0].reply.token, "t");
    EXPECT_EQ(calls.calls[0].serverTime, 7);
}

TEST_F(HttpTransport, OnlyHttpAndHttpsAddressesAreFetched) {
    const std::string local = ::testing::TempDir() + "/http-scheme-local.txt";
    std::ofstream(local) << "local file";
    Texts texts;
    http()->httpSend("file://" + local, std::nullopt, texts.handler());
    http()->httpSendJson("file://" + local, "{}", texts.handler());
    http()->httpSend("ftp://127.0.0.1:1/x", std::nullopt, texts.handler());
    Calls calls;
    // The last argument replaces the service address, so envelope requests need the same scheme
    // check as text requests.
    http()->httpSend(NetConst::Http_Login, std::nullopt, calls.handler(), "file://" + local);
    ASSERT_TRUE(pumpUntil([&] { return texts.got.size() == 3 && calls.calls.size() == 1; }));
    EXPECT_EQ(texts.got, (std::vector<std::string>{"<none>", "<none>", "<none>"}));
    EXPECT_FALSE(calls.calls[0].hasReply);
    std::remove(local.c_str());
}

TEST_F(HttpTransport, AServerThatNeverAnswersTimesOutOnTheEngineClock) {
    engine::Settings::set("HttpRequestTimeoutMs", "2000");
    HttpServer login(host, 5000);
    login.onAnyEnvelope(
        [](const MessageVO& req) { return HttpAnswer::envelope(replyWith(req, 0, 1)).heldUntil("never"); });
    Calls calls;
    http()->StartHttpSend(2100001, std::nullopt, calls.handler());
    // Waiting until the server holds the request makes sure the timeout is for a missing answer,
    // not for a request still on its way.
    ASSERT_TRUE(pumpUntil([&] { return login.heldCount() == 1; }));
    pumpFrames(1000);
    // 1.9 s stays under the limit of 2000 ms; the further 0.2 s makes 2.1 s and passes it. No
    // frames are pumped before the next check, so the callback has to run inside advance() itself.
    engine::Engine::advance(1.9);
    EXPECT_TRUE(calls.calls.empty());
    engine::Engine::advance(0.2);
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_FALSE(calls.calls[0].hasReply);
    EXPECT_EQ(calls.calls[0].action, 2100001);
    EXPECT_TRUE(logged("2100001 request error:request timed out after 2000 ms"));

    // The answer that finally comes is not a second call.
    login.release("never");
    pumpFrames(20000);
    EXPECT_EQ(calls.calls.size(), 1u);
    EXPECT_EQ(http()->pendingCount(), 0u);
}

TEST_F(HttpTransport, RepliesMayArriveInAnyOrder) {
    HttpServer login(host, 5000);
    login.onEnvelope(2100001, [](const MessageVO& req) {
        return HttpAnswer::envelope(replyWith(req, 0, 1)).heldUntil("first");
    });
    login.onEnvelope(2100002,
                     [](const MessageVO& req) { return HttpAnswer::envelope(replyWith(req, 0, 2)); });
    std::vector<int> order;
    // A failed ASSERT here leaves only the lambda. The action is then not recorded, and the
    // pumpUntil that waits for it fails the test.
    auto record = [&](const MessageVO* m, int action) {
        ASSERT_NE(m, nullptr);
        order.push_back(action);
    };
    http()->StartHttpSend(2100001, std::nullopt, record);
    // The first request must have reached the server before the second is sent, otherwise the
    // reversed order would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return login.heldCount() == 1; }));
    http()->StartHttpSend(2100002, std::nullopt, record);
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 1; }));
    login.release("first");
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{2100002, 2100001}));
}

TEST_F(HttpTransport, TheReceiptPostIsJsonAnErrorStatusKeepsItsBodyAndNothingSecretIsLogged) {
    HttpServer receipts(host, 8080);
    const std::string path = "/v1/notify/qvdGooglePayPayNotify";
    int status = 200;
    // status is captured by reference and read at each request, so one handler serves both halves
    // of the test. In the error case it echoes the receipt, which gives the log check at the end a
    // reply body that must not show up there.
    receipts.onPath(path, [&status](const testserver::HttpRequest& r) {
        return HttpAnswer::raw(status == 200 ? R"({"code":0,"msg":"ok"})" : r.body, status,
                               "application/json");
    });
    const std::string receipt = R"({"signature":"SIG-abc123","userId":"9","purchaseData":"PURCHASE-secret"})";
    Texts texts;
    http()->httpSendJson(AppConst::CheckGoogleGoods(), receipt, texts.handler());
    ASSERT_TRUE(pumpUntil([&] { return texts.got.size() == 1; }));
    EXPECT_EQ(texts.got[0], R"({"code":0,"msg":"ok"})");
    const auto req = receipts.requests().at(0);
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, path);
    EXPECT_EQ(req.contentType, "application/json;charset=utf-8");
    EXPECT_EQ(req.body, receipt);

    // An error status still delivers its body: the server's reason for refusing the receipt.
    status = 500;
    // Here the JSON post differs from the other requests: an envelope with status 500 and a plain
    // text request with status 404 both call back with none.
    http()->httpSendJson(AppConst::CheckGoogleGoods(), receipt, texts.handler());
    ASSERT_TRUE(pumpUntil([&] { return texts.got.size() == 2; }));
    EXPECT_EQ(texts.got[1], receipt);
    EXPECT_TRUE(logged("http request error: HTTP status 500"));

    // With nothing listening there is no body: none.
    receipts.stop();
    http()->httpSendJson(AppConst::CheckGoogleGoods(), receipt, texts.handler());
    ASSERT_TRUE(pumpUntil([&] { return texts.got.size() == 3; }));
    EXPECT_EQ(texts.got[2], "<none>");

    // Neither the receipt nor the login token reaches the log, on any path.
    NetConst::token = "TOKEN-very-secret";
    Calls calls;
    // This envelope carries the token and fails to connect, which is the path that writes an error
    // to the log and, in debug builds, shows an alert.
    http()->StartHttpSend(NetConst::Http_Login, std::nullopt, calls.handler());  // nothing on :5000
    ASSERT_TRUE(pumpUntil([&] { return !calls.calls.empty(); }));
    // Searched last, so that it covers whatever the 200, the 500 and both failed connections have
    // logged.
    for (const auto& line : logs()) {
        EXPECT_EQ(line.find("SIG-abc123"), std::string::npos) << line;
        EXPECT_EQ(line.find("PURCHASE-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("TOKEN-very-secret"), std::string::npos) << line;
    }
    for (const auto& a : alerts)
        EXPECT_EQ(a.find("TOKEN-very-secret"), std::string::npos) << a;
}

TEST_F(HttpTransport, TextRequestsGetTheBodyOrNone) {
    // Port 0 lets the system choose a free port, so the address has to be taken from site.url().
    HttpServer site(host, 0);
    site.onPath("/page", [](const testserver::HttpRequest& r) {
        // Method, content type and body go back as one line, so the text received shows what the
        // client sent.
        return HttpAnswer::raw(r.method + " " + r.contentType + " " + r.body, 200, "text/plain");
    });
    site.onPath("/missing",
                [](const testserver::HttpRequest&) { return HttpAnswer::raw("gone", 404, "text/plain"); });
    Texts texts;
    http()->httpSend(site.url() + "/page", std::nullopt, texts.handler());
    // The kind of data decides the request: none makes a GET, a map a form POST, a string a POST
    // of that text as it stands. In the form a space becomes "+" and "&" becomes "%26", so "a b"
    // with "1&2" is sent as "a+b=1%262".
    http()->httpSend(site.url() + "/page", std::map<std::string, std::string>{{"a b", "1&2"}, {"k", "v"}},
                     texts.handler());
    http()->httpSend(site.url() + "/page", std::string("raw"), {{"Content-Type", "text/x-raw"}},
                     texts.handler());
    http()->httpSend(site.url() + "/missing", std::nullopt, texts.handler());
    ASSERT_TRUE(pumpUntil([&] { return texts.got.size() == 4; }));
    // The four requests are open together and may finish in any order, so the texts are sorted
    // before comparing. "GET" ends in two spaces because its content type and body are both empty.
    std::sort(texts.got.begin(), texts.got.end());
    EXPECT_EQ(texts.got, (std::vector<std::string>{"<none>", "GET  ",
                                                   "POST application/x-www-form-urlencoded a+b=1%262&k=v",
                                                   "POST text/x-raw raw"}));
}

}  // namespace

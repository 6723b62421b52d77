#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Singleton.h"
#include "net/HttpWorker.h"
#include "net/NetHandler.h"
#include "wire/MessageVO.h"

// Requests that do not go over a socket: envelope posts to the login and request service and to
// the match service (a 4-byte big-endian length and the encoded envelope, answered the same way),
// plain text requests and the JSON post of the receipt check. Transfers run on the HTTP thread;
// every callback runs on the main thread, exactly once per request: with the reply, or with none
// on a transport failure, an HTTP error status (the JSON post excepted: it gets the body), an
// undecodable reply or the time-out (setting "HttpRequestTimeoutMs", engine time). Only http and
// https addresses are fetched. Replies may come back in any order. Requests still open
// when the manager is destroyed end with it, without their callbacks.
class HttpManager : public Singleton<HttpManager> {
public:
    ENGINE_TYPE_NAME("HttpManager")

    static constexpr int kDefaultTimeoutMs = 30000;

    HttpManager();
    ~HttpManager() override;

    // To AppConst::HttpAddress().
    void StartHttpSend(int action, std::optional<ParamVO> data, NetHandler handler);
    // To AppConst::MatchAddress().
    void StartMatchHttpSend(int action, std::optional<ParamVO> data, NetHandler handler);
    // Posts the request envelope of `action` with `data` (phase 1, the login values) to `url`.
    // The handler gets the decoded reply or none, and `action`.
    void httpSend(int action, std::optional<ParamVO> data, NetHandler handler, const std::string& url);
    // With a form: posts its fields url-encoded; without one: a GET. The handler gets the body.
    void httpSend(const std::string& url, const std::optional<std::map<std::string, std::string>>& form,
                  NetHandler2 handler);
    // Posts the bytes `data` with the given request headers. The handler gets the body.
    void httpSend(const std::string& url, std::string data, const std::map<std::string, std::string>& headers,
                  NetHandler2 handler);
    // Posts `data` as "application/json;charset=utf-8". The callback gets the reply body.
    void httpSendJson(const std::string& url, const std::string& data, NetHandler2 callback);

    // Requests started and not yet called back.
    std::size_t pendingCount() const { return pending_.size(); }

    void Awake() override;
    // Ends the requests whose time is up; never handed to a script.
    void Update() override;
    void CSOnDestroy() override;

private:
    enum class Kind { Envelope, Text, Json };
    struct Pending {
        Kind kind = Kind::Envelope;
        std::string url;
        int action = 0;
        NetHandler handler;
        NetHandler2 text;
        double deadline = 0;  // engine seconds, unscaled
        int timeoutMs = 0;
    };

    void start(Pending pending, HttpWorker::Request request);
    void complete(HttpWorker::Result result);
    void failed(const Pending& p, const std::string& error);
    static std::string describe(const HttpWorker::Result& r);

    std::map<std::uint64_t, Pending> pending_;
    std::unique_ptr<HttpWorker> worker_;
    static inline std::uint64_t nextId_ = 1;  // program-wide, so a stale completion never matches
    static inline HttpManager* existing_ = nullptr;
};

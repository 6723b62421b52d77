/*
 * Sends HTTP requests and brings each outcome back to its caller. A send fills two records, a
 * Pending with the callback and a worker request with the bytes, and start() ties them together by
 * one id. Results cross from the HTTP thread through NetQueue to complete(), while Update() ends
 * requests past their deadline. Both take the entry out of pending_ before calling back, so
 * whichever comes second finds nothing and no callback runs twice. pending_ is used on the main
 * thread alone and therefore has no lock.
 */
#include "net/HttpManager.h"

#include <fmt/format.h>

#include <exception>
#include <utility>
#include <vector>

#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/PercentEncoding.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "net/NetConst.h"
#include "net/NetQueue.h"
#include "wire/ProtoBytes.h"

namespace {

// Fields come out in key order, since the map is sorted: b=2 and a=1 give "a=1&b=2". Keys and
// values are encoded one by one, so an '&' or '=' inside them cannot be taken for a separator.
std::string formEncode(const std::map<std::string, std::string>& form) {
    std::string out;
    for (const auto& [k, v] : form) {
        if (!out.empty()) out += '&';
        out += percentEncode(k, true);
        out += '=';
        out += percentEncode(v, true);
    }
    return out;
}

// A setting of zero or less counts as unset: 0 gives 30000 ms, not an instant time-out.
int timeoutMs() {
    const int ms = engine::Settings::getInt("HttpRequestTimeoutMs", HttpManager::kDefaultTimeoutMs);
    return ms > 0 ? ms : HttpManager::kDefaultTimeoutMs;
}

}  // namespace

HttpManager::HttpManager() = default;

// Resetting the worker joins its thread, so nothing more is posted afterwards. existing_ is
// cleared only if it still points here, which leaves a manager that took over in place.
HttpManager::~HttpManager() {
    pending_.clear();
    worker_.reset();
    if (existing_ == this) existing_ = nullptr;
}

// Queued results find the manager through existing_, so a result that arrives before this has run
// is dropped.
void HttpManager::Awake() {
    ScriptBehaviour::Awake();
    NetQueue::install();
    existing_ = this;
}

void HttpManager::StartHttpSend(int action, std::optional<ParamVO> data, NetHandler handler) {
    httpSend(action, std::move(data), std::move(handler), AppConst::HttpAddress());
}

void HttpManager::StartMatchHttpSend(int action, std::optional<ParamVO> data, NetHandler handler) {
    httpSend(action, std::move(data), std::move(handler), AppConst::MatchAddress());
}

// The action is kept in Pending because the handler is given it on failure too, when there is no
// reply to read it from.
void HttpManager::httpSend(int action, std::optional<ParamVO> data, NetHandler handler,
                           const std::string& url) {
    Pending p;
    p.kind = Kind::Envelope;
    p.url = url;
    p.action = action;
    p.handler = std::move(handler);
    HttpWorker::Request r;
    r.url = url;
    r.body = ProtoBytes::ProtoToBytes(NetConst::request(action, std::move(data)), true);
    start(std::move(p), std::move(r));
}

void HttpManager::httpSend(const std::string& url,
                           const std::optional<std::map<std::string, std::string>>& form,
                           NetHandler2 handler) {
    Pending p;
    p.kind = Kind::Text;
    p.url = url;
    p.text = std::move(handler);
    HttpWorker::Request r;
    r.url = url;
    // An empty form is still a form and posts an empty body; only an absent one makes a GET.
    if (form) {
        r.body = formEncode(*form);
        r.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    } else {
        r.post = false;
    }
    start(std::move(p), std::move(r));
}

void HttpManager::httpSend(const std::string& url, std::string data,
                           const std::map<std::string, std::string>& headers, NetHandler2 handler) {
    Pending p;
    p.kind = Kind::Text;
    p.url = url;
    p.text = std::move(handler);
    HttpWorker::Request r;
    r.url = url;
    r.body = std::move(data);
    // Without a Content-Type among these, libcurl sends its own default for posts, the url-encoded
    // form type.
    for (const auto& [name, value] : headers)
        r.headers.push_back(name + ": " + value);
    start(std::move(p), std::move(r));
}

void HttpManager::httpSendJson(const std::string& url, const std::string& data, NetHandler2 callback) {
    // The body is a store receipt: its size is logged, never its content.
    engine::Debug::Log("sending a request to the server: " + url + " (" + std::to_string(data.size()) +
                       " bytes)");
    Pending p;
    p.kind = Kind::Json;
    p.url = url;
    p.text = std::move(callback);
    HttpWorker::Request r;
    r.url = url;
    r.body = data;
    r.headers.push_back("Content-Type: application/json;charset=utf-8");
    start(std::move(p), std::move(r));
}

// The time-out runs from here, so it includes any wait before the worker picks the request up.
// With 30000 ms at engine time 12.5 the deadline is 42.5.
void HttpManager::start(Pending pending, HttpWorker::Request request) {
    if (!worker_) {
        worker_ = std::make_unique<HttpWorker>([](HttpWorker::Result result) {
            // On the HTTP thread: only hand over.
            NetQueue::post([result = std::move(result)]() mutable {
                // The lambda looks the manager up when it runs instead of capturing it, so a
                // result still queued after the manager is destroyed does not reach a dead object.
                if (HttpManager* m = existing_) m->complete(std::move(result));
            });
        });
    }
    const std::uint64_t id = nextId_++;
    request.id = id;
    pending.timeoutMs = timeoutMs();
    pending.deadline = engine::Time::unscaledTime() + pending.timeoutMs / 1000.0;
    pending_.emplace(id, std::move(pending));
    worker_->submit(std::move(request));
}

// An empty text means success. The transport error goes first because the status is then still 0;
// status 404 gives "HTTP status 404", 302 gives nothing.
std::string HttpManager::describe(const HttpWorker::Result& r) {
    if (!r.error.empty()) return r.error;
    if (r.status >= 400) return "HTTP status " + std::to_string(r.status);
    return {};
}

// Expects an entry already taken out of pending_. The callback gets null whatever the kind; only
// envelope failures also raise an alert, and only in a debug build.
void HttpManager::failed(const Pending& p, const std::string& error) {
    switch (p.kind) {
        case Kind::Envelope:
            engine::Debug::Log(std::to_string(p.action) + " request error:" + error);
            if (engine::Application::isDebugBuild()) {
                AppAlert::show(fmt::format("url:{0},action:{1},action error:{2},request error:{3}", p.url,
                                           p.action, 0, error));
            }
            if (p.handler) p.handler(nullptr, p.action);
            break;
        case Kind::Text:
            engine::Debug::LogError(error);
            if (p.text) p.text(nullptr);
            break;
        case Kind::Json:
            engine::Debug::Log("http request error: " + error);
            if (p.text) p.text(nullptr);
            break;
    }
}

void HttpManager::complete(HttpWorker::Result result) {
    auto it = pending_.find(result.id);
    if (it == pending_.end()) return;  // timed out already
    // Moved out and erased before any callback, so a callback may start another request and change
    // the map freely.
    const Pending p = std::move(it->second);
    pending_.erase(it);

    // The receipt check reads the server's answer even when it comes with an error status.
    if (p.kind == Kind::Json && result.error.empty()) {
        if (result.status >= 400)
            engine::Debug::Log("http request error: HTTP status " + std::to_string(result.status));
        if (p.text) p.text(&result.body);
        return;
    }
    if (const std::string error = describe(result); !error.empty()) {
        failed(p, error);
        return;
    }
    if (p.kind != Kind::Envelope) {
        if (p.text) p.text(&result.body);
        return;
    }
    auto reply = ProtoBytes::BytesToProto<MessageVO>(result.body, true);
    // An undecodable reply ends here rather than in failed(), so it is logged without an alert,
    // and the server clock is left alone.
    if (!reply) {
        engine::Debug::LogError(std::to_string(p.action) + "decode error:" + reply.error());
        if (p.handler) p.handler(nullptr, p.action);
        return;
    }
    // The clock is set before the handler runs, so the handler already works with the time of this
    // reply.
    if (TimeUtil* clock = TimeUtil::Instance()) clock->setServerTime(reply->sendAt);
    if (p.handler) p.handler(&*reply, p.action);
}

// Works in two passes: expired entries first leave the map, then their callbacks run. Calling back
// inside the first loop would let a new request or a destroyed manager change the map under the
// iterator.
void HttpManager::Update() {
    if (pending_.empty()) return;
    const double now = engine::Time::unscaledTime();
    std::vector<Pending> expired;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (now >= it->second.deadline) {
            // The cancel may come too late, with the result already queued; complete() then finds
            // no entry and drops it.
            if (worker_) worker_->cancel(it->first);
            expired.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& p : expired) {
        // These entries have left the map, so an exception escaping here would cost the remaining
        // ones their callbacks.
        try {
            failed(p, "request timed out after " + std::to_string(p.timeoutMs) + " ms");
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("http callback failed: ") + e.what());
        }
    }
}

// Ends in the same state as the destructor, which finds nothing left to do when it follows.
void HttpManager::CSOnDestroy() {
    pending_.clear();
    worker_.reset();
    if (existing_ == this) existing_ = nullptr;
}

/*
 * Serves HTTP from one httplib server whose loop runs on its own thread. Impl::handle records each
 * request, chooses a path handler, a served folder or an envelope handler in that order, and runs
 * the choice with the mutex released. That one mutex guards the handlers, folders, faults, gates
 * and logs, so they can change while requests are in flight. Answers can be parked on two
 * condition variables: `gates` until release() names their gate, `wake` for stalled and throttled
 * bodies. stop() sets `stopping` and wakes both before it joins the thread, since the join waits
 * for parked answers.
 */
#include "testserver/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "wire/ProtoBytes.h"

namespace testserver {

namespace {

namespace fs = std::filesystem;

HttpAnswer notFound() {
    return HttpAnswer::raw("not found", 404, "text/plain");
}

// The file `relative` names inside `folder`, or 404: rooted names, ".." and links that lead out
// of the folder are refused.
HttpAnswer serveFile(const std::string& folder, const std::string& relative) {
    // A rooted name must go first: `root / relative` drops `root` when the right side is absolute.
    // A NUL would end the name early for the system calls, though the checks here see all of it.
    // An empty name is the bare prefix, which has no index page.
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\' ||
        relative.find('\0') != std::string::npos)
        return notFound();
    size_t start = 0;
    // Looks at whole segments, with both slashes as separators: "a/../b" is refused at its second
    // segment, while "..a" passes as an ordinary name.
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2) return notFound();
        start = end + 1;
    }
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return notFound();
    // Resolves links in the part that exists and tolerates a missing rest, so an absent file gets
    // through here and is turned away by is_regular_file.
    const fs::path file = fs::weakly_canonical(root / relative, ec);
    if (ec) return notFound();
    // Compares component by component, so for root /srv/data the file /srv/data2/x is outside,
    // though its text starts the same.
    if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end())
        return notFound();
    if (!fs::is_regular_file(file, ec)) return notFound();
    std::ifstream in(file, std::ios::binary);
    if (!in) return notFound();
    std::string bytes(static_cast<size_t>(fs::file_size(file, ec)), '\0');
    // A read that yields fewer bytes than file_size gave fails, so a file that shrank meanwhile
    // gives 404 and not a body padded with zeros.
    if (ec || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return notFound();
    return HttpAnswer::raw(std::move(bytes), 200, "application/octet-stream");
}

}  // namespace

HttpAnswer HttpAnswer::envelope(const MessageVO& reply) {
    return raw(ProtoBytes::ProtoToBytes(reply, true), 200, "application/octet-stream");
}

HttpAnswer HttpAnswer::raw(std::string body, int status, std::string contentType) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.contentType = std::move(contentType);
    return a;
}

// The server thread's handlers and the content providers use this object by pointer, so it must
// outlive them; the destructor ensures that by calling stop() first.
struct HttpServer::Impl {
    httplib::Server server;
    std::thread thread;

    // Not held while a handler runs or a body is written, so handlers may call release() or the
    // getters.
    mutable std::mutex mutex;
    std::condition_variable gates;
    // Names stay in here, so an answer that reaches its gate after the release passes at once.
    std::set<std::string> released;
    bool stopping = false;
    std::once_flag stopOnce;
    int held = 0;
    std::map<int, EnvelopeHandler> envelopeHandlers;
    EnvelopeHandler anyEnvelope;
    std::map<std::string, PathHandler> pathHandlers;
    std::map<std::string, std::string> folders;  // url prefix (ending in '/') -> folder
    std::map<std::string, FileFault> faults;     // url path -> how its file answers
    std::condition_variable wake;                // stalled and throttled answers; stop() notifies
    std::vector<MessageVO> envelopes;
    std::vector<HttpRequest> requests;

    void handle(const httplib::Request& req, httplib::Response& res) {
        HttpRequest r{req.method, req.path, req.get_header_value("Content-Type"), req.body};
        PathHandler byPath;
        bool served = false;
        std::string folder;
        std::string relative;
        std::optional<FileFault> fault;
        {
            std::lock_guard lock(mutex);
            // Recorded before the stopping check, so requests() also lists those refused with 503.
            requests.push_back(r);
            if (stopping) {
                res.status = 503;
                res.set_content("stopping", "text/plain");
                return;
            }
            auto it = pathHandlers.find(req.path);
            if (it != pathHandlers.end()) {
                // Copied, so replacing or erasing the handler meanwhile does not touch the call in
                // progress.
                byPath = it->second;
            } else if (req.method == "GET" || req.method == "HEAD") {
                // Matched on the full request path, but it only takes effect when a folder prefix
                // matches too.
                if (auto f = faults.find(req.path); f != faults.end()) fault = f->second;
                size_t longest = 0;
                for (const auto& [prefix, dir] : folders) {
                    // With "/" and "/a/" served, "/a/x.json" first matches length 1, then 3, which
                    // leaves "x.json" to look up in the folder of "/a/".
                    if (req.path.compare(0, prefix.size(), prefix) != 0 || prefix.size() <= longest) continue;
                    longest = prefix.size();
                    folder = dir;
                    served = true;
                }
                if (served) relative = req.path.substr(longest);
            }
        }
        HttpAnswer answer;
        if (byPath) {
            answer = byPath(r);
        } else if (served) {
            answer = serveFile(folder, relative);
            if (fault) {
                faulty(answer, *fault, res);
                return;
            }
        } else if (req.method != "POST") {
            answer = HttpAnswer::raw("not found", 404, "text/plain");
        } else {
            auto message = ProtoBytes::BytesToProto<MessageVO>(req.body, true);
            if (!message) {
                answer = HttpAnswer::raw(message.error(), 400, "text/plain");
            } else {
                EnvelopeHandler h;
                {
                    std::lock_guard lock(mutex);
                    // Only bodies that decode get here; a malformed one is answered 400 and shows
                    // up in requests() alone.
                    envelopes.push_back(*message);
                    auto it = envelopeHandlers.find(message->action);
                    h = it != envelopeHandlers.end() ? it->second : anyEnvelope;
                }
                answer = h ? h(*message) : HttpAnswer::raw("no handler", 404, "text/plain");
            }
        }
        if (!answer.gate.empty()) {
            std::unique_lock lock(mutex);
            ++held;
            // The handler has already run, so its effects are visible while the client still
            // waits. The predicate is tested before sleeping, so an earlier release is not missed.
            gates.wait(lock, [&] { return stopping || released.count(answer.gate) > 0; });
            --held;
            if (stopping) answer = HttpAnswer::raw("stopping", 503, "text/plain");
        }
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType.c_str());
    }

    // False once the server stops (then the answer must end).
    bool waitUntil(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex);
        // wait_until returns the predicate, here `stopping`, hence the negation. A deadline
        // already past returns without sleeping.
        return !wake.wait_until(lock, deadline, [&] { return stopping; });
    }
    void waitForStop() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping; });
    }

    // The knobs apply in order: the status replaces the body first, and the others act on the
    // result. With status 500 and corruptAt 0, the "f" of "fault 500" is flipped.
    void faulty(HttpAnswer answer, const FileFault& fault, httplib::Response& res) {
        if (fault.status != 0)
            answer = HttpAnswer::raw("fault " + std::to_string(fault.status), fault.status, "text/plain");
        const auto size = static_cast<int64_t>(answer.body.size());
        if (fault.corruptAt >= 0 && fault.corruptAt < size)
            answer.body[static_cast<size_t>(fault.corruptAt)] ^= static_cast<char>(0xFF);
        res.status = answer.status;
        if (fault.bytesPerSecond <= 0 && !fault.stall && fault.truncateAfter < 0) {
            res.set_content(answer.body, answer.contentType.c_str());
            return;
        }

        // httplib calls the provider after handle() returns, so it owns the body.
        struct Sending {
            std::string body;
            size_t end;      // the connection closes here (a truncation) ...
            size_t stallAt;  // ... or waits here for the server to stop
            int64_t bytesPerSecond;
            size_t chunk;
            std::chrono::steady_clock::time_point start;
        };
        auto s = std::make_shared<Sending>();
        // Stands for "no limit": no offset reaches it, and it never wins the minimum taken in the
        // provider.
        const size_t none = std::numeric_limits<size_t>::max();
        s->end = fault.truncateAfter >= 0 ? static_cast<size_t>(std::min(fault.truncateAfter, size)) : none;
        s->stallAt = fault.stall ? static_cast<size_t>(std::clamp<int64_t>(fault.stallAfter, 0, size)) : none;
        s->bytesPerSecond = fault.bytesPerSecond;
        // About 20 writes a second: progress shows on the way even for small files.
        s->chunk = fault.bytesPerSecond > 0
                       ? static_cast<size_t>(std::clamp<int64_t>(fault.bytesPerSecond / 20, 1, 16384))
                       : none;
        s->body = std::move(answer.body);
        const size_t length = s->body.size();
        // Called again with the offset reached so far until the length is sent; returning false
        // ends the connection.
        res.set_content_provider(
            length, answer.contentType, [this, s](size_t offset, size_t, httplib::DataSink& sink) {
                // Tested before the truncation, so when both fall on the same offset the answer
                // stalls.
                if (offset >= s->stallAt) {
                    waitForStop();
                    return false;
                }
                if (offset >= s->end) return false;  // closes with the rest of the length unsent
                if (s->bytesPerSecond > 0) {
                    if (offset == 0) s->start = std::chrono::steady_clock::now();
                    // Timed from the first call and not from the last chunk, so slow writes do not
                    // add up: at 1000 bytes a second, offset 500 is due after 0.5 s.
                    const auto due =
                        s->start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(static_cast<double>(offset) /
                                                                     static_cast<double>(s->bytesPerSecond)));
                    if (!waitUntil(due)) return false;
                }
                const size_t limit = std::min({s->body.size(), s->end, s->stallAt});
                // Cannot wrap, as the checks above leave the offset below `limit`. With 100 bytes,
                // a cut at 30 and chunks of 16, the writes are 16 and 14, then the connection
                // closes.
                const size_t n = std::min(limit - offset, s->chunk);
                return sink.write(s->body.data() + offset, n);
            });
    }
};

HttpServer::HttpServer(const std::string& host, int port) : host_(host), impl_(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    impl_->server.Post(".*", handler);
    // httplib sends HEAD requests to the Get handlers as well.
    impl_->server.Get(".*", handler);
    impl_->server.Put(".*", handler);
    // One request per connection: stopping never waits for an idle keep-alive connection.
    impl_->server.set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so a failure throws with nothing to join, and the
    // port is known on return.
    if (port == 0) {
        port_ = impl_->server.bind_to_any_port(host);
        if (port_ < 0) throw std::runtime_error("cannot bind an HTTP test server on " + host);
    } else {
        if (!impl_->server.bind_to_port(host, port))
            throw std::runtime_error("cannot bind an HTTP test server on " + host + ":" +
                                     std::to_string(port));
        port_ = port;
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() only works once the loop runs.
    while (!impl_->server.is_running())
        std::this_thread::yield();
}

HttpServer::~HttpServer() {
    stop();
}

std::string HttpServer::url() const {
    return "http://" + host_ + ":" + std::to_string(port_);
}

void HttpServer::onEnvelope(int action, EnvelopeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    // An empty handler is erased, not stored: a stored one would be found and answered with 404
    // instead of falling back to anyEnvelope.
    if (handler) {
        impl_->envelopeHandlers[action] = std::move(handler);
    } else {
        impl_->envelopeHandlers.erase(action);
    }
}

void HttpServer::onAnyEnvelope(EnvelopeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->anyEnvelope = std::move(handler);
}

void HttpServer::onPath(const std::string& path, PathHandler handler) {
    std::lock_guard lock(impl_->mutex);
    // Erasing gives the path back to the served folders and envelope handlers.
    if (handler) {
        impl_->pathHandlers[path] = std::move(handler);
    } else {
        impl_->pathHandlers.erase(path);
    }
}

void HttpServer::serveDirectory(const std::string& urlPrefix, const std::string& folder) {
    std::string prefix = urlPrefix;
    if (prefix.empty() || prefix.front() != '/') prefix.insert(prefix.begin(), '/');
    // The closing slash keeps "/files" from also matching "/files2/x"; "files" becomes "/files/"
    // and an empty prefix "/".
    if (prefix.back() != '/') prefix.push_back('/');
    std::lock_guard lock(impl_->mutex);
    impl_->folders[prefix] = folder;
}

void HttpServer::setFault(const std::string& urlPath, FileFault fault) {
    std::lock_guard lock(impl_->mutex);
    // Replaces every knob set earlier for this path; answers already being sent keep their own
    // copy.
    impl_->faults[urlPath] = fault;
}

void HttpServer::clearFault(const std::string& urlPath) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.erase(urlPath);
}

void HttpServer::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

void HttpServer::release(const std::string& gate) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->released.insert(gate);
    }
    // Wakes all, since answers for different gates share this condition variable and each checks
    // its own name.
    impl_->gates.notify_all();
}

int HttpServer::heldCount() const {
    std::lock_guard lock(impl_->mutex);
    // Counts gated answers only, not stalled or throttled ones.
    return impl_->held;
}

std::vector<MessageVO> HttpServer::envelopes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->envelopes;
}

std::vector<HttpRequest> HttpServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

// Must not be called from a handler: the join would wait for the very worker that is calling.
void HttpServer::stop() {
    // A second caller waits until the first is done: the handlers in flight have returned by then.
    std::call_once(impl_->stopOnce, [this] {
        {
            std::lock_guard lock(impl_->mutex);
            // Set under the mutex, so a waiter between its check and its sleep cannot miss the
            // notification.
            impl_->stopping = true;
        }
        impl_->gates.notify_all();
        impl_->wake.notify_all();
        // The accept loop joins its workers before it returns.
        impl_->server.stop();
        if (impl_->thread.joinable()) impl_->thread.join();
    });
}

}  // namespace testserver

/*
 * Fetches URLs for the main thread: local files are read at once in SendWebRequest, while HTTP
 * goes through the hub to one background thread running libcurl. The request and that thread share
 * a small locked record with the cancel flag and byte counts, and finished bodies come back
 * through a result queue. The hub's frame hook empties the queue, fills in the requests by id,
 * then checks timeouts and updates progress. The hub keeps raw pointers, so a request must leave
 * its map before it is destroyed; the request's destructor does this by cancelling.
 */
#include "engine/WebRequest.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"

namespace fs = std::filesystem;

namespace engine {

// What a transfer shares with its request: the transfer thread writes the counts, the frame hook
// reads them. The thread keeps its own reference, so the request may go away at any time.
struct WebRequest::Shared {
    // The id, url and computeMd5 are filled in before the thread gets the record and do not change
    // afterwards, so they are read without the mutex. It guards cancelled, received and expected.
    std::uint64_t id = 0;
    std::string url;
    std::mutex mutex;
    bool cancelled = false;
    std::int64_t received = 0;
    std::int64_t expected = -1;  // Content-Length; -1 while unknown
    bool computeMd5 = false;     // fixed at send
};

namespace {

// Set when the statics go away at exit: a request that outlives them frees nothing more.
// Trivially destructible, so it stays readable then.
bool gShutDown = false;

// A finished transfer on its way to the main thread. It names its request by id, not by pointer,
// because the request may be gone before the result is taken.
struct Result {
    std::uint64_t id = 0;
    std::string error;  // the transport's; empty when an answer came
    long status = 0;
    std::string reason;
    std::string body;
    std::string md5;  // raw digest of the body, when asked for
};

// The raw MD5 of bytes.
std::string md5Of(const char* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data, size, digest, &len, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), len);
}

// Lowers s but not the prefix, so the prefix must be given in lower case. A string shorter than
// the prefix does not match.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns an escape into its byte: %20 is 2 * 16 + 0 = 32, a space. A percent sign without two hex
// digits after it is copied unchanged, so "100%" stays "100%".
std::string percentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The file a local URL names; a plain path is taken as it is.
std::string localPath(const std::string& url) {
    std::string rest;
    if (startsWithNoCase(url, "jar:file://"))
        rest = url.substr(11);
    else if (startsWithNoCase(url, "file://"))
        rest = url.substr(7);
    else
        return url;
    rest = percentDecode(rest);
    // "file:///" put before an absolute path leaves "//abs": one slash roots it.
    const size_t slashes = rest.find_first_not_of('/');
    if (slashes != std::string::npos && slashes > 1) rest.erase(0, slashes - 1);
    return rest;
}

// For status lines without a reason phrase (HTTP/2 has none).
const char* standardReason(long status) {
    switch (status) {
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

// The one transfer thread: a libcurl multi handle running every HTTP transfer. Requests and
// cancellations come in under the lock and wake it; finished transfers go to a result queue
// that the frame hook drains.
class TransferThread {
public:
    TransferThread() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    // The order matters: the flag is set, the wakeup cuts short a poll that could last a second,
    // and the join lets run take its handles off the multi handle before that is freed.
    ~TransferThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        curl_multi_cleanup(multi_);
    }

    // The wakeup is remembered if the thread is not polling at that moment, so a request queued
    // just before a poll does not wait for the poll to time out.
    void submit(std::shared_ptr<WebRequest::Shared> shared) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(shared));
        }
        curl_multi_wakeup(multi_);
    }

    // Sets a mark and no more, since the handles belong to the transfer thread, which finds the
    // flag on its next turn. A transfer that finishes first still queues a result; the hub drops
    // it because the id has left its map.
    void cancel(WebRequest::Shared& shared) {
        {
            std::lock_guard lock(shared.mutex);
            shared.cancelled = true;
        }
        curl_multi_wakeup(multi_);
    }

    std::vector<Result> takeResults() {
        std::lock_guard lock(mutex_);
        return std::exchange(results_, {});
    }

    void forgetResults() {
        std::lock_guard lock(mutex_);
        results_.clear();
    }

private:
    // State of one transfer, used on the transfer thread. libcurl keeps its address as callback
    // data, so it sits behind a unique_ptr: the pointer may move while the object stays put. The
    // easy handle must be off the multi handle before the destructor runs.
    struct Transfer {
        std::shared_ptr<WebRequest::Shared> shared;
        CURL* easy = nullptr;
        std::string body;
        bool sized = false;
        long status = 0;
        std::string reason;
        char error[CURL_ERROR_SIZE] = {};
        EVP_MD_CTX* md5 = nullptr;

        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (md5) EVP_MD_CTX_free(md5);
        }
    };

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (!t->sized) {
            // Headers are in by the first body bytes.
            t->sized = true;
            curl_off_t length = -1;
            curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            try {
                if (length > 0) t->body.reserve(static_cast<size_t>(length));
            } catch (const std::exception&) {
                // A length the memory cannot hold: the body grows as it comes (and may fail then).
            }
            std::lock_guard lock(t->shared->mutex);
            // With no known length, or a length of 0, this stays -1 and the hub leaves the
            // progress alone until the request is done.
            t->shared->expected = length > 0 ? length : -1;
        }
        try {
            t->body.append(data, n);
        } catch (const std::exception&) {
            return 0;  // fails the transfer with a write error; nothing may throw into the library
        }
        if (t->md5) EVP_DigestUpdate(t->md5, data, n);
        std::lock_guard lock(t->shared->mutex);
        t->shared->received = static_cast<std::int64_t>(t->body.size());
        return n;
    }

    // Keeps the last status line: a followed redirect or a 100 answer comes before the real one.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason starts at 13.
            // "HTTP/2 404" has no second space and gives an empty reason, which the hub replaces
            // with the standard one.
            const size_t code = line.find(' ');
            const size_t reason = code == line.npos ? code : line.find(' ', code + 1);
            try {
                t->reason = reason == line.npos ? std::string() : std::string(line.substr(reason + 1));
            } catch (const std::exception&) {
                return 0;
            }
        }
        return n;
    }

    void start(std::shared_ptr<WebRequest::Shared> shared,
               std::map<CURL*, std::unique_ptr<Transfer>>& active) {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->cancelled) return;
        }
        auto t = std::make_unique<Transfer>();
        t->shared = std::move(shared);
        if (t->shared->computeMd5) {
            t->md5 = EVP_MD_CTX_new();
            if (t->md5 && EVP_DigestInit_ex(t->md5, EVP_md5(), nullptr) != 1) {
                EVP_MD_CTX_free(t->md5);
                t->md5 = nullptr;
            }
        }
        t->easy = curl_easy_init();
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->shared->url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        // Keeps libcurl from using signals for its timeouts, which does not work well in a program
        // with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &TransferThread::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &TransferThread::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
        // Redirects are held to the same two schemes as the first URL, so an answer cannot lead
        // the transfer to a file or another protocol.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // The local content hosts are never reached through a proxy.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            finish(*t, "cannot start the transfer");
            return;
        }
        active.emplace(e, std::move(t));
    }

    // Queues the outcome for the main thread. An empty error means that an answer came, whatever
    // its status: a 404 keeps its body and reason, and the hub turns the status into an error. A
    // transport failure leaves the status at 0 and drops the partial body.
    void finish(Transfer& t, std::string error) {
        Result r;
        r.id = t.shared->id;
        r.error = std::move(error);
        if (r.error.empty()) {
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
            r.reason = std::move(t.reason);
            r.body = std::move(t.body);
            if (t.md5) {
                unsigned char digest[EVP_MAX_MD_SIZE];
                unsigned int len = 0;
                if (EVP_DigestFinal_ex(t.md5, digest, &len) == 1)
                    r.md5.assign(reinterpret_cast<const char*>(digest), len);
            }
        }
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(r));
    }

    // The thread's loop: take new requests, drop cancelled ones, let libcurl move data, collect
    // finished transfers, then sleep until there is traffic, a wakeup, or a second has passed. The
    // active map stays on this thread and needs no lock.
    void run() {
        std::map<CURL*, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::shared_ptr<WebRequest::Shared>> incoming;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                // Swapped out so that the lock is free before start, which may call finish and so
                // take the same mutex.
                incoming.swap(incoming_);
            }
            for (auto& s : incoming)
                start(std::move(s), active);
            for (auto it = active.begin(); it != active.end();) {
                bool cancelled;
                {
                    std::lock_guard lock(it->second->shared->mutex);
                    cancelled = it->second->shared->cancelled;
                }
                if (cancelled) {
                    curl_multi_remove_handle(multi_, it->first);
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Read before the handle is removed: that frees the message.
                CURL* const easy = msg->easy_handle;
                const CURLcode code = msg->data.result;
                auto it = active.find(easy);
                if (it == active.end()) continue;
                std::unique_ptr<Transfer> t = std::move(it->second);
                active.erase(it);
                curl_multi_remove_handle(multi_, easy);
                // The error buffer can say more than the general text for the code, but libcurl
                // may leave it empty.
                finish(*t, code == CURLE_OK ? std::string()
                           : t->error[0]    ? t->error
                                            : curl_easy_strerror(code));
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, t] : active)
            curl_multi_remove_handle(multi_, easy);
    }

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<std::shared_ptr<WebRequest::Shared>> incoming_;
    std::vector<Result> results_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

// The main-thread side: the requests in flight, delivered and timed out by a frame hook that
// runs before the behaviours' Update, so a routine waiting on a request sees it in that frame.
class WebRequestHub {
public:
    static WebRequestHub& get() {
        static WebRequestHub hub;
        return hub;
    }

    ~WebRequestHub() { gShutDown = true; }

    // The thread starts with the first HTTP request. From here a request has a transfer_ exactly
    // as long as the map has its entry: delivery, cancel and reset clear both together.
    void send(WebRequest& r) {
        if (!thread_) thread_ = std::make_unique<TransferThread>();
        auto shared = std::make_shared<WebRequest::Shared>();
        shared->id = r.id_ = nextId_++;
        shared->url = r.url_;
        shared->computeMd5 = r.computeMd5_;
        r.transfer_ = shared;
        inFlight_[r.id_] = &r;
        thread_->submit(std::move(shared));
    }

    // Forgets the request's transfer; the thread drops it and its result.
    void cancel(WebRequest& r) {
        inFlight_.erase(r.id_);
        if (auto* shared = static_cast<WebRequest::Shared*>(r.transfer_.get()); shared && thread_)
            thread_->cancel(*shared);
        r.transfer_.reset();
    }

    std::size_t inFlight() const { return inFlight_.size(); }

private:
    WebRequestHub() {
        Engine::addFrameHook(FramePhase::BeforeUpdate, [] {
            if (!gShutDown) get().frame();
        });
        Engine::addFrameHook(FramePhase::OnReset, [] {
            if (!gShutDown) get().reset();
        });
    }

    static void fail(WebRequest& r, std::string error) {
        r.error_ = std::move(error);
        r.done_ = true;
        r.progress_ = 1;
    }

    // Delivers results first and checks timeouts second, so a transfer whose result was taken in
    // this frame is not failed for being late.
    void frame() {
        if (!thread_) return;
        for (Result& result : thread_->takeResults()) {
            auto it = inFlight_.find(result.id);
            if (it == inFlight_.end()) continue;  // cancelled meanwhile
            WebRequest& r = *it->second;
            inFlight_.erase(it);
            r.transfer_.reset();
            r.responseCode_ = result.status;
            r.bytes_ = std::move(result.body);
            r.md5_ = std::move(result.md5);
            if (!result.error.empty()) {
                r.error_ = std::move(result.error);
            } else if (result.status < 200 || result.status > 299) {
                if (result.reason.empty()) result.reason = standardReason(result.status);
                r.error_ = "HTTP/1.1 " + std::to_string(result.status) + " " + result.reason;
            }
            r.done_ = true;
            r.progress_ = 1;
        }

        const double now = Time::unscaledTime();
        // Gathered first and cancelled after the loop: cancel erases from the map being walked,
        // and it locks the shared mutex that the loop body may be holding.
        std::vector<WebRequest*> late;
        for (auto& [id, r] : inFlight_) {
            // With a timeout of 5 and a send at 10.0, the request fails in the first frame past
            // 15.0.
            if (r->timeout_ > 0 && now - r->sentAt_ > r->timeout_) {
                late.push_back(r);
                continue;
            }
            auto* shared = static_cast<WebRequest::Shared*>(r->transfer_.get());
            std::lock_guard lock(shared->mutex);
            if (shared->received != r->lastReceived_) {
                r->lastReceived_ = shared->received;
                r->lastReceivedAt_ = now;
            } else if (r->idleTimeout_ > 0 && now - r->lastReceivedAt_ > r->idleTimeout_) {
                late.push_back(r);
                continue;
            }
            if (shared->expected > 0) {
                // 1 is kept for done.
                const float p = static_cast<float>(static_cast<double>(shared->received) / shared->expected);
                // 500 of 2000 bytes gives 0.25; 2000 of 2000 is held at 0.999 until the result is
                // delivered.
                r->progress_ = std::min(p, 0.999f);
            }
        }
        for (WebRequest* r : late) {
            cancel(*r);
            fail(*r, "Request timeout");
        }
    }

    // Fails the requests in flight and forgets the queued results. A result that is queued later
    // finds no entry, because ids count up and are not reused.
    void reset() {
        for (auto& [id, r] : std::exchange(inFlight_, {})) {
            if (auto* shared = static_cast<WebRequest::Shared*>(r->transfer_.get()); shared && thread_)
                thread_->cancel(*shared);
            r->transfer_.reset();
            fail(*r, "Request aborted");
        }
        if (thread_) thread_->forgetResults();
    }

    std::map<std::uint64_t, WebRequest*> inFlight_;
    std::uint64_t nextId_ = 1;
    std::unique_ptr<TransferThread> thread_;
};

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

// A finished or local request has no transfer_ and nothing to cancel. Once the hub is destroyed it
// must not be called, hence the flag.
WebRequest::~WebRequest() {
    if (transfer_ && !gShutDown) WebRequestHub::get().cancel(*this);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

void WebRequest::SendWebRequest() {
    if (sent_) return;
    sent_ = true;
    sentAt_ = Time::unscaledTime();
    lastReceived_ = 0;
    lastReceivedAt_ = sentAt_;
    if (startsWithNoCase(url_, "http://") || startsWithNoCase(url_, "https://")) {
        WebRequestHub::get().send(*this);
    } else if (url_.find("://") != std::string::npos && !startsWithNoCase(url_, "file://") &&
               !startsWithNoCase(url_, "jar:file://")) {
        error_ = "Unsupported protocol";
        done_ = true;
        progress_ = 1;
    } else {
        readLocal(localPath(url_));
    }
}

// Reads the whole file on the caller's thread. The request is marked done first, so that each
// return leaves it finished. An empty file succeeds with empty bytes; a file that shrinks between
// the size check and the read gives the same error as a missing one.
void WebRequest::readLocal(const std::string& path) {
    done_ = true;
    progress_ = 1;
    std::error_code ec;
    const bool regular = fs::is_regular_file(path, ec);
    const auto size = regular ? fs::file_size(path, ec) : 0;
    std::ifstream in(path, std::ios::binary);
    if (!regular || ec || !in) {
        error_ = "Cannot read file: " + path;
        return;
    }
    bytes_.resize(static_cast<size_t>(size));
    in.read(bytes_.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        bytes_.clear();
        error_ = "Cannot read file: " + path;
        return;
    }
    if (computeMd5_) md5_ = md5Of(bytes_.data(), bytes_.size());
}

void WebRequest::Dispose() {
    sent_ = true;  // an unsent request is never sent after this
    if (transfer_) WebRequestHub::get().cancel(*this);
    if (!done_) {
        done_ = true;
        progress_ = 1;
        error_ = "Request aborted";
    }
}

std::size_t WebRequest::inFlight() {
    return gShutDown ? 0 : WebRequestHub::get().inFlight();
}

}  // namespace engine

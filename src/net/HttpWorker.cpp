/*
 * Runs the transfers on one thread around a libcurl multi handle. submit() and cancel() only
 * append to lists under the mutex and wake the thread. Each round of run() takes the lists over,
 * starts and cancels transfers, lets libcurl advance them, reports the finished ones and sleeps
 * until there is more to do. The easy handles and the table of active transfers belong to that
 * thread alone, so they need no lock.
 */
#include "net/HttpWorker.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// libcurl's global set-up must come before its other calls; the flag keeps it to one run however
// many workers are built.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called once per piece of the reply, hence the append. libcurl takes a returned count other than
// the one it passed as a write error and aborts the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

// Lives on the heap and stays put while active, because libcurl holds pointers to its error
// buffer, its reply body and the request body.
struct HttpWorker::Transfer {
    Request request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    char error[CURL_ERROR_SIZE] = {};

    explicit Transfer(Request r) : request(std::move(r)) {}
    // The handle goes before the header list it refers to.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// The thread starts last, since run() uses multi_ at once.
HttpWorker::HttpWorker(Completion done) : done_(std::move(done)) {
    globalInit();
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
}

// The wake cuts a sleeping poll short, and the join must precede the cleanup because the thread
// still uses the multi handle. Open transfers end unreported.
HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpWorker::submit(Request request) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(request));
    }
    wake();
}

void HttpWorker::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(id);
    }
    wake();
}

// A wake sent before the thread reaches its poll is not lost: libcurl makes the next poll return
// at once.
void HttpWorker::wake() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> active;

    auto start = [&](Request r) {
        auto t = std::make_unique<Transfer>(std::move(r));
        t->easy = curl_easy_init();
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        // Keeps libcurl from using signals, which are unsuited to a program with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &appendBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
        // Loopback services are never reached through a proxy.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
        // Addresses come from settings and servers: no file://, ftp:// or other scheme reaches the
        // library, neither asked for nor through a redirect.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        if (t->request.post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size is given because bodies may hold zero bytes: an envelope of 20 bytes starts
            // with 0, 0, 0, 20 and would measure as empty text. libcurl does not copy the body, so
            // it must outlive the transfer.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
            // No "Expect: 100-continue" round trip before larger bodies.
            t->headers = curl_slist_append(t->headers, "Expect:");
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        for (const auto& h : t->request.headers)
            t->headers = curl_slist_append(t->headers, h.c_str());
        if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        // Reported here because the transfer never enters the active table, where finished ones
        // are looked up.
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            done_({t->request.id, "cannot start the transfer", 0, {}});
            return;
        }
        active.emplace(e, std::move(t));
    };

    for (;;) {
        std::vector<Request> incoming;
        std::vector<std::uint64_t> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            // Swapping keeps the lock short: transfers and completions run without it, so a caller
            // of submit() does not wait for them.
            incoming.swap(incoming_);
            cancels.swap(cancels_);
        }
        for (auto& r : incoming)
            start(std::move(r));
        // Cancels follow starts, so a request submitted and cancelled within one round is still
        // found and removed. An id already finished matches nothing and is ignored.
        for (std::uint64_t id : cancels) {
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->second->request.id != id) continue;
                curl_multi_remove_handle(multi, it->first);
                active.erase(it);
                break;
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Read before the handle is removed: that frees the message.
            CURL* const easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = active.find(easy);
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            curl_multi_remove_handle(multi, easy);
            Result result;
            result.id = t->request.id;
            if (code != CURLE_OK) {
                // The buffer holds the more detailed text but can be empty; the general one then
                // keeps the error from looking like success.
                result.error = t->error[0] ? t->error : curl_easy_strerror(code);
            } else {
                // An error status such as 404 also arrives here, as a completed transfer with its
                // body.
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &result.status);
                result.body = std::move(t->body);
            }
            done_(std::move(result));
        }
        // Sleeps at most a second, less on socket activity, a libcurl timer or wake().
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Handles must leave the multi handle before the table's destruction cleans them up.
    for (auto& [easy, t] : active)
        curl_multi_remove_handle(multi, easy);
}

#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The one HTTP thread: a libcurl multi handle that runs every transfer. Requests and
// cancellations come in from the main thread; each finished transfer is reported once, on the
// worker thread, through the completion given at construction (which hands it to the main
// thread). A cancelled transfer is not reported.
class HttpWorker {
public:
    struct Request {
        std::uint64_t id = 0;
        std::string url;
        bool post = true;  // false: GET
        std::string body;
        std::vector<std::string> headers;  // "Name: value"
    };
    struct Result {
        std::uint64_t id = 0;
        std::string error;  // transport failure; empty when a reply came (whatever its status)
        long status = 0;
        std::string body;
    };
    using Completion = std::function<void(Result)>;

    explicit HttpWorker(Completion done);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void submit(Request request);
    void cancel(std::uint64_t id);

private:
    struct Transfer;
    void run();
    void wake();

    Completion done_;
    void* multi_ = nullptr;  // CURLM*
    std::mutex mutex_;
    std::vector<Request> incoming_;
    std::vector<std::uint64_t> cancels_;
    bool stop_ = false;
    std::thread thread_;
};

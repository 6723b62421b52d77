#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A download, as the engine's web request: "http://" and "https://" URLs go
// over the network on the engine's transfer thread; "file://" URLs
// ("file:///abs/path"), "jar:file://" URLs and plain paths read a local file.
// Results reach the request on the main thread, in the frame loop: a request
// becomes done in a frame, never in the middle of the caller's code, except a
// local file, which is read when the request is sent.
//
// The request stays valid while someone holds it; Dispose (or dropping the last
// holder) cancels a transfer in flight, whose result is then dropped.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer (once; later calls do nothing).
    void SendWebRequest();
    // Seconds without completion after which the request fails with "Request timeout"; 0: none.
    void setTimeout(int seconds) { timeout_ = seconds; }
    // Seconds without a received byte after which the request fails with "Request timeout"; 0:
    // none. A slow transfer that keeps receiving goes on.
    void setIdleTimeout(int seconds) { idleTimeout_ = seconds; }
    // Before sending: the body's MD5 is computed as it arrives (on the transfer thread), so a
    // caller that checks it does not hash the whole body again in its frame.
    void setComputeMd5(bool on) { computeMd5_ = on; }

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // 0..1 of the expected length (1 once done, also after a failure).
    float downloadProgress() const { return progress_; }
    // Empty on success; the transport's message, or "HTTP/1.1 404 Not Found" for an
    // answer outside 200-299, or "Cannot read file: <path>" for a missing local file,
    // "Request timeout" past the timeout, "Request aborted" after Dispose or Engine::reset.
    const std::string& error() const { return error_; }
    // The HTTP status (0 for a local file or when no answer came).
    long responseCode() const { return responseCode_; }
    // The body (also the body of an error answer).
    const std::string& bytes() const { return bytes_; }
    const std::string& text() const { return bytes_; }
    // The 16 raw bytes of the body's MD5 once done, when asked for with setComputeMd5; else empty.
    const std::string& bodyMd5() const { return md5_; }
    // Frees the transfer; the request then reads as done with the error "Request aborted"
    // unless it was done already.
    void Dispose();

    // Network transfers sent and not yet done (a test waits on it before it moves the clock,
    // whose timeouts would otherwise beat a slow transfer thread).
    static std::size_t inFlight();

    struct Shared;

private:
    explicit WebRequest(std::string url);
    void readLocal(const std::string& path);
    friend struct Shared;
    friend class WebRequestHub;
    std::string url_;
    int timeout_ = 0;
    int idleTimeout_ = 0;
    bool computeMd5_ = false;
    std::string md5_;
    std::int64_t lastReceived_ = 0;  // bytes seen at lastReceivedAt_
    double lastReceivedAt_ = 0;
    std::uint64_t id_ = 0;  // of the transfer in flight
    double sentAt_ = 0;     // engine unscaled time
    bool sent_ = false;
    bool done_ = false;
    float progress_ = 0;
    std::string error_;
    long responseCode_ = 0;
    std::string bytes_;
    std::shared_ptr<void> transfer_;  // the Shared state of the transfer in flight
};

}  // namespace engine

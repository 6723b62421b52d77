#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wire/MessageVO.h"

namespace testserver {

// What the HTTP server answers: a status and a body, optionally held back until a gate opens.
struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    // When set, the answer waits until release(gate) (or the server stops, which answers 503).
    std::string gate;

    // A framed envelope: a 4-byte big-endian length, then the encoded message.
    static HttpAnswer envelope(const MessageVO& reply);
    static HttpAnswer raw(std::string body, int status = 200,
                          std::string contentType = "application/octet-stream");
    HttpAnswer& heldUntil(std::string gateName) {
        gate = std::move(gateName);
        return *this;
    }
};

// How the served folder answers one file, for tests of a bad network. The knobs act on whatever
// body goes out for that path (the file, its 404, or the status text).
struct FileFault {
    int status =
        0;  // when set (404, 500, ...): answer that status with a short text body instead of the file
    int64_t bytesPerSecond = 0;  // when > 0: the body goes out at most this fast (in small chunks)
    bool stall = false;  // send the headers and `stallAfter` bytes of the body, then nothing more until the
                         // server stops
    int64_t stallAfter = 0;
    int64_t truncateAfter = -1;  // when >= 0: the headers announce the whole length, the connection closes
                                 // after this many body bytes
    int64_t corruptAt =
        -1;  // when >= 0 and inside the file: that byte is flipped (xor 0xFF); the length is unchanged
};

struct HttpRequest {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
};

// The login and request service, the match service, the receipt endpoint or the content host on
// loopback. A POST whose body is a framed envelope goes to the handler of its action; a path handler
// takes every request to its path instead (the JSON endpoint); a served folder answers the GETs below
// its prefix with its files. Handlers run on the server's threads.
class HttpServer {
public:
    using EnvelopeHandler = std::function<HttpAnswer(const MessageVO& request)>;
    using PathHandler = std::function<HttpAnswer(const HttpRequest& request)>;

    // Listens on host:port (0: an ephemeral port). Throws std::runtime_error when it cannot bind.
    explicit HttpServer(const std::string& host = "127.0.0.1", int port = 0);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    // "http://host:port"
    std::string url() const;

    void onEnvelope(int action, EnvelopeHandler handler);
    // For envelopes of actions without their own handler (else they get 404).
    void onAnyEnvelope(EnvelopeHandler handler);
    void onPath(const std::string& path, PathHandler handler);
    // GET of urlPrefix + a relative path answers that file of `folder` (200 with its bytes) or 404;
    // a path with ".." or one that leaves the folder gets 404. A path handler of the same path wins,
    // and of several prefixes the longest. Fetches are recorded in requests() like any other.
    void serveDirectory(const std::string& urlPrefix, const std::string& folder);
    // Makes the served folder answer GETs of exactly `urlPath` (as requested, e.g.
    // "/Android/1_0_3/StreamingAssets/a_version.json") with `fault`; path handlers ignore it.
    // Stalled and slow answers end when the server stops.
    void setFault(const std::string& urlPath, FileFault fault);
    void clearFault(const std::string& urlPath);
    void clearFaults();

    // Lets the answers held on `gate` go, now and from now on.
    void release(const std::string& gate);
    // Requests waiting on a gate right now.
    int heldCount() const;

    std::vector<MessageVO> envelopes() const;
    std::vector<HttpRequest> requests() const;

    void stop();

private:
    struct Impl;
    std::string host_;
    int port_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testserver

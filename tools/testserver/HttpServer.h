#pragma once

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

/*
 * Prepares content downloads with the configured idle time-out and works out the md5 text of what
 * arrived.
 */
#include "assets/ContentRequest.h"

#include "assets/VersionData.h"
#include "engine/Settings.h"

int ContentRequest::timeoutSeconds() {
    return engine::Settings::getInt(TIMEOUT_SETTING, kDefaultTimeoutSeconds);
}

std::shared_ptr<engine::WebRequest> contentRequest(std::string url) {
    auto request = engine::WebRequest::Get(std::move(url));
    const int seconds = ContentRequest::timeoutSeconds();
    if (seconds > 0) request->setIdleTimeout(seconds);
    return request;
}

std::string contentMd5(const engine::WebRequest& request) {
    // A digest taken during the transfer spares a second pass over the whole body.
    return request.bodyMd5().empty() ? versionMd5Text(request.bytes())
                                     : versionMd5TextOfDigest(request.bodyMd5());
}

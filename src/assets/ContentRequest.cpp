#include "assets/ContentRequest.h"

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

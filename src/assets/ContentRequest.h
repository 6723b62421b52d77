#pragma once

#include <memory>
#include <string>

#include "engine/WebRequest.h"

// A web request for content (the version file, the manifest, bundles, zips, the client-version
// file, web pictures) with the content time-out of the settings: a request that receives nothing
// for that many seconds fails with "Request timeout". Not sent yet.
std::shared_ptr<engine::WebRequest> contentRequest(std::string url);

// The md5 text (as the version file writes it) of a done request's body: the transfer's own digest
// when the request was sent with setComputeMd5, else the body hashed here.
std::string contentMd5(const engine::WebRequest& request);

namespace ContentRequest {
// Seconds without a received byte after which a content request fails; zero or less: never.
inline const std::string TIMEOUT_SETTING = "CONTENT_TIMEOUT";
inline constexpr int kDefaultTimeoutSeconds = 30;
int timeoutSeconds();
}  // namespace ContentRequest

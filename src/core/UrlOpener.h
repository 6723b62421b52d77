#pragma once

#include <string>
#include <string_view>

#include "core/Services.h"
#include "engine/TextCase.h"

// Opens a web page outside the app (a store page, a club page); the composition root installs the
// platform's.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void OpenURL(const std::string& url) = 0;
};
SLOT_SERVICE(UrlOpener, "URL opener");

// An "http://" or "https://" address, whatever the letter case of the scheme: the only kind a
// downloaded text may have opened or fetched as a web page.
inline bool isWebAddress(std::string_view url) {
    auto starts = [url](std::string_view scheme) {
        return url.size() >= scheme.size() &&
               engine::sameNameIgnoringCase(url.substr(0, scheme.size()), scheme);
    };
    return starts("http://") || starts("https://");
}

#pragma once

#include <string>

#include "core/Services.h"

// Opens a web page outside the app (a store page, a club page); the composition root installs the
// platform's.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void OpenURL(const std::string& url) = 0;
};
SLOT_SERVICE(UrlOpener, "URL opener");

#pragma once

#include <any>
#include <string>

#include "core/AbsractProxy.h"

namespace SlotAdvertisement {

// The lobby banners' proxy: registered once at start and never disposed at logout.
class AdvertisementNetProxy : public MVC::AbsractProxy {
public:
    explicit AdvertisementNetProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
    AdvertisementNetProxy(const std::string& proxyName, const std::any& data)
        : AbsractProxy(proxyName, data) {}
};

}  // namespace SlotAdvertisement

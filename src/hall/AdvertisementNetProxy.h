#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/AbsractProxy.h"
#include "hall/AdvertisementVO.h"
#include "wire/MessageVO.h"

namespace SlotAdvertisement {

// The lobby banners' proxy: registered once at start and never disposed at logout, so the banners
// outlive a logout.
class AdvertisementNetProxy : public MVC::AbsractProxy {
public:
    static inline const std::string UPDATE_ADVERTISEMENT_DATA = "UPDATE_ADVERTISEMENT_DATA";

    explicit AdvertisementNetProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
    AdvertisementNetProxy(const std::string& proxyName, const std::any& data)
        : AbsractProxy(proxyName, data) {}

    // The banners of the last reply, in its order; none before the first reply.
    std::optional<std::vector<AdvertisementVO>> advertisementVOList;

    // Asks the lobby for the banners (2000036 with the client version); nothing without the lobby
    // connection.
    void GetAdvertisement();
    // Stores the banners of a 2000036 reply and sends "UPDATE_ADVERTISEMENT_DATA".
    void AdvertisementDataHandler(const MessageVO* mess, int action);
    // Every stored banner in stored order; the position does not filter.
    std::vector<AdvertisementVO> GetPosList(const std::string& position) const;
    bool hasData() const { return advertisementVOList && !advertisementVOList->empty(); }
};

}  // namespace SlotAdvertisement

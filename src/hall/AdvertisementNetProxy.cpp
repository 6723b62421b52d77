/*
 * Asks the lobby server for the banners and keeps the last list that could be read whole. The
 * request adds the reply handler before it sends the message, and the reply replaces the stored
 * list as one. The slot then reads the list through GetPosList.
 */
#include "hall/AdvertisementNetProxy.h"

#include <fmt/core.h>

#include "assets/SystemUtil.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"

namespace SlotAdvertisement {

void AdvertisementNetProxy::GetAdvertisement() {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) return;
    lobby->AddHandler(NetConst::ADVERTISEMENT_GETS,
                      NetHandler(this, &AdvertisementNetProxy::AdvertisementDataHandler));
    ParamVO param;
    param.strValues = {SystemUtil::getClientVersion()};
    lobby->SendMessage(NetConst::ADVERTISEMENT_GETS, param);
}

void AdvertisementNetProxy::AdvertisementDataHandler(const MessageVO* mess, int action) {
    if (!mess) {
        engine::Debug::Log(fmt::format("action:{0} error not data : ", action));
        return;
    }
    if (action != NetConst::ADVERTISEMENT_GETS) return;
    // A broken entry keeps the banners held: a half-read list would show the wrong pages.
    std::optional<std::vector<AdvertisementVO>> list =
        net::recordsOf<AdvertisementVO>(*mess, "AdvertisementVO");
    if (!list) return;
    // Stored before the notification, so a listener that calls GetPosList at once gets the new
    // banners.
    advertisementVOList = std::move(list);
    SendNotification(UPDATE_ADVERTISEMENT_DATA);
}

// Hands out a copy; it is empty before the first readable reply.
std::vector<AdvertisementVO> AdvertisementNetProxy::GetPosList(const std::string&) const {
    return advertisementVOList ? *advertisementVOList : std::vector<AdvertisementVO>{};
}

}  // namespace SlotAdvertisement

/*
 * Refills the banner slot from the banner proxy and hides it when position, proxy or banners are
 * missing.
 */
#include "hall/AdvertisementLocation.h"

#include "core/AppReg.h"
#include "hall/AdvertisementNetProxy.h"

namespace SlotAdvertisement {

void AdvertisementLocation::DoUpdate() {
    // Cleared first, so a slot hidden below keeps no old banners.
    advertisementList.clear();
    MVC::AppReg* reg = MVC::AppReg::Instance();
    AdvertisementNetProxy* adverts = reg ? reg->RegisterProxy<AdvertisementNetProxy>() : nullptr;
    if (!adverts || position.empty()) {
        setVisible(false);
        return;
    }
    advertisementList = adverts->GetPosList(position);
    setVisible(!advertisementList.empty());
}

}  // namespace SlotAdvertisement

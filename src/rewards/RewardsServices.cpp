#include "rewards/RewardsServices.h"

#include <any>

#include "engine/Debug.h"
#include "rewards/ActivityProxy.h"
#include "rewards/InboxProxy.h"
#include "rewards/InboxWindow.h"
#include "rewards/PlayGameNowWindow.h"
#include "rewards/WeekRankWindow.h"
#include "ui/SceneWindowMgr.h"

int RewardsServices::inboxCount() {
    return InboxProxy::inst()->getNumInfos();
}

AppWindowBase* RewardsServices::showInbox() {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    return windows ? windows->ShowWin<InboxWindow>({}, true, true) : nullptr;
}

AppWindowBase* RewardsServices::makeWeekRankWindow() {
    return uikit::create<WeekRankWindow>();
}

std::optional<std::int64_t> RewardsServices::payScaleEndTime() {
    std::optional<UserPayActiveVO> offer = ActivityProxy::inst()->GetPayActiveInfo();
    return offer ? std::optional<std::int64_t>(offer->endTime) : std::nullopt;
}

void RewardsServices::showPlayNow(std::shared_ptr<const LocalDB::GameConfigTempData> game) {
    if (!game) {
        engine::Debug::LogWarning("rewards: no game row to offer; the unlocked-game window is not shown");
        return;
    }
    if (SceneWindowMgr* windows = SceneWindowMgr::instance())
        windows->ShowWin<PlayGameNowWindow>(std::any(std::move(game)), true, true);
}

void RewardsServices::showPayScaleOffer() {}
bool RewardsServices::wheelHasData() {
    return false;
}
std::int64_t RewardsServices::wheelRefreshTime() {
    return 0;
}
bool RewardsServices::wheelEnabled() {
    return false;
}
bool RewardsServices::wheelShown() {
    return false;
}
void RewardsServices::setWheelShown() {}
void RewardsServices::requestWheel() {}
AppWindowBase* RewardsServices::makeDailyBonusView() {
    return nullptr;
}

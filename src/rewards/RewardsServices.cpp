/*
 * Answers the lobby's questions about the rewards by forwarding each to the proxy, mediator or
 * window manager that owns the matter. These classes hold no data, and what they look up in a
 * registry may be absent: queries then give 0, false or null, and commands do nothing, some with a
 * warning. The show methods open a window through the window manager, while the make methods only
 * create one and return it for the caller to show.
 */
#include "rewards/RewardsServices.h"

#include <any>

#include "core/AppReg.h"
#include "engine/Debug.h"
#include "rewards/ActivityProxy.h"
#include "rewards/DailyBonusMediator.h"
#include "rewards/DailyBonusNetProxy.h"
#include "rewards/DailyBonusView.h"
#include "rewards/InboxProxy.h"
#include "rewards/InboxWindow.h"
#include "rewards/PayScaleActivityWin.h"
#include "rewards/PlayGameNowWindow.h"
#include "rewards/PushComp.h"
#include "rewards/WeekRankWindow.h"
#include "ui/SceneWindowMgr.h"

// Not a pure read: the count can also trigger the inbox's daily message load.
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

// No value means there is no current offer, which differs from an offer whose end time is 0.
std::optional<std::int64_t> RewardsServices::payScaleEndTime() {
    std::optional<UserPayActiveVO> offer = ActivityProxy::inst()->GetPayActiveInfo();
    return offer ? std::optional<std::int64_t>(offer->endTime) : std::nullopt;
}

// The row is refused here when null, since the window could neither mark nor offer it. It travels
// in a std::any as exactly this shared_ptr type; PlayGameNowWindow casts to the same type, so a
// change to one, even dropping the const, needs the other.
void RewardsServices::showPlayNow(std::shared_ptr<const LocalDB::GameConfigTempData> game) {
    if (!game) {
        engine::Debug::LogWarning("rewards: no game row to offer; the unlocked-game window is not shown");
        return;
    }
    if (SceneWindowMgr* windows = SceneWindowMgr::instance())
        windows->ShowWin<PlayGameNowWindow>(std::any(std::move(game)), true, true);
}

void RewardsServices::showPayScaleOffer() {
    if (SceneWindowMgr* windows = SceneWindowMgr::instance())
        windows->ShowWin<PayScaleActivityWin>({}, true, true);
}

namespace {

using SlotDailyBonus::DailyBonusNetProxy;

// The wheel record's own part, when it has arrived.
const UserLuckPanVO* wheelRecord() {
    DailyBonusNetProxy* wheel = DailyBonusNetProxy::getProxy();
    // Proxy, reply and the reply's user part can each be missing, and are tested in that order
    // before the dereference. The result points into the proxy's data, so the callers use it at
    // once and do not keep it.
    if (!wheel || !wheel->luckPanInfoVO || !wheel->luckPanInfoVO->userLuckPanVO) return nullptr;
    return &*wheel->luckPanInfoVO->userLuckPanVO;
}

}  // namespace

bool RewardsServices::wheelHasData() {
    return wheelRecord() != nullptr;
}

// A return of 0 may mean that no record has arrived; wheelHasData tells the cases apart.
std::int64_t RewardsServices::wheelRefreshTime() {
    const UserLuckPanVO* record = wheelRecord();
    return record ? record->refreshTime : 0;
}

bool RewardsServices::wheelEnabled() {
    DailyBonusNetProxy* wheel = DailyBonusNetProxy::getProxy();
    return wheel && wheel->isEnabled();
}

bool RewardsServices::wheelShown() {
    DailyBonusNetProxy* wheel = DailyBonusNetProxy::getProxy();
    return wheel && wheel->isShowed;
}

// The flag lives on the proxy, so without one the call leaves no trace and wheelShown stays false.
void RewardsServices::setWheelShown() {
    if (DailyBonusNetProxy* wheel = DailyBonusNetProxy::getProxy()) wheel->isShowed = true;
}

void RewardsServices::requestWheel() {
    DailyBonusNetProxy* wheel = DailyBonusNetProxy::getProxy();
    if (!wheel) {
        engine::Debug::LogWarning(
            "rewards: no daily wheel proxy is registered; the wheel record is not asked for");
        return;
    }
    wheel->GetLuckyTurntableInfo();
}

// The mediator gets the view before the caller does, so it can drive the window from its first
// show. Without a mediator the view is still returned.
AppWindowBase* RewardsServices::makeDailyBonusView() {
    auto* view = uikit::create<SlotDailyBonus::DailyBonusView>();
    if (auto* mediator = SlotDailyBonus::DailyBonusMediator::GetMediator())
        mediator->dailyBonusView = view;
    else
        engine::Debug::LogWarning(
            "rewards: no daily wheel mediator is registered; the wheel window has no driver");
    return view;
}

// Retrieves and does not register, so asking never creates an empty queue; only a notice does.
void RewardsPushService::DelayShowNext() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (PushComp* notices = reg ? reg->RetrieveProxy<PushComp>() : nullptr) notices->DelayShowNext();
}

void RewardsPushService::PushMine() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (PushComp* notices = reg ? reg->RetrieveProxy<PushComp>() : nullptr) notices->PushMine();
}

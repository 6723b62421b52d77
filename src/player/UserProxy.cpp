/*
 * Holds the logged-in account's state and keeps two parts of it moving: the progressive pools and
 * the relief cool-down. updateJackpotDatas merges a pool list into Jackpots and keeps
 * JackpotCalc's shared table in step, creating, restarting or dropping a counter along with its
 * pool. setNMUInfo stores the relief record and subscribes a one-second tick, which runs
 * NoMoneyInfoTimeHandler until the payouts reach their maximum. Dispose undoes both and resets the
 * other account fields. Methods that open with HOTFIX_HOOK also appear as hooked entries in
 * scriptBind, and the two must stay in step.
 */
#include "player/UserProxy.h"
#include "script/Binding.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "config/StatusConfigTempProxy.h"
#include "config/TableScriptValues.h"
#include "config/UserTempProxy.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/MvcScriptValues.h"
#include "core/Saturating.h"
#include "core/TimeUtil.h"
#include "net/NetScriptValues.h"
#include "player/JackpotCalc.h"
#include "script/HotfixCall.h"

namespace {

// value x 0.99 in single precision, to the nearest integer (ties to even).
std::int64_t ninetyNinePercent(std::int64_t value) {
    if (value <= 0) return 0;
    // 1000 gives 990, and 150 gives 148.5, which rounds to the even 148. A float carries 24 bits
    // of precision, so above 16777216 the low digits of the value are approximate.
    return static_cast<std::int64_t>(std::nearbyint(static_cast<float>(value) * 0.99f));
}

}  // namespace

UserProxy::UserProxy(const std::string& proxyName) : AbsractProxy(proxyName) {
    HOTFIX_CTOR_HOOK(proxyName);
}

UserProxy::UserProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {
    HOTFIX_CTOR_HOOK(proxyName, data);
}

UserProxy::~UserProxy() = default;

// Keyed by name, so that a fresh handler finds the one subscribed; it goes quiet with the proxy.
TickFunc UserProxy::reliefTick() {
    return TickFunc(this, "NoMoneyInfoTimeHandler", [this] { NoMoneyInfoTimeHandler(); });
}

UserProxy* UserProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<UserProxy>() : nullptr;
}

void UserProxy::internalInit() {
    HOTFIX_HOOK(internalInit);
}

bool UserProxy::IsFaceBookUser() {
    HOTFIX_HOOK(IsFaceBookUser);
    // False after Dispose as well, since that sets the type back to device.
    return loginType != LoginType::device;
}

JackpotInfoVO* UserProxy::findJackpotData(int id, int typeId) {
    for (auto it = Jackpots.jackpotInfos.rbegin(); it != Jackpots.jackpotInfos.rend(); ++it)
        if (it->jackpotId == id && it->type == typeId) return &*it;
    return nullptr;
}

// Merges a full list, not a change set: a known pool is updated, a new one is added, and a pool
// the list lacks is dropped at the end. An empty list therefore drops them all.
void UserProxy::updateJackpotDatas(const JackpotInfosVO& vos) {
    std::set<std::string> seen;
    for (const JackpotInfoVO& p : vos.jackpotInfos) {
        if (JackpotInfoVO* e = findJackpotData(p.jackpotId, p.type)) {
            JackpotCalc::CalcUpdateData* c = JackpotCalc::GetCalc(*e);
            // Kept before the overwrite on the next line, because the tests below need the old
            // value to tell a fall from a rise.
            const std::int64_t prev = e->rewardPoint;
            e->rewardPoint = p.rewardPoint;
            // A fall from 1000 to 800 sets the start to 792, so the display climbs from 792 to 800
            // instead of running backwards. A start of 0 marks a pool that has had no positive
            // value yet.
            if (e->oldRewardPoint == 0 || p.rewardPoint < prev) {
                // The first value, or the pool was won and fell: roll up from just below it.
                e->oldRewardPoint = ninetyNinePercent(p.rewardPoint);
                // Runs after both points are set, since the counter reads its start and its target
                // from the entry.
                if (c) c->UpdateCalc(*e);
            } else if (c && p.rewardPoint > prev) {
                // A rise rolls on from what is on show; a counter no display has stepped yet shows
                // nothing, and its roll still starts where it started.
                const double shown = c->nowValue > 0 ? c->nowValue : c->from_num;
                // If 995.4 is on show when the pool rises from 1000 to 1200, the new roll starts
                // at 995, so the display does not jump.
                e->oldRewardPoint = static_cast<std::int64_t>(std::nearbyint(shown));
                c->UpdateCalc(*e);
            }
        } else {
            JackpotInfoVO added = p;
            added.oldRewardPoint = ninetyNinePercent(p.rewardPoint);
            Jackpots.jackpotInfos.push_back(added);
            // The counter is made from the entry with its start filled in, not from the received
            // one.
            JackpotCalc::CreateDataToCache(added);
        }
        // Uses the same key as the counter table, so the sweep below and the table agree on what
        // counts as one pool.
        seen.insert(JackpotCalc::keyOf(p));
    }
    auto& list = Jackpots.jackpotInfos;
    for (auto it = list.begin(); it != list.end();) {
        if (seen.count(JackpotCalc::keyOf(*it))) {
            ++it;
            continue;
        }
        // Must come before the erase, which destroys the entry the key is built from.
        JackpotCalc::ClearCacl(*it);
        it = list.erase(it);
    }
}

std::int64_t UserProxy::GetNextGiftLevel() {
    HOTFIX_HOOK(GetNextGiftLevel);
    if (!UserInfo) return 0;
    const auto& rows = LocalDB::UserTempProxy::getProxy()->GetData();
    // The clamp keeps a negative level from turning into a huge unsigned index. The level itself
    // is the first index tried: if row 0 holds level 1, level 5 starts at the row of level 6.
    const std::int64_t start = std::clamp<std::int64_t>(UserInfo->level, 0, AppConst::USER_MAX_LEVEL);
    for (auto i = static_cast<std::size_t>(start); i < rows.size(); ++i)
        if (rows[i]->giftid > 0) return rows[i]->UserLevelId;
    // No later row has a gift, or the level lies past the end of the table.
    return 0;
}

double UserProxy::HourlyBonus() {
    HOTFIX_HOOK(HourlyBonus);
    if (!UserInfo) return 0;
    auto level = LocalDB::UserTempProxy::getProxy()->GetLevelInfo(UserInfo->level);
    LocalDB::StatusConfigTempProxy* status = LocalDB::StatusConfigTempProxy::GetProxy();
    auto vip = status ? status->GetLevelInfo(UserInfo->vip) : nullptr;
    if (!level || !vip) return 0;
    // In 64 bits: a table value above 1342177 would wrap a 32-bit product.
    const std::int64_t base = static_cast<std::int64_t>(level->RechargeParameter) * 1600;
    // The VIP rate is added on top of the base: a parameter of 2000 gives 3200000, and a rate of
    // 0.5 raises that to 4800000.
    return static_cast<double>(base) * (static_cast<double>(vip->ActiveRewardRate) + 1);
}

void UserProxy::setNMUInfo(std::optional<NoMoneyUserInfoVO> value) {
    nmuInfo = std::move(value);
    TimeUtil* clock = TimeUtil::Instance();
    // Removed before any add, so setting a record twice leaves one subscription and the handler
    // does not run twice a second.
    if (clock) clock->tick_1s_remove(reliefTick());
    // An empty value ends here with the tick off; NMUEndTime keeps its last value.
    if (!nmuInfo) return;
    if (clock) clock->tick_1s_add(reliefTick());
    // A server's start and cool-down add without overflowing.
    NMUEndTime = saturating::add(nmuInfo->startTime, nmuInfo->cdTime);
}

void UserProxy::NoMoneyInfoTimeHandler() {
    HOTFIX_HOOK(NoMoneyInfoTimeHandler);
    if (!nmuInfo) return;
    TimeUtil* clock = TimeUtil::Instance();
    if (!clock) return;
    // At or past the maximum (a server may send a count above it): nothing more to count.
    if (nmuInfo->canRewardTimes >= nmuInfo->canRewardMaxTimes) {
        // The tick stays off until setNMUInfo brings a new record.
        clock->tick_1s_remove(reliefTick());
        return;
    }
    const std::int64_t now = clock->ServerTime();
    // Whole seconds decide, as in ShopFreeCoinsListener: 1000 ms left still waits, while 999 ms
    // counts as over, so the payout is added when that countdown shows 0.
    if (saturating::sub(NMUEndTime, now) / 1000 > 0) return;
    nmuInfo->canRewardTimes += 1;
    // The next cool-down runs from now, not from the old end, so a late tick adds one payout
    // however many cool-downs have passed.
    nmuInfo->startTime = now;
    NMUEndTime = saturating::add(nmuInfo->startTime, nmuInfo->cdTime);
}

void UserProxy::dropJackpots() {
    // The counter table is static and outlives this proxy, so its states are removed one by one
    // while the list still holds their keys.
    for (const JackpotInfoVO& p : Jackpots.jackpotInfos)
        JackpotCalc::ClearCacl(p);
    Jackpots.jackpotInfos.clear();
}

void UserProxy::Dispose() {
    HOTFIX_HOOK(Dispose);
    // Everything of the account goes, so that nothing of it reaches the next login.
    setNMUInfo(std::nullopt);
    // Cleared by hand, because setNMUInfo leaves the end time alone when it is given no record.
    NMUEndTime = 0;
    UserInfo.reset();
    userTaskInfo.reset();
    HallServerInfo.reset();
    HallInfo.reset();
    GameServerInfo.reset();
    GameServerInfos.clear();
    facebook_name.clear();
    facebook_uid.clear();
    facebook_session_token.clear();
    facebook_avatar_url.clear();
    dropJackpots();
    Login_Flag = false;
    loginType = LoginType::device;
    FavoriteGame = WeeklyRank = TotalGained = FreeRewardNum = 0;
    FreeCoinstLightState = 0;
    IsTestID = false;
    AbsractProxy::Dispose();
}

void UserProxy::scriptBind(script::Binder<UserProxy>& b) {
    bindNetScriptValues();  // the server descriptors
    b.name(hotfixClassName())
        .base<MVC::AbsractProxy>()
        .function("getProxy", &UserProxy::getProxy)
        .field("Login_Flag", &UserProxy::Login_Flag)
        .field("loginType", &UserProxy::loginType)
        .field("FavoriteGame", &UserProxy::FavoriteGame)
        .field("WeeklyRank", &UserProxy::WeeklyRank)
        .field("TotalGained", &UserProxy::TotalGained)
        .field("FreeRewardNum", &UserProxy::FreeRewardNum)
        .field("FreeCoinstLightState", &UserProxy::FreeCoinstLightState)
        .field("IsTestID", &UserProxy::IsTestID)
        .field("facebook_name", &UserProxy::facebook_name)
        .field("facebook_uid", &UserProxy::facebook_uid)
        .field("facebook_session_token", &UserProxy::facebook_session_token)
        .field("facebook_avatar_url", &UserProxy::facebook_avatar_url)
        .field("Jackpots", &UserProxy::Jackpots)
        .field("NMUEndTime", &UserProxy::NMUEndTime)
        // The map by its key: the descriptor of that game, or nil.
        .method("GameServerInfos",
                [](UserProxy& p, int gameId) -> ServerInfoVO* {
                    auto it = p.GameServerInfos.find(gameId);
                    // Points into the map itself, so it is valid only while the entry exists;
                    // Dispose clears the map.
                    return it == p.GameServerInfos.end() ? nullptr : &it->second;
                })
        .method("JackpotInfos", &UserProxy::JackpotInfos)
        // A copy: the relief state changes only through setNMUInfo, which restarts the countdown.
        .method("NMUInfo",
                [](UserProxy& p) -> std::shared_ptr<const NoMoneyUserInfoVO> {
                    if (!p.NMUInfo()) return nullptr;
                    return std::make_shared<const NoMoneyUserInfoVO>(*p.NMUInfo());
                })
        .method("setNMUInfo",
                [](UserProxy& p, const NoMoneyUserInfoVO* v) {
                    // A null argument becomes an empty value, which drops the record and stops the
                    // countdown.
                    p.setNMUInfo(v ? std::optional<NoMoneyUserInfoVO>(*v) : std::nullopt);
                })
        .method("findJackpotData", &UserProxy::findJackpotData)
        .method("updateJackpotDatas", &UserProxy::updateJackpotDatas)
        .hooked(SCRIPT_HOOKED(UserProxy, internalInit))
        .hooked(SCRIPT_HOOKED(UserProxy, IsFaceBookUser))
        .hooked(SCRIPT_HOOKED(UserProxy, GetNextGiftLevel))
        .hooked(SCRIPT_HOOKED(UserProxy, HourlyBonus))
        .hooked(SCRIPT_HOOKED(UserProxy, NoMoneyInfoTimeHandler))
        .hooked(SCRIPT_HOOKED(UserProxy, Dispose));
    b.field("userTaskInfo", &UserProxy::userTaskInfo);
    b.field("UserInfo", &UserProxy::UserInfo);
    b.field("HallServerInfo", &UserProxy::HallServerInfo);
    b.field("HallInfo", &UserProxy::HallInfo);
    b.field("GameServerInfo", &UserProxy::GameServerInfo);
}

SCRIPT_GLOBAL_CLASS(UserProxy);

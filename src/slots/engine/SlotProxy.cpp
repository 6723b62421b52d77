/*
 * Holds the shared state of the open machine and picks the four jackpot pools it shows.
 * refJackpotPoint filters the player proxy's pool list by the jackpot group of the machine's
 * configuration row, puts the values into display slots and keeps a copy in lastJackpotPoint. The
 * row and the player proxy can both be absent, so they are checked before use. Scripts reach the
 * registered instance through getProxy and see the pools as lists.
 */
#include "slots/engine/SlotProxy.h"

#include <optional>
#include <vector>

#include "config/TableScriptValues.h"
#include "core/AppReg.h"
#include "engine/Debug.h"
#include "player/JackpotInfosVO.h"
#include "player/UserProxy.h"
#include "script/Binding.h"

SlotProxy::SlotProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}

SlotProxy::SlotProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

// Looked up on each call and not cached, so callers must be ready for null.
SlotProxy* SlotProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<SlotProxy>() : nullptr;
}

std::string SlotProxy::currentPackage() {
    SlotProxy* slot = getProxy();
    return slot ? slot->packageName : std::string();
}

std::array<std::int64_t, 4> SlotProxy::refJackpotPoint() {
    std::array<std::int64_t, 4> points{};
    UserProxy* user = UserProxy::getProxy();
    if (!gameConfigTemp || !user) {
        engine::Debug::LogFormat("SlotProxy.refJackpotPoint: no {} (game {}); the last pools stay",
                                 gameConfigTemp ? "player proxy" : "configuration row", gameId);
        return points;
    }
    // The group comes from the configuration row; the proxy's own JackpotType field is not read
    // here.
    const std::int32_t group = gameConfigTemp->JackpotType;
    // points starts as four zeros, so a slot without a matching pool gives 0. If two pools of the
    // group map to one slot, the later one in the list wins.
    for (const JackpotInfoVO& pool : user->JackpotInfos().jackpotInfos) {
        if (pool.jackpotId != group) continue;
        const std::optional<std::size_t> slot = displaySlot(pool.type);
        if (!slot) {
            engine::Debug::LogFormat(
                "SlotProxy.refJackpotPoint: pool {} of type {} has no display slot; skipped", pool.jackpotId,
                pool.type);
            continue;
        }
        points[*slot] = pool.rewardPoint;
    }
    // Written only after a full pass, so the early return above leaves the last known pools in
    // place.
    lastJackpotPoint = points;
    return points;
}

// No field of this class is reset here: gameId, packageName, the row and the last pools keep their
// values.
void SlotProxy::Dispose() {
    AbsractProxy::Dispose();
}

namespace {

std::vector<std::int64_t> toList(const std::array<std::int64_t, 4>& a) {
    return {a.begin(), a.end()};
}

}  // namespace

void SlotProxy::scriptBind(script::Binder<SlotProxy>& b) {
    b.name("SlotProxy")
        .base<MVC::AbsractProxy>()
        .function("getProxy", &SlotProxy::getProxy)
        .function("currentPackage", &SlotProxy::currentPackage)
        .staticProperty("TypeHighPay", [] { return TypeHighPay; })
        .staticProperty("TypeLowPay", [] { return TypeLowPay; })
        .staticProperty("TypeScatter", [] { return TypeScatter; })
        .staticProperty("TypeBonus", [] { return TypeBonus; })
        .staticProperty("TypeJackPot", [] { return TypeJackPot; })
        .staticProperty("TypeWild", [] { return TypeWild; })
        .staticProperty("TypeGift", [] { return TypeGift; })
        .field("gameId", &SlotProxy::gameId)
        .field("packageName", &SlotProxy::packageName)
        // The table's shared row: scripts read it; the scene start sets it.
        .readonly("gameConfigTemp", &SlotProxy::gameConfigTemp)
        .field("JackpotType", &SlotProxy::JackpotType)
        .field("showElementTime", &SlotProxy::showElementTime)
        .field("haAddseed", &SlotProxy::haAddseed)
        .field("canClickButton", &SlotProxy::canClickButton)
        // Four values by display slot; a write takes the first four of a list (missing ones 0).
        .property(
            "lastJackpotPoint", [](SlotProxy& p) { return toList(p.lastJackpotPoint); },
            [](SlotProxy& p, std::vector<std::int64_t> values) {
                // Cleared first, so a shorter list leaves no old value behind: {7, 9} gives {7, 9,
                // 0, 0}.
                p.lastJackpotPoint = {};
                for (std::size_t i = 0; i < values.size() && i < p.lastJackpotPoint.size(); ++i)
                    p.lastJackpotPoint[i] = values[i];
            })
        .field("pasue", &SlotProxy::pasue)
        .field("nowBet", &SlotProxy::nowBet)
        .field("avgeBet", &SlotProxy::avgeBet)
        .method("refJackpotPoint", [](SlotProxy& p) { return toList(p.refJackpotPoint()); });
}

SCRIPT_GLOBAL_CLASS(SlotProxy);

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/GiftTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/Services.h"
#include "player/UserTaskInfoVO.h"
#include "ui/FeatureWindows.h"

namespace uikit {
class Component;
class Object;
}  // namespace uikit

// What a machine drives of the features above the engine. The lobby feature's classes implement
// the bar interfaces (the engine finds them on the main view and casts); the tournaments, the shop
// and the notices install the services. Whatever is missing is skipped: a machine plays without
// its tournament panel, shop or top bar.

// The in-game top bar ("buycoins" inside the main view's "top").
class SlotTopBar {
public:
    virtual ~SlotTopBar() = default;
    // The coin display follows the player record's points over `duration` seconds (0: at once).
    virtual void UpdateGold(float duration) = 0;
    // The level-up presentation.
    virtual void LevelUpHandler() = 0;
    // The gift-box star found in the main view's "match".
    virtual void setBoxStar(uikit::Component* star) = 0;
    // The level bar inside the bar ("level_vip"); none when it has none.
    virtual uikit::Component* levelBar() = 0;
    // Offers the machine the player's new level unlocks, when there is one.
    virtual void UnGameLock() = 0;
    // The full-screen input blocker a gift box shows while it is open ("ModeLayout"); none without.
    virtual uikit::Object* modeLayout() = 0;
};

// The level bar of the top bar.
class SlotLevelBar {
public:
    virtual ~SlotLevelBar() = default;
    // Shows the player's level and experience, animated when `showeffect`.
    virtual void UpdateData(bool showeffect) = 0;
    // The level table row of the player's current level.
    virtual LocalDB::UserTempProxy::RowPtr levelTempData() = 0;
    // Restarts the double-experience countdown from the player's buffs.
    virtual void CreateOrUpdateExpBuf() = 0;
};

// The top bar's small gift box ("boxStar"): the next level that brings a gift.
class SlotGiftStar {
public:
    virtual ~SlotGiftStar() = default;
    // Redraws the next gift level; visible only when one lies ahead.
    virtual void UpdateData() = 0;
    // Shows the box and hints when the gift is one or two levels away.
    virtual void ShopTip() = 0;
};

// The opened level gift box (the common package's "BoxReward"): pauses the machine, pays the gift
// and, once closed, sends "UPDATA_RESULT" and hands back to the top bar.
class SlotGiftBox {
public:
    virtual ~SlotGiftBox() = default;
    virtual void OpenBox(LocalDB::GiftTempProxy::RowPtr gift) = 0;
};

// The in-game tournament panel, made on the main view's "match".
class SlotMatchPanel {
public:
    virtual ~SlotMatchPanel() = default;
    // Gives the panel the tournament record of the game (its mediator and running face follow).
    virtual void UpdateStartMatchPlayerData(std::int32_t gameId) = 0;
    virtual void Dispose() = 0;
};

// The tournaments as a machine needs them.
class SlotMatchService {
public:
    // The player's standing in the tournament running on a game, for the exit prompt.
    struct Standing {
        std::int32_t rank = 0;
        std::string reward;             // the reward of the rank, grouped digits
        std::int32_t bracketStart = 0;  // the bracket that holds the rank (0, 0: none)
        std::int32_t bracketEnd = 0;
        bool hasPrizes = false;             // the active prize list is not empty
        std::int32_t lastBracketStart = 0;  // startRank of the last bracket
    };
    virtual ~SlotMatchService() = default;
    // A tournament is recorded for the game.
    virtual bool hasMatch(std::int32_t gameId) = 0;
    // Recorded, running now (server time between start and end) and the player has a rank in it.
    virtual std::optional<Standing> runningStanding(std::int32_t gameId) = 0;
    virtual std::unique_ptr<SlotMatchPanel> makePanel(uikit::Component* parent) = 0;
    // Asks the match service for the rank list of the tournament on the game ("MatchEnd").
    virtual void refreshRank(std::int32_t gameId) = 0;
};
SLOT_SERVICE(SlotMatchService, "machine tournaments");

// The shop window (GOLD, JODGE tabs) and the purchase offers.
class SlotShopService : public ShopWindows {
public:
    static constexpr int SLOTS = 3;  // the in-game offer request
};
SLOT_SERVICE(SlotShopService, "machine shop");

// The presenter of other players' big-win notices.
class SlotPushService {
public:
    virtual ~SlotPushService() = default;
    virtual void DelayShowNext() = 0;
    // Lets the player's own queued notices show, then shows the first queued one.
    virtual void PushMine() = 0;
};
SLOT_SERVICE(SlotPushService, "jackpot notices");

// The missions of the rewards features: their window (modal, centred, no data), and the missions a
// game server pushes, merged one by one.
class SlotMissionService {
public:
    virtual ~SlotMissionService() = default;
    virtual void showMissions() = 0;
    virtual void UpdateTaskInfo(const UserTaskVO& task) = 0;
};
SLOT_SERVICE(SlotMissionService, "machine missions");

// The in-game free-coins multiplier panel of the rewards features.
class SlotFreeCoinsService {
public:
    virtual ~SlotFreeCoinsService() = default;
    // Pops the panel (not modal, near the top right); it closes by itself after `autoCloseTime` s.
    virtual void OnPop(float autoCloseTime) = 0;
};
SLOT_SERVICE(SlotFreeCoinsService, "in-game free coins panel");

#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "MachineHarness.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "slots/engine/SlotJackpotWindow.h"
#include "slots/games/BountyHunter/BountyHunter.h"
#include "slots/games/BountyHunter/SlotBounsView.h"
#include "slots/games/BountyHunter/SlotJackpotView.h"
#include "slots/games/BountyHunter/SlotList.h"
#include "slots/games/BountyHunter/SlotListItem.h"
#include "slots/games/BountyHunter/SlotPaytableComp.h"
#include "slots/games/BountyHunter/SlotScene.h"
#include "slots/games/BountyHunter/SlotView.h"
#include "ui/AppViedoManager.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Controller.h"

// BountyHunter as the client runs it (see MachineHarnessOf): the machine's real content group
// content/slot3_bountyhunter built and served with content/common and content/game_common, its
// movies written out, the client's one table set (bundle common/localdb) loaded, a GameServer for
// game 6 made from those tables, and the scene started with SlotBountyHunter::SlotScene, its videos
// loaded before the view is made.
//
// What it offers besides the machine fixture's presses, clock, log and reel window:
// - startOnRest(): the machine entered on restGrid() (no feature symbol, no tall symbol) with the
//   lowest bet of the machine's bet rows (restBet()); the jackpot bet window that the machine opens
//   after its opening transition is closed as a player closes it, so presses reach the machine;
// - machineView(), reel(k), wheel(), meterPage(), gallery() (the bonus game while it is up), deck()
//   (the jackpot game while it is up), videosLoaded();
// - symbolOfType(type): the machine's first symbol id of a symbol type (kBonus, kScatter, ...);
// - untilSettled(): engine time until the spin has settled, the player taking the offers;
// - the clock moves with playUntil (MachineHarnessOf): every reply the machine waits for (the
//   bonus, the jackpot game, the bonus commit, a spin) is had before the clock moves on;
// - playFeatureGames() (called by takeOffers) does nothing here: a fixture of the bonus or the
//   jackpot game overrides it with the player's part in that game.
class BountyHunterHarness : public MachineHarnessOf<SlotBountyHunter::SlotScene> {
public:
    using Grid = testserver::spins::Grid;

    static constexpr int kGameId = 6;
    static constexpr int kScatter = 3, kBonus = 4, kJackpot = 5, kWild = 6;
    // Three of it in a reel make the tall symbol kTall.
    static constexpr const char* kTallPart = "4001";
    static constexpr const char* kTall = "4015";

    // Five reels of three rows without a feature symbol, a wild or a tall symbol.
    static Grid restGrid() {
        return {{"4008", "4005", "4006"},
                {"4002", "4009", "4005"},
                {"4006", "4007", "4010"},
                {"4004", "4009", "4003"},
                {"4007", "4010", "4008"}};
    }
    // restGrid with the tall symbol on reel `k` (from 0).
    static Grid withTall(Grid grid, int k) {
        grid[static_cast<size_t>(k)] = {kTallPart, kTallPart, kTallPart};
        return grid;
    }

protected:
    Machine machine() const override {
        return {SlotBountyHunter::kPackage, kGameId,
                std::filesystem::path(SLOT_SOURCE_DIR) / "content" / SlotBountyHunter::kPackage, "common"};
    }

    // The jackpot bet window follows the opening transition: closed without a choice.
    void onStarted() override {
        playUntil([] { return betWindowOpen(); }, 3);
        if (!betWindowOpen()) return;
        advance(0.5);  // its opening animation
        auto* win = SceneWindowMgr::instance()->FindWin<SlotJackpotWindow>();
        ASSERT_TRUE(win && press(win->GetChildByPath("closeButton.n0"))) << "the bet window does not close";
        advance(0.5);
        ASSERT_FALSE(uikit::Root::inst()->hasModalWindow());
    }

    static bool betWindowOpen() {
        SceneWindowMgr* windows = SceneWindowMgr::instance();
        return windows && windows->IsOpen<SlotJackpotWindow>();
    }

    // The lowest bet the machine offers: its base bet times the first jackpot-machine bet row.
    std::int64_t restBet() const {
        auto* games = LocalDB::GameConfigTempProxy::GetProxy();
        auto* bets = MVC::AppReg::Instance()->RetrieveProxy<LocalDB::BetLevelTempProxy>();
        auto game = games ? games->findById(kGameId) : nullptr;
        if (!game || !bets) return 0;
        const auto rows = bets->getTempByGameId(0, 1);
        return rows.empty() ? 0 : game->BaseBet * rows.front()->BetCoins;
    }

    void startOnRest() { startOn(restGrid(), restBet()); }

    SlotBountyHunter::SlotView* machineView() const {
        return dynamic_cast<SlotBountyHunter::SlotView*>(view());
    }
    SlotBountyHunter::SlotList* reel(int k) const { return machineView() ? machineView()->reel(k) : nullptr; }
    uikit::Component* wheel() const { return machineView() ? machineView()->wheel : nullptr; }
    int meterPage() const {
        auto* meter = machineView() ? machineView()->bounsController : nullptr;
        return meter ? meter->selectedIndex() : -1;
    }
    SlotBountyHunter::SlotBounsView* gallery() const {
        return findChild<SlotBountyHunter::SlotBounsView>(mainView());
    }
    SlotBountyHunter::SlotJackpotView* deck() const {
        return findChild<SlotBountyHunter::SlotJackpotView>(mainView());
    }
    // The machine's movies have players (made when its videos were loaded).
    static bool videosLoaded() {
        AppViedoManager* videos = AppViedoManager::instance();
        return videos && !videos->mediaCache.empty();
    }

    std::string symbolOfType(int type) const { return server->machine().firstOfType(type); }

    // Engine time until the spin has settled (at most `limit` seconds), the player taking the offers.
    double untilSettled(double limit = 60) {
        return playUntil(
            [&] {
                takeOffers();
                return view() && !view()->isScoll();
            },
            limit);
    }
};

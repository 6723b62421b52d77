#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/GameConfigTempProxy.h"
#include "core/Services.h"
#include "engine/Debug.h"

class AppWindowBase;

// What the lobby's bars and popups open and read of the features beside the lobby: the shop, the
// rewards, the tournaments and the native side. Each feature installs its own from above; a
// service that is not installed is skipped with a log line, and the button does nothing.

// The installed service, or none with a warning that names who asked for it.
template <class S>
S* featureService(std::string_view who, std::string_view what) {
    S* s = services::get<S>();
    if (!s)
        engine::Debug::LogWarning(std::string(who) + ": no " + std::string(what) +
                                  " is installed; the button does nothing");
    return s;
}

// The coin shop window.
class ShopWindows {
public:
    static constexpr int GOLD = 1;   // coins tab
    static constexpr int JODGE = 2;  // gems tab
    static constexpr int HALL = 4;   // the lobby's purchase-offer request
    virtual ~ShopWindows() = default;
    // The window manager's shop window on the tab, centred.
    virtual void showShop(int shopType, bool modal) = 0;
    // Asks the lobby for the purchase offers of a request type (HALL, or the machines' SLOTS); the
    // reply shows the offer window. Nothing without the purchase-offer proxy.
    virtual void RequestPayData(int type, bool cancelShop) = 0;

    // The month-card offer's coins and gems.
    struct MonthCardOffer {
        std::int64_t points = 0;
        std::int64_t jade = 0;
    };
    // The player owns the month card.
    virtual bool monthCardOwned() = 0;
    // The month-card offer; none before it arrives.
    virtual std::optional<MonthCardOffer> monthCardOffer() = 0;
    // Starts the store purchase of the month-card offer.
    virtual void buyMonthCard() = 0;

    // The installed shop, modal, on a tab.
    static void open(int shopType, std::string_view who) {
        if (ShopWindows* shop = featureService<ShopWindows>(who, "shop window"))
            shop->showShop(shopType, true);
    }
};
SLOT_SERVICE(ShopWindows, "shop window");

// The app's native side: web pages in the system browser, interstitial ads and the second-account
// sign-in.
class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    virtual void startWeb(const std::string& url) = 0;
    // Shows an interstitial ad when one is loaded, else starts loading one; `ms` is only logged.
    virtual void timeShowAd(int ms) = 0;
    // Starts the second-account sign-in; a completed one comes back as "ON_VEXALOGIN" with
    // [open id, token]. A platform without that service only says so.
    virtual void vexaLogin() {
        engine::Debug::LogWarning("native bridge: this platform has no second-account sign-in");
    }

    static void showAd(int ms, std::string_view who) {
        if (NativeBridge* native = featureService<NativeBridge>(who, "native bridge")) native->timeShowAd(ms);
    }
};
SLOT_SERVICE(NativeBridge, "native bridge");

// The rewards' inbox, weekly rank, pay-scale offer and unlocked-game windows.
class RewardsWindows {
public:
    virtual ~RewardsWindows() = default;
    // The inbox badge count.
    virtual int inboxCount() = 0;
    // The window manager's inbox window, shown modal and centred.
    virtual AppWindowBase* showInbox() = 0;
    // A new weekly rank window (tab 0 weekly, 1 friends), not shown; the caller keeps and disposes it.
    virtual AppWindowBase* makeWeekRankWindow() = 0;
    // The end (server ms) of the running pay-scale offer; none while no offer runs.
    virtual std::optional<std::int64_t> payScaleEndTime() = 0;
    // The window that offers a game the player's level has unlocked, modal and centred.
    virtual void showPlayNow(std::shared_ptr<const LocalDB::GameConfigTempData> game) = 0;
    // The pay-scale offer window, modal and centred.
    virtual void showPayScaleOffer() = 0;

    // The daily bonus wheel as the lobby reads it: whether its record has arrived, the server time
    // (ms) of the next free spin, whether a spin is left (isEnabled) and whether the wheel was shown
    // since the login.
    virtual bool wheelHasData() = 0;
    virtual std::int64_t wheelRefreshTime() = 0;
    virtual bool wheelEnabled() = 0;
    virtual bool wheelShown() = 0;
    virtual void setWheelShown() = 0;
    // Asks the lobby for the wheel record (2000012); its reply decides the wheel or the offers.
    virtual void requestWheel() = 0;
    // A new daily wheel window, handed to the wheel's mediator and not shown; the caller keeps,
    // hides and disposes it.
    virtual AppWindowBase* makeDailyBonusView() = 0;

    // The installed rewards' play-now window on the unlocked game; nothing without a game.
    static void offerUnlockedGame(std::shared_ptr<const LocalDB::GameConfigTempData> game,
                                  std::string_view who) {
        if (!game) return;
        if (RewardsWindows* rewards = featureService<RewardsWindows>(who, "play-now window"))
            rewards->showPlayNow(std::move(game));
    }
};
SLOT_SERVICE(RewardsWindows, "lobby rewards windows");

// The tournament list window.
class MatchWindows {
public:
    virtual ~MatchWindows() = default;
    // The window manager's tournament list window, shown centred and not modal.
    virtual AppWindowBase* showMatchList() = 0;
    // Refreshes a tournament list window from the tournament data; false when there is none.
    virtual bool updateRealTimeData(AppWindowBase* matchListWindow) = 0;
};
SLOT_SERVICE(MatchWindows, "tournament list window");

// The rewards' free-coins button of the lobby's bottom bar.
class FreeCoinsButton {
public:
    virtual ~FreeCoinsButton() = default;
    virtual void UpdateData() = 0;
};

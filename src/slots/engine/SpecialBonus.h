#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/SymbolsConfigTempProxy.h"
#include "engine/Object.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "tween/Tween.h"
#include "ui/AppWindowBase.h"

namespace skeleton {
class SkeletonAnimation;
class TrackEntry;
}  // namespace skeleton
namespace uikit {
class Button;
class RichTextField;
class TextField;
}  // namespace uikit

// The gem-priced special bonus: the offer, the three-reel window with its reels and cells, and the
// result. The windows are shown through the scene's window manager and kept there for the next
// offer. A window whose package item is missing is not shown: the machine is handed back at once
// ("UPDATA_RESULT" on the next frame), so the spin cycle goes on with the result it has.
namespace SpecialBonus {

// The symbol rows of the special bonus are those of this game id; their ids are the multipliers.
inline constexpr int kSymbolsGameId = 9999;

// The offer: the win, the price in gems, pay and close.
//
// A purchase in flight keeps the pay button disabled. It is given back (pay enabled again, with a
// message) when the server refuses it, when its reply cannot be read, or when no reply has come
// kPurchaseTimeout seconds of unscaled engine time after it was sent; a reply that comes later
// still closes the offer and opens the reels. After a time-out the player may try again while the
// first request is still out: a refusal gives the offer back only once no request is outstanding.
class SpecialBonusAlert : public AppWindowBase {
public:
    static constexpr float kPurchaseTimeout = 30;
    static inline const std::string kTimeoutMessage =
        "The purchase got no answer from the server. Please try again.";
    static inline const std::string kUnreadableMessage =
        "The purchase got an answer that could not be read. Please try again.";
    static std::string refusedMessage(int errorCode);

    // Offers to multiply `win` for `cost` gems; none when the offer cannot be shown.
    static SpecialBonusAlert* Open(std::int64_t win, std::int64_t cost);
    static void Close();
    // A purchase in flight failed. True when that hands an open offer back to the player (with
    // `message`); false when no offer is open or another request is still outstanding.
    static bool Restore(const std::string& message);
    // Same as Open and Close.
    static void show(std::int64_t win, std::int64_t cost) { Open(win, cost); }
    static void close() { Close(); }
    using uikit::Window::show;

    // The text of the offer.
    static std::string offerText(std::int64_t win, std::int64_t cost);

    // Sends "UPDATA_RESULT" (the scene applies its result without the offer), then hides.
    void closeClick();
    // With too few gems opens the shop's gems page, else asks the game server for the purchase.
    void sendSpecialBonus();
    bool purchasePending() const { return pending_; }

    uikit::RichTextField* mess = nullptr;
    uikit::Button* btn_pay = nullptr;
    uikit::Button* btn_close = nullptr;
    std::int64_t cost = 0;
    std::int64_t win = 0;

    void Dispose() override;
    static void scriptBind(script::Binder<SpecialBonusAlert>& b);

protected:
    void initComps() override;
    void UpdateData() override;

private:
    struct Offer {
        std::int64_t win = 0;
        std::int64_t cost = 0;
    };
    // Ends every purchase of this offer: pay enabled, the time-out gone, nothing outstanding.
    void endPurchase();
    void timedOut();

    bool open_ = false;     // from the show until Close, closing animation excluded
    bool pending_ = false;  // the latest request waits within its time-out: pay disabled
    int inFlight_ = 0;      // requests sent for this offer, neither answered nor refused
    tween::Tween timeout_;
};

class SpecialBonusList;

// The three reels, spun to the symbol ids the server chose, then the result window.
class SpecialBonusWindow : public AppWindowBase {
public:
    using SymbolRow = SlotBaseListItemVO::SymbolRow;
    static constexpr float kReelDelay = 0.22f;
    static constexpr float kResultDelay = 1.5f;

    // Needs three ids, each a row of game id 9999. Without them, or without the window's package
    // item, nothing opens (logged) and the machine is handed back; none then.
    static SpecialBonusWindow* Open(const std::vector<std::int32_t>& res, std::int64_t win);
    static void Close();
    // Same as Open.
    static void show(const std::vector<std::int32_t>& res, std::int64_t win) { Open(res, win); }
    using uikit::Window::show;

    // A uniformly random symbol of allSymbolsTemp; none when it is empty.
    virtual SymbolRow getRandomTemp();
    // The spin button's touch-down: the button's spin clip, then the reels.
    void changAnimation();
    void HandleComplete(skeleton::TrackEntry* entry);
    void spinReels();
    void itemlistPlayEnd(SlotBaseList* list);
    void itemlistPlayTweenEnd(SlotBaseList* list);
    // Hides this window and opens the result with the sum of the ids.
    void openresult();

    SpecialBonusWindow* window = nullptr;
    uikit::Button* spinbtn = nullptr;
    engine::Ref<skeleton::SkeletonAnimation> animation;
    std::vector<SpecialBonusList*> itemList;
    SpecialBonusList* list0 = nullptr;
    SpecialBonusList* list1 = nullptr;
    SpecialBonusList* list2 = nullptr;
    std::vector<std::vector<std::string>> defaultTemp{{"0", "15", "0"}, {"0", "15", "0"}, {"0", "15", "0"}};
    std::vector<SymbolRow> allSymbolsTemp;
    LocalDB::SymbolsConfigTempProxy* proxy = nullptr;
    std::vector<std::int32_t> res;
    std::int64_t win = 0;

    void onUpdate() override;
    void Dispose() override;
    static void scriptBind(script::Binder<SpecialBonusWindow>& b);

    // The row of game id 9999 with that id; none when there is none.
    static SymbolRow symbolOf(const LocalDB::SymbolsConfigTempProxy* table, const std::string& id);

protected:
    void initComps() override;
    void UpdateData() override;

private:
    struct Spin {
        std::vector<std::int32_t> res;
        std::int64_t win = 0;
    };
    static SlotBaseListItemVOPtr recordOf(SymbolRow row);

    // itemList as handles: the per-frame step never reaches a reel disposed from outside.
    std::vector<uikit::Ref<SpecialBonusList>> reels_;
    std::optional<std::mt19937> rd_;
    bool randomPoolLogged_ = false;
    bool spinning_ = false;  // the button was touched
    bool reeling_ = false;   // the reels were started
    tween::Tween resultDelay_;
};

// The multiplier and the counting total.
class SpecialBonusResult : public AppWindowBase {
public:
    static constexpr float kCountTime = 4;
    static constexpr float kCloseDelay = 3;

    // Counts to `times` x `win`; without its package item the machine is handed back at once.
    static SpecialBonusResult* Open(std::int64_t times, std::int64_t win);
    // Hides it, then "UPDATA_RESULT" resumes the machine.
    static void Close();

    // The count is over: the sounds stop, the window closes kCloseDelay seconds later.
    void jumpover();

    uikit::TextField* text_times = nullptr;
    uikit::TextField* text_result = nullptr;

    void Dispose() override;
    static void scriptBind(script::Binder<SpecialBonusResult>& b);

protected:
    void initComps() override;
    void UpdateData() override;

private:
    struct Total {
        std::int64_t times = 0;
        std::int64_t win = 0;
    };
    tween::Tween closeDelay_;
    int opens_ = 0;  // a count's completion from an earlier show is ignored
};

// A reel of the special bonus window: a longer, slower stop bounce and cells of the game common
// package's item "item_specialbonus".
class SpecialBonusList : public SlotBaseList {
public:
    void ConstructFromXML() override;
    static void scriptBind(script::Binder<SpecialBonusList>& b);
};

// A cell of the special bonus reels: pictures of the game common package, no win movie.
class SpecialBonusListItem : public SlotBaseListItem {
public:
    void ConstructFromXML() override;
    void showMovie() override {}
    static void scriptBind(script::Binder<SpecialBonusListItem>& b);
};

}  // namespace SpecialBonus

using SpecialBonus::SpecialBonusAlert;
using SpecialBonus::SpecialBonusList;
using SpecialBonus::SpecialBonusListItem;
using SpecialBonus::SpecialBonusResult;
using SpecialBonus::SpecialBonusWindow;

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUtil.h"
#include "engine/GameObject.h"
#include "tween/Tweens.h"
#include "uikit/Object.h"

class AppWindowBase;
class ArrageHallIconController;
class BottomBar;
class FreeCoinsButton;
class GameItemComponent;
class MonthChardItem;
namespace Common::UI::TopBar {
class TopBarV2Component;
}
namespace LocalDB {
struct GameConfigTempData;
class GameConfigTempProxy;
}  // namespace LocalDB
namespace SlotAdvertisement {
class AdvertisementLocation;
}
namespace skeleton {
class TrackEntry;
struct Event;
}  // namespace skeleton
namespace uikit {
class Button;
class Component;
class EventContext;
class List;
class TextField;
class Transition;
}  // namespace uikit

// The lobby screen: a plain object the lobby scene makes when it first shows the lobby panel and
// disposes at logout or when the scene ends. It builds "UI_hall" of the package "main", scales the
// bars, reveals itself from under the loading layer, offers the daily wheel or the purchase offers,
// keeps the wheel countdown and owns the paged game grid.
class HallView {
public:
    // Below this root width both bars are scaled down (not the design width 1366).
    static constexpr float kBarScaleWidth = 1336;
    // The lobby bundle that holds the view's effect templates.
    static inline const std::string kEffectBundle = "hall";
    // The package "main" and its lobby screen.
    static inline const std::string kPackage = "main";
    static inline const std::string kMainItem = "UI_hall";
    // The wheel countdown's field in the lobby screen, when the package has one.
    static inline const std::string kDailyBonusFieldPath = "dailyBonusTimer.txtDailyBonusTime";

    HallView();
    virtual ~HallView();
    HallView(const HallView&) = delete;
    HallView& operator=(const HallView&) = delete;

    // --- fields, as the lobby and the scripting layer see them ---
    uikit::Ref<uikit::Component> mainView;
    // The entry icons the grid has bound (see registerIcon); dead ones and those whose column left
    // the list are skipped.
    std::vector<uikit::Ref<GameItemComponent>> gameIcons;
    uikit::Ref<Common::UI::TopBar::TopBarV2Component> topBar;
    uikit::Ref<BottomBar> bottomBar;
    uikit::Button* btnPageLeft = nullptr;
    uikit::Button* btnPageRight = nullptr;
    // The lobby mascot's scene object, set by the scripting layer.
    engine::Ref<engine::GameObject> neriha_object;
    // The loading layer's "hide", kept while the entry sequence runs.
    uikit::Transition* hideT = nullptr;
    uikit::Transition* uiBarTransition = nullptr;
    uikit::Transition* vipRoot = nullptr;
    uikit::Transition* normalRoot = nullptr;
    std::int64_t _dailyBonusRemianTime = 0;
    uikit::Ref<uikit::TextField> _dailyBonusTimeTextField;
    std::unique_ptr<ArrageHallIconController> arrageIconsController;
    uikit::Ref<uikit::List> listGame;
    uikit::Button* btnVipBack = nullptr;
    uikit::Ref<SlotAdvertisement::AdvertisementLocation> advertLocationA;
    tween::Tween delayAction;
    uikit::Ref<MonthChardItem> monthCardItem;

    // --- life cycle ---
    virtual void Show();
    virtual void Hide();
    virtual void Dispose();

    // --- what the mediator and the features call ---
    void UpdateLevelLoader();
    void UpdateImsIcon();
    void showRankWindow();
    void ShowMatchListWindow();
    AppWindowBase* matchListWindow() const;
    FreeCoinsButton* freecoins() const;
    AppWindowBase* inboxWindow() const;
    ArrageHallIconController* arrageIconsCont() const { return arrageIconsController.get(); }
    LocalDB::GameConfigTempProxy* gameConfigTempProxy() const;
    void PayScaleActive();
    void RequestPayLead();
    void RefreshGameList();
    void UpdateJackpot();
    void UpdateGameIconState();
    void GameDownLoaderOrEnterRoom(const LocalDB::GameConfigTempData& row);
    void GameUnlockHandler();
    void showActivityWindow() {}
    void neriChangeAD() {}
    void SetDailyBonusTimerTextField(uikit::TextField* field);
    void DailyBonusTime();

    // The grid binds its icons here so that the jackpot and state updates reach them; an icon
    // already registered is not added twice.
    void registerIcon(GameItemComponent* icon);

    // --- paging and the VIP room (the grid's part of the view) ---
    void pageClickHandler(uikit::EventContext& context);
    void pageCheck();
    void setVipRoot(bool val);
    // The columns, the list and the page buttons for the first Show.
    void setupGrid();

    // --- the mascot's animation handlers ---
    void HandleEvent(skeleton::TrackEntry* trackEntry, const skeleton::Event& e);
    void HandleComplete(skeleton::TrackEntry* trackEntry);
    void createGlow();

    // Ends with the view: handlers bound to the view do nothing once it is destroyed.
    std::weak_ptr<const void> aliveToken() const { return alive_; }

    // --- steps ---
    void InternalInit();
    void InitComps();
    void SetTopBarScale(uikit::Object* bar);
    void SetBarBottomScale(uikit::Object* bar);
    void loadingevent();
    void loadingcomp();
    void InRoomHandler();
    void adUpdateData();

private:
    // The registered icons whose column the list shows now; the others are dropped.
    std::vector<uikit::Ref<GameItemComponent>> listedIcons();
    void onMainViewSizeChanged();
    void onScrollEnd();
    void leaveVipRoot();
    // The entry sequence without a loading layer's "hide" to drive it.
    void revealWithoutLayer();
    void takeLoadingLayer();
    void dropLoadingHook();

    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
    TickSubscription dailyBonusTick_;
    // The loading background that owns hideT: hideT is valid while it lives.
    uikit::Ref<uikit::Component> hideOwner_;
    // The top bar's authored width, given back when the root narrows again.
    float topBarWidth_ = 0;
    bool entryEventDone_ = false;
    bool entryDone_ = false;
    bool disposed_ = false;
};

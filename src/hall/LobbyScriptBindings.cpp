/*
 * Exposes the lobby view, its grid controller, the columns and their records to scripts. A static
 * object registers a publish function during start-up; when that function is called with a Lua
 * state, it binds the classes through bindLobbyScriptClasses and then publishes two of them into
 * that state. Binding happens once per process, publishing once per call. The mascot is the one
 * part with an order for scripts to keep: they set neriha_object first and then call
 * listenToMascot, which connects the view's handlers to the animation.
 */
#include "hall/LobbyScriptBindings.h"

#include <memory>
#include <vector>

#include "config/GameConfigTempProxy.h"
#include "config/TableScriptValues.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "hall/AdvertisementLocation.h"
#include "hall/ArrageHallIconController.h"
#include "hall/BottomBar.h"
#include "hall/ColumnItemVO.h"
#include "hall/GameItemComponent.h"
#include "hall/HallView.h"
#include "hall/IconColumnComp.h"
#include "hall/MonthChardItem.h"
#include "hall/player/TopBarV2Component.h"
#include "script/Binding.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/TrackEntry.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/List.h"
#include "uikit/TextField.h"

// A column record reaches scripts as a copy (the list is rebuilt on every refresh).
template <>
inline constexpr bool script::isRecord<ColumnItemVO> = true;

namespace {

// Attaches the view's mascot handlers to the animation state of the mascot object a script has
// set (neriha_object, or a child of it); attaching again replaces the earlier pair. The handlers
// end with the view.
bool listenToMascot(HallView& view) {
    // A missing object, a missing animation component and a missing animation state all end in the
    // same warning and a false result, so a script can try again once the mascot is complete.
    engine::GameObject* mascot = view.neriha_object.get();
    auto* anim = mascot ? mascot->GetComponentInChildren<skeleton::SkeletonAnimation>() : nullptr;
    skeleton::AnimationState* state = anim ? anim->state() : nullptr;
    if (!state) {
        engine::Debug::LogWarning(
            "HallView: the mascot object has no skeleton animation; its handlers are not attached");
        return false;
    }
    // Both delegates name this view and a fixed handler, so those built on a second call match the
    // ones added by the first. That match is what lets the remove calls below find them.
    const skeleton::TrackEntryEventDelegate onEvent{&view, &HallView::HandleEvent};
    const skeleton::TrackEntryDelegate onComplete{&view, &HallView::HandleComplete};
    // Remove comes before add, otherwise a second call would run each handler twice per animation
    // event. On the first call there is nothing to remove.
    state->Event.remove(onEvent);
    state->Event.add(onEvent);
    state->Complete.remove(onComplete);
    state->Complete.add(onComplete);
    return true;
}

// Members held in a Ref are handed out through get(), while the three buttons are plain pointers
// and are given only while mainView is alive. A new property for another raw child pointer needs
// the same check, or a script could receive a dangling pointer after the main view is gone.
void bindHallView() {
    script::bindClass<HallView>()
        .name("HallView")
        .property("mainView", [](HallView& v) { return v.mainView.get(); })
        .property("topBar", [](HallView& v) { return v.topBar.get(); })
        .property("bottomBar", [](HallView& v) { return v.bottomBar.get(); })
        .property("listGame", [](HallView& v) { return v.listGame.get(); })
        // The buttons are held as plain pointers: they live as long as the main view.
        .property("btnPageLeft", [](HallView& v) { return v.mainView ? v.btnPageLeft : nullptr; })
        .property("btnPageRight", [](HallView& v) { return v.mainView ? v.btnPageRight : nullptr; })
        .property("btnVipBack", [](HallView& v) { return v.mainView ? v.btnVipBack : nullptr; })
        .property("gameIcons",
                  [](HallView& v) {
                      // Scripts get a new vector of plain pointers, so changing it does not change
                      // the view's own list. Dead references are left out, which shifts the
                      // positions: with three entries and the second one dead, the script sees
                      // two, and its second is the view's third. An icon that is alive but whose
                      // column has left the list is not filtered here.
                      std::vector<GameItemComponent*> icons;
                      for (const auto& icon : v.gameIcons)
                          if (icon) icons.push_back(icon.get());
                      return icons;
                  })
        .property(
            "neriha_object", [](HallView& v) { return v.neriha_object.get(); },
            [](HallView& v, engine::GameObject* mascot) {
                // Storing the object connects no handlers; that takes a separate call of
                // listenToMascot, which looks only at the object set at that moment.
                v.neriha_object = engine::Ref<engine::GameObject>(mascot);
            })
        .property(
            "advertLocationA", [](HallView& v) { return v.advertLocationA.get(); },
            [](HallView& v, SlotAdvertisement::AdvertisementLocation* slot) {
                // Only the reference is replaced. The slot's content is not updated here;
                // adUpdateData is bound below as a method of its own.
                v.advertLocationA = uikit::Ref<SlotAdvertisement::AdvertisementLocation>(slot);
            })
        .property("monthCardItem", [](HallView& v) { return v.monthCardItem.get(); })
        .property("dailyBonusTimeTextField", [](HallView& v) { return v._dailyBonusTimeTextField.get(); })
        .field("_dailyBonusRemianTime", &HallView::_dailyBonusRemianTime)
        .property("arrageIconsCont", &HallView::arrageIconsCont)
        .property("gameConfigTempProxy", &HallView::gameConfigTempProxy)
        .property("matchListWindow", &HallView::matchListWindow)
        .property("inboxWindow", &HallView::inboxWindow)
        .method("UpdateLevelLoader", &HallView::UpdateLevelLoader)
        .method("UpdateImsIcon", &HallView::UpdateImsIcon)
        .method("showRankWindow", &HallView::showRankWindow)
        .method("ShowMatchListWindow", &HallView::ShowMatchListWindow)
        .method("PayScaleActive", &HallView::PayScaleActive)
        .method("RequestPayLead", &HallView::RequestPayLead)
        .method("RefreshGameList", &HallView::RefreshGameList)
        .method("UpdateJackpot", &HallView::UpdateJackpot)
        .method("UpdateGameIconState", &HallView::UpdateGameIconState)
        .method("GameDownLoaderOrEnterRoom", &HallView::GameDownLoaderOrEnterRoom)
        .method("GameUnlockHandler", &HallView::GameUnlockHandler)
        .method("showActivityWindow", &HallView::showActivityWindow)
        .method("neriChangeAD", &HallView::neriChangeAD)
        .method("SetDailyBonusTimerTextField", &HallView::SetDailyBonusTimerTextField)
        .method("DailyBonusTime", &HallView::DailyBonusTime)
        .method("adUpdateData", &HallView::adUpdateData)
        .method("pageCheck", &HallView::pageCheck)
        .method("setVipRoot", &HallView::setVipRoot)
        .method("createGlow", &HallView::createGlow)
        // The skeleton's track entries are not script values: a script hands over the mascot
        // (neriha_object) and lets the view listen to its animation itself.
        .method("listenToMascot", &listenToMascot);
}

// Binds the record, the controller and the column together, since a script walks from one to the
// next: the controller's ColumnDatas yields records, and a column yields its icon.
void bindGrid() {
    // The lambda returns GameA by value, so what a script holds does not point into a record that
    // the next refresh replaces.
    script::bindClass<ColumnItemVO>()
        .name("ColumnItemVO")
        .property("GameA", [](ColumnItemVO& c) { return c.GameA; })
        .field("ColumnIndex", &ColumnItemVO::ColumnIndex);
    // Writing isVipRoot only stores the flag and rebuilds nothing by itself. ColumnDatas is
    // returned by value, so a script that edits the result leaves the grid's own columns
    // unchanged.
    script::bindClass<ArrageHallIconController>()
        .name("ArrageHallIconController")
        .staticProperty(
            "isVipRoot", [] { return ArrageHallIconController::isVipRoot; },
            [](bool vip) { ArrageHallIconController::isVipRoot = vip; })
        .property("vipBoot", &ArrageHallIconController::vipBoot)
        .property("ColumnDatas", [](ArrageHallIconController& c) { return c.ColumnDatas; })
        .property("listGame", [](ArrageHallIconController& c) { return c.listGame.get(); })
        .readonly("pageSize", &ArrageHallIconController::pageSize)
        .readonly("pageCount", &ArrageHallIconController::pageCount)
        .method("CaclPages", &ArrageHallIconController::CaclPages)
        .method("AnalysisColumns", &ArrageHallIconController::AnalysisColumns)
        .method("FullColumns", &ArrageHallIconController::FullColumns)
        .method("RefreshIcons", &ArrageHallIconController::RefreshIcons)
        .method("setVip", &ArrageHallIconController::setVip)
        .method("installAD", &ArrageHallIconController::installAD)
        .method("installMonthCard", &ArrageHallIconController::installMonthCard)
        .method("InstallVipRoot", &ArrageHallIconController::InstallVipRoot);
    // Its base binding (the component base) is made with the class; these are its own.
    script::bindClass<IconColumnComp>()
        .name("IconColumnComp")
        .property("GameItemAComp", [](IconColumnComp& c) { return c.GameItemAComp; })
        .method("setMonthCard", &IconColumnComp::setMonthCard)
        .method("setVipRoot", &IconColumnComp::setVipRoot)
        .method("hideEffect", &IconColumnComp::hideEffect);
}

}  // namespace

void bindLobbyScriptClasses() {
    // The initialiser of a function-local static runs once, even with several callers, so later
    // calls return without binding again. The two bind functions must not call back into this one,
    // because re-entering the initialiser is undefined.
    static const bool bound = [] {
        bindHallView();
        bindGrid();
        return true;
    }();
    (void)bound;
}

namespace {

// The class tables every script sees (the room flag is a static of the grid), made with the state.
struct LobbyClassTables {
    // Runs during static initialisation, when other files' statics may not exist yet, so it only
    // hands over a function pointer and leaves the binding to publish.
    LobbyClassTables() { script::detail::addGlobalClass(&publish); }
    static void publish(lua_State* L) {
        // Binding goes first so that the class descriptions are filled in before they are
        // published. For a further Lua state this call does nothing, while the two below still run
        // for that state.
        bindLobbyScriptClasses();
        script::detail::publishClass(L, script::classInfo<HallView>());
        script::detail::publishClass(L, script::classInfo<ArrageHallIconController>());
    }
};
// Exists only for its constructor; without this object the two class tables would not be
// registered for publishing.
const LobbyClassTables lobbyClassTables;

}  // namespace

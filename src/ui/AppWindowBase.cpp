/*
 * Runs a window through its life: set-up on first show, opening and closing tweens, hiding and
 * disposal, with a tab bar and shortcuts on top. The toolkit's own callbacks are sealed in the
 * header and forward to the capitalised methods here, which subclasses override. The initialized
 * flag joins set-up and data: until OnInit sets it, new user data is only stored, and afterwards
 * it also triggers UpdateData. Tab clicks, selection by index and the first selection in bindTabs
 * all end in selectTabButton, which restacks the buttons in the content pane and then reports the
 * new index.
 */
#include "ui/AppWindowBase.h"

#include <algorithm>

#include "core/MvcScriptValues.h"
#include "engine/Debug.h"
#include "player/UserHallInfoVO.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "player/UserVO.h"
#include "script/HotfixCall.h"
#include "tween/Shortcuts.h"
#include "ui/GObjectUtils.h"
#include "uikit/Root.h"

AppWindowBase::AppWindowBase() {
    // Each name used in a hook here also stands in the HOTFIX_CLASS list in the header, so a
    // hooked method that is added or renamed has to change in both places.
    HOTFIX_CTOR_HOOK();
}

std::any AppWindowBase::UserData() const {
    HOTFIX_HOOK(UserData);
    return data();
}

void AppWindowBase::setUserData(std::any value) {
    HOTFIX_HOOK(setUserData, value);
    setData(std::move(value));
    // Before OnInit has run, an override of UpdateData could touch children that initComps has yet
    // to look up. The value is kept, and the last step of OnInit picks it up.
    if (initialized) UpdateData();
}

// --- life cycle ---

void AppWindowBase::OnInit() {
    HOTFIX_HOOK(OnInit);
    uikit::Window::onInit();
    initComps();
    // Set between the two steps on purpose: setUserData called from initComps only stores its
    // value, while the same call from initChildComps refreshes at once. Either way the UpdateData
    // below runs last, with all parts in place.
    initialized = true;
    initChildComps();
    UpdateData();
}

void AppWindowBase::OnShown() {
    HOTFIX_HOOK(OnShown);
    // Ties the pane's size to the window's, so that the content follows when the window is
    // resized. A window without a content pane skips this.
    if (uikit::Component* pane = contentPane()) pane->addRelation(this, uikit::RelationType::Size);
    uikit::Window::onShown();
}

void AppWindowBase::DoShowAnimation() {
    HOTFIX_HOOK(DoShowAnimation);
    // A show that cuts into a running animation starts over rather than fighting it.
    tween::killTarget(this);
    // The starting state has to be in place before the tweens are made, since they run from the
    // current scale and alpha to their targets. The centre pivot makes the window grow from its
    // middle instead of a corner.
    setScale(0.1f, 0.1f);
    setPivot(0.5f, 0.5f);
    setAlpha(0);
    tween::fade(*this, 1.0f, kAnimationTime);
    const float rootWidth = uikit::Root::inst()->width();
    // A window wider than the root ends up shrunk to fit: 1600 wide on a root of 1200 gives 0.75.
    // A narrower one ends at its natural scale of 1. Only the width counts; the height is not
    // checked.
    const float s = width() > rootWidth ? rootWidth / width() : 1.0f;
    // OnShown waits for the scale tween, so code in an override of it starts only once the window
    // has reached its full size.
    tween::scale(*this, engine::Vector2(s, s), kAnimationTime)
        .setEase(tween::Ease::OutBack)
        .onComplete([this] { OnShown(); });
}

void AppWindowBase::DoHideAnimation() {
    HOTFIX_HOOK(DoHideAnimation);
    // An opening animation may still be running; left alone, it would go on writing the same scale
    // and alpha as the closing tweens.
    tween::killTarget(this);
    tween::scale(*this, engine::Vector2(0.5f, 0.5f), kAnimationTime)
        .setEase(tween::Ease::OutSine)
        .onComplete([this] { hideComplete(); });
    tween::fade(*this, 0.0f, kAnimationTime);
}

// Called when the closing scale tween completes. Because DoHideAnimation only starts tweens and
// returns, the window stays on the stage until this point.
void AppWindowBase::hideComplete() {
    HOTFIX_HOOK(hideComplete);
    hideImmediately();
}

void AppWindowBase::Dispose() {
    HOTFIX_HOOK(Dispose);
    // A second call does nothing, so the pane and the toolkit's part are torn down once.
    if (isDisposed()) return;
    if (uikit::Component* pane = contentPane()) {
        pane->removeFromParent();
        pane->dispose();
        // Cleared before the toolkit's disposal runs, so that it does not meet a pane that is
        // already disposed.
        setContentPane(nullptr);
    }
    uikit::Window::dispose();
}

void AppWindowBase::initComps() {
    HOTFIX_HOOK(initComps);
}
// Runs at the end of OnInit and again on each later setUserData, so an override has to bear
// repeated calls and a window whose data was never set.
void AppWindowBase::UpdateData() {
    HOTFIX_HOOK(UpdateData);
}
void AppWindowBase::initChildComps() {
    HOTFIX_HOOK(initChildComps);
}
// Called after currTabButton has changed, so getSelectTabIdx already answers the same index.
// Selecting the current tab again does not reach it.
void AppWindowBase::onTabButtonChanged(int index) {
    HOTFIX_HOOK(onTabButtonChanged, index);
}

void AppWindowBase::OnUpdate2(engine::Object*, const MVC::AppRegEventArgs& e) {
    // Both conditions are needed: other registry events pass without effect, and a window that
    // leaves the flag at its default of false never has its batching invalidated here.
    if (e.Args() == MVC::AppRegEvent::update && invalidateBatchingEventFrame) invalidateBatchingState();
}

// --- children ---

uikit::Object* AppWindowBase::GetChildByPath(const std::string& path) {
    HOTFIX_HOOK(GetChildByPath, path);
    return GObjectUtils::GetChildByPath(contentPane(), path);
}

void AppWindowBase::showGObjects(const std::vector<std::string>& paths) {
    HOTFIX_HOOK(showGObjects, paths);
    // A path that finds nothing is passed over silently, and the remaining paths are still
    // handled.
    for (const std::string& path : paths)
        if (uikit::Object* o = GetChildByPath(path)) o->setVisible(true);
}

void AppWindowBase::hideGObjects(const std::vector<std::string>& paths) {
    HOTFIX_HOOK(hideGObjects, paths);
    for (const std::string& path : paths)
        if (uikit::Object* o = GetChildByPath(path)) o->setVisible(false);
}

// --- tabs ---

void AppWindowBase::bindTabs(const std::vector<std::string>& paths, int selected) {
    HOTFIX_HOOK(bindTabs, paths, selected);
    // Indexes count the accepted buttons, not the paths. With paths a, b, c where b names no
    // button, c becomes tab 1, and `selected` is read against that shorter list.
    tabButtons.clear();
    for (const std::string& path : paths) {
        auto* button = dynamic_cast<uikit::Button*>(GetChildByPath(path));
        if (!button) {
            engine::Debug::LogError("AppWindowBase.bindTabs: '" + path + "' names no button");
            continue;
        }
        tabButtons.emplace_back(button);
        button->onClick.add({this, &AppWindowBase::tabClicked});
    }
    selectTab(selected);
}

void AppWindowBase::tabClicked(uikit::EventContext& context) {
    // A sender that is not a button becomes null here, which selectTabButton ignores.
    selectTabButton(dynamic_cast<uikit::Button*>(context.sender));
}

void AppWindowBase::selectTab(int index) {
    HOTFIX_HOOK(selectTab, index);
    // An index outside the list is ignored, so bindTabs with -1 binds the buttons without changing
    // the selection.
    if (index < 0 || index >= static_cast<int>(tabButtons.size())) return;
    selectTabButton(tabButtons[index].get());
}

void AppWindowBase::placeBeneath(uikit::Object* child, uikit::Object* above) {
    uikit::Component* pane = contentPane();
    if (!pane || !child || !above) return;
    const int from = pane->getChildIndex(child);
    const int to = pane->getChildIndex(above);
    if (from < 0 || to < 0) return;
    // Taking the child out from below shifts `above` down by one, hence the correction. Child at 1
    // and above at 4: the child goes to 3 and above stays at 4. Child at 5 and above at 2: the
    // child takes 2 and above moves to 3.
    pane->setChildIndex(child, from < to ? to - 1 : to);
}

void AppWindowBase::selectTabButton(uikit::Button* button) {
    HOTFIX_HOOK(selectTabButton, button);
    if (!button || button == currTabButton.get()) return;
    auto it = std::find_if(tabButtons.begin(), tabButtons.end(), [&](auto& b) { return b.get() == button; });
    if (it == tabButtons.end()) return;
    const int k = static_cast<int>(it - tabButtons.begin());
    const int count = static_cast<int>(tabButtons.size());
    // From the top: the selected tab, the tabs after it in order, the tabs before it nearest first.
    for (int i = k; i >= 1; --i)
        placeBeneath(tabButtons[i - 1].get(), tabButtons[i].get());
    // This loop must come second: it pushes the later tabs in between the selected one and those
    // before it. With four tabs and k = 1, the first loop puts 0 beneath 1, then this one puts 2
    // beneath 1 and 3 beneath 2, giving 1, 2, 3, 0 from the top.
    for (int i = k; i <= count - 2; ++i)
        placeBeneath(tabButtons[i + 1].get(), tabButtons[i].get());
    button->setSelected(true);
    currTabButton = uikit::Ref<uikit::Button>(button);
    onTabButtonChanged(k);
}

// Answers -1 both when no tab is current and when the current button is not in the bound list.
int AppWindowBase::getSelectTabIdx() {
    HOTFIX_HOOK(getSelectTabIdx);
    uikit::Button* current = currTabButton.get();
    if (!current) return -1;
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (tabButtons[i].get() == current) return static_cast<int>(i);
    return -1;
}

// --- shortcuts ---

UserVO* AppWindowBase::userInfo() {
    HOTFIX_HOOK(userInfo);
    return UIShortcuts::userInfo();
}

LocalDB::UserTempProxy* AppWindowBase::userTempProxy() {
    HOTFIX_HOOK(userTempProxy);
    return UIShortcuts::userTempProxy();
}

// The three level rows are neither virtual nor hooked, unlike the shortcuts around them, so a
// subclass cannot override them.
UIShortcuts::LevelRow AppWindowBase::tempData() {
    return UIShortcuts::levelTempData();
}
UIShortcuts::LevelRow AppWindowBase::nextTempData() {
    return UIShortcuts::nextLevelTempData();
}
UIShortcuts::LevelRow AppWindowBase::maxTempData() {
    return UIShortcuts::maxLevelTempData();
}

UserProxy* AppWindowBase::userProxy() {
    HOTFIX_HOOK(userProxy);
    return UIShortcuts::userProxy();
}

MainScene* AppWindowBase::mainScene() {
    HOTFIX_HOOK(mainScene);
    return UIShortcuts::mainScene();
}

HallView* AppWindowBase::hallView() {
    HOTFIX_HOOK(hallView);
    return UIShortcuts::hallView();
}

MissionMediator* AppWindowBase::MessionMediatorInst() {
    HOTFIX_HOOK(MessionMediatorInst);
    return UIShortcuts::MessionMediatorInst();
}

UserTaskProxy* AppWindowBase::userTaskProxy() {
    HOTFIX_HOOK(userTaskProxy);
    return UIShortcuts::userTaskProxy();
}

SlotMatch::MatchProxy* AppWindowBase::matchProxy() {
    HOTFIX_HOOK(matchProxy);
    return UIShortcuts::matchProxy();
}

UserHallInfoVO* AppWindowBase::HallInfo() {
    HOTFIX_HOOK(HallInfo);
    return UIShortcuts::HallInfo();
}

// --- scripts ---

// The shortcuts into the features (mainScene, hallView, MessionMediatorInst, matchProxy) and the
// level rows are left out: their types are only declared, or do not convert, at this layer.
void AppWindowBase::scriptBind(script::Binder<AppWindowBase>& b) {
    b.name("AppWindowBase")
        .base<uikit::Window>()
        .staticProperty("kAnimationTime", [] { return kAnimationTime; })
        .field("initialized", &AppWindowBase::initialized)
        .field("isCreateComplete", &AppWindowBase::isCreateComplete)
        .field("invalidateBatchingEventFrame", &AppWindowBase::invalidateBatchingEventFrame)
        .property("tabButtons",
                  [](AppWindowBase& w) {
                      // Built anew on each read, so changing the result does not change the
                      // window's tabs. Where an empty reference is skipped, later positions fall
                      // below the indexes that selectTab takes.
                      std::vector<uikit::Button*> buttons;
                      for (const auto& ref : w.tabButtons)
                          if (ref) buttons.push_back(ref.get());  // a sequence without holes
                      return buttons;
                  })
        .property("currTabButton", [](AppWindowBase& w) { return w.currTabButton.get(); })
        .hooked(SCRIPT_HOOKED(AppWindowBase, Dispose))
        .hooked(SCRIPT_HOOKED(AppWindowBase, OnInit))
        .hooked(SCRIPT_HOOKED(AppWindowBase, OnShown))
        .hooked(SCRIPT_HOOKED(AppWindowBase, DoShowAnimation))
        .hooked(SCRIPT_HOOKED(AppWindowBase, DoHideAnimation))
        .hooked(SCRIPT_HOOKED(AppWindowBase, initComps))
        .hooked(SCRIPT_HOOKED(AppWindowBase, UpdateData))
        .hooked(SCRIPT_HOOKED(AppWindowBase, initChildComps))
        .hooked(SCRIPT_HOOKED(AppWindowBase, hideComplete))
        .hooked(SCRIPT_HOOKED(AppWindowBase, onTabButtonChanged))
        .hookedProperty(SCRIPT_HOOKED(AppWindowBase, userInfo))
        .hookedProperty(SCRIPT_HOOKED(AppWindowBase, userTempProxy))
        .hookedProperty(SCRIPT_HOOKED(AppWindowBase, userProxy))
        .hookedProperty(SCRIPT_HOOKED(AppWindowBase, userTaskProxy))
        .hookedProperty(SCRIPT_HOOKED(AppWindowBase, HallInfo))
        .hookedProperty(SCRIPT_HOOKED(AppWindowBase, UserData))
        // After the hooked getter, so that the value is writable too (through setUserData).
        .property("UserData", &AppWindowBase::UserData, &AppWindowBase::setUserData)
        .hooked(SCRIPT_HOOKED(AppWindowBase, setUserData))
        .hooked(SCRIPT_HOOKED(AppWindowBase, GetChildByPath))
        .hooked(SCRIPT_HOOKED(AppWindowBase, showGObjects))
        .hooked(SCRIPT_HOOKED(AppWindowBase, hideGObjects))
        .hooked(SCRIPT_HOOKED(AppWindowBase, bindTabs))
        .hooked(SCRIPT_HOOKED(AppWindowBase, selectTab))
        .hooked(SCRIPT_HOOKED(AppWindowBase, selectTabButton))
        .hooked(SCRIPT_HOOKED(AppWindowBase, getSelectTabIdx));
}

SCRIPT_GLOBAL_CLASS(AppWindowBase);

/*
 * Builds the lobby screen from its package item, fits its two bars to the root's width and leads
 * the player in. The constructor creates the view and hooks into the loading layer's hide
 * transition; Show puts the view on the root, and Dispose destroys it for good. The transition's
 * label leads to loadingevent, its end to loadingcomp, which removes the layer and has
 * InRoomHandler choose between the daily wheel and the offers. Other methods forward to the bars
 * or to the game icons in gameIcons. If the view could not be built, mainView stays empty and the
 * methods that need it return early.
 */
#include "hall/HallView.h"

#include <algorithm>

#include "assets/GameDownLocalData.h"
#include "assets/GameLoadingLayout.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppGlobal.h"
#include "core/AppReg.h"
#include "core/DateUtil.h"
#include "engine/Debug.h"
#include "hall/AdvertisementLocation.h"
#include "hall/AdvertisementNetProxy.h"
#include "hall/ArrageHallIconController.h"
#include "hall/BottomBar.h"
#include "hall/GameItemComponent.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "hall/player/TopBarV2Component.h"
#include "player/UserProxy.h"
#include "session/HallSocketHandlerProxy.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/TrackEntry.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "ui/ItemChildren.h"
#include "ui/SoundUtil.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Graph.h"
#include "uikit/List.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/ScrollPane.h"
#include "uikit/TextField.h"
#include "uikit/Timers.h"
#include "uikit/Transition.h"

namespace {

const std::string kWho = "HallView";
const std::string kEntryLabel = "event";
constexpr float kMusicFadeOut = 2;
constexpr float kMusicScale = 0.8f;

// The daily wheel as the lobby reads it; none (and the lobby without the wheel) when the rewards
// are not installed.
RewardsWindows* wheel() {
    return services::get<RewardsWindows>();
}

std::int64_t serverNow() {
    // Without a clock the time reads 0, so the whole of an end or refresh time then counts as time
    // left.
    TimeUtil* clock = TimeUtil::Instance();
    return clock ? clock->ServerTime() : 0;
}

std::int64_t playerLevel() {
    UserProxy* user = UserProxy::getProxy();
    // No user counts as level 0, which is below what InRoomHandler asks before it opens the wheel.
    return user && user->UserInfo ? user->UserInfo->level : 0;
}

}  // namespace

HallView::HallView() {
    InternalInit();
    InitComps();
}

HallView::~HallView() {
    // A view dropped without Dispose still takes its screen with it.
    Dispose();
}

void HallView::InternalInit() {
    SoundUtil::stopBgSound(kMusicFadeOut, false);
}

void HallView::InitComps() {
    uikit::Root* root = uikit::Root::inst();
    uikit::Object* made = uikit::Package::createObject(kPackage, kMainItem);
    auto* view = dynamic_cast<uikit::Component*>(made);
    if (!view) {
        // An object of another type is of no use here and has not been added to a parent, so it is
        // disposed before leaving.
        if (made) made->dispose();
        engine::Debug::LogError(kWho + ": the package \"" + kPackage + "\" has no item \"" + kMainItem +
                                "\"; the lobby screen is not built");
        return;
    }
    mainView = view;
    // The size is set once by hand and then follows the root through the relation. The handler is
    // added after the first setSize, so the bars get their first scale from the direct calls
    // below.
    view->setSize(root->width(), root->height());
    view->addRelation(root, uikit::RelationType::Size);
    view->onSizeChanged.add({this, &HallView::onMainViewSizeChanged});

    uiBarTransition = view->getTransition("uiBarTransition");
    auto* bgEffect = view->getChild<uikit::Graph>("bgEffect");
    // The backdrop's particles are decoration: without the template the lobby works as well.
    EffectUtil::addOwnedPrefab(bgEffect, kEffectBundle, "pf_effdating");

    topBar = view->getChild<Common::UI::TopBar::TopBarV2Component>("topBar");
    bottomBar = view->getChild<BottomBar>("bottomBar");
    // Read before SetTopBarScale, which may stretch the bar: this is the width it goes back to on
    // a narrow root.
    if (topBar) topBarWidth_ = topBar->width();
    SetTopBarScale(topBar.get());
    SetBarBottomScale(bottomBar.get());

    btnPageLeft = view->getChild<uikit::Button>("btnPageLeft");
    btnPageRight = view->getChild<uikit::Button>("btnPageRight");
    btnVipBack = view->getChild<uikit::Button>("btnVipBack");
    if (btnVipBack) btnVipBack->onClick.add({this, &HallView::leaveVipRoot});

    // Comes after uiBarTransition has been looked up, since loadingevent plays it when the label
    // is reached.
    takeLoadingLayer();

    if (btnPageLeft) btnPageLeft->onClick.add({this, &HallView::pageClickHandler});
    if (btnPageRight) btnPageRight->onClick.add({this, &HallView::pageClickHandler});
    vipRoot = view->getTransition("vipRoot");
    normalRoot = view->getTransition("normalRoot");

    logMissingChildren(kWho, {{topBar != nullptr, "topBar"},
                              {bottomBar != nullptr, "bottomBar"},
                              {btnPageLeft != nullptr, "btnPageLeft"},
                              {btnPageRight != nullptr, "btnPageRight"},
                              {btnVipBack != nullptr, "btnVipBack"},
                              {bgEffect != nullptr, "bgEffect"},
                              {view->getChild<uikit::List>("listGame") != nullptr, "listGame"}});
    for (auto [t, name] : {std::pair{uiBarTransition, "uiBarTransition"}, std::pair{vipRoot, "vipRoot"},
                           std::pair{normalRoot, "normalRoot"}})
        if (!t) engine::Debug::LogError(kWho + ": the item lacks its transition \"" + name + "\"");

    if (auto* field = dynamic_cast<uikit::TextField*>(view->getChildByPath(kDailyBonusFieldPath)))
        SetDailyBonusTimerTextField(field);

    // A lobby without its connection cannot go on: the box leads to the logout. A missing
    // connection proxy is no connection either.
    MVC::AppReg* reg = MVC::AppReg::Instance();
    HallSocketHandlerProxy* hall = reg ? reg->RegisterProxy<HallSocketHandlerProxy>() : nullptr;
    if (hall && !hall->ConnectionState()) hall->DisconnectionHandler("");
}

void HallView::takeLoadingLayer() {
    GameLoadingLayout& layer = GameLoadingLayout::Inst();
    hideT = layer.loadingBg ? layer.hideT : nullptr;
    // Both the transition and its label are needed: if either is absent, the view is revealed by
    // the timer call below instead.
    if (hideT && hideT->setHook(kEntryLabel, {this, &HallView::loadingevent})) {
        // Remembers whose transition hideT is; dropLoadingHook touches hideT only while this
        // reference still holds.
        hideOwner_ = layer.loadingBg;
        hideT->play({this, &HallView::loadingcomp});
        return;
    }
    engine::Debug::LogError(kWho + ": the loading layer has no transition \"hide\" with the label \"" +
                            kEntryLabel + "\"; the lobby opens without it");
    hideT = nullptr;
    // After the scene has shown the view.
    uikit::Timers::callLater({this, &HallView::revealWithoutLayer});
}

// Runs the same two steps, in the same order, that the transition's label and end would have run.
void HallView::revealWithoutLayer() {
    loadingevent();
    loadingcomp();
}

// The transition belongs to the loading layer while the hook names this view, so a view that goes
// first has to take its hook off. Calling it again does nothing, as hideT is then null.
void HallView::dropLoadingHook() {
    if (hideT && hideOwner_) hideT->setHook(kEntryLabel, {});
    hideT = nullptr;
    hideOwner_.reset();
}

void HallView::SetTopBarScale(uikit::Object* bar) {
    if (!bar) return;
    const float w = uikit::Root::inst()->width();
    // Below kBarScaleWidth the bar shrinks evenly: a root three quarters that wide gives a scale
    // of 0.75 on both axes. From that width up the scale is 1 and the bar is widened to the root.
    if (w < kBarScaleWidth) {
        // Back to its own width first: a bar stretched for a wider root would overhang this one.
        if (topBarWidth_ > 0) bar->setWidth(topBarWidth_);
        bar->setScale(w / kBarScaleWidth, w / kBarScaleWidth);
    } else {
        bar->setScale(1, 1);
        bar->setWidth(w);
    }
}

void HallView::SetBarBottomScale(uikit::Object* bar) {
    if (!bar) return;
    const float w = uikit::Root::inst()->width();
    // Only shrinks, never enlarges, and unlike the top bar leaves the bar's width as it is.
    const float s = w < kBarScaleWidth ? w / kBarScaleWidth : 1;
    bar->setScale(s, s);
}

void HallView::onMainViewSizeChanged() {
    SetTopBarScale(topBar.get());
    SetBarBottomScale(bottomBar.get());
}

void HallView::leaveVipRoot() {
    setVipRoot(false);
}

// --- life cycle ---

void HallView::Show() {
    uikit::Component* view = mainView.get();
    if (!view || disposed_) return;
    // Index 0 puts the lobby beneath whatever the root already shows.
    uikit::Root::inst()->addChildAt(view, 0);
    const bool hasWheel = wheel() && wheel()->wheelHasData();
    if (hasWheel) {
        const std::int64_t left = wheel()->wheelRefreshTime() - serverNow();
        MVC::AppReg::Notify(MainSceneMediator::UPDATE_DAILY_BONUS_REMIAN_TIME, left);
    }
    // With a field the countdown runs before the wheel data is there (the first visit after a
    // login asks for it only now): each tick waits for the data and shows it once it came.
    if (hasWheel || _dailyBonusTimeTextField) dailyBonusTick_.start({this, &HallView::DailyBonusTime});
    // A later Show that finds the list already there keeps it.
    if (!listGame) setupGrid();
    adUpdateData();
}

// Only takes the view off the root and stops the countdown; the view stays alive, so Show can
// bring it back.
void HallView::Hide() {
    dailyBonusTick_.stop();
    if (uikit::Component* view = mainView.get()) view->removeFromParent();
}

void HallView::Dispose() {
    if (disposed_) return;
    // Set before the teardown, so that a call coming in meanwhile, or a second Dispose from the
    // destructor, returns at once.
    disposed_ = true;
    dailyBonusTick_.stop();
    delayAction.kill();
    dropLoadingHook();
    EffectUtil::clearCoin();
    gameIcons.clear();
    if (uikit::Component* view = mainView.get()) view->dispose();
    mainView.reset();
    // They were the main view's.
    btnPageLeft = btnPageRight = btnVipBack = nullptr;
    uiBarTransition = vipRoot = normalRoot = nullptr;
}

// --- the entry sequence ---

void HallView::loadingevent() {
    // The label's hook, the mascot's event and loadingcomp can all lead here; the first call does
    // the work and the flag stops the others.
    if (entryEventDone_ || disposed_ || !mainView) return;
    entryEventDone_ = true;
    const int page = AppGlobal::Instance() ? AppGlobal::Instance()->nowGameListPageIndex : 0;
    if (page > 0) {
        // The page can only be restored once the list exists, so Show has to come before this
        // step. Page 0 needs no scrolling.
        if (uikit::List* list = listGame.get(); list && list->scrollPane())
            list->scrollPane()->setCurrentPageX(page, false);
    }
    if (uiBarTransition) uiBarTransition->play();
}

void HallView::loadingcomp() {
    if (entryDone_ || disposed_ || !mainView) return;
    entryDone_ = true;
    // The bars come in even when the sequence ends without passing its label.
    loadingevent();
    // The hook comes off while the layer still exists, because the next line disposes the layer
    // that owns the transition.
    dropLoadingHook();
    if (GameLoadingLayout::exists()) GameLoadingLayout::Inst().Dispose();
    // InRoomHandler reads OneEnterScene to pick the music, so the flag may be cleared only after
    // it.
    InRoomHandler();
    MainScene::OneEnterScene = false;
}

void HallView::InRoomHandler() {
    // The first case that fits decides: no rewards service goes to the offers, missing wheel data
    // is requested, and a wheel already shown or disabled goes to the offers too. Otherwise level
    // 3 and up gets the wheel, while level 2 gets neither wheel nor offer. The music starts in
    // each case.
    RewardsWindows* rewards = featureService<RewardsWindows>(kWho, "daily wheel");
    if (!rewards) {
        PayScaleActive();
    } else if (!rewards->wheelHasData()) {
        // Its reply decides between the wheel and the offers.
        rewards->requestWheel();
    } else if (rewards->wheelShown() || !rewards->wheelEnabled()) {
        PayScaleActive();
    } else if (playerLevel() > 2) {
        MVC::AppReg::Notify(MainSceneMediator::DAILY_BONUS_AUTO_SHOW);
        rewards->setWheelShown();
    }
    SoundUtil::playBgSound(kPackage, MainScene::OneEnterScene ? "mp3_bgm_hall2" : "mp3_bgm_hall",
                           kMusicScale);
}

void HallView::PayScaleActive() {
    RewardsWindows* rewards = wheel();
    const std::optional<std::int64_t> end = rewards ? rewards->payScaleEndTime() : std::nullopt;
    // The end itself no longer counts: with an end of 1000 the offer shows at 999, and at 1000
    // RequestPayLead takes over, as it does when there is no end time.
    if (end && serverNow() < *end)
        rewards->showPayScaleOffer();
    else
        RequestPayLead();
}

void HallView::RequestPayLead() {
    if (ShopWindows* shop = featureService<ShopWindows>(kWho, "purchase offer"))
        shop->RequestPayData(ShopWindows::HALL, false);
    // Does not depend on the shop: the tip is asked for even when that service is absent.
    if (auto* bar = topBar.get()) bar->show2xExpTip();
}

// --- refreshes ---

void HallView::UpdateLevelLoader() {
    if (auto* bar = topBar.get()) bar->UpdateLevelLoader();
}

void HallView::UpdateImsIcon() {
    if (BottomBar* bar = bottomBar.get()) bar->UpdateImsIcon();
}

void HallView::showRankWindow() {
    if (BottomBar* bar = bottomBar.get()) bar->showRankWindow(0);
}

void HallView::ShowMatchListWindow() {
    if (BottomBar* bar = bottomBar.get()) bar->ShowMatchListWindow();
}

AppWindowBase* HallView::matchListWindow() const {
    BottomBar* bar = bottomBar.get();
    return bar ? bar->matchListWindow.get() : nullptr;
}

FreeCoinsButton* HallView::freecoins() const {
    BottomBar* bar = bottomBar.get();
    return bar ? bar->freecoins : nullptr;
}

AppWindowBase* HallView::inboxWindow() const {
    BottomBar* bar = bottomBar.get();
    return bar ? bar->InBoxWin() : nullptr;
}

LocalDB::GameConfigTempProxy* HallView::gameConfigTempProxy() const {
    return LocalDB::GameConfigTempProxy::GetProxy();
}

void HallView::RefreshGameList() {
    // Before the controller exists there are no arranged icons to refresh.
    if (disposed_ || !arrageIconsController) return;
    arrageIconsController->RefreshIcons();
    pageCheck();
}

void HallView::registerIcon(GameItemComponent* icon) {
    // Entries whose icon is gone are swept out first, so the vector does not grow as icons come
    // and go. An icon already listed is not added again, or GameDownLoaderOrEnterRoom would act on
    // it twice.
    std::erase_if(gameIcons, [](const uikit::Ref<GameItemComponent>& r) { return !r; });
    if (!icon || disposed_) return;
    for (const auto& r : gameIcons)
        if (r.get() == icon) return;
    gameIcons.emplace_back(icon);
}

std::vector<uikit::Ref<GameItemComponent>> HallView::listedIcons() {
    // A column the list put back into its pool keeps its icon alive but off screen: such an icon
    // must not download or enter for the player, nor answer twice for one game.
    const uikit::List* list = listGame.get();
    // An icon counts as listed when its parent, the column, sits directly in the list. The others
    // are erased from gameIcons itself, so a column that returns has to go through registerIcon
    // again.
    std::erase_if(gameIcons, [list](const uikit::Ref<GameItemComponent>& r) {
        const GameItemComponent* icon = r.get();
        const uikit::Component* column = icon ? icon->parent() : nullptr;
        return !list || !column || column->parent() != list;
    });
    // A copy: an icon's update may bind or drop icons.
    return gameIcons;
}

void HallView::UpdateJackpot() {
    // Each reference is checked again inside the loop, as updating one icon may dispose another of
    // the copy. Icons with game ID 0 are included here, while UpdateGameIconState skips them.
    for (const auto& r : listedIcons())
        if (GameItemComponent* icon = r.get()) icon->UpdateData();
}

void HallView::UpdateGameIconState() {
    for (const auto& r : listedIcons())
        if (GameItemComponent* icon = r.get(); icon && icon->GameID() > 0) icon->UpdateState();
}

void HallView::GameDownLoaderOrEnterRoom(const LocalDB::GameConfigTempData& row) {
    const std::vector<uikit::Ref<GameItemComponent>> icons = listedIcons();
    // Runs from the icon registered last to the first and does not stop at a match. A download
    // flag of 0 or less starts the download, a positive one enters the game.
    for (auto it = icons.rbegin(); it != icons.rend(); ++it) {
        GameItemComponent* icon = it->get();
        if (!icon || icon->GameID() != row.GameID) continue;
        if (GameDownLocalData::GetDownFlag(row.PackageName) <= 0)
            icon->GameDownLoad();
        else
            icon->EnterGame();
    }
}

void HallView::GameUnlockHandler() {
    RewardsWindows::offerUnlockedGame(GameDownLocalData::GetUnlockGameDataTemp(), kWho);
}

void HallView::adUpdateData() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (!reg || disposed_) return;
    auto* adverts = reg->RegisterProxy<SlotAdvertisement::AdvertisementNetProxy>();
    if (!adverts) return;
    // Data already held is announced at once; the request is made only when there is none.
    if (adverts->hasData())
        MVC::AppReg::Notify(MainSceneMediator::UPDATE_ADVERTISEMENT_DATA);
    else
        adverts->GetAdvertisement();
}

// --- the daily wheel countdown ---

void HallView::SetDailyBonusTimerTextField(uikit::TextField* field) {
    _dailyBonusTimeTextField = field;
    if (!field) return;
    // Visibility doubles as the countdown's state: DailyBonusTime takes a hidden field as not
    // counting yet, so it has to start hidden.
    field->setVisible(false);
    // A field handed in while the lobby is up counts from the next second.
    uikit::Component* view = mainView.get();
    // During InitComps the view has no parent yet, so there the start is left to Show.
    if (view && !disposed_ && view->parent()) dailyBonusTick_.start({this, &HallView::DailyBonusTime});
}

void HallView::DailyBonusTime() {
    uikit::TextField* field = _dailyBonusTimeTextField.get();
    RewardsWindows* rewards = wheel();
    if (!field || !rewards || !rewards->wheelHasData()) return;
    // The server clock, not a count of ticks: a tick missed in the background loses nothing.
    _dailyBonusRemianTime = rewards->wheelRefreshTime() - serverNow();
    uikit::Component* holder = field->parent();
    // With a refresh time of 3600, a clock at 3590 shows 10 and one at 3600 still shows 0. At 3601
    // the value is -1: the field hides, its holder takes touches again and new wheel data is
    // requested. Later ticks find the field hidden and do not repeat the request until newer data
    // makes the value 0 or more.
    if (_dailyBonusRemianTime >= 0) {
        if (!field->visible()) {
            field->setVisible(true);
            // The holder cannot be tapped while the countdown runs.
            if (holder) holder->setTouchable(false);
        }
        field->setText(
            DateUtil::DayTimeStampFormat_MS(static_cast<double>(_dailyBonusRemianTime), false, false));
    } else if (field->visible()) {
        field->setVisible(false);
        if (holder) holder->setTouchable(true);
        rewards->requestWheel();
    }
}

// --- the mascot ---

void HallView::HandleEvent(skeleton::TrackEntry* trackEntry, const skeleton::Event& e) {
    if (!trackEntry) return;
    const std::string& name = trackEntry->animation().name;
    if (name == "changAD") {
        // The banner slot comes from the scripting layer; without it nothing turns.
        if (SlotAdvertisement::AdvertisementLocation* slot = advertLocationA.get()) slot->FlipNext();
    } else if (name == "animation2" && e.name == "Event1") {
        // The mascot's animation is a second way into the entry sequence, with this event in the
        // role of the transition's label and the end of "animation2" in HandleComplete in that of
        // its end. The done flags keep the two ways from running a step twice.
        loadingevent();
    }
}

void HallView::HandleComplete(skeleton::TrackEntry* trackEntry) {
    if (trackEntry && trackEntry->animation().name == "animation2") loadingcomp();
}

void HallView::createGlow() {
    uikit::Component* view = mainView.get();
    if (!view || disposed_) return;
    uikit::Graph* glow = EffectUtil::getParticle("pf_hall_glow_xiaceng", kEffectBundle, "prefab");
    if (!glow) return;
    // Places the glow just above the bottom child. The minimum keeps the index valid in an empty
    // view: 0 children give index 0, 5 children give 1.
    view->addChildAt(glow, std::min(1, view->numChildren()));
    glow->center(true);
}

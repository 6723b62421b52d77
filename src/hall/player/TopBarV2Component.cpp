/*
 * Runs the lobby top bar. initComps looks up the children, connects the clicks, starts the
 * pay-scale tick and the free-coins listener, and last offers the bar as the lobby's coin target.
 * UpdateData then copies the player record into the fields, while the tick and the listener drive
 * the payScale and freeCoins controllers on their own. Children missing from the item are logged
 * once and skipped wherever they are used. dispose stops the callbacks first, then removes the
 * settings popup and gives up the coin target before the base class is disposed.
 */
#include "hall/player/TopBarV2Component.h"

#include <optional>
#include <string>

#include "core/DateUtil.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "hall/player/CoinBar.h"
#include "hall/player/ExpBufPanel.h"
#include "hall/player/MaterialTextField.h"
#include "hall/player/SetUpComp.h"
#include "hall/player/TopBarLevelComponent.h"
#include "hall/player/UserWindowComp.h"
#include "player/UserBufProxy.h"
#include "player/UserVO.h"
#include "ui/CommonUIPackage.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "ui/ItemChildren.h"
#include "uikit/Graph.h"
#include "uikit/Root.h"
#include "uikit/Transition.h"

namespace Common::UI::TopBar {

namespace {

constexpr float kPayScaleEffectWidth = 380;  // btnScale's width at which the effect has scale 1
constexpr float kExpTipRightGap = 293;       // the tip's x, from the bar's right edge

}  // namespace

TopBarV2Component::~TopBarV2Component() {
    // Destroyed without dispose: nothing may keep aiming at this bar (its tick ends with its member).
    services::release<LobbyTopBarCoin>(this);
}

void TopBarV2Component::initComps() {
    AppUICompBaseV2::initComps();
    btnSet = getChild<uikit::Button>("btnSet");
    btnBuy = getChild<uikit::Button>("btnBuy");
    moneyField = getChild<MaterialTextField>("moneyField");
    jadeField = getChild<MaterialTextField>("jadeField");
    if (jadeField) jadeField->SetType(MaterialTextField::JADE);

    freeCoins = getController("freeCoins");
    level_vip = getChild<TopBarLevelComponent>("level_vip");
    vipBtn = getChild<uikit::Button>("vipBtn");
    load_vip_level = vipBtn ? vipBtn->getChild<uikit::Loader>("load_vip_level") : nullptr;
    payScale = getController("payScale");
    btnScale = getChild<uikit::Button>("btnScale");
    txtTime = btnScale ? btnScale->getChild<uikit::TextField>("txtTime") : nullptr;
    auto* effect = getChild<uikit::Graph>("effect");
    // load_vip_level is left out on purpose, as it may be absent; UpdateLevelLoader then does
    // nothing.
    logMissingChildren("TopBarV2Component", {{btnSet != nullptr, "btnSet"},
                                             {btnBuy != nullptr, "btnBuy"},
                                             {moneyField != nullptr, "moneyField"},
                                             {jadeField != nullptr, "jadeField"},
                                             {freeCoins != nullptr, "freeCoins"},
                                             {level_vip != nullptr, "level_vip"},
                                             {vipBtn != nullptr, "vipBtn"},
                                             {payScale != nullptr, "payScale"},
                                             {btnScale != nullptr, "btnScale"},
                                             {txtTime != nullptr, "btnScale.txtTime"},
                                             {effect != nullptr, "effect"}});

    if (btnBuy) btnBuy->onClick.add({this, &TopBarV2Component::openShop});
    if (btnScale) btnScale->onClick.add({this, &TopBarV2Component::openShop});
    if (vipBtn) vipBtn->onClick.add({this, &TopBarV2Component::onVip});
    if (btnSet) btnSet->onClick.add({this, &TopBarV2Component::onSet});

    payScaleTick_.start(TickFunc(this, &TopBarV2Component::PayScaleTimeDown));
    // Checked at once too, so that the offer's page is right without waiting for the first tick.
    PayScaleTimeDown();

    // The effect is sized from the button, so without btnScale none is made. A button 190 wide
    // gives a scale of 0.5, one of 380 gives 1.
    if (btnScale)
        if (engine::GameObject* go = EffectUtil::addOwnedPrefab(effect, "common", "pf_icon_lizi"))
            go->transform()->setLocalScale({btnScale->width() / kPayScaleEffectWidth, 1, 1});

    freeCoinsListener = std::make_unique<ShopFreeCoinsListener>(
        [this](std::int64_t seconds) { FreeCoinsDowinHandler(seconds); });

    // Offered last, when moneyField has been looked up: coinIcon would answer none before that.
    services::set<LobbyTopBarCoin>(this);
}

void TopBarV2Component::UpdateData() {
    // Before initComps has run there are no fields to fill, and without a player record nothing to
    // show; the call is then dropped, not kept for later.
    if (!userInfo() || !initialized) return;
    UpdateGold(0);
    UpdateJade(0);
    // True asks for the animated fill, so the level bar runs to its new share instead of jumping
    // there.
    if (level_vip) level_vip->UpdateData(true);
    UpdateLevelLoader();
}

void TopBarV2Component::dispose() {
    if (isDisposed()) return;
    // The tick and the listener both call into this bar, so they end before its parts are taken
    // down.
    payScaleTick_.stop();
    if (freeCoinsListener) freeCoinsListener->Dispose();
    // The popup is shown on the root, not as a child of this bar, so it must be hidden and
    // disposed here; disposing the bar would leave it behind.
    if (SetUpComp* popup = setUp.get()) {
        if (uikit::Root* root = uikit::Root::inst()) root->hidePopup(popup);
        popup->dispose();
    }
    setUp = {};
    // Given up here as well as in the destructor, so that no coin flight aims at a bar that is
    // disposed but not yet destroyed.
    services::release<LobbyTopBarCoin>(this);
    AppUICompBaseV2::dispose();
}

uikit::Loader* TopBarV2Component::goldIcon() const {
    return moneyField ? moneyField->load_icon : nullptr;
}

uikit::Object* TopBarV2Component::coinIcon() {
    return goldIcon();
}

void TopBarV2Component::UpdateGold(float duration) {
    UserVO* user = userInfo();
    if (user && moneyField) moneyField->UpdateValues(static_cast<double>(user->points), duration);
}

void TopBarV2Component::UpdateJade(float duration) {
    UserVO* user = userInfo();
    if (user && jadeField) jadeField->UpdateValues(static_cast<double>(user->jabe), duration);
}

void TopBarV2Component::UpdateLevelLoader() {
    UserVO* user = userInfo();
    if (!load_vip_level || !user) return;
    // A vip of 3 picks the package image "vip_small_icon_3"; the package needs an image for each
    // value the player can have.
    load_vip_level->setURL("ui://" + CommonUIPackage::packageName + "/vip_small_icon_" +
                           std::to_string(user->vip));
}

void TopBarV2Component::show2xExpTip() {
    UserBufProxy* buffs = UserBufProxy::getProxy();
    if (!buffs || !buffs->GetBufByType(UserBufProxy::DOUBLIE_EXP)) return;
    auto* panel = CommonUIPackage::createAs<ExpBufPanel>("ExpBufPanel");
    if (!panel) {
        engine::Debug::LogError("TopBarV2Component: the common item \"ExpBufPanel\" is not an ExpBufPanel");
        return;
    }
    // On a bar 1280 wide the tip stands at x 987, so it keeps its distance from the right edge
    // when the width differs.
    panel->setX(width() - kExpTipRightGap);
    addChildAt(panel, 0);
    // The transition ends later, and the panel may have gone with the bar by then: the callback
    // therefore asks the Ref and not the bare pointer.
    uikit::Ref<ExpBufPanel> ref(panel);
    auto done = [ref] {
        if (ExpBufPanel* p = ref.get()) p->dispose();
    };
    // Both ways lead to done: without the transition the tip is disposed at once, as nothing else
    // would take it away.
    if (uikit::Transition* showtip = panel->getTransition("showtip"))
        showtip->play(done);
    else {
        engine::Debug::LogError("TopBarV2Component: \"ExpBufPanel\" has no transition \"showtip\"");
        done();
    }
}

void TopBarV2Component::openUserWin(int page) {
    UserWindowComp::openNew(page);
}

void TopBarV2Component::PayScaleTimeDown() {
    RewardsWindows* rewards = services::get<RewardsWindows>();
    // Warned once per bar, since this check repeats with the tick and would flood the log.
    if (!rewards && !warnedNoRewards_) {
        warnedNoRewards_ = true;
        engine::Debug::LogWarning("TopBarV2Component: no rewards windows, so no pay-scale countdown");
    }
    const std::optional<std::int64_t> end = rewards ? rewards->payScaleEndTime() : std::nullopt;
    TimeUtil* clock = TimeUtil::Instance();
    const std::int64_t now = clock ? clock->ServerTime() : 0;
    // With no end time the offer counts as not running, and *end is not read. At the very moment
    // of the end it is over.
    const bool running = end && now < *end;
    // Milliseconds become whole seconds, rounded down: 90500 left shows 90 seconds, and during the
    // last second 0 is shown while the offer's page is still up.
    if (running && txtTime)
        txtTime->setText(DateUtil::DayTimeStampFormat_Day(static_cast<double>((*end - now) / 1000)));
    if (payScale) payScale->setSelectedIndex(running ? 1 : 0);
}

void TopBarV2Component::FreeCoinsDowinHandler(std::int64_t seconds) {
    showReliefPage(freeCoins, seconds);
}

void TopBarV2Component::openShop() {
    ShopWindows::open(ShopWindows::GOLD, "TopBarV2Component");
}

void TopBarV2Component::onVip() {
    // Page 1 is the status page of the player window.
    openUserWin(1);
    NativeBridge::showAd(3000, "TopBarV2Component");
}

void TopBarV2Component::onSet() {
    // The popup is reused on later clicks; a new one is made when the Ref no longer finds it.
    if (!setUp.get()) {
        auto* popup = CommonUIPackage::createAs<SetUpComp>("setup_panel_hall");
        if (!popup) {
            engine::Debug::LogError(
                "TopBarV2Component: the common item \"setup_panel_hall\" is not a SetUpComp");
            return;
        }
        setUp = uikit::Ref<SetUpComp>(popup);
    }
    SetUpComp* popup = setUp.get();
    // btnSet is passed as the target the popup is placed by.
    if (uikit::Root* root = uikit::Root::inst()) root->showPopup(popup, btnSet);
    popup->setVisible(true);
}

}  // namespace Common::UI::TopBar

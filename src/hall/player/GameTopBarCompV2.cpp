#include "hall/player/GameTopBarCompV2.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "assets/GameDownLocalData.h"
#include "config/GiftTempProxy.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/Saturating.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "hall/player/LevelUpPanel.h"
#include "hall/player/TopBarLevelComponent.h"
#include "player/UserVO.h"
#include "tween/Tweens.h"
#include "ui/CommonUIPackage.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "uikit/Graph.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

namespace {

void notify(const std::string& name) {
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) reg->facade().SendNotification(name);
}

void showShop(int type) {
    ShopWindows::open(type, "GameTopBarCompV2");
}

}  // namespace

GameTopBarCompV2::~GameTopBarCompV2() {
    releaseCoinService();
}

void GameTopBarCompV2::initComps() {
    AppUICompBaseV2::initComps();
    btnBuyCoins = getChild<uikit::Button>("btn_buy2");
    coinsClickArea = getChild<uikit::Component>("coins_clickArea");
    jadeClickArea = getChild<uikit::Component>("jade_clickArea");
    if (coinsClickArea) {
        goldIcon = coinsClickArea->getChild<uikit::Image>("n18");
        txtMyMoney = coinsClickArea->getChild<uikit::TextField>("n27");
        coinsClickArea->onClick.add({this, &GameTopBarCompV2::GoldBuyClick});
    }
    if (jadeClickArea) {
        txtDiamond = jadeClickArea->getChild<uikit::TextField>("n32");
        jadeClickArea->onClick.add({this, &GameTopBarCompV2::JadeBuyClick});
    }
    if (btnBuyCoins) btnBuyCoins->onClick.add({this, &GameTopBarCompV2::GoldBuyClick});
    if (!coinsClickArea || !jadeClickArea || !goldIcon || !txtMyMoney || !txtDiamond)
        engine::Debug::LogError(
            "GameTopBarCompV2: the item lacks a coin or gem child "
            "(coins_clickArea.n18/n27, jade_clickArea.n32); it shows what it has");
    coins.bind(txtMyMoney, txtDiamond);
    coins.showNow();

    freeCoins = getController("freeCoins");
    if (freeCoins) {
        freeCoinsListener = std::make_unique<ShopFreeCoinsListener>(
            [this](std::int64_t seconds) { freeCoinsTimeDown(seconds); });
        if (auto* effect = getChild<uikit::Graph>("effect")) {
            effect->destroyNativeOnDispose = true;
            if (engine::GameObject* go = EffectUtil::addPrefab(effect, "common", "pf_icon_lizi"))
                go->transform()->setLocalScale({0.8f, 1, 1});
        }
    }

    shopLevel = getTransition("shopLevel");
    hideLevel = getTransition("hideLevel");
    levelPanel = getChild<LevelUpPanel>("levelPanel");
    level_vip = getChild<TopBarLevelComponent>("level_vip");
    ModeLayout = getChild("ModeLayout");

    // The coin flights of the open machine land here.
    services::set<GameTopBarCoin>(this);
}

void GameTopBarCompV2::dispose() {
    if (isDisposed()) return;
    LevelUplineTween.kill();
    LevelUplineTween = {};
    coins.stop();
    releaseCoinService();
    AppUICompBaseV2::dispose();
    if (freeCoinsListener) freeCoinsListener->Dispose();
    freeCoinsListener.reset();
}

void GameTopBarCompV2::releaseCoinService() {
    // A newer bar may have taken the place already.
    if (services::get<GameTopBarCoin>() == this) services::set<GameTopBarCoin>(nullptr);
}

void GameTopBarCompV2::UpdateGold(float duration) {
    coins.UpdateGold(duration);
}

void GameTopBarCompV2::JadeBuyClick() {
    DataMonitor::report(MonitorType::MT_HallMallClick, "mall_open");
    showShop(ShopWindows::JODGE);
}

void GameTopBarCompV2::GoldBuyClick() {
    showShop(ShopWindows::GOLD);
}

void GameTopBarCompV2::freeCoinsTimeDown(std::int64_t timeDonw) {
    if (freeCoins) freeCoins->setSelectedIndex(timeDonw <= 0 ? 1 : 0);
}

void GameTopBarCompV2::LevelUpHandler() {
    if (levelPanel) levelPanel->UpdateData();
    if (level_vip) level_vip->levelUpEffect();

    LevelUplineTween.kill();
    const UIShortcuts::LevelRow row = levelTempData();
    const bool hasGift = row && row->giftid != 0;
    tween::Sequence seq = tween::sequence();
    seq.setTarget(tween::targetOf(*this));
    seq.insertCallback(0, [this] {
        if (shopLevel) shopLevel->play();
    });
    seq.insertCallback(kCoinsAt, [this] { creditLevelCoins(); });
    seq.insertCallback(kHideAt, [this] { hideLevelPanel(); });
    if (hasGift) {
        seq.insertCallback(kGiftAt, [this] { OpenGift(); });
    } else {
        seq.insertCallback(kTipAt, [this] { showBoxTip(); });
        seq.insertCallback(kUnlockAt, [this] { UnGameLock(); });
        seq.insertCallback(kNoGiftAt, [this] { OpenGift(); });
    }
    LevelUplineTween = seq;
}

void GameTopBarCompV2::creditLevelCoins() {
    UserVO* user = userInfo();
    const UIShortcuts::LevelRow row = levelTempData();
    if (user && row) {
        const double whole = std::trunc(row->Coins);
        // A table row is data: a coin amount that cannot be one takes nothing from the player.
        if (!std::isfinite(whole) || whole < 0) {
            engine::Debug::LogError("GameTopBarCompV2: level " + std::to_string(row->UserLevelId) +
                                    " has the level-up coins " + std::to_string(row->Coins) +
                                    "; none are added");
        } else {
            constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max());
            const std::int64_t add =
                whole >= kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(whole);
            user->points = saturating::add(user->points, add);
        }
    }
    // The line's own notices count the text up later; without a line the text follows now.
    if (EffectUtil::addCoinByLine(levelPanel, nullptr, nullptr) <= 0) UpdateGold(kLineCountTime);
}

void GameTopBarCompV2::hideLevelPanel() {
    if (hideLevel) hideLevel->play();
    if (SlotGiftStar* star = giftStar()) star->UpdateData();
}

void GameTopBarCompV2::showBoxTip() {
    if (SlotGiftStar* star = giftStar()) star->ShopTip();
}

SlotGiftStar* GameTopBarCompV2::giftStar() const {
    return dynamic_cast<SlotGiftStar*>(boxStar.get());
}

void GameTopBarCompV2::OpenGift() {
    const UIShortcuts::LevelRow row = levelTempData();
    LocalDB::GiftTempProxy* gifts = LocalDB::GiftTempProxy::getProxy();
    LocalDB::GiftTempProxy::RowPtr gift = row && gifts ? gifts->GetTempDataById(row->giftid) : nullptr;
    if (!gift) {
        notify("UPDATA_RESULT");
        return;
    }
    if (uikit::Component* old = giftBox.get()) {
        removeChild(old, true);
    }
    giftBox = {};
    uikit::Object* made = uikit::Package::createObject(CommonUIPackage::packageName, "BoxReward");
    auto* box = dynamic_cast<uikit::Component*>(made);
    auto* opener = dynamic_cast<SlotGiftBox*>(made);
    if (!box || !opener) {
        engine::Debug::LogWarning("GameTopBarCompV2: the item 'BoxReward' of '" +
                                  CommonUIPackage::packageName +
                                  "' is missing or is no gift box; the level gift is skipped");
        if (made) made->dispose();
        notify("UPDATA_RESULT");
        return;
    }
    giftBox = uikit::Ref<uikit::Component>(box);
    addChildAt(box, std::min(1, numChildren()));
    uikit::Root* root = uikit::Root::inst();
    box->setXY((root->width() - box->width()) * 0.5f, (root->height() - box->height()) * 0.5f + kGiftBoxDrop);
    opener->OpenBox(gift);
}

void GameTopBarCompV2::UnGameLock() {
    auto game = GameDownLocalData::GetUnlockGameDataTemp();
    if (!game) return;
    if (RewardsWindows* rewards = services::get<RewardsWindows>())
        rewards->showPlayNow(game);
    else
        engine::Debug::LogWarning("GameTopBarCompV2: no rewards windows are installed; the unlocked game " +
                                  std::to_string(game->GameID) + " is not offered");
}

void GameTopBarCompV2::setBoxStar(uikit::Component* star) {
    boxStar = uikit::Ref<uikit::Component>(star);
}

uikit::Component* GameTopBarCompV2::levelBar() {
    return level_vip;
}

uikit::Object* GameTopBarCompV2::modeLayout() {
    return ModeLayout;
}

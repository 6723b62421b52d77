/*
 * Runs the in-game top bar: the coin and gem display, the shop buttons and the timed show after a
 * level-up. LevelUpHandler builds one tween sequence whose callbacks credit the level's coins,
 * hide the panel and end in OpenGift, which either places a gift box or sends UPDATA_RESULT so
 * that the machine goes on. Steps that need the level row look it up again when they run. From
 * initComps to dispose the bar is also registered as GameTopBarCoin, so coin flights can find its
 * icon.
 */
#include "hall/player/GameTopBarCompV2.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/GameDownLocalData.h"
#include "config/GiftTempProxy.h"
#include "core/AppReg.h"
#include "core/DataMonitor.h"
#include "core/Saturating.h"
#include "engine/Debug.h"
#include "hall/player/LevelUpPanel.h"
#include "hall/player/TopBarLevelComponent.h"
#include "player/UserVO.h"
#include "slots/engine/SlotBaseSceneMediator.h"
#include "tween/Tweens.h"
#include "ui/CommonUIPackage.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "uikit/Root.h"

namespace {

void showShop(int type) {
    ShopWindows::open(type, "GameTopBarCompV2");
}

}  // namespace

GameTopBarCompV2::~GameTopBarCompV2() {
    // A newer bar may have taken the place already.
    services::release<GameTopBarCoin>(this);
}

void GameTopBarCompV2::initComps() {
    AppUICompBaseV2::initComps();
    bindCoinBar(*this, "GameTopBarCompV2", {this, &GameTopBarCompV2::GoldBuyClick},
                {this, &GameTopBarCompV2::JadeBuyClick});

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
    // The sequence's callbacks capture this, so it has to end with the bar; emptying the handle as
    // well leaves nothing to kill later.
    LevelUplineTween.kill();
    LevelUplineTween = {};
    services::release<GameTopBarCoin>(this);
    coins.stop();
    AppUICompBaseV2::dispose();
    // Its destructor ends the countdown.
    freeCoinsListener.reset();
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

void GameTopBarCompV2::LevelUpHandler() {
    if (levelPanel) levelPanel->UpdateData();
    if (level_vip) level_vip->levelUpEffect();

    // Only one sequence runs at a time: callbacks that the old one has not reached do not run.
    LevelUplineTween.kill();
    const UIShortcuts::LevelRow row = levelTempData();
    // A missing row counts as a level without a gift, so a sequence is built either way.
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
        // Without a gift the tip comes at 5.0 s, the game unlock at 5.5 s and OpenGift at 6.0 s.
        // OpenGift closes this branch too, because it sends the notice when no box is placed. With
        // a gift it runs at 4.5 s instead.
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
        // A table row is data: a coin amount that cannot be one takes nothing from the player.
        if (!std::isfinite(row->Coins) || row->Coins < 0)
            engine::Debug::LogError("GameTopBarCompV2: level " + std::to_string(row->UserLevelId) +
                                    " has the level-up coins " + std::to_string(row->Coins) +
                                    "; none are added");
        // The record is credited before any coin line starts, so a count-up that follows already
        // aims at the new total.
        user->points = saturating::add(user->points, saturating::wholePart(row->Coins));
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

// Null when no star is set or when the component is of another type, so each caller checks the
// result.
SlotGiftStar* GameTopBarCompV2::giftStar() const {
    return dynamic_cast<SlotGiftStar*>(boxStar.get());
}

void GameTopBarCompV2::OpenGift() {
    const UIShortcuts::LevelRow row = levelTempData();
    LocalDB::GiftTempProxy* gifts = LocalDB::GiftTempProxy::getProxy();
    LocalDB::GiftTempProxy::RowPtr gift = row && gifts ? gifts->GetTempDataById(row->giftid) : nullptr;
    // Without a box the machine goes on at once.
    if (!gift || !placeGiftBox(gift)) MVC::AppReg::Notify(SlotBaseSceneMediator::UPDATA_RESULT);
}

bool GameTopBarCompV2::placeGiftBox(LocalDB::GiftTempProxy::RowPtr gift) {
    // Disposed wherever it is now: the box may have moved itself out of the bar.
    if (uikit::Component* old = giftBox.get()) old->dispose();
    // Emptied before the checks below, so a failed placement leaves no reference to the disposed
    // box.
    giftBox = {};
    uikit::Root* root = uikit::Root::inst();
    if (!root) {
        engine::Debug::LogError("GameTopBarCompV2: no UI root to place the level gift on; it is skipped");
        return false;
    }
    // Created as a plain component and cast afterwards, so that an item of the wrong type is still
    // at hand to be disposed.
    auto* box = CommonUIPackage::createAs<uikit::Component>("BoxReward");
    auto* opener = dynamic_cast<SlotGiftBox*>(box);
    if (!opener) {
        engine::Debug::LogWarning("GameTopBarCompV2: the item 'BoxReward' of '" +
                                  CommonUIPackage::packageName +
                                  "' is missing or is no gift box; the level gift is skipped");
        if (box) box->dispose();
        return false;
    }
    giftBox = uikit::Ref<uikit::Component>(box);
    // The index must not exceed the number of children: 0 in an empty bar, otherwise 1, just after
    // the first child.
    addChildAt(box, std::min(1, numChildren()));
    // Centred on the root's size, then moved down. For a 1920 x 1080 root and a 600 x 400 box, x
    // is 660 and y is 340 + 250 = 590.
    box->setXY((root->width() - box->width()) * 0.5f, (root->height() - box->height()) * 0.5f + kGiftBoxDrop);
    opener->OpenBox(gift);
    return true;
}

void GameTopBarCompV2::UnGameLock() {
    RewardsWindows::offerUnlockedGame(GameDownLocalData::GetUnlockGameDataTemp(), "GameTopBarCompV2");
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

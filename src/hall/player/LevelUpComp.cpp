/*
 * Shows what the player's new level brings and pays its coins on collect. ConstructFromXML finds
 * the parts, initComps attaches the button and UpdateData fills the texts, so the lookups have to
 * come first. collect credits the player's record directly; the coin burst is only the show, and
 * its completion offers the unlocked game.
 */
#include "hall/player/LevelUpComp.h"

#include <string>

#include "assets/GameDownLocalData.h"
#include "core/NumberUtil.h"
#include "core/Saturating.h"
#include "engine/Debug.h"
#include "hall/player/HourlyBonusText.h"
#include "hall/player/LevelUpWindow.h"
#include "player/UserVO.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "uikit/Graph.h"

void LevelUpComp::ConstructFromXML() {
    AppUICompBase::ConstructFromXML();
    level = getChild<uikit::TextField>("level");
    coins_levelup = getChild<uikit::TextField>("coins_levelup");
    num_maxbet = getChild<uikit::TextField>("num_maxbet");
    num_freecoins = getChild<uikit::TextField>("num_freecoins");
    num_vippoint = getChild<uikit::TextField>("num_vippoint");
    _jadeTextField = getChild<uikit::TextField>("jades_levelup");
    btn_collect = getChild<uikit::Button>("btn_collect");
    btn_share = getChild<uikit::Button>("btn_share");
    if (btn_share) btn_share->setVisible(false);
    EffectUtil::addOwnedPrefab(getChild<uikit::Graph>("particle_native"), "common", "pf_dunpai_guangxian");
    EffectUtil::addOwnedPrefab(getChild<uikit::Graph>("particle_faguandiang"), "common", "pf_dunpai_jinbi");
    flyGold = std::make_unique<FlyGoldComp>();
    initComps();
    UpdateData();
}

void LevelUpComp::initComps() {
    AppUICompBase::initComps();
    if (btn_collect)
        btn_collect->onClick.add({this, &LevelUpComp::collect});
    else
        engine::Debug::LogError("LevelUpComp: the item has no btn_collect");
}

void LevelUpComp::UpdateData() {
    AppUICompBase::UpdateData();
    UIShortcuts::LevelRow row = levelTempData();
    // Without a row the texts stay as they are, and the collect button still works as a way to
    // close the window.
    if (!row) {
        engine::Debug::LogWarning("LevelUpComp: no level row for the player's level");
        return;
    }
    if (level) level->setText(std::to_string(row->UserLevelId));
    if (coins_levelup) coins_levelup->setText(NumberUtil::GroupedFormat(row->Coins));
    if (num_maxbet) num_maxbet->setText(std::to_string(row->BetLevel));
    if (num_freecoins) num_freecoins->setText(hourlyBonusText(userProxy()));
    if (num_vippoint) num_vippoint->setText(std::to_string(row->VipExp));
    if (_jadeTextField) _jadeTextField->setText(NumberUtil::GroupedFormat(row->Jades));
}

void LevelUpComp::collect() {
    // isFly is set by the first click and is not cleared again in this class, so one instance pays
    // at most once, even if the button is pressed again before the window goes.
    if (isFly) return;
    isFly = true;
    UIShortcuts::LevelRow row = levelTempData();
    // With no player or no level row nothing is paid, but the burst and the closing still follow,
    // so the window does not stay open.
    if (UserVO* user = userInfo(); user && row)
        user->points = saturating::add(user->points, saturating::wholePart(row->Coins));
    else
        engine::Debug::LogWarning("LevelUpComp: no player or level row, nothing collected");
    // The window is gone before the burst ends: the completion holds nothing of it.
    EffectUtil::addCoin(
        nullptr,
        [] { RewardsWindows::offerUnlockedGame(GameDownLocalData::GetUnlockGameDataTemp(), "LevelUpComp"); },
        nullptr, 0);
    // Comes last: it disposes the window that holds this component, so no member may be used after
    // it.
    LevelUpWindow::Close(true);
}

void LevelUpComp::dispose() {
    if (isDisposed()) return;
    AppUICompBase::dispose();
    flyGold.reset();
}

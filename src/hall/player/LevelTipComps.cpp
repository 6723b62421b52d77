/*
 * Fills the next-level tip from a single row of the level table, once when the item is built and
 * again at each UpdateData. The hourly bonus is the exception: it comes from the player's proxy,
 * not from the row.
 */
#include "hall/player/LevelTipComps.h"

#include <string>

#include "core/NumberUtil.h"
#include "engine/Debug.h"
#include "hall/player/HourlyBonusText.h"

void LevelTipComps::ConstructFromXML() {
    AppUICompBase::ConstructFromXML();
    text_nextlevel = getChild<uikit::TextField>("text_nextlevel");
    text_levelupbonus = getChild<uikit::TextField>("text_levelupbonus");
    text_maxbet = getChild<uikit::TextField>("text_maxbet");
    text_freecoins = getChild<uikit::TextField>("text_freecoins");
    text_vipbonus = getChild<uikit::TextField>("text_vipbonus");
    initComps();
    UpdateData();
}

void LevelTipComps::UpdateData() {
    UIShortcuts::LevelRow row = nextLevelTempData();
    // When no next level exists the highest one stands in. If that is missing too, the texts keep
    // what they had.
    if (!row) row = maxLevelTempData();
    if (!row) {
        engine::Debug::LogWarning("LevelTipComps: the level table is empty");
        return;
    }
    if (text_nextlevel) text_nextlevel->setText(std::to_string(row->UserLevelId));
    if (text_levelupbonus) text_levelupbonus->setText(NumberUtil::NumberToStringP(row->Coins));
    if (text_maxbet) text_maxbet->setText(std::to_string(row->BetLevel));
    if (text_freecoins) text_freecoins->setText(hourlyBonusText(userProxy()));
    if (text_vipbonus) text_vipbonus->setText(std::to_string(row->VipExp));
}

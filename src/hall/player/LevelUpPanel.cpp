/*
 * Shows inside a machine what the reached level brings. GameTopBarCompV2 calls UpdateData at the
 * start of its level-up sequence; without a level row the texts keep what they had.
 */
#include "hall/player/LevelUpPanel.h"

#include <string>

#include "core/NumberUtil.h"
#include "engine/Debug.h"
#include "hall/player/HourlyBonusText.h"

void LevelUpPanel::initComps() {
    AppUICompBaseV2::initComps();
    txtCoins = getChild<uikit::TextField>("txtCoins");
    txtJades = getChild<uikit::TextField>("txtJades");
    txtStatus = getChild<uikit::TextField>("txtStatus");
    btnShard = getChild<uikit::Button>("btnShard");
    if (btnShard) btnShard->setVisible(false);
}

void LevelUpPanel::UpdateData() {
    AppUICompBaseV2::UpdateData();
    UIShortcuts::LevelRow row = levelTempData();
    if (!row) {
        engine::Debug::LogWarning("LevelUpPanel: no level row for the player's level");
        return;
    }
    if (txtCoins) txtCoins->setText(hourlyBonusText(userProxy()));
    if (txtStatus) txtStatus->setText(std::to_string(row->VipExp));
    // GroupedFormat leaves the text empty for zero, so the panel writes "0" itself, also for a
    // negative amount.
    if (txtJades) txtJades->setText(row->Jades <= 0 ? "0" : NumberUtil::GroupedFormat(row->Jades));
}

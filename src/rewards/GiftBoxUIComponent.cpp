/*
 * Shows the next gift level on the top bar's star and hides the star when none lies ahead.
 * readGiftLevel caches the level in gift_level, and the display methods work from that cache, so
 * it must be refreshed before ShopTip is called.
 */
#include "rewards/GiftBoxUIComponent.h"

#include <algorithm>
#include <string>

#include "core/XLanguage.h"
#include "player/UserProxy.h"
#include "player/UserVO.h"
#include "uikit/Timers.h"

namespace Common::UI::TopBar {

namespace {

constexpr float kSetUpDelay = 0.5f;

}  // namespace

void GiftBoxUIComponent::initComps() {
    txtNeedLevel = getChild<uikit::TextField>("txtNeedLevel");
    txtLevel = getChild<uikit::TextField>("txtLevel");
    box_light = getTransition("box_light");
    box_tip = getTransition("box_tip");
    // The first refresh runs once, half a second after set-up; it settles the visibility but
    // writes no text, which is left to UpdateData.
    uikit::Timers::add(kSetUpDelay, 1, {this, &GiftBoxUIComponent::onSetUpDelay});
    onClick.add({this, &GiftBoxUIComponent::onClickBox});
}

void GiftBoxUIComponent::readGiftLevel() {
    UserProxy* user = userProxy();
    if (!user) {
        gift_level = 0;
        return;
    }
    // The clamp keeps the 64-bit level within the 32-bit field: a negative value becomes 0, which
    // hides the star, and a huge one stops at INT32_MAX instead of wrapping.
    gift_level = static_cast<std::int32_t>(std::clamp<std::int64_t>(user->GetNextGiftLevel(), 0, INT32_MAX));
}

void GiftBoxUIComponent::onSetUpDelay() {
    readGiftLevel();
    setVisible(gift_level > 0);
}

void GiftBoxUIComponent::onClickBox() {
    if (box_tip) box_tip->play();
}

void GiftBoxUIComponent::UpdateData() {
    readGiftLevel();
    // A hidden box needs no text: no lookup, and no missing-text line while the table is not up.
    if (txtNeedLevel)
        txtNeedLevel->setText(gift_level > 0 ? XLanguage::withValue(XLanguage::GetLanguage("LEVEL_BOX_TIP"),
                                                                    std::to_string(gift_level))
                                             : std::string());
    if (txtLevel) txtLevel->setText(std::to_string(gift_level));
    setVisible(gift_level > 0);
}

void GiftBoxUIComponent::ShopTip() {
    if (gift_level <= 0) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const UserVO* player = userInfo();
    // With gift level 10, a player at level 8 gives 2 and sees the hint; level 7 gives 3 and does
    // not. Without a player record the level counts as 0, and the floor turns a passed gift level
    // into 0, which gives no hint.
    const std::int64_t toGo = std::max<std::int64_t>(gift_level - (player ? player->level : 0), 0);
    if ((toGo == 1 || toGo == 2) && box_tip) box_tip->play();
}

void GiftBoxUIComponent::UserLevelUpHandler() {
    // The order matters: on reaching gift level 10 the cache still holds 10, and ShopTip would
    // measure a distance of 0 instead of the way to the next gift.
    UpdateData();
    ShopTip();
}

}  // namespace Common::UI::TopBar

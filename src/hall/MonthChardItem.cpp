/*
 * Fills the month-card tile: initComps looks up its two text fields, and UpdateData writes the
 * shop's current offer into them.
 */
#include "hall/MonthChardItem.h"

#include "core/NumberUtil.h"
#include "core/Services.h"
#include "ui/FeatureWindows.h"
#include "ui/ItemChildren.h"
#include "uikit/TextField.h"

void MonthChardItem::initComps() {
    AppUICompBaseV2::initComps();
    txtPoint = getChild<uikit::TextField>("txtPoint");
    txtJade = getChild<uikit::TextField>("txtJade");
    logMissingChildren("MonthChardItem",
                       {{txtPoint != nullptr, "txtPoint"}, {txtJade != nullptr, "txtJade"}});
}

void MonthChardItem::UpdateData() {
    ShopWindows* shop = services::get<ShopWindows>();
    if (!shop) return;
    const std::optional<ShopWindows::MonthCardOffer> offer = shop->monthCardOffer();
    // Without a shop or an offer the texts keep what they last showed; a missing field does not
    // stop the other.
    if (!offer) return;
    if (txtPoint) txtPoint->setText(NumberUtil::NumberToString(static_cast<double>(offer->points)));
    if (txtJade) txtJade->setText(NumberUtil::NumberToString(static_cast<double>(offer->jade)));
}

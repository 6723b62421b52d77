/*
 * Takes the window's data, settles which shop tab it names and keeps that tab for when the window
 * is shown.
 */
#include "shop/ShopWindow.h"

#include <string>

#include "engine/Debug.h"
#include "ui/PlainWindowPane.h"

std::optional<ShopType> ShopWindow::typeOf(const std::any& data) {
    int value = 0;
    // The pointer form of any_cast gives null on another type instead of throwing, so both types
    // can be tried. An int 2 gives JODGE, while a string leaves 0, which is no tab.
    if (const auto* type = std::any_cast<ShopType>(&data))
        value = static_cast<int>(*type);
    else if (const auto* number = std::any_cast<int>(&data))
        value = *number;
    if (value == static_cast<int>(ShopType::GOLD) || value == static_cast<int>(ShopType::JODGE))
        return static_cast<ShopType>(value);
    return std::nullopt;
}

void ShopWindow::initComps() {
    setContentPane(makePlainWindowPane(800, 500));
}

void ShopWindow::UpdateData() {
    const std::any data = UserData();
    // Without data the window keeps the tab it had.
    if (!data.has_value()) return;
    if (std::optional<ShopType> type = typeOf(data)) {
        nowType = *type;
    } else {
        engine::Debug::LogError("shop window: the data names no shop tab; the coins tab is shown");
        nowType = ShopType::GOLD;
    }
}

void ShopWindow::OnShown() {
    AppWindowBase::OnShown();
    engine::Debug::Log(std::string("shop window: ") + (nowType == ShopType::GOLD ? "coins" : "gems"));
}

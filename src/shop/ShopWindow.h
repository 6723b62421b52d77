#pragma once

#include <any>
#include <optional>

#include "shop/ShopProxy.h"
#include "ui/AppWindowBase.h"

// The coin shop window; its data is the tab it opens on (ShopType). For now only its frame: a pane
// with a close button, and the tab written to the log when it is shown. The offer rows, the month
// card and the relief box come with the shop itself.
class ShopWindow : public AppWindowBase {
public:
    ShopWindow() = default;

    // The tab the window shows.
    ShopType nowType = ShopType::GOLD;

    // The tab a window data names; none for anything else.
    static std::optional<ShopType> typeOf(const std::any& data);

protected:
    void initComps() override;
    void UpdateData() override;
    void OnShown() override;
};

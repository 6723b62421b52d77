#pragma once

#include <memory>
#include <string>

#include "ui/AppUICompBaseV2.h"
#include "uikit/EventListener.h"

class GameItemComponent;
namespace LocalDB {
struct GameConfigTempData;
}

// A column of the lobby's game list (item "IconColumnComp" of "main"): its UserData is a
// ColumnItemVO, whose row it puts on its game entry icon.
class IconColumnComp : public AppUICompBaseV2 {
public:
    // The lobby bundle that holds the VIP rows' effect templates.
    static inline const std::string kEffectBundle = "hall";

    GameItemComponent* GameItemAComp = nullptr;

    void initComps() override;
    void UpdateData() override;

    void SetGameComps(std::shared_ptr<const LocalDB::GameConfigTempData> row, GameItemComponent* icon);
    void setMonthCard(GameItemComponent* icon);
    void setVipRoot(GameItemComponent* icon);
    void hideEffect();
    // Clears the column as it goes into the list's pool: no effects, no special tile, no game, so
    // that an off-screen column shows nothing and hears no download.
    void unbind();

private:
    void onMonthCardClick(uikit::EventContext& context);
    void onVipRootClick(uikit::EventContext& context);
    void dropSpecialTile(GameItemComponent* icon);
    void showSpecialTile(GameItemComponent* icon, int artPage);
};

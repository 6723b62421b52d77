#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/UserTempProxy.h"
#include "player/UserProxy.h"
#include "slots/engine/SlotServices.h"
#include "uikit/Component.h"
#include "uikit/TextField.h"

// The lobby feature's top bar and level bar (classes above the engine) as the machine drives them,
// writing down what it asks of them. The top bar's coin text ("n27" of "coins_clickArea") shows the
// player's coins.
class RecordingTopBar : public uikit::Component, public SlotTopBar {
public:
    void UpdateGold(float duration) override {
        golds.push_back(duration);
        UserProxy* user = UserProxy::getProxy();
        auto* area = getChild<uikit::Component>("coins_clickArea");
        auto* text = area ? area->getChild<uikit::TextField>("n27") : nullptr;
        if (text && user && user->UserInfo) text->setText(std::to_string(user->UserInfo->points));
    }
    void LevelUpHandler() override { ++levelUps; }
    void setBoxStar(uikit::Component* s) override { star = s; }
    uikit::Component* levelBar() override { return getChild<uikit::Component>("level_vip"); }
    void UnGameLock() override { ++unlockChecks; }
    uikit::Object* modeLayout() override { return nullptr; }

    std::vector<float> golds;
    int levelUps = 0;
    int unlockChecks = 0;
    uikit::Component* star = nullptr;
};

class RecordingLevelBar : public uikit::Component, public SlotLevelBar {
public:
    void UpdateData(bool showeffect) override { updates.push_back(showeffect); }
    void CreateOrUpdateExpBuf() override { ++buffRenewals; }
    LocalDB::UserTempProxy::RowPtr levelTempData() override {
        UserProxy* user = UserProxy::getProxy();
        LocalDB::UserTempProxy* levels = LocalDB::UserTempProxy::getProxy();
        return user && user->UserInfo && levels ? levels->GetLevelInfo(user->UserInfo->level) : nullptr;
    }

    std::vector<bool> updates;
    int buffRenewals = 0;
};

// A machine's shop as its tests record it: the month card is never offered in a machine.
struct MachineShop : SlotShopService {
    bool monthCardOwned() override { return false; }
    std::optional<MonthCardOffer> monthCardOffer() override { return std::nullopt; }
    void buyMonthCard() override {}
};

#include "slots/engine/SpecialBonus.h"

#include <string>

#include "assets/ImageUrlLoader.h"
#include "core/AppReg.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "tween/Tweens.h"
#include "uikit/Package.h"

namespace SpecialBonus {

namespace {

// The scene applies its current result again, as when a special bonus window closes. On the next
// frame: the scene opens the offer from inside its own result handling.
void handBack(const std::string& what) {
    engine::Debug::LogWarning("SpecialBonus: " + what +
                              " is not available; the machine goes on with its result");
    tween::delayedCall(0, [] {
        if (MVC::AppReg* reg = MVC::AppReg::Instance()) reg->facade().SendNotification("UPDATA_RESULT");
    });
}

}  // namespace

void SpecialBonusAlert::Open(std::int64_t win, std::int64_t cost) {
    handBack("the offer of " + std::to_string(win) + " for " + std::to_string(cost) + " gems");
}

void SpecialBonusAlert::Close() {}

void SpecialBonusWindow::Open(const std::vector<std::int32_t>& res, std::int64_t) {
    handBack("the reel window (" + std::to_string(res.size()) + " symbols)");
}

void SpecialBonusWindow::Close() {}

void SpecialBonusResult::Open(std::int64_t, std::int64_t) {
    handBack("the result window");
}

void SpecialBonusResult::Close() {}

void SpecialBonusList::ConstructFromXML() {
    stopback = 50;
    stopbackTime = 0.15f;
    SlotBaseList::ConstructFromXML();
    itemRendererFactory = []() -> SlotBaseListItem* {
        uikit::Object* obj =
            uikit::Package::createObject(GameCommonUIPackage::packageName, "item_specialbonus");
        auto* cell = dynamic_cast<SpecialBonusListItem*>(obj);
        if (!cell && obj) {
            engine::Debug::LogError("SpecialBonusList: 'item_specialbonus' is not a special bonus cell");
            obj->dispose();
        }
        return cell;
    };
}

void SpecialBonusListItem::ConstructFromXML() {
    SlotBaseListItem::ConstructFromXML();
    defaultxy = {11, 11};
    if (iconImage) iconImage->setPkName(GameCommonUIPackage::packageName);
}

void SpecialBonusList::scriptBind(script::Binder<SpecialBonusList>& b) {
    b.name("SpecialBonusList").base<SlotBaseList>();
}

void SpecialBonusListItem::scriptBind(script::Binder<SpecialBonusListItem>& b) {
    b.name("SpecialBonusListItem").base<SlotBaseListItem>();
}

}  // namespace SpecialBonus

SCRIPT_GLOBAL_CLASS(SpecialBonus::SpecialBonusList);
SCRIPT_GLOBAL_CLASS(SpecialBonus::SpecialBonusListItem);

#include "hall/player/TopBarLevelComponent.h"

void TopBarLevelComponent::ConstructFromXML() {}
void TopBarLevelComponent::UpdateData(bool) {}
void TopBarLevelComponent::setbar(float) {}
void TopBarLevelComponent::levelUpEffect() {}
void TopBarLevelComponent::CreateOrUpdateExpBuf() {}
void TopBarLevelComponent::buffTimeHandler(std::int64_t) {}
LocalDB::UserTempProxy::RowPtr TopBarLevelComponent::levelTempData() {
    return nullptr;
}
LocalDB::UserTempProxy* TopBarLevelComponent::userTempProxy() {
    return nullptr;
}
LocalDB::UserTempProxy::RowPtr TopBarLevelComponent::nextLevelTempData() {
    return nullptr;
}
UserVO* TopBarLevelComponent::userInfo() {
    return nullptr;
}
void TopBarLevelComponent::dispose() {
    uikit::Component::dispose();
}

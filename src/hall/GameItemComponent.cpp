#include "hall/GameItemComponent.h"

#include "config/GameConfigTempProxy.h"

GameItemComponent::GameItemComponent() = default;
GameItemComponent::~GameItemComponent() = default;
void GameItemComponent::setGameID(int id) {
    gameId = id;
}
std::shared_ptr<const LocalDB::GameConfigTempData> GameItemComponent::GameConfigTempData() const {
    return nullptr;
}
void GameItemComponent::ConstructFromXML() {
    AppUICompBase::ConstructFromXML();
}
void GameItemComponent::initComps() {
    AppUICompBase::initComps();
}
void GameItemComponent::UpdateData() {}
void GameItemComponent::dispose() {
    AppUICompBase::dispose();
}
void GameItemComponent::changeState() {}
void GameItemComponent::UpdateState() {}
void GameItemComponent::GameDownLoad() {}
void GameItemComponent::EnterGame() {}
void GameItemComponent::clickHandler(uikit::EventContext&) {}
void GameItemComponent::SetUnLockPos(int) {}
void GameItemComponent::DownLoaderCompleteHandler(const std::string&) {}
void GameItemComponent::DownLoaderError(const std::string&, const std::string&) {}
void GameItemComponent::OnUpdateHandler(engine::Object*, const MVC::AppRegEventArgs&) {}
void GameItemComponent::updateProgressValue() {}
void GameItemComponent::resetItem() {}
void GameItemComponent::fullDatd(const LocalDB::GameConfigTempData&) {}
void GameItemComponent::listener() {}

#include "hall/player/GameTopBarCompV2.h"

void GameTopBarCompV2::initComps() {}
void GameTopBarCompV2::dispose() {
    AppUICompBaseV2::dispose();
}
void GameTopBarCompV2::UpdateGold(float) {}
void GameTopBarCompV2::LevelUpHandler() {}
void GameTopBarCompV2::setBoxStar(uikit::Component*) {}
uikit::Component* GameTopBarCompV2::levelBar() {
    return nullptr;
}
void GameTopBarCompV2::UnGameLock() {}
uikit::Component* GameTopBarCompV2::modeLayout() {
    return nullptr;
}
void GameTopBarCompV2::OpenGift() {}

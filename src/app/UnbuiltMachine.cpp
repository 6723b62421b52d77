/*
 * Stands in for a machine that is not built: logs it, shows a message, returns to the lobby.
 */
#include "app/UnbuiltMachine.h"

#include "assets/GameSceneManager.h"
#include "core/AppAlert.h"
#include "engine/Debug.h"

void UnbuiltMachine::CSStart() {
    engine::Debug::LogFault("no machine of the package " + package + " is in this build");
    GameSceneManager::DisposeLoadingUI(false);
    AppAlert::show(MESSAGE);
    GameSceneManager::LoadHallScene();
}

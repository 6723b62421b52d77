#include "rewards/PlayGameNowWindow.h"

#include <memory>

#include "assets/GameDownLocalData.h"
#include "config/GameConfigTempProxy.h"
#include "engine/Debug.h"
#include "ui/PlainWindowPane.h"

void PlayGameNowWindow::initComps() {
    setContentPane(makePlainWindowPane(700, 450));
}

void PlayGameNowWindow::UpdateData() {
    AppWindowBase::UpdateData();
    const std::any data = UserData();
    if (!data.has_value()) return;
    const auto* game = std::any_cast<std::shared_ptr<const LocalDB::GameConfigTempData>>(&data);
    if (!game || !*game) {
        engine::Debug::LogWarning("unlocked-game window: its data is not a game row; nothing is marked");
        return;
    }
    // This window has only a close button, which would leave the game unmarked: marked as soon as
    // it is offered, the same game is not offered again at this level.
    GameDownLocalData::SaveUnlockFlag((*game)->GameID);
}

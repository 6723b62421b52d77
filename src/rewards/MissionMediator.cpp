/*
 * Looks the missions mediator up in the application registry and tears down the panels it holds.
 * Dispose clears them before the base is disposed.
 */
#include "rewards/MissionMediator.h"

#include "core/AppReg.h"

MissionMediator::MissionMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {}
MissionMediator::MissionMediator(const std::string& mediatorName, const std::any& viewComponent)
    : AbsractMediator(mediatorName, viewComponent) {}

MissionMediator* MissionMediator::GetMediator() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveMediator<MissionMediator>() : nullptr;
}

void MissionMediator::ClearMissionCollection() {
    // Walks backwards to take the newest panel first; empty references are skipped, and the list
    // is cleared only after the loop.
    for (auto it = missionCollections.rbegin(); it != missionCollections.rend(); ++it) {
        if (uikit::Component* panel = it->get()) {
            panel->removeFromParent();
            panel->dispose();
        }
    }
    missionCollections.clear();
}

void MissionMediator::Dispose() {
    ClearMissionCollection();
    AbsractMediator::Dispose();
}

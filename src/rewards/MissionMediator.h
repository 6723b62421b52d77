#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/AbsractMediator.h"
#include "uikit/Component.h"

// The missions mediator, registered by the root mediator at start; it stays registered for the run.
class MissionMediator : public MVC::AbsractMediator {
public:
    explicit MissionMediator(const std::string& mediatorName);
    MissionMediator(const std::string& mediatorName, const std::any& viewComponent);

    // The registered instance; none when it is not registered or the registry is gone.
    static MissionMediator* GetMediator();

    // Removes every open mission-collection panel from the screen and disposes it, the last opened
    // first, then forgets them.
    void ClearMissionCollection();
    // Clears the open panels, then the mediator base's disposal (at logout).
    void Dispose() override;

    // The mission-collection panels on screen, in the order they were opened.
    std::vector<uikit::Ref<uikit::Component>> missionCollections;
};

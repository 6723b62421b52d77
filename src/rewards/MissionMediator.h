#pragma once

#include <any>
#include <string>

#include "core/AbsractMediator.h"

// The missions mediator, registered by the root mediator at start; it stays registered for the run.
class MissionMediator : public MVC::AbsractMediator {
public:
    explicit MissionMediator(const std::string& mediatorName);
    MissionMediator(const std::string& mediatorName, const std::any& viewComponent);

    // The registered instance; none when it is not registered or the registry is gone.
    static MissionMediator* GetMediator();
};

#include "rewards/MissionMediator.h"

#include "core/AppReg.h"

MissionMediator::MissionMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {}
MissionMediator::MissionMediator(const std::string& mediatorName, const std::any& viewComponent)
    : AbsractMediator(mediatorName, viewComponent) {}

MissionMediator* MissionMediator::GetMediator() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveMediator<MissionMediator>() : nullptr;
}

#include "slots/engine/MultiplierComp.h"

#include "player/UserProxy.h"
#include "script/Binding.h"

void MultiplierComp::init() {
    UserProxy* user = UserProxy::getProxy();
    hasData_ = user && user->HallInfo && user->HallInfo->userActiveInfoVO;
    if (!hasData_) setVisible(false);
}

void MultiplierComp::update() {}

void MultiplierComp::scriptBind(script::Binder<MultiplierComp>& b) {
    b.name("MultiplierComp")
        .base<uikit::Component>()
        .method("init", &MultiplierComp::init)
        .method("update", &MultiplierComp::update);
}

SCRIPT_GLOBAL_CLASS(MultiplierComp);

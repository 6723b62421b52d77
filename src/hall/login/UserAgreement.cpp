#include "hall/login/UserAgreement.h"

void UserAgreement::initComps() {
    AppWindowBase::initComps();
}

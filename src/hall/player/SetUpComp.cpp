#include "hall/player/SetUpComp.h"

void SetUpComp::ConstructFromXML() {}
void SetUpComp::changeMuic() {}
void SetUpComp::changeSound() {}
void SetUpComp::showPayTable() {}
void SetUpComp::ShowBeSocial() {}
void SetUpComp::goRate() {}
void SetUpComp::goContact() {}
void SetUpComp::handleVisibleChanged() {}

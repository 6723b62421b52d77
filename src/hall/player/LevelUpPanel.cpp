#include "hall/player/LevelUpPanel.h"

void LevelUpPanel::initComps() {}
void LevelUpPanel::UpdateData() {}

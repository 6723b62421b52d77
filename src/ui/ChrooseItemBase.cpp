/*
 * Stores the flag before redrawing, since UpdateRenderer overrides read it through IsChroose.
 */
#include "ui/ChrooseItemBase.h"

void ChrooseItemBase::ChangeChroose(bool value) {
    chrooseFlag = value;
    UpdateRenderer();
}

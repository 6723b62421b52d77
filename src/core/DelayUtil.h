#pragma once

#include "tween/Tweens.h"

class DelayUtil {
public:
    // A tween that only lasts `duration` seconds; callers attach their completion to it.
    static tween::Tween Delay(float duration);
};

/*
 * Builds a delay from a 0-to-1 tween whose setter ignores each value.
 */
#include "core/DelayUtil.h"

tween::Tween DelayUtil::Delay(float duration) {
    return tween::fromTo(0.0f, 1.0f, duration, [](float) {});
}

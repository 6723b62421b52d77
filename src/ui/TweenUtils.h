#pragma once

#include <cstdint>

#include "tween/Tween.h"
#include "uikit/TextField.h"

// One program-wide count-up (a legacy global counter): it remembers the value it
// last wrote and counts on from there.
class TweenUtils {
public:
    // The running count, or none.
    static inline tween::Tween tweenMgr;
    // The value last written.
    static inline int64_t tfTo_CurCache = 0;

    // Ignored while a count runs. start -1 keeps the cached value as the start.
    // Writes "###,###" (0 shows as the empty text) with the default ease.
    static void tfTo(uikit::TextField* tf, int64_t toNum, float time, int64_t start = -1);
};

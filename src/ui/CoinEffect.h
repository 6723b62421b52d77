#pragma once

#include "core/Services.h"
#include "tween/Tween.h"

namespace uikit {
class Object;
}

// The coin stream the reward box plays when it is collected. The client installs the effects
// layer's line of coins (EffectUtil::coinByLineEffect); without a stream the box goes at once.
class CoinEffect {
public:
    virtual ~CoinEffect() = default;
    // From start to target (none: the top bar's coin icon), calling onComplete at its end; answers
    // its length in seconds, 0 when none runs.
    virtual float play(uikit::Object* start, uikit::Object* target, tween::Callback onComplete) = 0;
};
SLOT_SERVICE(CoinEffect, "reward box coin stream");

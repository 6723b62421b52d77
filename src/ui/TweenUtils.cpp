/*
 * Runs the number in a text field to a target through one static tween. Each step caches the value
 * and then writes it, so a call without a start carries on from the number last written.
 */
#include "ui/TweenUtils.h"

#include "core/DigitalFormatTool.h"
#include "engine/Engine.h"
#include "tween/Tweens.h"

void TweenUtils::tfTo(uikit::TextField* tf, int64_t toNum, float time, int64_t start) {
    // The static initializer adds the reset hook once, on the first call.
    static const bool hooked = [] {
        engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] {
            tweenMgr = tween::Tween();
            tfTo_CurCache = 0;
        });
        return true;
    }();
    (void)hooked;
    // A count that was killed from outside no longer blocks (it would block forever).
    if (tweenMgr.isActive()) return;
    if (start != -1) tfTo_CurCache = start;
    // The callbacks outlive this call, so they hold a Ref and write nothing once it gives null.
    uikit::Ref<uikit::TextField> ref(tf);
    auto write = [ref](int64_t v) {
        if (uikit::TextField* t = ref.get()) t->setText(DigitalFormatTool::DigitalToTakeComma2(v));
    };
    tweenMgr = tween::fromTo<int64_t>(tfTo_CurCache, toNum, time, [write](int64_t v) {
                   tfTo_CurCache = v;
                   write(v);
               }).onComplete([write, toNum] {
        tweenMgr = tween::Tween();
        tfTo_CurCache = toNum;
        write(toNum);
    });
}

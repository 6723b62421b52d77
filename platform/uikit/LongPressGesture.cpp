/*
 * Times a press through frame ticks. A touch on the host clears both clocks and starts ticking,
 * tick carries the press from waiting to begun, and the release stops it. began_ links the two
 * halves: a release before the trigger ends silently.
 */
#include "uikit/LongPressGesture.h"

#include "uikit/Root.h"

namespace uikit {

LongPressGesture::LongPressGesture(Object* host)
    : onBegin(host, "onLongPressBegin"),
      onAction(host, "onLongPressAction"),
      onEnd(host, "onLongPressEnd"),
      host_(host) {
    if (!host) return;
    host->onTouchBegin.add({this, &LongPressGesture::touchBegin});
    host->onTouchEnd.add({this, &LongPressGesture::touchEnd});
}

LongPressGesture::~LongPressGesture() {
    dispose();
}

void LongPressGesture::dispose() {
    stopTicking();
    if (Object* h = host_.get()) {
        h->onTouchBegin.remove({this, &LongPressGesture::touchBegin});
        h->onTouchEnd.remove({this, &LongPressGesture::touchEnd});
    }
    host_.reset();
    began_ = false;
}

void LongPressGesture::touchBegin(EventContext&) {
    held_ = 0;
    sinceAction_ = 0;
    began_ = false;
    startTicking();
}

void LongPressGesture::touchEnd(EventContext&) {
    stopTicking();
    if (!began_) return;
    began_ = false;
    onEnd.call();
}

void LongPressGesture::tick(float dt) {
    Object* h = host_.get();
    if (!h) {
        stopTicking();
        return;
    }
    held_ += dt;
    if (!began_) {
        // The margin absorbs rounding in summed frame times, where fifteen ticks of 0.1 may fall
        // just short of 1.5.
        if (held_ + 1e-6 < trigger) return;
        began_ = true;
        Root* r = h->root();
        (r ? r : Root::inst())->cancelClick();
        onBegin.call();
        // began_ stays set, so the release still fires onEnd.
        if (once) stopTicking();
        return;
    }
    sinceAction_ += dt;
    if (sinceAction_ + 1e-6 >= interval) {
        sinceAction_ = 0;
        onAction.call();
    }
}

}  // namespace uikit

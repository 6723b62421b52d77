#pragma once

#include "uikit/EventListener.h"
#include "uikit/Object.h"
#include "uikit/Runtime.h"

namespace uikit {

// A press held on a host object: after `trigger` seconds of engine frames
// onBegin fires (and the press will not end in a click), then, unless `once`,
// onAction every `interval` seconds while held; onEnd when it is released
// after it began.
class LongPressGesture : private detail::Tickable {
public:
    static constexpr float kDefaultTrigger = 1.5f;

    explicit LongPressGesture(Object* host);
    ~LongPressGesture() override;
    LongPressGesture(const LongPressGesture&) = delete;
    LongPressGesture& operator=(const LongPressGesture&) = delete;

    Object* host() const { return host_.get(); }
    float trigger = kDefaultTrigger;
    float interval = 1;
    bool once = false;
    // Detaches from the host.
    void dispose();
    bool active() const { return began_; }

    EventListener onBegin;
    EventListener onAction;
    EventListener onEnd;

private:
    void touchBegin(EventContext& c);
    void touchEnd(EventContext& c);
    void tick(float dt) override;

    Ref<Object> host_;
    double held_ = 0;
    double sinceAction_ = 0;
    bool began_ = false;
};

}  // namespace uikit

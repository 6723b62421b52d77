#pragma once

#include <memory>
#include <string>

#include "uikit/Component.h"

class SlotBaseView;
namespace uikit {
class Button;
class TextField;
}  // namespace uikit

// The reel-timing tuning panel of a running machine ("SlotDebugPanel"), with a frame-rate readout.
// Nothing opens it: a machine's package or a script places it and calls init with the slot view.
// Applying takes each field that reads as a value of its range and keeps the old value of every other
// field, naming it in the readout; the panel leaves only once every field applied.
class SlotDebugPanel : public uikit::Component {
public:
    // What the fields accept.
    static constexpr float kMaxScollDelay = 5;  // seconds between the starts of two reels
    static constexpr int kMaxLoopItems = 500;   // cells
    static constexpr int kMinSpeed = 1;         // pixels per second
    static constexpr int kMaxSpeed = 50000;
    static constexpr int kMaxStopback = 500;  // pixels

    // The toolkit's construction has run; binds the fields and starts the readout.
    virtual void ConstructFromXML();
    // The readout, every frame while on stage.
    void onUpdate() override;

    // Shows the view's timing and its first reel's speed, bounce ease and bounce.
    void init(SlotBaseView* value);

    SlotBaseView* view = nullptr;
    uikit::TextField* scolldelay = nullptr;
    uikit::TextField* scollLoopItems = nullptr;
    uikit::TextField* stopDelayItems = nullptr;
    uikit::TextField* speed = nullptr;
    uikit::TextField* easeback = nullptr;
    uikit::TextField* stopback = nullptr;
    uikit::TextField* fps = nullptr;
    uikit::TextField* stopbackTime = nullptr;
    uikit::Button* submit = nullptr;
    double m_LastUpdateShowTime = 0;
    float m_UpdateShowDeltaTime = 0.01f;
    int m_FrameUpdate = 0;
    float m_FPS = 0;

    // The fields the last click refused, a line each; empty when all applied.
    const std::string& refused() const { return refused_; }

    static void scriptBind(script::Binder<SlotDebugPanel>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }
    // Applies the fields to the view and every reel; leaves when all of them applied.
    void click();

private:
    // The view while it lives.
    SlotBaseView* liveView() const;
    void showReadout();

    std::weak_ptr<const void> viewAlive_;
    std::string refused_;
};

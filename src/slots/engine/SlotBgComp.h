#pragma once

#include "uikit/Button.h"

namespace uikit {
class Graph;
class Image;
}  // namespace uikit

// The machine background ("Slot_BgMask") that fits a design of fixed width to wider screens: either
// the picture grows with the screen, or coloured fillers cover the side margins. A button so that it
// takes the touches behind the machine, silently.
class SlotBgComp : public uikit::Button {
public:
    // The button's construction has run; binds the parts and clears the click sound.
    virtual void ConstructFromXML();

    // On a parent wider than w + 1: "bg" and "icon" scaled by parent width / w. Otherwise nothing.
    void initScale(float w);
    // On a parent wider than w + 1: the fillers shown over both margins, each 160 px wider than its
    // margin and as tall as the parent, in the opaque colour (r, g, b), each channel 0 to 1.
    // Otherwise nothing.
    void initColor(float w, float r, float g, float b);
    // The fillers washed to white.
    void changwhite();

    uikit::Graph* bg = nullptr;
    uikit::Image* left = nullptr;
    uikit::Image* right = nullptr;

    static void scriptBind(script::Binder<SlotBgComp>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }

private:
    // The parent when it is wider than w + 1; none otherwise.
    uikit::Component* widerParent(float w) const;
};

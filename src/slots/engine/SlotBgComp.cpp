/*
 * Fits a machine background drawn for a fixed design width to a wider parent. ConstructFromXML
 * looks up the parts; after that, initScale enlarges the picture, or initColor covers the side
 * margins with two coloured images that changwhite can wash white. Both fitting methods ask
 * widerParent first and change nothing when it returns none.
 */
#include "slots/engine/SlotBgComp.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "script/Binding.h"
#include "uikit/Graph.h"
#include "uikit/Image.h"

namespace {

// How far each filler reaches past its margin, under the design area.
constexpr float kFillerOverlap = 160;

}  // namespace

void SlotBgComp::ConstructFromXML() {
    bg = getChild<uikit::Graph>("bg");
    left = getChild<uikit::Image>("left");
    right = getChild<uikit::Image>("right");
    setSound("");
    // A missing part is only logged; the methods below check each pointer before they use it.
    for (auto [found, what] : {std::pair<bool, const char*>{bg != nullptr, "graph 'bg'"},
                               {left != nullptr, "image 'left'"},
                               {right != nullptr, "image 'right'"}})
        if (!found) engine::Debug::LogWarning("SlotBgComp '" + name() + "': no " + what);
}

uikit::Component* SlotBgComp::widerParent(float w) const {
    if (!std::isfinite(w) || w <= 0) {
        engine::Debug::LogWarning("SlotBgComp '" + name() + "': design width " + std::to_string(w) +
                                  " is not a positive number; the background stays as it is");
        return nullptr;
    }
    uikit::Component* p = parent();
    // The 1 px slack ignores tiny differences: with w = 1000, a parent of 1001 gives none and one
    // of 1002 is returned.
    return p && p->width() > w + 1 ? p : nullptr;
}

void SlotBgComp::initScale(float w) {
    uikit::Component* p = widerParent(w);
    if (!p) return;
    const float s = p->width() / w;
    if (bg) bg->setScale(s, s);
    if (uikit::Object* icon = getChild("icon")) icon->setScale(s, s);
}

void SlotBgComp::initColor(float w, float r, float g, float b) {
    uikit::Component* p = widerParent(w);
    if (!p) return;
    const float W = p->width();
    // Half the surplus plus the overlap: a parent of 1600 and w = 1200 give 200 + 160 = 360.
    const float fillerWidth = (W - w) / 2 + kFillerOverlap;
    for (uikit::Image* filler : {left, right}) {
        if (!filler) continue;
        filler->setVisible(true);
        filler->setSize(fillerWidth, p->height());
        filler->setColor({r, g, b, 1});
    }
    // Both reach the parent's edges, wherever the component sits in it.
    if (left) left->setX(-x());
    // Positions are local to this component, hence the - x(): with W = 1600, x() = 200 and a
    // filler of 360, it starts at 1040 and ends on the parent's edge.
    if (right) right->setX(W - x() - right->width());
}

void SlotBgComp::changwhite() {
    for (uikit::Image* filler : {left, right})
        if (filler) filler->setFilter({.brightness = 1, .contrast = 0, .saturation = 0, .hue = 0});
}

void SlotBgComp::scriptBind(script::Binder<SlotBgComp>& b) {
    b.name("SlotBgComp")
        .base<uikit::Button>()
        .field("bg", &SlotBgComp::bg)
        .field("left", &SlotBgComp::left)
        .field("right", &SlotBgComp::right)
        .method("initScale", &SlotBgComp::initScale)
        .method("initColor", &SlotBgComp::initColor)
        .method("changwhite", &SlotBgComp::changwhite);
}

SCRIPT_GLOBAL_CLASS(SlotBgComp);

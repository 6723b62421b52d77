#pragma once

#include "slots/engine/SlotBaseBounsView.h"
#include "uikit/Component.h"

namespace SlotBountyHunter {

// One figure of the shooting gallery (package item "roleItem").
class BounsRoleItemComp : public uikit::Component {
public:
    static void scriptBind(script::Binder<BounsRoleItemComp>& b);
};

// The aim (package item "aim"): its parts are bound, it has no behaviour of its own.
class BounsAimItemComp : public uikit::Component {
public:
    static void scriptBind(script::Binder<BounsAimItemComp>& b);
};

// The shooting-gallery bonus game (package item "ui_bonusgame").
class SlotBounsView : public SlotBaseBounsView {
public:
    static void scriptBind(script::Binder<SlotBounsView>& b);
};

}  // namespace SlotBountyHunter

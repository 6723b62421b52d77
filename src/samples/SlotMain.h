#pragma once

#include "engine/Behaviour.h"
#include "uikit/Component.h"

// The prize-wheel prototype: shows the "Slots" package's wheel on the UI root
// and spins it on a click.
class SlotMain : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("SlotMain")

    uikit::Ref<uikit::Component> mainView;

    void Start() override;
    void OnDestroy() override;
    // Turns the wheel: 720 degrees in 3 s, on to 3590 in 10 s, to 3600 in 5 s, then back to 0.
    void spin();
    uikit::Object* wheel() const;
};

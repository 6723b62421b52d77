#pragma once

#include "engine/Behaviour.h"

// Takes its object away 2 s after it starts (splashes and fruit halves).
class DestroyControl : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("DestroyControl")
    static constexpr float kLifetime = 2;
    void Start() override;
};

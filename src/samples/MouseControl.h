#pragma once

#include <array>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/LineRenderer.h"
#include "engine/MathTypes.h"

// The blade: while the pointer is held it leaves a trail of the last 30 pointer
// positions, and whatever a ray through a trail point meets is sent "OnCut".
class MouseControl : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("MouseControl")

    static constexpr int MAX_POINT = 30;

    engine::AudioSource* asound = nullptr;
    engine::LineRenderer* mLineRenderer = nullptr;
    std::array<engine::Vector3, MAX_POINT> mPositions{};
    engine::Vector3 mBeforePoint{}, mLaterPoint{};
    int posCount = 0;
    bool firstDonwFlag = false;
    bool pressFlag = false;

    void Update() override;

private:
    void drawLine();
    void savePoint(engine::Vector3 p);
    engine::Vector3 pointerInWorld() const;
};

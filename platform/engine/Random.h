#pragma once

#include <cstdint>

#include "engine/MathTypes.h"

namespace engine {

// The engine's shared random numbers (main thread). Seeded from the system at
// first use; InitState makes the sequence repeatable (tests).
class Random {
public:
    static void InitState(uint32_t seed);
    // [min, max) for whole numbers; min when max <= min.
    static int Range(int min, int max);
    // [min, max] for floats (either order).
    static float Range(float min, float max);
    // [0, 1).
    static float value();
    // A uniformly distributed rotation.
    static Quaternion rotation();
    // A point inside the circle of radius 1.
    static Vector2 insideUnitCircle();
    // A point on the sphere of radius 1.
    static Vector3 onUnitSphere();
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <random>

#include "uikit/Object.h"

// A quadratic Bezier path that moves a UI object: factor 0 is the start p1,
// 1 the end p3, p2 the control point.
class UIBeizer {
public:
    // The generators flights draw from (a seed gives the same curves every time).
    using Random = std::mt19937;
    // The generator's next value in [0, 1).
    static double nextDouble(Random& random);

    UIBeizer() = default;
    // With no target nothing is stored: the points stay 0 and nothing ever moves.
    UIBeizer(uikit::Object* target, uikit::Vec2 p1, uikit::Vec2 p2, uikit::Vec2 p3);

    // A random control point: behind the start (smaller x and y) by up to |dx*scaleX|
    // and |dy*scaleY|; centred: (p1.x + dx/2, p1.y - dx/2), scales and generator unused.
    uikit::Vec2 GeneratorGe(Random& random, double scaleX, double scaleY, bool isCenter);
    // The same without randomness: (p1.x - |dx*scaleX|, p1.y + |dy*scaleY|); centred:
    // (p1.x + dx/2, p1.y + dx/2).
    uikit::Vec2 GeneratorGe(double scaleX, double scaleY, bool isCenter);

    double factor() const { return t; }
    // Places the target on the curve (nothing once it is disposed).
    void setFactor(double value);
    uikit::Vec2 pointAt(double value) const;

    uikit::Vec2 p1{}, p2{}, p3{};
    uikit::Ref<uikit::Object> tar;
    double t = 0;
};

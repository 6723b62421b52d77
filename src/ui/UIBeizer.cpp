/*
 * Computes points on a quadratic curve and places a UI object there. The constructor stores the
 * three points, GeneratorGe may replace p2 with one worked out from p1 and p3, and setFactor
 * evaluates the curve and moves the target.
 */
#include "ui/UIBeizer.h"

#include <cmath>

double UIBeizer::nextDouble(Random& random) {
    // Dividing by the range plus one keeps the result below 1: the largest draw gives 4294967295 /
    // 4294967296.
    return static_cast<double>(random() - Random::min()) /
           (static_cast<double>(Random::max() - Random::min()) + 1);
}

UIBeizer::UIBeizer(uikit::Object* target, uikit::Vec2 a, uikit::Vec2 b, uikit::Vec2 c) {
    if (!target) return;
    tar = target;
    p1 = a;
    p2 = b;
    p3 = c;
}

uikit::Vec2 UIBeizer::GeneratorGe(Random& random, double scaleX, double scaleY, bool isCenter) {
    double dx = p3.x - p1.x, dy = p3.y - p1.y;
    if (isCenter) {
        // Both offsets use dx: p1 (0, 0) and p3 (100, 40) give p2 (50, -50).
        p2 = {static_cast<float>(p1.x + dx / 2), static_cast<float>(p1.y - dx / 2)};
        return p2;
    }
    double u1 = nextDouble(random), u2 = nextDouble(random);
    p2 = {static_cast<float>(p1.x - std::fabs(dx * scaleX) * u1),
          static_cast<float>(p1.y - std::fabs(dy * scaleY) * u2)};
    return p2;
}

uikit::Vec2 UIBeizer::GeneratorGe(double scaleX, double scaleY, bool isCenter) {
    double dx = p3.x - p1.x, dy = p3.y - p1.y;
    if (isCenter)
        p2 = {static_cast<float>(p1.x + dx / 2), static_cast<float>(p1.y + dx / 2)};
    else
        p2 = {static_cast<float>(p1.x - std::fabs(dx * scaleX)),
              static_cast<float>(p1.y + std::fabs(dy * scaleY))};
    return p2;
}

uikit::Vec2 UIBeizer::pointAt(double v) const {
    // The weights sum to 1; v = 0.5 gives 0.25, 0.5 and 0.25.
    double a = (1 - v) * (1 - v), b = 2 * v * (1 - v), c = v * v;
    return {static_cast<float>(a * p1.x + b * p2.x + c * p3.x),
            static_cast<float>(a * p1.y + b * p2.y + c * p3.y)};
}

void UIBeizer::setFactor(double value) {
    t = value;
    if (uikit::Object* o = tar.get()) {
        uikit::Vec2 p = pointAt(value);
        o->setXY(p.x, p.y);
    }
}

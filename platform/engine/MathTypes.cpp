/*
 * Builds, combines, applies and reads back rotations held as quaternions. The product order in
 * euler() and the formulas in eulerAngles() belong together: changing one without the other breaks
 * the round trip.
 */
#include "engine/MathTypes.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.f;

Quaternion axisAngle(float ax, float ay, float az, float degrees) {
    // A quaternion stores half the angle: 90 degrees about Y gives y = sin 45° and w = cos 45°,
    // both about 0.707.
    float h = degrees * kDeg * 0.5f;
    float s = std::sin(h);
    return {ax * s, ay * s, az * s, std::cos(h)};
}
}  // namespace

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quaternion Quaternion::euler(Vector3 d) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return axisAngle(0, 1, 0, d.y) * axisAngle(1, 0, 0, d.x) * axisAngle(0, 0, 1, d.z);
}

Vector3 Quaternion::rotate(Vector3 v) const {
    Quaternion p{v.x, v.y, v.z, 0};
    Quaternion r = (*this) * p * inverse();
    return {r.x, r.y, r.z};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of euler() for the Y * X * Z order.
    float sinX = 2.f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.f, 1.f);
    float ex, ey, ez;
    // Near X = ±90 degrees, Y and Z turn about the same axis, so Z is set to 0 and Y takes the
    // whole turn.
    if (std::fabs(sinX) > 0.9999f) {
        ex = std::copysign(90.f, sinX);
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z)) / kDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) / kDeg;
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) / kDeg;
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) / kDeg;
    }
    auto wrap = [](float a) {
        // fmod keeps the sign, so -90 stays -90 and then becomes 270.
        a = std::fmod(a, 360.f);
        return a < 0 ? a + 360.f : a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine

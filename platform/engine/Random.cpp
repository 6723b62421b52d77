/*
 * Draws every random number from one generator shared by all callers, so each call moves on the
 * sequence the next one sees. Floats, points and rotations are built on value(); whole numbers use
 * a library distribution.
 */
#include "engine/Random.h"

#include <cmath>
#include <numbers>
#include <random>

namespace engine {

namespace {
std::mt19937& gen() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    gen().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Its upper bound is inclusive: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(gen()));
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

float Random::value() {
    // 24 random bits: every value is exact in a float and below 1.
    return static_cast<float>(gen()() >> 8) / 16777216.0f;
}

Quaternion Random::rotation() {
    // Shoemake's uniform quaternion.
    float u1 = value(), u2 = value(), u3 = value();
    constexpr float tau = 2 * std::numbers::pi_v<float>;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return {a * std::sin(tau * u2), a * std::cos(tau * u2), b * std::sin(tau * u3), b * std::cos(tau * u3)};
}

Vector2 Random::insideUnitCircle() {
    constexpr float tau = 2 * std::numbers::pi_v<float>;
    // The root spreads points evenly by area: a draw of 0.25 gives radius 0.5, a circle with a
    // quarter of the area.
    float r = std::sqrt(value()), t = tau * value();
    return {r * std::cos(t), r * std::sin(t)};
}

Vector3 Random::onUnitSphere() {
    constexpr float tau = 2 * std::numbers::pi_v<float>;
    // Equal slices of z cover equal areas of the sphere, so an even draw of z favours no region.
    float z = 2 * value() - 1, t = tau * value(), r = std::sqrt(1 - z * z);
    return {r * std::cos(t), r * std::sin(t), z};
}

}  // namespace engine

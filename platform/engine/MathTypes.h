/*
 * Small value types for points, rotations and colours. Vector arithmetic works component by
 * component and returns a new value, and == compares floats exactly, so results that differ by
 * rounding are unequal.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // z may be left out, so {3, 4} is a point with z = 0.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr bool operator==(const Vector3&) const = default;
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

// Rotation as a unit quaternion; Euler angles are degrees applied Z, then X, then Y.
struct Quaternion {
    // The defaults are the identity, a rotation that changes nothing.
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion identity() { return {}; }
    static Quaternion euler(Vector3 degrees);
    Vector3 eulerAngles() const;
    // The order matters: a * b turns by b first, then by a.
    Quaternion operator*(const Quaternion& o) const;
    Vector3 rotate(Vector3 v) const;
    // This is the conjugate, which equals the inverse only at unit length; rotate() relies on
    // that.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Maps 0..255 to 0..1, so 51 gives 0.2; values outside that range are not clamped.
    static Color rgba32(int r, int g, int b, int a) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    bool operator==(const Color&) const = default;
};

}  // namespace engine

#pragma once

#include <concepts>

#include "engine/GameObject.h"
#include "engine/MathTypes.h"
#include "engine/Transform.h"
#include "tween/Target.h"
#include "tween/Tweens.h"

// Tweens of the usual properties of an object, targeted at the object (see
// targetOf: watched when it has an aliveToken(), or its gameObject() has).
// An object that is not watched must outlive its tweens, or have them killed.
//
// UI-style objects take part through these members:
//   x() setX(float)  y() setY(float)  setXY(float, float)
//   scaleX() scaleY() setScale(float, float)   alpha() setAlpha(float)
//   rotation() setRotation(float) (degrees)    width() height() setSize(float, float)
// Engine transforms through their local and world positions and local scale.
namespace tween {

template <class O>
concept HasX = requires(O& o, float v) {
    { o.x() } -> std::convertible_to<float>;
    o.setX(v);
};
template <class O>
concept HasY = requires(O& o, float v) {
    { o.y() } -> std::convertible_to<float>;
    o.setY(v);
};
template <class O>
concept HasXY = HasX<O> && HasY<O> && requires(O& o, float v) {
    o.setXY(v, v);
};
template <class O>
concept HasScale = requires(O& o, float v) {
    { o.scaleX() } -> std::convertible_to<float>;
    { o.scaleY() } -> std::convertible_to<float>;
    o.setScale(v, v);
};
template <class O>
concept HasAlpha = requires(O& o, float v) {
    { o.alpha() } -> std::convertible_to<float>;
    o.setAlpha(v);
};
template <class O>
concept HasRotation = requires(O& o, float v) {
    { o.rotation() } -> std::convertible_to<float>;
    o.setRotation(v);
};
template <class O>
concept HasSize = requires(O& o, float v) {
    { o.width() } -> std::convertible_to<float>;
    { o.height() } -> std::convertible_to<float>;
    o.setSize(v, v);
};

template <HasX O>
Tween moveX(O& o, float x, float duration) {
    return to<float>([&o] { return static_cast<float>(o.x()); }, [&o](float v) { o.setX(v); }, x, duration,
                     targetOf(o));
}

template <HasY O>
Tween moveY(O& o, float y, float duration) {
    return to<float>([&o] { return static_cast<float>(o.y()); }, [&o](float v) { o.setY(v); }, y, duration,
                     targetOf(o));
}

template <HasXY O>
Tween move(O& o, engine::Vector2 xy, float duration) {
    return to<engine::Vector2>(
        [&o] { return engine::Vector2(static_cast<float>(o.x()), static_cast<float>(o.y())); },
        [&o](engine::Vector2 v) { o.setXY(v.x, v.y); }, xy, duration, targetOf(o));
}

template <HasScale O>
Tween scale(O& o, engine::Vector2 s, float duration) {
    return to<engine::Vector2>(
        [&o] { return engine::Vector2(static_cast<float>(o.scaleX()), static_cast<float>(o.scaleY())); },
        [&o](engine::Vector2 v) { o.setScale(v.x, v.y); }, s, duration, targetOf(o));
}

template <HasScale O>
Tween scale(O& o, float s, float duration) {
    return scale(o, engine::Vector2(s, s), duration);
}

template <HasAlpha O>
Tween fade(O& o, float alpha, float duration) {
    return to<float>([&o] { return static_cast<float>(o.alpha()); }, [&o](float v) { o.setAlpha(v); }, alpha,
                     duration, targetOf(o));
}

template <HasRotation O>
Tween rotate(O& o, float degrees, float duration) {
    return to<float>([&o] { return static_cast<float>(o.rotation()); }, [&o](float v) { o.setRotation(v); },
                     degrees, duration, targetOf(o));
}

template <HasSize O>
Tween resize(O& o, engine::Vector2 size, float duration) {
    return to<engine::Vector2>(
        [&o] { return engine::Vector2(static_cast<float>(o.width()), static_cast<float>(o.height())); },
        [&o](engine::Vector2 v) { o.setSize(v.x, v.y); }, size, duration, targetOf(o));
}

// Engine transforms (targeted at the transform, watched through its game object).
inline Tween move(engine::Transform& t, engine::Vector3 world, float duration) {
    return to<engine::Vector3>([&t] { return t.position(); }, [&t](engine::Vector3 v) { t.setPosition(v); },
                               world, duration, targetOf(t));
}

inline Tween moveLocal(engine::Transform& t, engine::Vector3 local, float duration) {
    return to<engine::Vector3>([&t] { return t.localPosition(); },
                               [&t](engine::Vector3 v) { t.setLocalPosition(v); }, local, duration,
                               targetOf(t));
}

inline Tween scale(engine::Transform& t, engine::Vector3 local, float duration) {
    return to<engine::Vector3>([&t] { return t.localScale(); },
                               [&t](engine::Vector3 v) { t.setLocalScale(v); }, local, duration, targetOf(t));
}

}  // namespace tween

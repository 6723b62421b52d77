#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/MathTypes.h"
#include "tween/Ease.h"
#include "tween/Sequence.h"
#include "tween/Target.h"
#include "tween/Tween.h"

// The tween layer: values animated over engine time. Everything advances in the
// engine's AfterUpdate frame hook (registered on first use) by Time::deltaTime(),
// or by Time::unscaledDeltaTime() for tweens that ignore the time scale, and
// Engine::reset() drops every tween without callbacks. Main thread only.
namespace tween {

template <class V>
concept Value = std::same_as<V, float> || std::same_as<V, double> || std::same_as<V, int64_t> ||
    std::same_as<V, engine::Vector2> || std::same_as<V, engine::Vector3>;

template <class V>
using Getter = std::function<V()>;
template <class V>
using Setter = std::function<void(V)>;

// From the value `get` reads when the tween starts (after its delay) to `end`.
// The value type follows `end`: write 1.0f, 2.0, int64_t{3}.
template <Value V>
Tween to(std::type_identity_t<Getter<V>> get, std::type_identity_t<Setter<V>> set, V end, float duration,
         Target target = {});

// From `from` to `end`; `set` receives every value, exactly `end` at the end
// (64-bit count-ups round each step and never drift from the final value).
template <Value V>
Tween fromTo(V from, std::type_identity_t<V> end, float duration, std::type_identity_t<Setter<V>> set,
             Target target = {});

// A variable, which must outlive the tween; the target key is the variable.
// None for a null pointer.
template <Value V>
Tween to(V* value, std::type_identity_t<V> end, float duration);

// Calls `fn` after `delay` seconds (after every `delay` seconds with setLoops).
// Like the usual tween library, it ignores the time scale unless told otherwise.
Tween delayedCall(float delay, Callback fn, bool ignoreTimeScale = true);

// An empty sequence; fill it in the same frame.
Sequence sequence();

// By target key (parts of sequences included); complete: as Tween::kill(true).
int killTarget(const void* target, bool complete = false);
int completeTarget(const void* target);
bool isTweening(const void* target);  // any active tween of the target, paused or delayed included
int killId(std::string_view id, bool complete = false);  // top-level tweens with that id
int killAll(bool complete = false);                      // every top-level tween
int activeCount();                                       // active top-level tweens and sequences

// The ease new tweens take (OutQuad until set; Unset or an unknown value restores OutQuad).
void setDefaultEase(Ease ease);
Ease defaultEase();

}  // namespace tween

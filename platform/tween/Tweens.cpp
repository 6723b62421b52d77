#include "tween/Tweens.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "tween/Manager.h"
#include "tween/TweenCore.h"

namespace tween {

namespace {

using detail::Access;
using detail::Core;
using detail::Manager;

// Negative, NaN and infinite lengths run as no length at all.
double seconds(float s) {
    return std::isfinite(s) && s > 0 ? s : 0.0;
}

std::shared_ptr<Core> newCore(float duration, Target target) {
    auto c = std::make_shared<Core>();
    c->duration = seconds(duration);
    c->ease = defaultEase();
    c->target = std::move(target);
    return c;
}

template <class V>
Tween make(Getter<V> get, Setter<V> set, std::optional<V> from, V end, float duration, Target target) {
    auto c = newCore(duration, std::move(target));
    auto v = std::make_unique<detail::ValuePlumbing<V>>();
    v->get = std::move(get);
    v->set = std::move(set);
    if (from) {
        v->start = *from;
        v->haveStart = true;
    }
    v->end = end;
    c->value = std::move(v);
    Manager::instance().add(c);
    return Access::wrap(c);
}

}  // namespace

template <Value V>
Tween to(std::type_identity_t<Getter<V>> get, std::type_identity_t<Setter<V>> set, V end, float duration,
         Target target) {
    return make<V>(std::move(get), std::move(set), std::nullopt, end, duration, std::move(target));
}

template <Value V>
Tween fromTo(V from, std::type_identity_t<V> end, float duration, std::type_identity_t<Setter<V>> set,
             Target target) {
    return make<V>(nullptr, std::move(set), from, end, duration, std::move(target));
}

template <Value V>
Tween to(V* value, std::type_identity_t<V> end, float duration) {
    if (!value) return {};
    return make<V>([value] { return *value; }, [value](V v) { *value = v; }, std::nullopt, end, duration,
                   Target(value));
}

#define TWEEN_INSTANTIATE(V)                                                                              \
    template Tween to<V>(std::type_identity_t<Getter<V>>, std::type_identity_t<Setter<V>>, V, float,      \
                         Target);                                                                         \
    template Tween fromTo<V>(V, std::type_identity_t<V>, float, std::type_identity_t<Setter<V>>, Target); \
    template Tween to<V>(V*, std::type_identity_t<V>, float);
TWEEN_INSTANTIATE(float)
TWEEN_INSTANTIATE(double)
TWEEN_INSTANTIATE(int64_t)
TWEEN_INSTANTIATE(engine::Vector2)
TWEEN_INSTANTIATE(engine::Vector3)
#undef TWEEN_INSTANTIATE

Tween delayedCall(float delay, Callback fn, bool ignoreTimeScale) {
    auto c = newCore(delay, {});
    c->ease = Ease::Linear;
    c->onStep = std::move(fn);
    c->ignoreTimeScale = ignoreTimeScale;
    Manager::instance().add(c);
    return Access::wrap(c);
}

Sequence sequence() {
    auto c = newCore(0, {});
    c->isSequence = true;
    c->ease = Ease::Linear;
    Manager::instance().add(c);
    return Access::wrapSequence(c);
}

int killTarget(const void* target, bool complete) {
    if (!target) return 0;
    return Manager::instance().kill([target](const Core& c) { return c.target.key == target; }, complete,
                                    false);
}

int completeTarget(const void* target) {
    return killTarget(target, true);
}

bool isTweening(const void* target) {
    if (!target) return false;
    return Manager::instance().any([target](const Core& c) { return c.target.key == target; });
}

int killId(std::string_view id, bool complete) {
    if (id.empty()) return 0;
    return Manager::instance().kill([id](const Core& c) { return c.id == id; }, complete, true);
}

int killAll(bool complete) {
    return Manager::instance().kill([](const Core&) { return true; }, complete, true);
}

int activeCount() {
    return Manager::instance().activeCount();
}

void setDefaultEase(Ease ease) {
    bool known = easeFromNumber(static_cast<int>(ease)).has_value();
    Manager::instance().defaultEase = known && ease != Ease::Unset ? ease : Ease::OutQuad;
}

Ease defaultEase() {
    return Manager::instance().defaultEase;
}

}  // namespace tween

/*
 * Moves bodies and reports contacts in fixed steps cut from scaled frame time, and answers ray
 * queries. A step moves the bodies first, then tests collider pairs and compares the touching set
 * with that of the step before to find contacts that began or ended. Events are queued meanwhile
 * and delivered last, once the new set is stored, so receivers run against a finished step. The
 * time backlog and the touching set are the state shared between steps, and the OnReset hook
 * empties both.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <utility>

#include "engine/Collider.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

namespace engine {

namespace {

// The accumulator holds frame time not yet simulated. Pairs are kept by id, not pointer, so a
// destroyed collider leaves nothing dangling here.
struct World {
    double accumulator = 0;
    std::set<std::pair<int, int>> touching;  // collider instance ids, smaller first
};
World& world() {
    static World w;
    return w;
}

float dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 clampTo(Vector3 p, const Bounds& b) {
    return {std::clamp(p.x, b.min.x, b.max.x), std::clamp(p.y, b.min.y, b.max.y),
            std::clamp(p.z, b.min.z, b.max.z)};
}

// Touching, and where.
bool overlap(const Collider& a, const Collider& b, Vector3* point) {
    // Spheres are tested exactly; a collider of another kind counts as its bounds box.
    auto* sa = dynamic_cast<const SphereCollider*>(&a);
    auto* sb = dynamic_cast<const SphereCollider*>(&b);
    if (sa && sb) {
        Vector3 ca = sa->worldCenter(), cb = sb->worldCenter();
        float ra = sa->worldRadius(), rb = sb->worldRadius();
        Vector3 d = cb - ca;
        float dist = d.magnitude();
        // The point lies on a's surface towards b: with ra 2 and centres 2.5 apart, d is scaled by
        // 0.8. Shared centres give no direction, so the centre itself is used.
        if (dist > ra + rb) return false;
        *point = dist > 0 ? ca + d * (ra / dist) : ca;
        return true;
    }
    if (sa || sb) {
        const SphereCollider* s = sa ? sa : sb;
        const Collider* box = sa ? &b : &a;
        Vector3 c = s->worldCenter();
        // This is the box point nearest the centre. A centre inside the box gives itself, so the
        // distance is 0 and they touch.
        Vector3 q = clampTo(c, box->bounds());
        if ((q - c).magnitude() > s->worldRadius()) return false;
        *point = q;
        return true;
    }
    Bounds ba = a.bounds(), bb = b.bounds();
    if (!ba.Intersects(bb)) return false;
    // The contact point is the middle of the shared region: spans 0 to 4 and 3 to 6 share 3 to 4,
    // giving 3.5.
    Vector3 lo{std::max(ba.min.x, bb.min.x), std::max(ba.min.y, bb.min.y), std::max(ba.min.z, bb.min.z)};
    Vector3 hi{std::min(ba.max.x, bb.max.x), std::min(ba.max.y, bb.max.y), std::min(ba.max.z, bb.max.z)};
    *point = (lo + hi) * 0.5f;
    return true;
}

// Distance along the ray to the shape, or negative when missed.
float rayDistance(const Ray& ray, const Collider& c) {
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        // Solves the ray and sphere quadratic for a direction of unit length. Starting 5 before
        // the centre of a sphere of radius 2, b is -5, cc is 21 and disc is 4, so t is 3.
        Vector3 m = ray.origin - s->worldCenter();
        float r = s->worldRadius();
        float b = dot(m, ray.direction), cc = dot(m, m) - r * r;
        if (cc > 0 && b > 0) return -1;
        float disc = b * b - cc;
        if (disc < 0) return -1;
        float t = -b - std::sqrt(disc);
        // A negative near root here means the origin is inside the sphere, which counts as a hit
        // at distance 0.
        return t < 0 ? 0 : t;
    }
    Bounds bb = c.bounds();
    // Narrows the stretch of the ray that lies between the box faces on each axis; an empty
    // stretch is a miss. Starting tmin at 0 rules out boxes behind the origin and gives 0 from
    // inside.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {bb.min.x, bb.min.y, bb.min.z};
    const float hi[3] = {bb.max.x, bb.max.y, bb.max.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, so it only has to start between them;
        // this also avoids dividing by zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    return tmin;
}

std::vector<Collider*> liveColliders() {
    std::vector<Collider*> out;
    for (Collider* c : Engine::FindObjectsOfType<Collider>())
        if (c->enabled) out.push_back(c);
    return out;
}

// One side's notice of a contact. Handles are used because a receiver called earlier may destroy
// either collider before this event's turn.
struct Event {
    Ref<Collider> self, other;
    Vector3 point;
    enum Kind { Enter, Exit, Trigger } kind;
};

void deliver(const Event& e) {
    Collider* self = e.self.get();
    Collider* other = e.other.get();
    if (!self || !other || self->destroyPending() || !self->gameObject()) return;
    Collision col{other, other->gameObject(), other->attachedRigidbody(), {{e.point, self, other}}};
    // The components are listed as handles before any is called, since a receiver may remove
    // components. Both the receiver and the other collider are checked again before each call.
    std::vector<Ref<Component>> comps;
    for (Component* c : self->gameObject()->GetComponents<Component>())
        comps.emplace_back(c);
    for (auto& ref : comps) {
        auto* r = dynamic_cast<CollisionReceiver*>(ref.get());
        if (!r || ref->destroyPending() || !e.other) continue;
        try {
            if (e.kind == Event::Enter)
                r->OnCollisionEnter(col);
            else if (e.kind == Event::Exit)
                r->OnCollisionExit(col);
            else
                r->OnTriggerEnter(other);
        } catch (const std::exception& ex) {
            Debug::LogError(std::string("collision entry of ") + ref->fullTypeName() +
                            " failed: " + ex.what());
        }
    }
}

}  // namespace

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

void Physics::hook() {
    static const bool hooked = [] {
        Engine::addFrameHook(FramePhase::BeforeUpdate, [] {
            // Returning before time is added means no backlog builds up while automatic steps are
            // off.
            if (!autoSimulation) return;
            World& w = world();
            w.accumulator += Time::deltaTime();
            float step = Time::fixedDeltaTime();
            // The small tolerance lets a sum just short of a step count. With a step of 0.02, a
            // 0.05 frame runs two steps and carries 0.01; a 0.5 frame runs eight and the remaining
            // 0.34 is dropped.
            for (int n = 0; w.accumulator + 1e-7 >= step && n < 8; ++n) {
                w.accumulator -= step;
                Simulate(step);
            }
            if (w.accumulator > step) w.accumulator = 0;  // dropped after a stall
        });
        Engine::addFrameHook(FramePhase::OnReset, [] { world() = World{}; });
        return true;
    }();
    (void)hooked;
}

void Physics::Simulate(float step) {
    hook();
    for (Rigidbody* rb : Engine::FindObjectsOfType<Rigidbody>()) {
        if (rb->isKinematic) continue;
        // Pending acceleration lasts for one step. Kinematic bodies are skipped before this, so
        // theirs is left as it is.
        Vector3 acc = rb->pendingAcceleration_;
        if (rb->useGravity) acc = acc + gravity;
        rb->pendingAcceleration_ = {};
        // Velocity changes before position, so a body at rest already falls in its first step:
        // with 0.02 seconds, to -0.1962 and by about 0.0039.
        rb->velocity = rb->velocity + acc * step;
        Transform* t = rb->transform();
        t->setPosition(t->position() + rb->velocity * step);
    }

    // Gathered after the move, so contacts are judged at the new positions.
    std::vector<Collider*> cols = liveColliders();
    std::set<std::pair<int, int>> now;
    std::vector<Event> events;
    for (size_t i = 0; i < cols.size(); ++i) {
        for (size_t j = i + 1; j < cols.size(); ++j) {
            Collider* a = cols[i];
            Collider* b = cols[j];
            Rigidbody* ra = a->attachedRigidbody();
            Rigidbody* rbb = b->attachedRigidbody();
            if (!ra && !rbb) continue;
            // Colliders of the same body are parts of one whole and do not touch each other.
            if (ra && ra == rbb) continue;
            Vector3 p;
            if (!overlap(*a, *b, &p)) continue;
            // The ordered ids give a pair the same key in whichever order it is listed. The
            // explicit type copies the values, as std::minmax returns references that could
            // outlive temporaries.
            std::pair<int, int> key = std::minmax(a->instanceId(), b->instanceId());
            now.insert(key);
            if (world().touching.count(key)) continue;
            auto kind = (a->isTrigger || b->isTrigger) ? Event::Trigger : Event::Enter;
            events.push_back({a, b, p, kind});
            events.push_back({b, a, p, kind});
        }
    }
    // Contacts that ended (both colliders still there and not triggers).
    for (auto& key : world().touching) {
        if (now.count(key)) continue;
        Collider *a = nullptr, *b = nullptr;
        for (Collider* c : cols) {
            if (c->instanceId() == key.first) a = c;
            if (c->instanceId() == key.second) b = c;
        }
        // A collider that is gone or disabled is not in cols, so its contacts end without an Exit
        // event.
        if (a && b && !a->isTrigger && !b->isTrigger) {
            events.push_back({a, b, a->worldCenter(), Event::Exit});
            events.push_back({b, a, b->worldCenter(), Event::Exit});
        }
    }
    // Stored before delivery, so a receiver that calls Simulate itself compares with this step's
    // contacts.
    world().touching = std::move(now);
    for (auto& e : events)
        deliver(e);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    for (Collider* c : liveColliders()) {
        if (c->destroyPending()) continue;
        float t = rayDistance(ray, *c);
        if (t >= 0 && t <= maxDistance) hits.push_back({c, ray.GetPoint(t), t});
    }
    // The stable sort keeps hits at equal distance in the order the colliders were listed.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) {
    auto hits = RaycastAll(ray, maxDistance);
    if (hits.empty()) return false;
    // On a miss the caller's hit is left unchanged; a null hit just asks whether anything was met.
    if (hit) *hit = hits.front();
    return true;
}

}  // namespace engine

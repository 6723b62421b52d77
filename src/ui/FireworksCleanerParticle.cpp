/*
 * Runs one burst of particles at a time, as a linked list whose head sits in a shared Burst beside
 * the start time and the completion. go builds and places the list, then starts timers for the
 * movement, the completion and the removal just after it. A particle flies straight out in a
 * random direction, then bends to the target. Positions come from the time since the start, so a
 * late tick does not change the path.
 */
#include "ui/FireworksCleanerParticle.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Time.h"
#include "tween/Tweens.h"
#include "ui/EffectUtil.h"
#include "uikit/Root.h"
#include "uikit/Timers.h"

namespace {

constexpr float kTickInterval = 0.01f;

// The running burst; a new engine run starts without one (the toolkit dropped its holders and
// timers itself).
struct Burst {
    std::unique_ptr<FireworksCleanerParticle> head;
    double startTime = 0;
    std::function<void()> onComplete;
};

Burst& burst() {
    static Burst b;
    static const bool hooked = [] {
        // A reset drops the list and a pending completion without running it.
        engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] { b = Burst(); });
        return true;
    }();
    (void)hooked;
    return b;
}

}  // namespace

UIBeizer::Random& FireworksCleanerParticle::random() {
    static UIBeizer::Random r(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return r;
}

FireworksCleanerParticle* FireworksCleanerParticle::particle() {
    return burst().head.get();
}

double FireworksCleanerParticle::startTimeDate() {
    return burst().startTime;
}

void FireworksCleanerParticle::go(int startX, int startY, int endX, int endY, const std::string& effName,
                                  int count, float times, std::function<void()> onComplete) {
    (void)times;
    Burst& running = burst();
    const float done = static_cast<float>(burstSeconds(count)) + 0.001f;
    auto late = [&] {
        // Nothing to show, but whoever waits for the burst still hears of its end.
        if (onComplete) tween::delayedCall(done, std::move(onComplete));
    };
    // While a burst is up, a second request shows nothing, and its completion comes after the
    // length it would have had.
    if (running.head || count <= 0) return late();
    auto prefab = EffectUtil::loadPrefab("common", "prefab", effName, false);
    if (!prefab) return late();

    uikit::Root* root = uikit::Root::inst();
    auto& rnd = random();
    FireworksCleanerParticle* last = nullptr;
    for (int id = 1; id <= count; ++id) {
        auto p = std::make_unique<FireworksCleanerParticle>();
        auto* holder = uikit::create<uikit::Graph>();
        engine::GameObject* inst = engine::Instantiate(prefab->prefab);
        if (inst) {
            std::uniform_int_distribution<int> deg(1, 359);
            float rx = static_cast<float>(deg(rnd));
            float ry = static_cast<float>(deg(rnd));
            inst->transform()->setLocalEulerAngles({rx, ry, 0});
        }
        holder->setNativeObject(inst);
        holder->destroyNativeOnDispose = true;
        holder->setPivot(0.5f, 0.5f);
        root->addChild(holder);
        p->id = id;
        p->view = holder;
        p->gow = inst;
        p->startX = startX;
        p->startY = startY;
        // The end is kept relative to the start, and place adds the start back: from 400 to 1000
        // stores 600.
        p->endX = endX - startX;
        p->endY = endY - startY;
        p->startSpd = id * 0.009;
        p->lineWay = 2 * std::numbers::pi * UIBeizer::nextDouble(rnd);
        p->lineAcc = id / 500;
        p->lineUps = id / 100 + 0.1;
        // Milliseconds after the start at which the particle turns to the target: 620 for the
        // first, 1700 for the 55th.
        p->changeTime = 20 * id + 600;
        FireworksCleanerParticle* raw = p.get();
        if (last)
            last->next = std::move(p);
        else
            running.head = std::move(p);
        // The raw pointer was taken before the move, since p is empty by now; it lets the next
        // particle be appended without walking the list.
        last = raw;
    }
    running.startTime = engine::Time::unscaledTime();
    placeAll();
    cancelTimers();
    running.onComplete = std::move(onComplete);
    uikit::Timers::add(kTickInterval, 0, &FireworksCleanerParticle::onTick);
    uikit::Timers::add(done, 1, &FireworksCleanerParticle::onDone);
    // The removal is set 1 ms after the completion, so the list is still up while the completion
    // runs.
    uikit::Timers::add(done + 0.001f, 1, &FireworksCleanerParticle::onRemove);
}

void FireworksCleanerParticle::cancelTimers() {
    uikit::Timers::remove(&FireworksCleanerParticle::onTick);
    uikit::Timers::remove(&FireworksCleanerParticle::onDone);
    uikit::Timers::remove(&FireworksCleanerParticle::onRemove);
}

void FireworksCleanerParticle::placeAll() {
    double a = (engine::Time::unscaledTime() - burst().startTime) * 1000.0;
    for (FireworksCleanerParticle* p = burst().head.get(); p; p = p->next.get())
        p->place(a);
}

void FireworksCleanerParticle::onTick(const std::any&) {
    placeAll();
}

void FireworksCleanerParticle::onDone(const std::any&) {
    // Emptied before the call, so the remove() that follows finds nothing to run a second time.
    auto fn = std::exchange(burst().onComplete, nullptr);
    if (fn) fn();
}

void FireworksCleanerParticle::onRemove(const std::any&) {
    remove();
}

void FireworksCleanerParticle::remove() {
    Burst& running = burst();
    // The holders go with their instances (they would otherwise stay on the root, empty).
    for (auto p = std::move(running.head); p; p = std::move(p->next))
        if (uikit::Graph* v = p->view.get()) v->dispose();
    // The timers must go before the completion runs: it may start a new burst, whose timers would
    // otherwise be cancelled here.
    cancelTimers();
    // A burst taken away early has ended: whoever waits for it hears so now.
    if (auto fn = std::exchange(running.onComplete, nullptr)) fn();
}

void FireworksCleanerParticle::place(double a) {
    if (a < changeTime) {
        double s = physical_s(a, lineAcc, lineUps) + a * startSpd;
        x = s * std::cos(lineWay);
        y = s * std::sin(lineWay);
    } else {
        // Done once, from changeTime rather than a, so the turning point does not depend on when
        // the tick came. X then gets a constant speed, while Y keeps its outward speed and gets
        // the acceleration that brings it to endY after afterTime; this bends the path.
        if (!changeInited) {
            double s = physical_s(changeTime, lineAcc, lineUps) + changeTime * startSpd;
            changeStartX = s * std::cos(lineWay);
            changeStartY = s * std::sin(lineWay);
            lineSpd = startSpd + physical_u(changeTime, lineAcc, lineUps);
            changeStartYSpeed = lineSpd * std::sin(lineWay);
            changeStartXSpeed = (endX - changeStartX) / afterTime;
            afterXAcc = 0;
            afterXLS = 0;
            afterYAcc = physical_a(afterTime, endY - changeStartY, changeStartYSpeed);
            changeInited = true;
        }
        double tau = a - changeTime;
        // An arrived particle stays pinned to the target and leaves the root once more than 20 ms
        // have passed. Its holder still waits in the list for remove() to dispose it.
        if (tau > afterTime) {
            x = endX;
            y = endY;
            sx = sy = 1.0;
            if (tau > afterTime + 20) {
                if (uikit::Graph* v = view.get()) v->removeFromParent();
            }
        } else {
            x = changeStartX + changeStartXSpeed * tau;
            y = changeStartY + changeStartYSpeed * tau + afterYAcc * tau * tau / 2;
            // The scale shrinks evenly from 1.75 at the turn to 1 on arrival; halfway it is 1.375.
            sx = sy = 1.75 - 0.75 * tau / afterTime;
        }
    }
    uikit::Graph* v = view.get();
    if (v && v->parent()) {
        v->setXY(static_cast<float>(startX + x), static_cast<float>(startY + y));
        v->setScale(static_cast<float>(sx), static_cast<float>(sy));
    }
}

// Distance covered from rest in time t at acceleration a, with the speed capped at u; a u of 0
// means no cap. With a 0.01, u 1 and t 200 the cap is reached at time 100 after 50 units, and the
// rest adds 100, which makes 150.
double FireworksCleanerParticle::physical_s(double t, double a, double u) {
    if (u != 0 && u < t * a) return u * u / (2 * a) + u * (t - u / a);
    return a * t * t / 2;
}

double FireworksCleanerParticle::physical_u(double t, double a, double u) {
    if (u != 0 && u < t * a) return u;
    return t * a;
}

// The acceleration that covers s in time t from speed v0: t 10, s 100 and v0 4 give 1.2. t must
// not be 0.
double FireworksCleanerParticle::physical_a(double t, double s, double v0) {
    return (s - t * v0) * 2 / (t * t);
}

double FireworksCleanerParticle::physical_a2(double s, double v0, double vt) {
    return (vt * vt - v0 * v0) / (2 * s);
}

double FireworksCleanerParticle::physical_t(double a, double s, double v0) {
    double r = std::sqrt(2 * a * s + v0 * v0);
    // Written this way to catch NaN too, which the square root of a negative number gives. If both
    // times below are positive the later one wins: a -2, s 4 and v0 5 give 1 and 4, so the answer
    // is 4.
    if (!(r > 0)) return 0;
    double t1 = (-v0 + r) / a, t2 = (-v0 - r) / a;
    if (t1 > 0 || t2 > 0) return std::max(t1, t2);
    return 0;
}

#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "ui/UIBeizer.h"
#include "uikit/Graph.h"

// A burst of particles (coins) driven by hand: each particle first flies out from
// the start in a random direction, then homes in on the end point on a parabola,
// shrinking, and leaves the screen. One burst runs at a time (class-wide), placed
// by a toolkit timer every 0.01 s for the engine time since the start.
class FireworksCleanerParticle {
public:
    // Starts a burst of `count` particles of the template effName (bundle "common",
    // folder "prefab") from the start to the end point (root coordinates). The
    // completion runs at T + 0.001 s and the burst is removed at T + 0.002 s, where
    // T = (20 x count + 1050) / 1000 (whole seconds) + 1. `times` is not read.
    // When nothing can start (a burst runs, the template is missing, count <= 0) the
    // completion still runs at T + 0.001 s.
    static void go(int startX, int startY, int endX, int endY, const std::string& effName, int count,
                   float times, std::function<void()> onComplete);
    // Takes the burst off the screen and cancels its timers; a completion still
    // pending runs now.
    static void remove();
    // The head of the running burst, none when idle (engine::Engine::reset drops the burst).
    static FireworksCleanerParticle* particle();
    static double startTimeDate();
    // The burst's seconds from go to its removal.
    static int burstSeconds(int count) { return (20 * count + 1050) / 1000 + 1; }
    // Where rotations and directions come from (seeded from the clock on first use).
    static UIBeizer::Random& random();

    // Motion formulas (times in ms, speeds in pixels per ms).
    static double physical_s(double t, double a, double u);
    static double physical_u(double t, double a, double u);
    static double physical_a(double t, double s, double v0);
    static double physical_a2(double s, double v0, double vt);
    static double physical_t(double a, double s, double v0);

    // Places this particle for `a` ms after the start.
    void place(double a);

    int id = 0;
    uikit::Ref<uikit::Graph> view;
    engine::Ref<engine::GameObject> gow;  // the wrapped instance
    double x = 0, y = 0, sx = 1.75, sy = 1.75;
    float startTime = 0;
    double startX = 0, startY = 0;
    double startSpd = 0, lineUps = 0, lineWay = 0, lineAcc = 0, lineLen = 0, lineSpd = 0;
    int changeTime = 0;
    bool changeInited = false;
    double changeStartX = 0, changeStartY = 0, changeStartXSpeed = 0, changeStartYSpeed = 0;
    double afterXAcc = 0, afterYAcc = 0, afterXLS = 0.05;
    int afterXLTime = 100, afterTime = 450;
    double endX = 0, endY = 0;
    std::unique_ptr<FireworksCleanerParticle> next;

private:
    static void onTick(const std::any&);
    static void onDone(const std::any&);
    static void onRemove(const std::any&);
    static void cancelTimers();
    static void placeAll();
};

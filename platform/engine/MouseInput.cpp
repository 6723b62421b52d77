/*
 * Collects mouse events as they are fed in and turns them into button and pointer state that holds
 * for a whole frame. press, release and moveTo write pending fields; beginFrame, run as a frame
 * hook, moves them into the fields the getters read.
 */
#include "engine/MouseInput.h"

#include <array>
#include <limits>

#include "engine/Engine.h"

namespace engine {

namespace {
struct Pointer {
    std::array<bool, MouseInput::kButtons> held{}, down{}, up{};
    std::array<bool, MouseInput::kButtons> pendingDown{}, pendingUp{};
    Vector3 position{}, pendingPosition{};
    bool moved = false;
};
Pointer& ptr() {
    static Pointer p;
    return p;
}
bool valid(int b) {
    return b >= 0 && b < MouseInput::kButtons;
}
}  // namespace

void MouseInput::hook() {
    // The static's initialiser runs once, so the hooks are added at the first event and not again.
    static const bool hooked = [] {
        // Before every other hook of the phase, so the frame sees the new state.
        Engine::addFrameHook(
            FramePhase::BeforeUpdate, [] { beginFrame(); }, std::numeric_limits<int>::min());
        Engine::addFrameHook(FramePhase::OnReset, [] { reset(); });
        return true;
    }();
    (void)hooked;
}

void MouseInput::beginFrame() {
    Pointer& p = ptr();
    for (int b = 0; b < kButtons; ++b) {
        p.down[b] = p.pendingDown[b];
        p.up[b] = p.pendingUp[b];
        // Down comes before up: a press and release fed between the same two frames show as both
        // down and up, with held ending false.
        if (p.down[b]) p.held[b] = true;
        if (p.up[b]) p.held[b] = false;
        p.pendingDown[b] = p.pendingUp[b] = false;
    }
    // Several moves between two frames leave just the last position.
    if (p.moved) p.position = p.pendingPosition;
    p.moved = false;
}

void MouseInput::reset() {
    ptr() = Pointer{};
}

bool MouseInput::GetMouseButtonDown(int button) {
    return valid(button) && ptr().down[button];
}
bool MouseInput::GetMouseButtonUp(int button) {
    return valid(button) && ptr().up[button];
}
bool MouseInput::GetMouseButton(int button) {
    return valid(button) && ptr().held[button];
}
Vector3 MouseInput::mousePosition() {
    return ptr().position;
}

void MouseInput::press(int button, Vector3 screen) {
    hook();
    // The pointer moves even when the button number is out of range.
    moveTo(screen);
    if (valid(button)) ptr().pendingDown[button] = true;
}

void MouseInput::release(int button) {
    hook();
    if (valid(button)) ptr().pendingUp[button] = true;
}

void MouseInput::moveTo(Vector3 screen) {
    hook();
    ptr().pendingPosition = screen;
    ptr().moved = true;
}

}  // namespace engine

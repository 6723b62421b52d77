#pragma once

#include "engine/MathTypes.h"

namespace engine {

// The pointer as the frame loop sees it (the engine's mouse input). Nothing reads
// a device: presses, releases and moves are fed in (by the app's input source or
// a test) and take effect at the next frame, before the behaviours' Update; a
// press or release is "down"/"up" for that one frame.
class MouseInput {
public:
    static constexpr int kButtons = 3;

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);  // held
    // Screen pixels from the bottom left.
    static Vector3 mousePosition();

    static void press(int button, Vector3 screen);
    static void release(int button);
    static void moveTo(Vector3 screen);

private:
    static void hook();
    static void beginFrame();
    static void reset();
};

}  // namespace engine

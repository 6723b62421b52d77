#pragma once

#include "engine/Prefab.h"

class SceneObjectUtils {
public:
    // A copy of a skeletal-animation template at the scale such objects are shown at in the UI.
    static engine::GameObject* CreateSkeletonObject(const engine::Prefab* templ);
};

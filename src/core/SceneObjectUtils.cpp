/*
 * Instantiates a prefab and scales it to (100, 100, 1); a null prefab gives null.
 */
#include "core/SceneObjectUtils.h"

engine::GameObject* SceneObjectUtils::CreateSkeletonObject(const engine::Prefab* templ) {
    if (!templ) return nullptr;
    engine::GameObject* go = engine::Instantiate(*templ);
    if (go) go->transform()->setLocalScale({100, 100, 1});
    return go;
}

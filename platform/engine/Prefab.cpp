/*
 * Builds an object tree from a template and names its root.
 */
#include "engine/Prefab.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.build) return nullptr;
    GameObject* go = prefab.build(parent);
    if (go) {
        go->setName(prefab.name + "(Clone)");
        // A builder may ignore its parent argument, so the link is checked here.
        if (parent && go->transform()->parent() != parent) go->transform()->SetParent(parent);
    }
    return go;
}

}  // namespace engine

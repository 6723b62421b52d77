/*
 * Declares the node of the scene tree: a transform stores its placement relative to its parent,
 * and the world accessors present the same placement in world terms. The local setters write one
 * field and nothing else, so no cached world value has to be refreshed after them. The parent,
 * child and owner links are plain pointers that own nothing.
 */
#pragma once

#include <string_view>
#include <vector>

#include "engine/MathTypes.h"

namespace engine {

class GameObject;

// Position, rotation and scale relative to the parent, plus the parent/child tree.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Keeps the local values (the engine's SetParent(p, false)) unless worldPositionStays.
    void SetParent(Transform* parent, bool worldPositionStays = false);
    // The live list, not a copy: copy it before a loop that reparents children.
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    Transform* Find(std::string_view path) const;  // child names joined by '/'
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* root();

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 v) { localPosition_ = v; }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 v) { localScale_ = v; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    // Angles are not stored, so reading them back may give a different but equivalent triple.
    void setLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::euler(e); }

    Vector3 position() const;  // world
    void setPosition(Vector3 world);
    Quaternion rotation() const;  // world
    void setRotation(Quaternion world);
    Vector3 lossyScale() const;  // world scale, ignoring rotation skew
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    friend class GameObject;
    friend class Engine;
    void detach();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    // Starts at one, since a zero scale would collapse the object to a point.
    Vector3 localScale_ = Vector3::one();
    Quaternion localRotation_{};
};

}  // namespace engine

/*
 * Keeps the points of a line and checks each index against the current count, so a bad one neither
 * writes nor reads outside the list.
 */
#include "engine/LineRenderer.h"

namespace engine {

void LineRenderer::setPositionCount(int n) {
    points_.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) points_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)] : Vector3{};
}

}  // namespace engine

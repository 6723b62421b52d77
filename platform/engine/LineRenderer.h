#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/MathTypes.h"

namespace engine {

// A line through a list of points; here only the points it would draw.
class LineRenderer : public Component {
public:
    ENGINE_TYPE_NAME("engine.LineRenderer")

    int positionCount() const { return static_cast<int>(points_.size()); }
    // New points are zero; a negative count is 0.
    void setPositionCount(int n);
    // Out-of-range indices change nothing / read as zero.
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    // Sets the count to the number of points given.
    void SetPositions(const std::vector<Vector3>& points) { points_ = points; }
    const std::vector<Vector3>& positions() const { return points_; }

    float startWidth = 1, endWidth = 1;
    bool useWorldSpace = true;

private:
    std::vector<Vector3> points_;
};

}  // namespace engine

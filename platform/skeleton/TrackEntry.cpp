/*
 * Maps track time into the clip: at 5 with duration 2, looping gives 1, otherwise 2.
 */
#include "skeleton/TrackEntry.h"

#include <cmath>

namespace skeleton {

float TrackEntry::animationTime() const {
    float d = animation_.duration;
    if (d <= 0) return 0;
    if (loop) return std::fmod(trackTime_, d);
    return trackTime_ < d ? trackTime_ : d;
}

}  // namespace skeleton

/*
 * Creates clips through factories that first correct the length and frequency; the overload with
 * file bytes builds on the plain one, so both apply the same corrections.
 */
#include "engine/AudioClip.h"

#include <cmath>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency) {
    // The negated test also catches NaN, which compares false with 0; infinity needs the second
    // test.
    if (!(lengthSeconds > 0) || !std::isfinite(lengthSeconds)) lengthSeconds = 0;
    if (frequency <= 0) frequency = 44100;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), lengthSeconds, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency,
                                             std::string bytes) {
    auto clip = Create(std::move(name), lengthSeconds, frequency);
    clip->bytes = std::move(bytes);
    return clip;
}

}  // namespace engine

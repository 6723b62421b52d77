#pragma once

#include <memory>
#include <string>

#include "engine/Object.h"

namespace engine {

// A sound asset: a name, a length and the encoded file bytes as built. Nothing is
// decoded; the length is what playback, fades and callers that wait for a sound go by.
class AudioClip : public Object {
public:
    ENGINE_TYPE_NAME("engine.AudioClip")

    // Lengths below zero (or not a number) count as 0.
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100);
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency,
                                             std::string bytes);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int samples() const { return static_cast<int>(length_ * static_cast<float>(frequency_)); }

    std::string bytes;  // emptied when the clip is unloaded

private:
    AudioClip(std::string name, float length, int frequency)
        : name_(std::move(name)), length_(length), frequency_(frequency) {}
    std::string name_;
    float length_;
    int frequency_;
};

}  // namespace engine

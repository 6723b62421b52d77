#pragma once

#include <memory>
#include <string>

#include "engine/Object.h"

namespace engine {

// A sound asset: a name and a length. Nothing is decoded; the length is what
// playback, fades and callers that wait for a sound go by.
class AudioClip : public Object {
public:
    ENGINE_TYPE_NAME("engine.AudioClip")

    // Lengths below zero (or not a number) count as 0.
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int samples() const { return static_cast<int>(length_ * static_cast<float>(frequency_)); }

private:
    AudioClip(std::string name, float length, int frequency)
        : name_(std::move(name)), length_(length), frequency_(frequency) {}
    std::string name_;
    float length_;
    int frequency_;
};

}  // namespace engine

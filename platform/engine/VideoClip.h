#pragma once

#include <string>

#include "engine/Object.h"

namespace engine {

// A movie asset: its file bytes as built (written out to a file to be played).
class VideoClip : public Object {
public:
    ENGINE_TYPE_NAME("engine.VideoClip")
    VideoClip(std::string n, std::string b) : name(std::move(n)), bytes(std::move(b)) {}
    std::string name;
    std::string bytes;
};

}  // namespace engine

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace engine {

// The pixel size a picture file's header states.
struct PictureSize {
    int width = 0, height = 0;
};

// A picture asset: its size and its encoded bytes (a PNG or JPEG file as it was
// built). Nothing decodes pixels; the size is what layout and atlases go by.
class Texture2D : public Object {
public:
    ENGINE_TYPE_NAME("engine.Texture2D")
    Texture2D(std::string n, int w, int h, std::string b)
        : name(std::move(n)), width(w), height(h), bytes(std::move(b)) {}
    std::string name;
    int width = 0;
    int height = 0;
    std::string bytes;

    // The size from a PNG's IHDR or a JPEG's first frame header; none when the bytes are not
    // such a file or state no usable size.
    static std::optional<PictureSize> pngSize(std::string_view bytes);
    static std::optional<PictureSize> jpegSize(std::string_view bytes);
    // A picture of a PNG or JPEG file (downloaded bytes), sized from its header; none for
    // anything else.
    static std::shared_ptr<Texture2D> FromEncoded(std::string name, std::string bytes);
};

}  // namespace engine

#pragma once

namespace engine {

// The device screen in pixels (the app's window; tests set it).
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Sizes of 0 or less are ignored.
    static void SetResolution(int width, int height);

private:
    static inline int width_ = 1366;
    static inline int height_ = 768;
};

}  // namespace engine

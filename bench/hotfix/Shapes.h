#pragma once

#include <memory>

// The call site sees only this interface: the implementations live in Shapes.cpp, so calls through
// it cannot be devirtualised or inlined.
struct Shape {
    virtual ~Shape() = default;
    virtual int area(int scale) = 0;
};

std::unique_ptr<Shape> makePlainShape();
std::unique_ptr<Shape> makeHookedShape();  // its slot stays empty
std::unique_ptr<Shape> makeFilledShape();  // its slot is filled by the benchmark

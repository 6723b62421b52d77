/*
 * Three shapes share one sum, side * side * scale, so a difference in their timings comes from the
 * hook and not from the work. One has no hook, and the other two carry it under separate script
 * names, so filling one slot by name leaves the other alone. Callers get them through the
 * factories, typed as the interface.
 */
#include "Shapes.h"

#include "engine/Lifetime.h"
#include "script/Binding.h"
#include "script/Hotfix.h"
#include "script/HotfixCall.h"

namespace {

struct PlainShape : Shape {
    int side = 3;
    int area(int scale) override { return side * side * scale; }
};

class HookedShape : public Shape {
    HOTFIX_CLASS(HookedShape, "Bench.HookedShape", area);

public:
    int side = 3;
    int area(int scale) override {
        // Has to come before the body, so that a replacement can take its place.
        HOTFIX_HOOK(area, scale);
        return side * side * scale;
    }
};

class FilledShape : public Shape {
    HOTFIX_CLASS(FilledShape, "Bench.FilledShape", area);

public:
    int side = 3;
    engine::Lifetime alive;
    std::weak_ptr<const void> aliveToken() const { return alive.token(); }
    int area(int scale) override {
        HOTFIX_HOOK(area, scale);
        return side * side * scale;
    }
    // base_area: a replacement may call the original body.
    static void scriptBind(script::Binder<FilledShape>& b) { b.hooked(SCRIPT_HOOKED(FilledShape, area)); }
};

}  // namespace

std::unique_ptr<Shape> makePlainShape() {
    return std::make_unique<PlainShape>();
}
std::unique_ptr<Shape> makeHookedShape() {
    return std::make_unique<HookedShape>();
}
std::unique_ptr<Shape> makeFilledShape() {
    return std::make_unique<FilledShape>();
}

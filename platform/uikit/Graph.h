#pragma once

#include "engine/GameObject.h"
#include "uikit/Object.h"

namespace uikit {

// A shape (empty, rectangle, ellipse), or a holder that shows an engine object
// (a particle effect, an animated decoration) inside the UI: the holder keeps a
// weak handle, so an engine object destroyed elsewhere reads as none.
class Graph : public Object {
public:
    ObjectType type() const override { return ObjectType::Graph; }
    void dispose() override;

    GraphShape shape() const { return shape_; }
    void drawRect(float w, float h, float lineSize, Color lineColor, Color fillColor);
    void drawEllipse(float w, float h, Color fillColor);
    void clearShape() { shape_ = GraphShape::Empty; }
    Color color() const { return fillColor_; }
    void setColor(Color c) { fillColor_ = c; }
    Color lineColor() const { return lineColor_; }
    float lineSize() const { return lineSize_; }

    // The engine object shown, replacing any earlier one (which is not destroyed).
    void setNativeObject(engine::GameObject* go) { native_ = engine::Ref<engine::GameObject>(go); }
    engine::GameObject* nativeObject() const { return native_.get(); }
    // Lets go of the engine object; with destroy it is destroyed too.
    void clearNativeObject(bool destroy = false);
    // Destroy the shown engine object when the holder is disposed.
    bool destroyNativeOnDispose = false;

    static void scriptBind(script::Binder<Graph>& b);

protected:
    void setupBeforeAdd(const pugi::xml_node& entry) override;

private:
    GraphShape shape_ = GraphShape::Empty;
    Color fillColor_{1, 1, 1, 1};
    Color lineColor_{0, 0, 0, 1};
    float lineSize_ = 0;
    engine::Ref<engine::GameObject> native_;
};

}  // namespace uikit

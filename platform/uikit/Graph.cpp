#include "uikit/Graph.h"

#include "engine/Engine.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void Graph::dispose() {
    if (isDisposed()) return;
    clearNativeObject(destroyNativeOnDispose);
    Object::dispose();
}

void Graph::drawRect(float w, float h, float lineSize, Color lineColor, Color fillColor) {
    shape_ = GraphShape::Rect;
    lineSize_ = lineSize;
    lineColor_ = lineColor;
    fillColor_ = fillColor;
    setSize(w, h);
}

void Graph::drawEllipse(float w, float h, Color fillColor) {
    shape_ = GraphShape::Ellipse;
    fillColor_ = fillColor;
    setSize(w, h);
}

void Graph::clearNativeObject(bool destroy) {
    engine::GameObject* go = native_.get();
    native_.reset();
    if (destroy && go) engine::Engine::Destroy(go);
}

void Graph::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    Object::setupBeforeAdd(e);
    shape_ = attrEnum(e, "type", GraphShape::Empty, parseShape);
    fillColor_ = attrColor(e, "fillColor", fillColor_);
    lineColor_ = attrColor(e, "lineColor", lineColor_);
    lineSize_ = attrFloat(e, "lineSize", 0);
}

}  // namespace uikit

/*
 * Keeps the description of a shape (kind, size, colours, line width) and a handle to an engine
 * object shown in its place. The draw functions paint nothing themselves: they store values that
 * the getters hand out and resize the object. The engine object's fate is settled in
 * clearNativeObject, which dispose calls with destroyNativeOnDispose.
 */
#include "uikit/Graph.h"

#include "engine/Engine.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void Graph::dispose() {
    // A second call stops here; on the first, the engine object is let go before the base class is
    // disposed.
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

// Line size and line colour stay as an earlier drawRect left them.
void Graph::drawEllipse(float w, float h, Color fillColor) {
    shape_ = GraphShape::Ellipse;
    fillColor_ = fillColor;
    setSize(w, h);
}

void Graph::clearNativeObject(bool destroy) {
    // The pointer is read before the reset, since the emptied handle could no longer name the
    // object to destroy.
    engine::GameObject* go = native_.get();
    native_.reset();
    if (destroy && go) engine::Engine::Destroy(go);
}

void Graph::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    Object::setupBeforeAdd(e);
    shape_ = attrEnum(e, "type", GraphShape::Empty, parseShape);
    // The current colours are passed as fallbacks, so an entry without these attributes keeps the
    // defaults of the class.
    fillColor_ = attrColor(e, "fillColor", fillColor_);
    lineColor_ = attrColor(e, "lineColor", lineColor_);
    lineSize_ = attrFloat(e, "lineSize", 0);
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Graph);

void Graph::scriptBind(script::Binder<Graph>& b) {
    using detail::ScriptColor;
    b.name("uikit.Graph")
        .base<Object>()
        .function("create", [] { return create<Graph>(); })
        .property("shape", &Graph::shape)
        .method("drawRect",
                [](Graph& g, float w, float h, float lineSize, ScriptColor lineColor, ScriptColor fillColor) {
                    g.drawRect(w, h, lineSize, lineColor.value, fillColor.value);
                })
        .method("drawEllipse",
                [](Graph& g, float w, float h, ScriptColor fill) { g.drawEllipse(w, h, fill.value); })
        .method("clearShape", &Graph::clearShape)
        .property(
            "color", [](Graph& g) { return ScriptColor{g.color()}; },
            [](Graph& g, ScriptColor c) { g.setColor(c.value); })
        .property("lineColor", [](Graph& g) { return ScriptColor{g.lineColor()}; })
        .property("lineSize", &Graph::lineSize)
        .property("nativeObject", &Graph::nativeObject, &Graph::setNativeObject)
        .method("clearNativeObject",
                [](Graph& g, detail::ScriptOptional<bool> destroy) {
                    // A script that leaves out the argument lets go of the object without
                    // destroying it.
                    g.clearNativeObject(destroy.valueOr(false));
                })
        .field("destroyNativeOnDispose", &Graph::destroyNativeOnDispose);
}

}  // namespace uikit

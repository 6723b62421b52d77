#include "uikit/Loader.h"

#include <algorithm>

#include "engine/Debug.h"
#include "uikit/Builder.h"
#include "uikit/Component.h"
#include "uikit/MovieClip.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

Loader::Loader() = default;
Loader::~Loader() = default;

// Content goes first, while the loader itself is still intact. A second call does nothing.
void Loader::dispose() {
    if (isDisposed()) return;
    clearContent();
    Object::dispose();
}

// Setting the current URL again returns early, so it does not reload the content or retry a failed
// load.
void Loader::setURL(std::string url) {
    if (url == url_) return;
    url_ = std::move(url);
    loadContent();
}

void Loader::setAlign(AlignType a) {
    align_ = a;
    updateLayout();
}

void Loader::setVerticalAlign(VertAlignType a) {
    verticalAlign_ = a;
    updateLayout();
}

void Loader::setFill(FillType f) {
    fill_ = f;
    updateLayout();
}

void Loader::setShrinkOnly(bool on) {
    shrinkOnly_ = on;
    updateLayout();
}

void Loader::setAutoSize(bool on) {
    autoSize_ = on;
    updateLayout();
}

// A live movie clip answers for itself. Without one, the stored value is returned, which
// loadContent gives to the next clip it builds.
bool Loader::playing() const {
    return movieClip_ ? movieClip_->playing() : playing_;
}

void Loader::setPlaying(bool on) {
    playing_ = on;
    if (movieClip_) movieClip_->setPlaying(on);
}

int Loader::frame() const {
    return movieClip_ ? movieClip_->frame() : frame_;
}

// The value is kept even without a clip, so a clip loaded later starts at the last frame set here,
// not at the frame an earlier clip had reached.
void Loader::setFrame(int f) {
    frame_ = f;
    if (movieClip_) movieClip_->setFrame(f);
}

// A texture set here is not marked external, so clearContent only drops the reference and does not
// pass it to freeExternal. Null leaves the loader empty.
void Loader::setTexture(std::shared_ptr<Texture> t) {
    clearContent();
    texture_ = std::move(t);
    if (texture_) {
        sourceW_ = texture_->width;
        sourceH_ = texture_->height;
    }
    updateLayout();
}

void Loader::loadContent() {
    clearContent();
    if (url_.empty()) {
        updateLayout();
        return;
    }
    if (!url_.starts_with("ui://")) {
        loadExternal();
        updateLayout();
        return;
    }
    auto item = Package::getItemPtrByURL(url_);
    if (!item) {
        engine::Debug::LogFault("uikit: loader '" + name() + "': no item " + url_);
        failed_ = true;
        updateLayout();
        return;
    }
    // The source size comes from the package item, not from the built object, and is the base for
    // the scaling in updateLayout.
    sourceW_ = item->width;
    sourceH_ = item->height;
    switch (item->type) {
        case ItemType::Image:
            texture_ = item->texture;
            break;
        case ItemType::MovieClip:
            if (auto* mc = dynamic_cast<MovieClip*>(detail::Builder::build(item))) {
                movieClip_ = Ref<MovieClip>(mc);
                mc->setFrame(frame_);
                mc->setPlaying(playing_);
            }
            break;
        case ItemType::Component:
            component_ = Ref<Component>(dynamic_cast<Component*>(detail::Builder::build(item)));
            break;
        default:
            failed_ = true;
            break;
    }
    Object* content = this->content();
    // handleAddedToStage reaches only content that exists at that moment, so content built while
    // the loader is already on stage has to be told here.
    if (content && onStage()) detail::setOnStage(content, true);
    updateLayout();
}

// Resets content, source size and failure state but keeps url_. It does not lay out again, so
// callers that go on living call updateLayout afterwards. freeExternal must run before the texture
// and its external flag are reset.
void Loader::clearContent() {
    if (texture_ && externalTexture_) freeExternal(texture_);
    texture_.reset();
    externalTexture_ = false;
    if (movieClip_) movieClip_->dispose();
    if (component_) component_->dispose();
    movieClip_ = nullptr;
    component_ = nullptr;
    sourceW_ = sourceH_ = 0;
    failed_ = false;
}

// Null for a plain texture, which has no child object. loadContent clears before it builds, so a
// clip and a component are not held together.
Object* Loader::content() const {
    if (MovieClip* mc = movieClip_.get()) return mc;
    return component_.get();
}

void Loader::loadExternal() {
    onExternalLoadFailed();
}

void Loader::onExternalLoadSuccess(std::shared_ptr<Texture> texture) {
    if (isDisposed() || !texture) return;
    // The external texture being replaced is released, unless the same one was delivered again and
    // is still needed.
    if (texture_ && externalTexture_ && texture_ != texture) freeExternal(texture_);
    texture_ = std::move(texture);
    externalTexture_ = true;
    failed_ = false;
    sourceW_ = texture_->width;
    sourceH_ = texture_->height;
    updateLayout();
}

void Loader::onExternalLoadFailed() {
    failed_ = true;
    updateLayout();
}

void Loader::handleAddedToStage() {
    Object* content = this->content();
    if (content) detail::setOnStage(content, true);
}

void Loader::handleRemovedFromStage() {
    Object* content = this->content();
    if (content) detail::setOnStage(content, false);
}

void Loader::updateLayout() {
    // setSize below may lead back here; the flag makes such a nested call return at once.
    if (updatingLayout_) return;
    Object* content = this->content();
    if (!content && !texture_) {
        contentX_ = contentY_ = contentW_ = contentH_ = 0;
        return;
    }
    const float sw = sourceW_, sh = sourceH_;
    if (autoSize_) {
        updatingLayout_ = true;
        setSize(sw, sh);
        updatingLayout_ = false;
    }
    // Read after the auto-size step, so alignment uses the new size.
    const float w = width(), h = height();
    float cw = sw, ch = sh;
    // Auto-sized content keeps its source size and ignores fill. The zero checks protect the
    // divisions below.
    if (!autoSize_ && sw > 0 && sh > 0) {
        float sx = 1, sy = 1;
        switch (fill_) {
            case FillType::None:
                break;
            case FillType::Scale:
                // The smaller ratio keeps all of the content inside: 100x50 in a 200x200 loader
                // gives min(2, 4) = 2, so 200x100.
                sx = sy = std::min(w / sw, h / sh);
                break;
            case FillType::ScaleMatchHeight:
                sx = sy = h / sh;
                break;
            case FillType::ScaleMatchWidth:
                sx = sy = w / sw;
                break;
            case FillType::ScaleFree:
                sx = w / sw;
                sy = h / sh;
                break;
            case FillType::ScaleNoBorder:
                // The larger ratio covers the whole loader: the same 100x50 gives 4, so 400x200,
                // and centering puts contentX_ at -100.
                sx = sy = std::max(w / sw, h / sh);
                break;
        }
        // Each axis is capped by itself, so ScaleFree may shrink one and leave the other at 1.
        if (shrinkOnly_) {
            sx = std::min(sx, 1.0f);
            sy = std::min(sy, 1.0f);
        }
        cw = sw * sx;
        ch = sh * sy;
    }
    contentW_ = cw;
    contentH_ = ch;
    contentX_ = align_ == AlignType::Center ? (w - cw) / 2 : align_ == AlignType::Right ? w - cw : 0;
    contentY_ = verticalAlign_ == VertAlignType::Middle   ? (h - ch) / 2
                : verticalAlign_ == VertAlignType::Bottom ? h - ch
                                                          : 0;
    // A child object is moved and scaled to the rectangle. For a texture, only the stored
    // rectangle changes.
    if (content) {
        content->setXY(contentX_, contentY_);
        content->setScale(sw > 0 ? cw / sw : 1, sh > 0 ? ch / sh : 1);
    }
}

void Loader::setupBeforeAdd(const pugi::xml_node& e) {
    using namespace detail;
    Object::setupBeforeAdd(e);
    align_ = attrEnum(e, "align", AlignType::Left, parseAlign);
    verticalAlign_ = attrEnum(e, "vAlign", VertAlignType::Top, parseVertAlign);
    fill_ = attrEnum(e, "fill", FillType::None, parseFill);
    shrinkOnly_ = attrBool(e, "shrinkOnly", false);
    autoSize_ = attrBool(e, "autoSize", false);
    color_ = attrColor(e, "color", color_);
    playing_ = attrBool(e, "playing", true);
    frame_ = attrInt(e, "frame", 0);
    // Comes last because it may load at once, and loading uses the frame, playing and layout
    // values read above.
    setURL(attrStr(e, "url"));
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::Loader);

void Loader::scriptBind(script::Binder<Loader>& b) {
    using detail::ScriptColor;
    b.name("uikit.Loader")
        .base<Object>()
        .function("create", [] { return ObjectFactory::newLoader(); })
        .property("url", &Loader::url, &Loader::setURL)
        .property("align", &Loader::align, &Loader::setAlign)
        .property("verticalAlign", &Loader::verticalAlign, &Loader::setVerticalAlign)
        .property("fill", &Loader::fill, &Loader::setFill)
        .property("shrinkOnly", &Loader::shrinkOnly, &Loader::setShrinkOnly)
        .property("autoSize", &Loader::autoSize, &Loader::setAutoSize)
        .property(
            "color", [](Loader& l) { return ScriptColor{l.color()}; },
            [](Loader& l, ScriptColor c) { l.setColor(c.value); })
        .property("playing", &Loader::playing, &Loader::setPlaying)
        .property("frame", &Loader::frame, &Loader::setFrame)
        .property("movieClip", &Loader::movieClip)
        .property("component", &Loader::component)
        .property("loadFailed", &Loader::loadFailed)
        .property("contentX", &Loader::contentX)
        .property("contentY", &Loader::contentY)
        .property("contentWidth", &Loader::contentWidth)
        .property("contentHeight", &Loader::contentHeight);
}

}  // namespace uikit

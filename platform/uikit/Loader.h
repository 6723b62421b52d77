#pragma once

#include <memory>
#include <string>

#include "uikit/Object.h"
#include "uikit/Texture.h"

namespace uikit {

class Component;
class MovieClip;

// Shows what a URL names: a package image, movie clip or component ("ui://"),
// or anything else through loadExternal, which a loader class installed with
// ObjectFactory::setLoaderExtension overrides (the base fails every external load).
// The content is placed inside the loader by fill and alignment; its rectangle
// is exact (contentX/Y/Width/Height).
class Loader : public Object {
public:
    Loader();
    ~Loader() override;
    ObjectType type() const override { return ObjectType::Loader; }
    void dispose() override;

    const std::string& url() const { return url_; }
    void setURL(std::string url);
    AlignType align() const { return align_; }
    void setAlign(AlignType a);
    VertAlignType verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VertAlignType a);
    FillType fill() const { return fill_; }
    void setFill(FillType f);
    bool shrinkOnly() const { return shrinkOnly_; }
    void setShrinkOnly(bool on);
    // The loader takes the content's size.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool playing() const;
    void setPlaying(bool on);
    int frame() const;
    void setFrame(int f);

    std::shared_ptr<Texture> texture() const { return texture_; }
    // Shows a texture directly (replacing the URL's content; the URL is kept).
    void setTexture(std::shared_ptr<Texture> t);
    MovieClip* movieClip() const { return movieClip_.get(); }
    Component* component() const { return component_.get(); }
    bool loadFailed() const { return failed_; }

    float contentX() const { return contentX_; }
    float contentY() const { return contentY_; }
    float contentWidth() const { return contentW_; }
    float contentHeight() const { return contentH_; }

    static void scriptBind(script::Binder<Loader>& b);

protected:
    // A URL that is no item of a loaded package. Report with onExternalLoadSuccess
    // or onExternalLoadFailed (now or later).
    virtual void loadExternal();
    // The loader lets go of a texture delivered by loadExternal.
    virtual void freeExternal(std::shared_ptr<Texture> texture) { (void)texture; }
    void onExternalLoadSuccess(std::shared_ptr<Texture> texture);
    void onExternalLoadFailed();

    void setupBeforeAdd(const pugi::xml_node& entry) override;
    void handleSizeChanged() override { updateLayout(); }
    void handleAddedToStage() override;
    void handleRemovedFromStage() override;

private:
    void loadContent();
    void clearContent();
    void updateLayout();
    Object* content() const;

    std::string url_;
    AlignType align_ = AlignType::Left;
    VertAlignType verticalAlign_ = VertAlignType::Top;
    FillType fill_ = FillType::None;
    bool shrinkOnly_ = false;
    bool autoSize_ = false;
    Color color_{1, 1, 1, 1};
    std::shared_ptr<Texture> texture_;
    bool externalTexture_ = false;
    Ref<MovieClip> movieClip_;
    Ref<Component> component_;
    float sourceW_ = 0, sourceH_ = 0;
    float contentX_ = 0, contentY_ = 0, contentW_ = 0, contentH_ = 0;
    bool failed_ = false;
    bool updatingLayout_ = false;
    bool playing_ = true;
    int frame_ = 0;
};

}  // namespace uikit

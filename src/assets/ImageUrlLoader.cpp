/*
 * Shows the picture a UI loader's url asks for and keeps the counts of shared textures even.
 * loadExternal sorts the url into a JSON description, a web address or the toolkit's own case; the
 * first two go through the current scene's manager and end in show. There the loader takes over
 * the count that came with the texture, and freeExternal or the destructor gives it back.
 * curManager is where a request may be waiting and servedBy_ is where the shown texture came from,
 * so the two can differ after a scene change.
 */
#include "assets/ImageUrlLoader.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "assets/GameSceneManager.h"
#include "assets/ImageLoaderManager.h"
#include "core/UrlOpener.h"
#include "engine/Debug.h"
#include "engine/TextCase.h"
#include "script/Binding.h"
#include "uikit/PackageItem.h"
#include "uikit/Texture.h"

namespace {

// Gives back a count when the texture's manager is gone (its textures are disposed already).
void giveBack(const std::shared_ptr<uikit::Texture>& texture, ImageLoaderManager* from) {
    if (!texture) return;
    if (from) {
        from->FreeTexture(texture);
        return;
    }
    texture->releaseRef();
    if (texture->refCount == 0) texture->dispose();
}

}  // namespace

ImageUrlLoader::ImageUrlLoader() = default;

// The count is given back by hand here, since a virtual call made by the base destructor no longer
// reaches this class's freeExternal.
ImageUrlLoader::~ImageUrlLoader() {
    if (isDisposed()) return;
    dropRequest();
    if (holdsCount_) giveBack(texture(), servedBy_.get());
}

void ImageUrlLoader::dispose() {
    if (isDisposed()) return;
    dropRequest();
    uikit::Loader::dispose();
}

void ImageUrlLoader::dropRequest() {
    if (ImageLoaderManager* m = curManager.get()) m->ClearLoad(this);
}

// The scene may have changed since the last call, so curManager is set anew. A request with the
// former manager has to be dropped before this, as dropRequest knows only curManager.
ImageLoaderManager* ImageUrlLoader::sceneManager() {
    ImageLoaderManager* m = ImageLoaderManager::CreateLoadManagerForCache(GameSceneManager::currentScene);
    curManager = m;
    return m;
}

void ImageUrlLoader::loadExternal() {
    dropRequest();
    ImageLoaderManager* manager = sceneManager();
    const std::string& source = url();
    if (source.find("texture&") != std::string::npos) {
        loadDescribed(source);
        return;
    }
    if (isWebAddress(source)) {
        if (!manager) {
            onExternalLoadFailed();
            return;
        }
        // Answers for a URL the loader no longer shows are given back, not shown.
        const engine::Ref<ImageLoaderManager> from(manager);
        // The lambdas hold a copy of the url as it was requested. Without it a late answer for an
        // old address could not be told from one for the address shown now.
        manager->OnLoader(
            source,
            LoadCompleteCallback(this, "OnLoadSuccess",
                                 [this, source, from](const std::shared_ptr<uikit::Texture>& t) {
                                     delivered(source, t, from.get());
                                 }),
            LoadErrorCallback(this, "OnLoadFail",
                              [this, source](const std::string& error) {
                                  if (url() == source) OnLoadFail(error);
                              }),
            this);
        return;
    }
    uikit::Loader::loadExternal();
}

// {"type": "atlas" | ..., "scene", "package", "texture", "sprite", "extendName"}: every value a text.
void ImageUrlLoader::loadDescribed(const std::string& description) {
    // Parsing without exceptions turns malformed text into a discarded value, which is no object
    // and so ends in the failure branch below.
    const nlohmann::json json = nlohmann::json::parse(description, nullptr, false);
    bool texts = json.is_object();
    // A missing key yields its default, but a value that is no text spoils the whole description:
    // {"package": "ui", "texture": 5} fails, while {"package": "ui", "texture": "bg"} goes to
    // SetNTextureFromAB with an empty scene and ".jpg".
    auto text = [&](const char* key, const char* missing) {
        if (!texts) return std::string();
        auto it = json.find(key);
        if (it == json.end()) return std::string(missing);
        if (!it->is_string()) {
            texts = false;
            return std::string();
        }
        return it->get<std::string>();
    };
    const std::string type = text("type", "");
    const std::string scene = text("scene", "");
    const std::string package = text("package", "");
    const std::string textureName = text("texture", "");
    const std::string sprite = text("sprite", "");
    const std::string extendName = text("extendName", ".jpg");
    if (!texts) {
        engine::Debug::LogError("json fail : " + description);
        onExternalLoadFailed();
        return;
    }
    if (engine::lowerAscii(type) == "atlas")
        SetSpriteFromAtlas(scene, package, textureName, sprite);
    else
        SetNTextureFromAB(scene, package, textureName, extendName);
}

// A null or disposed texture changes nothing, not even a pending request; a usable one cancels
// that request, so a late answer cannot replace it.
void ImageUrlLoader::SetTexture(std::shared_ptr<uikit::Texture> texture) {
    if (!texture || texture->disposed) return;
    dropRequest();
    setTexture(std::move(texture));
}

void ImageUrlLoader::SetSpriteFromAtlas(const std::string& sceneName, const std::string& packageName,
                                        const std::string& assetName, const std::string& spriteName) {
    dropRequest();
    ImageLoaderManager* manager = sceneManager();
    if (!manager) return;
    show(manager->GetAtlasNTextureFromCache(sceneName, packageName, assetName, spriteName), manager);
}

void ImageUrlLoader::SetNTextureFromAB(const std::string& sceneName, const std::string& packageName,
                                       const std::string& assetName, const std::string& extendName) {
    dropRequest();
    ImageLoaderManager* manager = sceneManager();
    if (!manager) return;
    show(manager->GetNTextureFromCache(sceneName, packageName, assetName, extendName), manager);
}

void ImageUrlLoader::setPkName(const std::string& pkgName) {
    pkg = uikit::Package::getByName(pkgName);
}

// The package has to be chosen first: the name is stored even when no item is found, and setting
// the same name again returns at once. An item's texture is set without taking a count.
void ImageUrlLoader::setAssetName(const std::string& value) {
    if (value == _assetName) return;
    _assetName = value;
    uikit::Package* p = pkg.get();
    const uikit::PackageItem* item = p ? p->getItem(value) : nullptr;
    if (item && item->texture) setTexture(item->texture);
}

void ImageUrlLoader::OnLoadSuccess(const std::shared_ptr<uikit::Texture>& texture) {
    delivered(url(), texture, curManager.get());
}

void ImageUrlLoader::delivered(const std::string& requested, const std::shared_ptr<uikit::Texture>& texture,
                               ImageLoaderManager* from) {
    if (!texture) return;
    if (url().empty() || url() != requested) {
        giveBack(texture, from);
        return;
    }
    show(texture, from);
}

void ImageUrlLoader::OnLoadFail(const std::string& error) {
    engine::Debug::Log("load " + url() + " failed: " + error);
    onExternalLoadFailed();
}

void ImageUrlLoader::show(const std::shared_ptr<uikit::Texture>& texture, ImageLoaderManager* from) {
    if (!texture) return;
    // The manager raises a count with each texture it hands out. If the loader already holds one
    // for this very texture, the count went from 1 to 2, and giving one back leaves the 1 it
    // needs.
    if (texture->disposed || isDisposed() || (holdsCount_ && this->texture() == texture)) {
        giveBack(texture, from);  // not shown, or shown with a count already
        return;
    }
    onExternalLoadSuccess(texture);  // lets go of the one shown before (freeExternal)
    // Set only after the call above, because freeExternal clears both fields while letting go of
    // the former texture.
    holdsCount_ = true;
    servedBy_ = from;
}

// The manager is read before servedBy_ is cleared, and both fields are cleared before the count
// goes back, so the destructor does not give it back a second time.
void ImageUrlLoader::freeExternal(std::shared_ptr<uikit::Texture> texture) {
    ImageLoaderManager* from = servedBy_.get();
    holdsCount_ = false;
    servedBy_.reset();
    giveBack(texture, from);
}

// SetTexture and OnLoadSuccess take toolkit textures, which scripts do not hold.
void ImageUrlLoader::scriptBind(script::Binder<ImageUrlLoader>& b) {
    b.name("ImageUrlLoader")
        .base<uikit::Loader>()
        .method("SetSpriteFromAtlas", &ImageUrlLoader::SetSpriteFromAtlas)
        .method("SetNTextureFromAB", &ImageUrlLoader::SetNTextureFromAB)
        .method("setPkName", &ImageUrlLoader::setPkName)
        .property("assetName", &ImageUrlLoader::assetName, &ImageUrlLoader::setAssetName)
        .method("OnLoadFail", &ImageUrlLoader::OnLoadFail)
        .property("curManager", [](ImageUrlLoader& l) { return l.curManager.get(); })
        .property("pkg", [](ImageUrlLoader& l) { return l.pkg.get(); });
}

SCRIPT_GLOBAL_CLASS(ImageUrlLoader);

#pragma once

#include <memory>
#include <string>

#include "engine/Object.h"
#include "uikit/Loader.h"
#include "uikit/Package.h"

class ImageLoaderManager;
namespace script {
template <class T>
class Binder;
}

// The loader class of every UI package: web pictures ("http..."), bundle textures and atlas sprites
// described by a JSON text holding "texture&", items of a chosen package by name, and anything else
// through the toolkit. Textures of the scene's image loader manager are shared: the loader holds one
// count of the one it shows and gives it back when the toolkit lets go of it.
class ImageUrlLoader : public uikit::Loader {
public:
    ImageUrlLoader();
    ~ImageUrlLoader() override;
    void dispose() override;

    // Shows a texture as it is (no count is taken).
    void SetTexture(std::shared_ptr<uikit::Texture> texture);
    void SetSpriteFromAtlas(const std::string& sceneName, const std::string& packageName,
                            const std::string& assetName, const std::string& spriteName);
    void SetNTextureFromAB(const std::string& sceneName, const std::string& packageName,
                           const std::string& assetName, const std::string& extendName);
    void setPkName(const std::string& pkgName);
    const std::string& assetName() const { return _assetName; }
    void setAssetName(const std::string& value);
    // A web picture arrived, with one count for this loader (given back when it is not shown).
    void OnLoadSuccess(const std::shared_ptr<uikit::Texture>& texture);
    void OnLoadFail(const std::string& error);

    engine::Ref<ImageLoaderManager> curManager;
    uikit::Ref<uikit::Package> pkg;
    std::string _assetName;

    static void scriptBind(script::Binder<ImageUrlLoader>& b);

protected:
    void loadExternal() override;
    void freeExternal(std::shared_ptr<uikit::Texture> texture) override;

private:
    void loadDescribed(const std::string& description);
    ImageLoaderManager* sceneManager();
    // Takes over one count of a manager's texture: shown, or given back at once.
    void show(const std::shared_ptr<uikit::Texture>& texture, ImageLoaderManager* from);
    void delivered(const std::string& requested, const std::shared_ptr<uikit::Texture>& texture,
                   ImageLoaderManager* from);
    void dropRequest();

    engine::Ref<ImageLoaderManager> servedBy_;  // of the counted texture shown
    bool holdsCount_ = false;
};

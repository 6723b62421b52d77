#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assets/DownLoadItem.h"
#include "engine/Behaviour.h"
#include "engine/Routine.h"

class ImageUrlLoader;
namespace engine {
class Texture2D;
class WebRequest;
}  // namespace engine
namespace uikit {
struct Texture;
}
namespace script {
template <class T>
class Binder;
}

// A toolkit texture showing the whole picture.
std::shared_ptr<uikit::Texture> wholePicture(std::string name, std::shared_ptr<engine::Texture2D> picture);

// The web pictures and bundle textures of one scene, shared by its loaders: one object at the root,
// "<scene>##ImageLoaderManager", kept across scene loads until it is destroyed by name. Every
// texture it hands out comes with one count raised for the receiver; when the counts fall back to
// none the texture is disposed and forgotten, and all of them are disposed when the manager goes.
class ImageLoaderManager : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("ImageLoaderManager")

    ~ImageLoaderManager() override;

    static ImageLoaderManager* CreateLoadManagerForCache(const std::string& sceneName);
    static void DeleteLoadManagerForCache(const std::string& sceneName);

    // Queues the loader's request (replacing any earlier one of the same loader, pending or joined
    // to a download) for the download run. A URL already downloading is joined, not fetched again.
    void OnLoader(const std::string& url, LoadCompleteCallback onSucceed, LoadErrorCallback onFail,
                  const ImageUrlLoader* loader);
    // The loader's request is never answered.
    void ClearLoad(const ImageUrlLoader* loader);
    void ClearAllCache();
    std::shared_ptr<uikit::Texture> GetNTextureFromCache(const std::string& sceneName,
                                                         const std::string& packageName,
                                                         const std::string& assetName,
                                                         const std::string& extendName);
    std::shared_ptr<uikit::Texture> GetAtlasNTextureFromCache(const std::string& sceneName,
                                                              const std::string& packageName,
                                                              const std::string& assetName,
                                                              const std::string& spriteName);
    // Gives back one count of a texture handed out; at none it is disposed and dropped.
    void FreeTexture(const std::shared_ptr<uikit::Texture>& texture);
    // Disposes and forgets every pooled and cached texture.
    void CSOnDestroy();

    void OnDestroy() override;

    std::map<const ImageUrlLoader*, DownLoadItem> downCache;
    std::unordered_map<std::string, std::shared_ptr<uikit::Texture>> _pool;
    std::map<std::string, std::shared_ptr<uikit::Texture>> AB_NTextureCache;
    bool _started = false;

    static void scriptBind(script::Binder<ImageLoaderManager>& b);

private:
    struct Download {
        std::shared_ptr<engine::WebRequest> request;
        // Cleared callbacks stand for requests taken back while the download runs.
        std::vector<std::pair<const ImageUrlLoader*, DownLoadItem>> waiters;
    };

    engine::Routine DownloadRun();
    // Both answer false once a callback has destroyed the manager.
    bool takePending();
    bool deliverFinished();
    bool deliver(const std::string& url, const std::shared_ptr<Download>& download);
    void releaseAll();

    std::map<std::string, std::shared_ptr<Download>> downloads_;  // by URL
};

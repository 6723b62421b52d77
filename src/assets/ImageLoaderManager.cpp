/*
 * Downloads pictures by URL for image loaders and hands them out as reference-counted textures,
 * and does the same for pictures and atlas sprites taken from assets. A request waits in downCache
 * under its loader until the DownloadRun coroutine serves it from _pool or attaches it to a
 * download, which requests for the same URL share. Finished pictures enter _pool and go to the
 * waiting callbacks. Each texture handed out carries one reference, to be given back through
 * FreeTexture. A callback may destroy the manager, so the run checks for that after calling one
 * and stops.
 */
#include "assets/ImageLoaderManager.h"

#include <fmt/format.h>

#include "assets/AssetUtil.h"
#include "assets/ContentRequest.h"
#include "assets/ImageUrlLoader.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/WebRequest.h"
#include "script/Binding.h"
#include "uikit/Texture.h"

namespace {

// Creation and deletion both build the name here, so they find the same object: scene "Main" gives
// "Main##ImageLoaderManager".
std::string managerName(const std::string& sceneName) {
    return fmt::format("{0}##ImageLoaderManager", sceneName);
}

std::string rectText(const engine::PixelRect& r) {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height);
}

// A toolkit texture showing `region` (pixels) of the picture.
std::shared_ptr<uikit::Texture> textureOver(std::string name, std::shared_ptr<engine::Texture2D> picture,
                                            uikit::Rect region) {
    auto t = std::make_shared<uikit::Texture>();
    t->name = std::move(name);
    t->width = region.width;
    t->height = region.height;
    t->region = region;
    const float w = float(picture->width), h = float(picture->height);
    // uvRect is the region as a fraction of the picture: in a 200x100 picture, the region x 50, y
    // 0, width 100, height 50 gives 0.25, 0, 0.5, 0.5. A picture without size keeps the default
    // uvRect, which avoids dividing by zero.
    if (w > 0 && h > 0) t->uvRect = {region.x / w, region.y / h, region.width / w, region.height / h};
    t->picture = std::move(picture);
    return t;
}

// A live entry of the map; a texture disposed behind the manager's back is dropped and made again.
template <class Map>
std::shared_ptr<uikit::Texture> live(Map& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    if (!it->second || it->second->disposed) {
        map.erase(it);
        return nullptr;
    }
    return it->second;
}

// Sets the run's flag for as long as the run exists, also when it is stopped with its manager.
struct RunFlag {
    // Held as a Ref because the coroutine's frame, and this flag with it, may outlive the manager;
    // the destructor writes only if the manager still exists.
    engine::Ref<ImageLoaderManager> manager;
    explicit RunFlag(ImageLoaderManager* m) : manager(m) { m->_started = true; }
    ~RunFlag() {
        if (ImageLoaderManager* m = manager.get()) m->_started = false;
    }
    // A copy would clear _started when it was destroyed, while the run was still going, and a
    // second run could then start.
    RunFlag(const RunFlag&) = delete;
    RunFlag& operator=(const RunFlag&) = delete;
};

}  // namespace

std::shared_ptr<uikit::Texture> wholePicture(std::string name, std::shared_ptr<engine::Texture2D> picture) {
    // Computed in its own statement because picture is moved in the next one, and the evaluation
    // order of function arguments is not fixed.
    const uikit::Rect all{0, 0, float(picture->width), float(picture->height)};
    return textureOver(std::move(name), std::move(picture), all);
}

ImageLoaderManager::~ImageLoaderManager() {
    StopAllCoroutines();  // while the run's flag can still be written
    // Also runs after OnDestroy has released everything; that is harmless because releaseAll
    // leaves each container empty.
    releaseAll();
}

// Returns the scene's manager, making whatever part is missing: the component on an object that
// already exists, or both. Only a newly made object is marked to survive scene loads here.
ImageLoaderManager* ImageLoaderManager::CreateLoadManagerForCache(const std::string& sceneName) {
    const std::string name = managerName(sceneName);
    if (engine::GameObject* go = engine::GameObject::Find("/" + name)) {
        if (auto* manager = go->GetComponent<ImageLoaderManager>()) return manager;
        return go->AddComponent<ImageLoaderManager>();
    }
    engine::GameObject* go = engine::GameObject::New(name);
    auto* manager = go->AddComponent<ImageLoaderManager>();
    go->markDontDestroyOnLoad();
    return manager;
}

void ImageLoaderManager::DeleteLoadManagerForCache(const std::string& sceneName) {
    if (engine::GameObject* go = engine::GameObject::Find("/" + managerName(sceneName)))
        engine::Engine::Destroy(go);
}

void ImageLoaderManager::OnLoader(const std::string& url, LoadCompleteCallback onSucceed,
                                  LoadErrorCallback onFail, const ImageUrlLoader* loader) {
    // Withdraws the loader's earlier request first, whether still pending or already downloading,
    // so a loader is only called back for the last URL it asked for.
    ClearLoad(loader);
    downCache[loader] = DownLoadItem{url, std::move(onSucceed), std::move(onFail)};
    // A run that is already going picks up the new entry by itself, since its loop goes on while
    // downCache has entries.
    if (!_started) StartCoroutine(DownloadRun());
}

void ImageLoaderManager::ClearLoad(const ImageUrlLoader* loader) {
    if (auto it = downCache.find(loader); it != downCache.end()) {
        it->second.onSuccess = nullptr;
        it->second.onFail = nullptr;
        downCache.erase(it);
    }
    // Waiters are emptied but not removed, because deliver may be walking this very list by index.
    // The download itself goes on, and its picture still enters _pool.
    for (auto& [url, download] : downloads_)
        for (auto& [who, item] : download->waiters)
            if (who == loader) {
                item.onSuccess = nullptr;
                item.onFail = nullptr;
            }
}

// Withdraws every request, pending or downloading. Despite the name, finished textures stay
// cached; CSOnDestroy is what drops those.
void ImageLoaderManager::ClearAllCache() {
    // ClearLoad erases the entry it is given, so the map shrinks with each pass and the loop ends.
    while (!downCache.empty())
        ClearLoad(downCache.begin()->first);
    for (auto& [url, download] : downloads_)
        for (auto& [who, item] : download->waiters) {
            item.onSuccess = nullptr;
            item.onFail = nullptr;
        }
}

// One run at a time: it starts every pending request a frame after it was made (so a loader's
// later request of the same frame replaces it), then delivers the downloads as they end.
engine::Routine ImageLoaderManager::DownloadRun() {
    RunFlag flag(this);
    while (!downCache.empty() || !downloads_.empty()) {
        // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
        engine::WaitUntil frame = engine::nextFrame();
        co_await frame;
        // False means that a callback destroyed the manager. Checking the loop condition again
        // would read its members, so the run leaves at once.
        if (!takePending() || !deliverFinished()) co_return;
    }
}

// Empties downCache, answering from _pool where possible and otherwise joining or starting a
// download. Requests added by a callback during the loop are taken in the same pass. Returns false
// when the manager was destroyed by a callback.
bool ImageLoaderManager::takePending() {
    engine::Ref<ImageLoaderManager> self(this);
    while (!downCache.empty()) {
        auto first = downCache.begin();
        const ImageUrlLoader* loader = first->first;
        // Moved out and erased before any callback runs, since a callback may call OnLoader or
        // ClearLoad and change the map.
        DownLoadItem item = std::move(first->second);
        downCache.erase(first);
        if (auto pooled = live(_pool, item.url)) {
            // The reference is added only when there is someone to receive the texture; a
            // withdrawn or expired request would never give it back.
            if (item.onSuccess && !item.onSuccess.expired()) {
                pooled->addRef();
                item.onSuccess(pooled);
                if (!self) return false;
            }
            continue;
        }
        // The first request for a URL creates the slot and sends the web request; later ones find
        // it filled. Two loaders asking for the same URL in one frame thus cause one request with
        // two waiters.
        std::shared_ptr<Download>& download = downloads_[item.url];
        if (!download) {
            download = std::make_shared<Download>();
            download->request = contentRequest(item.url);
            download->request->SendWebRequest();
        }
        download->waiters.emplace_back(loader, std::move(item));
    }
    return true;
}

bool ImageLoaderManager::deliverFinished() {
    // Collected first because deliver erases from downloads_, which would invalidate the loop's
    // iterator. The shared_ptr copies keep each download alive while its callbacks run.
    std::vector<std::pair<std::string, std::shared_ptr<Download>>> finished;
    for (const auto& [url, download] : downloads_)
        if (download->request->isDone()) finished.emplace_back(url, download);
    for (const auto& [url, download] : finished)
        if (!deliver(url, download)) return false;
    return true;
}

// Decodes the picture once and gives every waiter the same texture, or the same error text. A
// failure is not remembered: its download is removed without a _pool entry, so the next request
// for the URL tries again.
bool ImageLoaderManager::deliver(const std::string& url, const std::shared_ptr<Download>& download) {
    engine::Ref<ImageLoaderManager> self(this);
    std::string error = download->request->error();
    std::shared_ptr<uikit::Texture> texture;
    if (error.empty()) {
        if (auto picture = engine::Texture2D::FromEncoded(url, download->request->bytes()))
            texture = wholePicture(url, std::move(picture));
        else
            error = "not a PNG or JPEG picture";
    }
    // Entered before the callbacks run, so a request for this URL made inside one can be answered
    // from the pool without a new download.
    if (texture) _pool[url] = texture;
    // Index loop: a callback may take back other requests of this download (their callbacks clear).
    for (size_t i = 0; i < download->waiters.size(); ++i) {
        DownLoadItem& item = download->waiters[i].second;
        if (texture) {
            // Called through a copy, because the callback may withdraw its own request, which
            // clears item.onSuccess while it is still executing.
            LoadCompleteCallback onSuccess = item.onSuccess;
            if (!onSuccess || onSuccess.expired()) continue;
            texture->addRef();
            onSuccess(texture);
        } else {
            LoadErrorCallback onFail = item.onFail;
            if (!onFail || onFail.expired()) continue;
            onFail(error);
        }
        // Checked after every callback, before the waiters or downloads_ are touched again.
        if (!self) return false;
    }
    if (auto it = downloads_.find(url); it != downloads_.end() && it->second == download)
        downloads_.erase(it);
    return true;
}

// Returns a texture with one reference added for the caller, from the cache if it is still usable.
// When the asset has no picture the result is null and nothing is cached, so a later call looks
// again.
std::shared_ptr<uikit::Texture> ImageLoaderManager::GetNTextureFromCache(const std::string& sceneName,
                                                                         const std::string& packageName,
                                                                         const std::string& assetName,
                                                                         const std::string& extendName) {
    const std::string key = sceneName + packageName + assetName;
    if (auto cached = live(AB_NTextureCache, key)) {
        cached->addRef();
        return cached;
    }
    auto picture = AssetUtil::GetAssetTexture(sceneName, packageName, assetName, extendName);
    if (!picture) return nullptr;
    auto texture = wholePicture(assetName, std::move(picture));
    AB_NTextureCache[key] = texture;
    // Only the caller's hold is counted. Storing the texture in the map adds no reference, so the
    // cache alone does not keep refCount above zero.
    texture->addRef();
    return texture;
}

std::shared_ptr<uikit::Texture> ImageLoaderManager::GetAtlasNTextureFromCache(const std::string& sceneName,
                                                                              const std::string& packageName,
                                                                              const std::string& assetName,
                                                                              const std::string& spriteName) {
    std::shared_ptr<engine::Texture2D> atlas;
    // The sprite is looked up before the cache, so a sprite that cannot be found gives null even
    // if a texture for it was cached earlier.
    auto sprite = AssetUtil::FindSpriteFormAtlas(sceneName, packageName, assetName, spriteName, atlas);
    if (!sprite) return nullptr;
    const std::string key = sceneName + packageName + assetName + spriteName;
    if (auto cached = live(AB_NTextureCache, key)) {
        cached->addRef();
        return cached;
    }
    engine::Debug::Log("+++++++++++++" + rectText(sprite->rect));
    engine::Debug::Log("+++++++++++++" + rectText(sprite->textureRect));
    if (!atlas) return nullptr;
    // The region comes from rect, not textureRect, which is only logged. A 32x32 sprite at x 64, y
    // 0 in a 128x128 atlas gets the uvRect 0.5, 0, 0.25, 0.25.
    const engine::PixelRect& r = sprite->rect;
    auto texture = textureOver(spriteName, std::move(atlas), {r.x, r.y, r.width, r.height});
    AB_NTextureCache[key] = texture;
    texture->addRef();
    return texture;
}

// Gives back one reference. After two deliveries of the same URL, the first call leaves the
// texture in place for the other holder. At zero it is removed from both caches, found by pointer
// since it does not carry its key, and only then disposed.
void ImageLoaderManager::FreeTexture(const std::shared_ptr<uikit::Texture>& texture) {
    if (!texture) return;
    texture->releaseRef();
    if (texture->refCount > 0) return;
    std::erase_if(_pool, [&](const auto& entry) { return entry.second == texture; });
    std::erase_if(AB_NTextureCache, [&](const auto& entry) { return entry.second == texture; });
    texture->dispose();
}

// Disposes the cached textures whatever their refCount. Downloads are left alone, so when a script
// calls this by itself, those still running fill _pool again as they finish.
void ImageLoaderManager::CSOnDestroy() {
    for (auto& [url, texture] : _pool)
        if (texture) texture->dispose();
    _pool.clear();
    for (auto& [key, texture] : AB_NTextureCache)
        if (texture) texture->dispose();
    AB_NTextureCache.clear();
}

void ImageLoaderManager::OnDestroy() {
    releaseAll();
}

void ImageLoaderManager::releaseAll() {
    // Callbacks are cleared before the downloads go, so a deliver that still holds one through its
    // shared_ptr finds nobody left to call.
    ClearAllCache();
    for (auto& [url, download] : downloads_)
        download->request->Dispose();
    downloads_.clear();
    CSOnDestroy();
}

// Textures and callbacks do not reach scripts; the loaders take and give back what they show.
void ImageLoaderManager::scriptBind(script::Binder<ImageLoaderManager>& b) {
    b.name("ImageLoaderManager")
        .base<engine::Behaviour>()
        .function("CreateLoadManagerForCache", &ImageLoaderManager::CreateLoadManagerForCache)
        .function("DeleteLoadManagerForCache", &ImageLoaderManager::DeleteLoadManagerForCache)
        .method("ClearLoad", [](ImageLoaderManager& m, ImageUrlLoader* loader) { m.ClearLoad(loader); })
        .method("ClearAllCache", &ImageLoaderManager::ClearAllCache)
        .method("CSOnDestroy", &ImageLoaderManager::CSOnDestroy)
        .readonly("_started", &ImageLoaderManager::_started);
}

SCRIPT_GLOBAL_CLASS(ImageLoaderManager);

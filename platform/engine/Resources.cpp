#include "engine/Resources.h"

#include <string>

#include "engine/AssetBundle.h"
#include "engine/AudioClip.h"
#include "engine/Texture2D.h"
#include "engine/VideoClip.h"

namespace engine {

namespace {
void release(std::string& bytes) {
    std::string().swap(bytes);  // clear() would keep the memory
}
}  // namespace

void Resources::UnloadAsset(const std::shared_ptr<Object>& asset) {
    Object* o = asset.get();
    if (auto* t = dynamic_cast<Texture2D*>(o))
        release(t->bytes);
    else if (auto* text = dynamic_cast<TextAsset*>(o))
        release(text->bytes);
    else if (auto* v = dynamic_cast<VideoClip*>(o))
        release(v->bytes);
    else if (auto* a = dynamic_cast<AudioClip*>(o))
        release(a->bytes);
    else
        return;  // scene objects, templates, sprites and manifests hold nothing to free
    AssetBundle::assetUnloaded(o);
}

int Resources::UnloadUnusedAssets() {
    return AssetBundle::dropUnusedAssets();
}

}  // namespace engine

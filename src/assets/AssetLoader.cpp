#include "assets/AssetLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

using engine::Debug;

std::shared_ptr<engine::Object> AssetLoader::LoadAsset(const std::string& assetName) {
    engine::AssetBundle* ab = assetBundle.get();
    if (!ab) {
        Debug::LogError("当前资源包为空，无法获取该 " + assetName + " 资源");
        return nullptr;
    }
    if (!ab->Contains(assetName)) {
        Debug::LogError("当前资源包里不包括 " + assetName + " 资源");
        return nullptr;
    }
    return ab->LoadAsset(assetName);
}

std::vector<std::shared_ptr<engine::Object>> AssetLoader::LoadAllAssets(bool* ok) {
    engine::AssetBundle* ab = assetBundle.get();
    if (ok) *ok = ab != nullptr;
    if (!ab) {
        Debug::LogError("当前资源包为空，无法获取资源");
        return {};
    }
    return ab->LoadAllAssets();
}

std::vector<std::shared_ptr<engine::Object>> AssetLoader::LoadAssetWithSubAssets(const std::string& assetName,
                                                                                 bool* ok) {
    engine::AssetBundle* ab = assetBundle.get();
    if (ok) *ok = false;
    if (!ab) {
        Debug::LogError("当前资源包为空，无法获取该 " + assetName + " 资源");
        return {};
    }
    if (!ab->Contains(assetName)) {
        Debug::LogError("当前资源包里不包括 " + assetName + " 资源");
        return {};
    }
    if (ok) *ok = true;
    return ab->LoadAssetWithSubAssets(assetName);
}

void AssetLoader::UnLoadAsset(const std::shared_ptr<engine::Object>& asset) {
    engine::Resources::UnloadAsset(asset);
}

void AssetLoader::Dispose() {
    if (engine::AssetBundle* ab = assetBundle.get()) ab->Unload(false);
    assetBundle.reset();
}

void AssetLoader::GetAllAssetNames() {
    engine::AssetBundle* ab = assetBundle.get();
    if (!ab) return;
    for (auto& name : ab->GetAllAssetNames())
        Debug::Log(name);
}

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace uikit {
class Package;
}
namespace script {
template <class T>
class Binder;
}

// The front screens use for content of the loaded groups: templates, textures, atlas sprites and
// UI packages. Group, folder and asset names are lower-cased on the way unless said otherwise.
class AssetUtil {
public:
    static inline const std::string HALL = "hall";
    static inline const std::string PREFAB = "prefab";
    static inline const std::string pf_icon_zhuanpan = "pf_icon_zhuanpan";

    // debugPath names the asset in the development tree; it is not used.
    static std::shared_ptr<engine::Object> GetAsset(const std::string& debugPath,
                                                    const std::string& sceneName, const std::string& package,
                                                    const std::string& assetName);
    // The same lookup; the flag does not change it.
    static std::shared_ptr<engine::Object> GetAssetPrefab(const std::string& sceneName,
                                                          const std::string& package,
                                                          const std::string& assetName,
                                                          bool is_game_common_prefab);
    // The same lookup as a texture; none when missing or no texture. The extension is not used.
    static std::shared_ptr<engine::Texture2D> GetAssetTexture(const std::string& sceneName,
                                                              const std::string& package,
                                                              const std::string& assetName,
                                                              const std::string& extnedName);
    // Names passed on as given.
    static std::vector<std::shared_ptr<engine::Object>> LoadAssetWithSubAssets(const std::string& sceneName,
                                                                               const std::string& package,
                                                                               const std::string& assetName);
    // The sprite named sprite_name among the asset's sub-assets (names as given); t2d receives the
    // asset when it is a texture (an atlas's first object is its texture), else stays as it was.
    static std::shared_ptr<engine::Sprite> FindSpriteFormAtlas(const std::string& sceneName,
                                                               const std::string& package,
                                                               const std::string& assetName,
                                                               const std::string& sprite_name,
                                                               std::shared_ptr<engine::Texture2D>& t2d);
    // Unloads the cached asset; asset_obj and the extension are not used.
    static void UnloadAsset(const std::shared_ptr<engine::Object>& asset_obj, const std::string& sceneName,
                            const std::string& package, const std::string& assetName,
                            const std::string& extnedName);
    // Registers the UI package the opened bundle of (group, folder) holds with the toolkit and
    // answers it; none, with a line, when the bundle is not open or holds no package.
    static uikit::Package* GetUIPackage(const std::string& debugPath, const std::string& sceneName,
                                        const std::string& package);

    static void scriptBind(script::Binder<AssetUtil>& b);
};

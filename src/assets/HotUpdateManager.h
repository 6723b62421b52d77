/*
 * Declares the single owner of the hot-update loaders and the queries over what they loaded. The
 * loaders are absent until init or the first load call makes them, and the state checks and
 * lookups allow for that, so they can be called at any time. Loads report through the callbacks
 * passed to them, while the const methods only read the current state.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetBundleLoadData.h"
#include "assets/AssetBundleManifestLoader.h"
#include "assets/LoadCallbacks.h"
#include "assets/VersionFileDownLoader.h"
#include "core/Singleton.h"

// Forward declarations keep these headers out of every file that includes this one; code that
// works with the objects behind ViedoZipLoader, DataLoaderZip or ClientVersion must include them
// itself.
class ClientVersionLoader;
class ZipFileDownLoader;
class ZipUnCompressCB;
namespace script {
template <class T>
class Binder;
}

// The hot-update singleton: the manifest, the version file and the zip downloads.
class HotUpdateManager : public Singleton<HotUpdateManager> {
public:
    ENGINE_TYPE_NAME("HotUpdateManager")

    HotUpdateManager();
    ~HotUpdateManager() override;

    void init();
    void loadClientVersion(LoadComplete completeFunc, LoadError errorFunc);
    // Load this before the version file: the comparison of the two runs when the version file
    // arrives.
    void loadManifestFile(LoadComplete completeFunc, LoadError errorFunc,
                          std::shared_ptr<engine::WebRequest> request);
    void loadVersionFile(LoadComplete completeFunc, LoadError errorFunc,
                         std::shared_ptr<engine::WebRequest> request);
    void LoadDataZipFile(LoadComplete completeFunc, LoadError errorFunc,
                         std::shared_ptr<AssetBundleLoadData> loadInfo,
                         std::shared_ptr<ZipUnCompressCB> uncb);
    void loadViedoZipFile(LoadComplete completeFunc, LoadError errorFunc,
                          std::shared_ptr<AssetBundleLoadData> loadInfo,
                          std::shared_ptr<ZipUnCompressCB> uncb);
    void AssetBundleLoadViedoZipFile(LoadComplete completeFunc, LoadError errorFunc,
                                     std::shared_ptr<AssetBundleLoadData> loadInfo,
                                     std::shared_ptr<ZipUnCompressCB> uncb);

    std::vector<std::string> GetDependencies(const std::string& bundleName) const;
    void unLoadManifest();
    std::vector<VersionSceneInfo> getSceneFiles(const std::string& sceneName) const;
    const VersionFileInfo* getFileInfo(const std::string& platform, const std::string& bundleName) const;
    // getFileInfo without its message box.
    const VersionFileInfo* findFileInfo(const std::string& platform, const std::string& bundleName) const;
    const VersionFileInfo* StreamingFileInfo(const std::string& assetName) const;
    // Adds to allVersionFiles without clearing it and skips bundles that are already listed.
    void getAllVersionDependcies(const std::string& platform, const std::string& bundleName,
                                 std::vector<VersionFileInfo>& allVersionFiles) const;

    // The pointer stays owned by this class. It is null before init, and a further init destroys
    // the object it points to, so fetch it again instead of storing it.
    AssetBundleManifestLoader* ManifestFile() const { return manifestFile.get(); }
    // False both when the loader does not exist yet and when its load has not finished; a refused
    // manifest has its finish flag reset too.
    bool ManifestFinish() const { return manifestFile && manifestFile->Finish(); }
    bool VersionFinish() const { return vsfile && vsfile->Finish(); }
    bool IsLoad() const { return isLoadFinish; }
    VersionFileDownLoader* versionFile() const { return vsfile.get(); }

    std::unique_ptr<AssetBundleManifestLoader> manifestFile;
    std::unique_ptr<VersionFileDownLoader> vsfile;
    std::unique_ptr<ZipFileDownLoader> ViedoZipLoader;
    std::unique_ptr<ZipFileDownLoader> DataLoaderZip;
    std::unique_ptr<ClientVersionLoader> ClientVersion;
    bool isLoadFinish = false;

    static void scriptBind(script::Binder<HotUpdateManager>& b);

private:
    // Why the loaded manifest differs from its version-file entry, once both are loaded.
    std::optional<std::string> manifestMismatch() const;
    // Drops a mismatched manifest and fails the version file's load; true when it did (also while
    // a refused manifest has not been loaded again).
    bool refuseMismatchedManifest(const std::string& url, const LoadError& errorFunc);
    // Set when a manifest is dropped for a mismatch and cleared by a successful manifest load or
    // by init. It is needed because a dropped manifest otherwise looks the same as one that was
    // never loaded, which the check lets pass.
    bool manifestRefused_ = false;
};

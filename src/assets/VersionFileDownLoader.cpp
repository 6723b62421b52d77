#include "assets/VersionFileDownLoader.h"

#include <algorithm>

#include "assets/FetchedFile.h"
#include "core/AppAlert.h"
#include "engine/Debug.h"

engine::Routine VersionFileDownLoader::Load(LoadComplete completeFunc, LoadError errorFunc,
                                            std::shared_ptr<engine::WebRequest> request) {
    return fetchedFile(std::move(request), alive_, errorFunc,
                       [this, completeFunc, errorFunc](const engine::WebRequest& r) {
                           std::string error;
                           if (auto parsed = VersionData::FromJson(r.text(), &error)) {
                               versionData = std::move(*parsed);
                               finish = true;
                               if (completeFunc) completeFunc(r.url());
                           } else {
                               // A version file that does not parse leaves the earlier one (if any) in force.
                               engine::Debug::LogError("version file " + r.url() + ": " + error);
                               if (errorFunc) errorFunc(r.url(), "version file unreadable: " + error);
                           }
                       });
}

std::vector<VersionSceneInfo> VersionFileDownLoader::GetSceneFiles(const std::string& sceneName) const {
    std::vector<VersionSceneInfo> out;
    if (!finish) return out;
    for (auto& s : versionData.scenes)
        if (s.sceneName == sceneName) out.push_back(s);
    return out;
}

const VersionFileInfo* VersionFileDownLoader::GetFileInfo(const std::string& platform,
                                                          const std::string& bundleName) const {
    std::string name = bundleName;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (finish)
        for (auto& f : versionData.files)
            if (f.platform == platform && f.bundleName == name) return &f;
    const std::string message = "没有获取到 " + bundleName + " 文件版本信息";
    AppAlert::show(message);
    engine::Debug::Log(message);
    return nullptr;
}

const VersionFileInfo* VersionFileDownLoader::GetStreamingFileInfo(const std::string& assetName) const {
    if (!finish) return nullptr;
    for (auto& f : versionData.files)
        if (f.platform.empty() && f.assetBundle == assetName) return &f;
    return nullptr;
}

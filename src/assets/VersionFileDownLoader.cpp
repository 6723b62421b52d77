/*
 * Waits for a version file request, checks and parses its text, and serves linear lookups into the
 * result. Load does not send the request it is given, it only waits for it. A text must pass the
 * signature check and then the parse before it replaces versionData and sets finish; until then
 * the lookups find nothing. The pointers they return lead into versionData.files, so they last
 * only until the next successful Load or the end of the loader.
 */
#include "assets/VersionFileDownLoader.h"

#include <algorithm>

#include "assets/ContentRequest.h"
#include "assets/VersionSignature.h"
#include "core/AppAlert.h"
#include "engine/Debug.h"

engine::Routine VersionFileDownLoader::Load(LoadComplete completeFunc, LoadError errorFunc,
                                            std::shared_ptr<engine::WebRequest> request) {
    if (!request) {
        if (errorFunc) errorFunc("", "no request");
        co_return;
    }
    // The routine keeps its own share of the flag, so it can still read it once the loader is
    // destroyed. It has to be tested after each wait, before any member is touched.
    const auto alive = alive_;
    // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
    engine::WaitUntil fetched{[request] { return request->isDone(); }};
    co_await fetched;
    // Copied out before Dispose, because the steps below run after the request has been released.
    const std::string url = request->url();
    const std::string error = request->error();
    const bool complete = request->isDone() && request->downloadProgress() >= 1.0f;
    const std::string text = request->text();
    request->Dispose();
    if (!*alive) co_return;
    if (!error.empty()) {
        if (errorFunc) errorFunc(url, error);
        co_return;
    }
    if (!complete) co_return;

    // The version file names every file the client stores and runs, so with a key configured
    // nothing of it is trusted before its signature checks out.
    const std::string key = VersionSignature::configuredPublicKey();
    std::string signatureText;
    std::string signatureError;
    // Without a key no signature is fetched; both texts stay empty and check accepts the file with
    // a warning.
    if (!key.empty()) {
        auto signature = contentRequest(url + VersionSignature::SIGNATURE_SUFFIX);
        signature->SendWebRequest();
        engine::WaitUntil signed_{[signature] { return signature->isDone(); }};
        co_await signed_;
        signatureError = signature->error();
        signatureText = signature->text();
        signature->Dispose();
        // The loader may also have gone during this second wait; then neither callback runs.
        if (!*alive) co_return;
    }
    // Runs on the text as received and before parsing, since the signature covers the exact bytes.
    if (auto refused =
            VersionSignature::check(text, key, signatureText, signatureError, "the version file " + url)) {
        engine::Debug::LogError("version file " + url + " refused: " + *refused);
        if (errorFunc) errorFunc(url, "version file refused: " + *refused);
        co_return;
    }

    std::string parseError;
    if (auto parsed = VersionData::FromJson(text, &parseError)) {
        // Data and flag are set before the callback, so lookups made from completeFunc already see
        // the new file.
        versionData = std::move(*parsed);
        finish = true;
        if (completeFunc) completeFunc(url);
    } else {
        // A version file that does not parse leaves the earlier one (if any) in force.
        engine::Debug::LogError("version file " + url + ": " + parseError);
        if (errorFunc) errorFunc(url, "version file unreadable: " + parseError);
    }
}

std::vector<VersionSceneInfo> VersionFileDownLoader::GetSceneFiles(const std::string& sceneName) const {
    std::vector<VersionSceneInfo> out;
    if (!finish) return out;
    for (auto& s : versionData.scenes)
        if (s.sceneName == sceneName) out.push_back(s);
    return out;
}

const VersionFileInfo* VersionFileDownLoader::FindFileInfo(const std::string& platform,
                                                           const std::string& bundleName) const {
    if (!finish) return nullptr;
    std::string name = bundleName;
    // Only the argument is normalised, so "hall\hall.ab" finds an entry listed as "hall/hall.ab".
    std::replace(name.begin(), name.end(), '\\', '/');
    for (auto& f : versionData.files)
        if (f.platform == platform && f.bundleName == name) return &f;
    return nullptr;
}

const VersionFileInfo* VersionFileDownLoader::GetFileInfo(const std::string& platform,
                                                          const std::string& bundleName) const {
    if (const VersionFileInfo* found = FindFileInfo(platform, bundleName)) return found;
    const std::string message = "no version information for the file " + bundleName;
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

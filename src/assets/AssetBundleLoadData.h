#pragma once

#include <memory>
#include <string>

#include "engine/WebRequest.h"

namespace script {
template <class T>
class Binder;
}

// The progress record of one bundle-group load, shared by the requested bundle
// and all its dependencies.
class AssetBundleLoadData {
public:
    explicit AssetBundleLoadData(std::string bundle = {}) : bundleName(std::move(bundle)) {}

    double prevLoadBytes = 0;
    double loadBytes = 0;
    double totalBytes = 0;
    std::string nowLoadFile;
    std::shared_ptr<engine::WebRequest> www;
    std::string bundleName;
    double nowFileSize = 0;
    bool IsDownLoaderMode = false;
    bool IsFault = false;
    bool Suspend = false;
    bool UnZipViedo = false;
    bool IsUpdateWriteLocalDB = false;
    bool IsUpdateWriteLuaScript = false;

    // Counts the current file's fetch, `fetched` of its bytes so far, into loadBytes.
    void countFetched(double fetched) {
        loadBytes += fetched - prevLoadBytes;
        prevLoadBytes = fetched;
    }
    // loadBytes / totalBytes within 0 .. 1; a record with no bytes to load is complete.
    double loadedFraction() const;

    static void scriptBind(script::Binder<AssetBundleLoadData>& b);
};

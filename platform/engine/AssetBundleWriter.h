#pragma once

#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/AssetBundleManifest.h"
#include "engine/Sprite.h"

namespace engine {

// Builds a bundle file (the build side of AssetBundle::LoadFromMemory). Asset
// names must be unique within a bundle (compared without regard to case) and
// hold no "/" or "\": a clash or a bad name makes finish() fail.
class AssetBundleWriter {
public:
    explicit AssetBundleWriter(std::string bundleName);

    void addText(const std::string& name, std::string text);
    void addBytes(const std::string& name, std::string bytes);
    // Encoded picture bytes; the size is given by the builder (nothing is decoded).
    void addTexture(const std::string& name, int width, int height, std::string bytes);
    struct SpriteRect {
        std::string name;
        PixelRect rect;
    };
    // An atlas: its texture, then its named sprites as sub-assets.
    void addAtlas(const std::string& name, int width, int height, std::string bytes,
                  std::vector<SpriteRect> sprites);
    // An object template in the template text form (see ObjectTemplate.h).
    void addTemplate(const std::string& name, std::string templateJson);
    void addAudio(const std::string& name, float lengthSeconds, int frequency, std::string bytes);
    // A UI package: the toolkit's package XML with its atlas pictures as sub-assets.
    struct PackagePicture {
        std::string name;
        int width = 0, height = 0;
        std::string bytes;
    };
    void addUIPackage(const std::string& name, std::string packageXml,
                      std::vector<PackagePicture> atlases = {});
    void addVideo(const std::string& name, std::string bytes);
    // The asset "AssetBundleManifest" of a manifest bundle.
    void addManifest(const std::vector<AssetBundleManifest::Entry>& entries);

    // The bundle file; empty with the reason in `error` when it cannot be made.
    std::string finish(std::string* error = nullptr) const;

    struct Asset {
        std::string name;
        AssetKind kind;
        std::string data;
        std::string meta;  // kind-specific facts (JSON)
    };

private:
    std::string bundleName_;
    std::vector<Asset> assets_;
};

}  // namespace engine

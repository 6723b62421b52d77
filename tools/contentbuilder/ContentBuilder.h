#pragma once

#include <string>

// Turns content/ into what the file host serves and what the app package embeds.
//
// content/<group>/<folder>/ is one bundle "<group>/<folder>.ab" and one scene record
// {group, folder, bundle}; content/builtin/ (the app's built-in resources) is skipped and
// content/ClientVersion.xml is copied as is. A folder may name the bundles it depends on in
// "bundle.json" ({"dependencies": ["common/localdb.ab"]}). Assets by file:
//   localdb/*.xml                 text, named without the extension
//   luascript/*.lua               text, named with the extension
//   *.txt                         text, named without the extension
//   *.xml holding a <package>     UI package (named without the extension) with the pictures
//                                 its images name as atlas pictures
//   *.png, *.jpg                  texture (size from the file's header); with "<name>.atlas.json"
//                                 ({"sprites": [{"name", "x", "y", "width", "height"}]}) an atlas
//   *.template.json, prefab/*.json  object template (also folders ending in "_prefab")
//   *.wav, or any file with "<name>.audio.json" ({"length", "frequency"})  audio
//   *.mp4                         video, named with the extension
//   anything else                 bytes, named with the extension
//
// Output:
//   hostRoot/ClientVersion.xml
//   hostRoot/Android/<assetVer>/StreamingAssets/{a_version.json, Android/Android, Android/<bundles>}
//   embedDir/Android_embed/{<bundles>, a_version.json, embed_files.txt}: the bundles of every group,
//   or of the groups content/embed.json names ({"groups": ["common"]}); the manifest bundle is
//   never embedded (the boot always fetches it from the host)
//   cacheDir/Cache/a_version.json: the version cache that keeps each file's fileVersion
// With a signing key (an Ed25519 private key in PEM form), the version file's signature
// "a_version.json.sig" lies beside each copy of it (and the embedded listing names it).
// Each tree is made beside its place and renamed into it, so a failed build leaves the previous one.
class ContentBuilder {
public:
    static bool build(const std::string& contentDir, const std::string& hostRoot, const std::string& embedDir,
                      const std::string& cacheDir, std::string* error = nullptr,
                      const std::string& signingKeyPem = "");
};

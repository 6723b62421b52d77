// Builds content/ into the file host's tree and the app package's embedded copy.
//   contentbuilder --content DIR --out HOSTROOT --embed EMBEDDIR --cache CACHEDIR
//                  [--sign-key KEY.pem [--key-settings FILE]]
//   contentbuilder --make-key KEY.pem
// CACHEDIR keeps the version cache between runs, so fileVersion counts content changes.
// --sign-key signs the version file with that Ed25519 private key; --key-settings then writes a
// settings file that gives the client the matching public key. --make-key writes a new private key
// (readable by its owner only) unless the file exists already.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/VersionSignature.h"
#include "contentbuilder/ContentBuilder.h"

namespace {

const char* kUsage =
    "usage: %s --content DIR --out HOSTROOT --embed EMBEDDIR --cache CACHEDIR [--sign-key KEY.pem "
    "[--key-settings FILE]]\n"
    "       %s --make-key KEY.pem\n";

int usage(const char* self) {
    std::fprintf(stderr, kUsage, self, self);
    return 2;
}

int makeKey(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return 0;
    const VersionSignature::KeyPair pair = VersionSignature::generateKeyPair();
    if (pair.privatePem.empty()) {
        std::fprintf(stderr, "contentbuilder: cannot make a signing key\n");
        return 1;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string part = path + ".part";
    const mode_t old = ::umask(077);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << pair.privatePem;
        out.close();
        if (!out) {
            ::umask(old);
            std::fprintf(stderr, "contentbuilder: cannot write %s\n", part.c_str());
            return 1;
        }
    }
    ::umask(old);
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::fprintf(stderr, "contentbuilder: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-key") return makeKey(argv[2]);
    std::string content, out, embed, cache, signKey, keySettings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* target = arg == "--content"        ? &content
                              : arg == "--out"          ? &out
                              : arg == "--embed"        ? &embed
                              : arg == "--cache"        ? &cache
                              : arg == "--sign-key"     ? &signKey
                              : arg == "--key-settings" ? &keySettings
                                                        : nullptr;
        if (!target || i + 1 >= argc) return usage(argv[0]);
        *target = argv[++i];
    }
    if (content.empty() || out.empty() || embed.empty() || cache.empty()) return usage(argv[0]);
    if (!keySettings.empty() && signKey.empty()) return usage(argv[0]);

    std::string pem;
    if (!signKey.empty()) {
        std::ifstream in(signKey, std::ios::binary);
        pem.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) pem.clear();
        if (pem.empty()) {
            std::fprintf(stderr, "contentbuilder: cannot read the signing key %s\n", signKey.c_str());
            return 1;
        }
    }
    std::string error;
    if (!ContentBuilder::build(content, out, embed, cache, &error, pem)) {
        std::fprintf(stderr, "contentbuilder: %s\n", error.c_str());
        return 1;
    }
    if (!keySettings.empty()) {
        auto publicKey = VersionSignature::publicKeyOf(pem, &error);
        if (!publicKey) {
            std::fprintf(stderr, "contentbuilder: %s: %s\n", signKey.c_str(), error.c_str());
            return 1;
        }
        nlohmann::json settings = {{VersionSignature::PUBLIC_KEY_SETTING, *publicKey}};
        std::ofstream file(keySettings, std::ios::binary | std::ios::trunc);
        file << settings.dump(2) << "\n";
        if (!file) {
            std::fprintf(stderr, "contentbuilder: cannot write %s\n", keySettings.c_str());
            return 1;
        }
    }
    return 0;
}

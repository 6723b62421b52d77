// Builds content/ into the file host's tree and the app package's embedded copy.
//   contentbuilder --content DIR --out HOSTROOT --embed EMBEDDIR --cache CACHEDIR
// CACHEDIR keeps the version cache between runs, so fileVersion counts content changes.
#include <cstdio>
#include <string>

#include "contentbuilder/ContentBuilder.h"

int main(int argc, char** argv) {
    std::string content, out, embed, cache;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* target = arg == "--content" ? &content
                              : arg == "--out"   ? &out
                              : arg == "--embed" ? &embed
                              : arg == "--cache" ? &cache
                                                 : nullptr;
        if (!target || i + 1 >= argc) {
            std::fprintf(stderr, "usage: %s --content DIR --out HOSTROOT --embed EMBEDDIR --cache CACHEDIR\n",
                         argv[0]);
            return 2;
        }
        *target = argv[++i];
    }
    if (content.empty() || out.empty() || embed.empty() || cache.empty()) {
        std::fprintf(stderr, "usage: %s --content DIR --out HOSTROOT --embed EMBEDDIR --cache CACHEDIR\n",
                     argv[0]);
        return 2;
    }
    std::string error;
    if (!ContentBuilder::build(content, out, embed, cache, &error)) {
        std::fprintf(stderr, "contentbuilder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

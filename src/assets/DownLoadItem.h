#pragma once

#include <memory>
#include <string>

#include "engine/Callback.h"

namespace uikit {
struct Texture;
}

// A web picture delivered: the texture, with one count raised that the receiver now holds.
using LoadCompleteCallback = engine::Callback<void(const std::shared_ptr<uikit::Texture>& texture)>;
using LoadErrorCallback = engine::Callback<void(const std::string& error)>;

// One web picture request of a loader.
struct DownLoadItem {
    std::string url;
    LoadCompleteCallback onSuccess;
    LoadErrorCallback onFail;
};

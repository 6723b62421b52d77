#pragma once

#include <memory>
#include <string>

#include "engine/Callback.h"

class AssetBundleLoadData;

// The callback kinds of content loading. Subscribers make them; lists compare
// them by target object and method (engine::Callback identity).
using LoadComplete = engine::Callback<void(const std::string& bundleName)>;
using LoadError = engine::Callback<void(const std::string& bundleName, const std::string& errorMsg)>;
using LoadSceneError = engine::Callback<void(const std::shared_ptr<AssetBundleLoadData>& loadData)>;
using LoadProgress = engine::Callback<void(const std::shared_ptr<AssetBundleLoadData>& loadData)>;

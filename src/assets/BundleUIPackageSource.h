#pragma once

#include <string>

#include "ui/UIPackageSource.h"

// The UI packages of the loaded bundle groups (AssetUtil::GetUIPackage).
class BundleUIPackageSource : public UIPackageSource {
public:
    uikit::Package* GetUIPackage(const std::string& debugPath, const std::string& sceneName,
                                 const std::string& folder) override;
};

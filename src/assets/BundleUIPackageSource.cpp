/*
 * Forwards each UI package request, names unchanged, to the bundle lookup, which also registers
 * the package.
 */
#include "assets/BundleUIPackageSource.h"

#include "assets/AssetUtil.h"

uikit::Package* BundleUIPackageSource::GetUIPackage(const std::string& debugPath,
                                                    const std::string& sceneName, const std::string& folder) {
    return AssetUtil::GetUIPackage(debugPath, sceneName, folder);
}

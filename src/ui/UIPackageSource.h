#pragma once

#include <string>

#include "core/Services.h"
#include "uikit/Package.h"

// The asset layer's UI-package loader. The client does not install one yet: the common package is
// then the one already registered with the toolkit under its name.
class UIPackageSource {
public:
    virtual ~UIPackageSource() = default;
    // The package of the loaded bundle `sceneName`, folder `folder`, registered with the toolkit;
    // none when that bundle is not loaded. debugPath is used only in messages.
    virtual uikit::Package* GetUIPackage(const std::string& debugPath, const std::string& sceneName,
                                         const std::string& folder) = 0;
};
SLOT_SERVICE(UIPackageSource, "UI package source");

// The package from the installed source; without a source, the one registered under `name`.
inline uikit::Package* loadUIPackage(const std::string& debugPath, const std::string& sceneName,
                                     const std::string& folder, const std::string& name) {
    UIPackageSource* source = services::get<UIPackageSource>();
    return source ? source->GetUIPackage(debugPath, sceneName, folder) : uikit::Package::getByName(name);
}

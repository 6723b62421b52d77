#pragma once

#include <functional>
#include <string>

#include "script/Hotfix.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"

// Installs the common UI package once, during the boot run: registers it with the toolkit, sets the
// toolkit's button sound and modal-waiting indicators from it, makes every loader the toolkit
// builds the image loader, and binds the package's items to the classes that implement them.
class CommonUIPackage {
    HOTFIX_CLASS(CommonUIPackage, "CommonUIPackage", ctor, InstallPackage, CommonPackage);

public:
    static inline const std::string packageName = "Common";

    // Where the package comes from: the asset layer's UI-package loader, given a path used only in
    // messages, the bundle scene and the folder. Without one, the package already registered with
    // the toolkit under packageName is used.
    using PackageSource = std::function<uikit::Package*(
        const std::string& debugPath, const std::string& sceneName, const std::string& folder)>;
    static void setPackageSource(PackageSource source);
    // The loader class every toolkit loader becomes (the image loader of the asset layer); without
    // one the toolkit's own loader stays.
    static void setLoaderExtension(uikit::ObjectFactory::LoaderCreator creator);

    CommonUIPackage();

    // The installation; stops at the first item the package does not have.
    static void InstallPackage();
    static uikit::Package* CommonPackage();

private:
    static void exposeToScripts();
    // Kept by id so that a package removed from the toolkit reads as none.
    static inline std::string commonPackageId;
};

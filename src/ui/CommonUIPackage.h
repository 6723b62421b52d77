#pragma once

#include <memory>
#include <string>

#include "script/Hotfix.h"
#include "uikit/Object.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"

namespace script {
template <class T>
class Binder;
}

// Installs the common UI package once, during the boot run: registers it with the toolkit, sets the
// toolkit's button sound and modal-waiting indicators from it, makes every loader the toolkit
// builds the loader extension (LoaderExtension), and binds the package's items to the classes that
// implement them. The package comes from the UI package source (UIPackageSource) when one is
// installed; else the package already registered with the toolkit under packageName is used.
class CommonUIPackage {
    HOTFIX_CLASS(CommonUIPackage, "CommonUIPackage", ctor, InstallPackage, CommonPackage);

public:
    static inline const std::string packageName = "Common";

    // The class the toolkit builds for an item of the package. The features bind their own items
    // before the installation (the composition root calls their registrations); binding an item
    // again replaces its class, and an empty creator takes the binding back. The shop's rows are
    // built as the component bases until a class is bound to them.
    static void bindItemClass(const std::string& item, uikit::ObjectFactory::Creator make);
    template <class T>
    static void bindItemClass(const std::string& item) {
        bindItemClass(item, uikit::ObjectFactory::creatorOf<T>());
    }

    // A new object of the item as a T; none when the item is missing or builds as another class
    // (what was made is disposed then).
    template <class T>
    static T* createAs(const std::string& item) {
        uikit::Object* made = uikit::Package::createObject(packageName, item);
        T* as = dynamic_cast<T*>(made);
        if (!as && made) made->dispose();
        return as;
    }

    CommonUIPackage();

    // The installation; stops at the first item the package does not have.
    static void InstallPackage();
    static uikit::Package* CommonPackage();

    // Scripts see packageName, InstallPackage and CommonPackage on the class table.
    static void scriptBind(script::Binder<CommonUIPackage>& b);

private:
    // Kept by id so that a package removed from the toolkit reads as none.
    static inline std::string commonPackageId;
};

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "uikit/ObjectFactory.h"

namespace uikit {
class Component;
class Package;
}  // namespace uikit
namespace script {
template <class T>
class Binder;
}

// The UI package every machine shares ("game_common_ui"): installed by each machine scene as it
// loads its own package, removed when the scene goes. Installing binds the package's items to the
// engine's classes (bottom bar, win overlay, multiplier meter, special bonus reels, debug panel,
// background). The lobby's top bar, level bar and level-up panel items live in this package too;
// their classes lie above the engine and are bound here by the composition root through
// bindItemClass. An item whose class is not bound builds as the toolkit's component.
class GameCommonUIPackage {
public:
    static inline const std::string packageName = "game_common_ui";

    // The class the toolkit builds for an item of the package from the next installation on. Binding
    // again replaces the class; an empty creator takes the binding back (an engine item then builds
    // as its engine class again).
    static void bindItemClass(const std::string& item, uikit::ObjectFactory::Creator make);
    template <class T>
    static void bindItemClass(const std::string& item) {
        bindItemClass(item, uikit::ObjectFactory::creatorOf<T>());
    }

    // An item of the package made as a component; none when it is missing or of another kind (then
    // disposed). Both are logged under `who`, a missing item only when it is `required`.
    static uikit::Component* createComponent(const std::string& item, std::string_view who,
                                             bool required = true);

    // Takes the package of the current scene's loaded content (the package registered under its
    // name when no package source is installed) and binds its items. Without the package: logged,
    // nothing bound, the machine goes on without its shared parts.
    static void InstallPackage();
    // Removes the installed package when it is still registered.
    static void UnPackage();
    // The installed package's name; empty when none is installed.
    static std::string PackageName();
    // The installed package while it is registered; none otherwise.
    static uikit::Package* game_common_ui();

    static void scriptBind(script::Binder<GameCommonUIPackage>& b);

private:
    // Kept by id, so a package removed by someone else reads as none.
    static inline std::string installedId_;
};

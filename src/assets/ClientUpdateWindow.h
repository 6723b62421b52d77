#pragma once

#include <string>
#include <string_view>

#include "assets/ClientTempProxy.h"
#include "core/UrlOpener.h"
#include "engine/Callback.h"
#include "ui/AppWindowBase.h"
#include "uikit/Button.h"

namespace uikit {
class Package;
}

// The update window of the client-version check; its data is a ClientTempProxy::UPDATE_TYPE. A
// forced update leaves only "btnUpdate" working; an optional one adds "btnLater" and "check_box",
// which skips this release from then on.
class ClientUpdateWindow : public AppWindowBase {
public:
    // The built-in package (resource path, package name) and its item.
    static inline const std::string kPackagePath = "ui/loading";
    static inline const std::string kPackageName = "loading";
    static inline const std::string kItemName = "UpdateWindow";

    ClientUpdateWindow() = default;

    uikit::Ref<uikit::Button> btnUpdate;
    uikit::Ref<uikit::Button> btnLater;
    uikit::Ref<uikit::Button> check_box;
    // Set by whoever shows the window: what "btnLater" goes on with. Unset, "btnLater" does nothing.
    engine::Callback<void()> laterFunc;

    static void scriptBind(script::Binder<ClientUpdateWindow>& b);

protected:
    void initComps() override;
    void UpdateData() override;

private:
    // The built-in package, added from the app's built-in resources when it is not loaded.
    static uikit::Package* loadingPackage();
    void laterClicked(uikit::EventContext&);
    void updateClicked(uikit::EventContext&);

    // The newest release, taken once when the window is built.
    ClientTempProxy::RowPtr newest_;
};

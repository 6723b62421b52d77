#pragma once

#include <string>

#include "uikit/Object.h"

namespace uikit {
class Component;
class Package;
class Transition;
}  // namespace uikit

// The loading layer: a full-screen background at the bottom of the UI root while the client starts,
// logs in, logs out or returns to the lobby; its transition "hide" reveals the lobby.
class GameLoadingLayout {
public:
    // The built-in packages of the loading screens and the message boxes (name, resource path),
    // and the lobby's loading screen item, which the boot shows too.
    static inline const std::string LOADING_PACKAGE = "loading";
    static inline const std::string LOADING_PATH = "ui/loading";
    static inline const std::string ALERT_PACKAGE = "Alert";
    static inline const std::string ALERT_PATH = "Alert/Alert";
    static inline const std::string LOADING_ITEM = "loading_brelix";

    // The layer, made on first use (adding the packages "ui/loading" and "Alert/Alert" from the
    // app's built-in resources) and kept until Dispose. Without the loading package it has no
    // background and its operations do nothing.
    static GameLoadingLayout& Inst();
    // Whether a layer exists now (without making one).
    static bool exists();

    void show();
    void layoutToBottom();
    void hide();
    // Removes and disposes the background and forgets the layer.
    void Dispose();

    // Reads none once the package is removed (a loading screen removes "loading" when it goes).
    uikit::Ref<uikit::Package> loading_package;
    uikit::Ref<uikit::Component> loadingBg;
    // Owned by the background: valid while loadingBg is.
    uikit::Transition* hideT = nullptr;

    // The folder of the app's built-in resources (packages added by resource path).
    static std::string builtinPath(const std::string& resourcePath);
    // The package of that name, added from the built-in resources when it is not loaded; none
    // (logged) when it cannot be added.
    static uikit::Package* builtinPackage(const std::string& name, const std::string& resourcePath);
};

/*
 * Keeps two separate listener lists, one for a bundle's name and error text, one for the load
 * record of a failed group. A report on one list does not reach the other, so a listener
 * interested in both must be added twice.
 */
#pragma once

#include <memory>
#include <string>

#include "assets/CallbackList.h"
#include "assets/LoadCallbacks.h"

namespace script {
template <class T>
class Binder;
}

// The failure hub of one game-package download: fetch errors and whole-group errors.
class OnErrorClass {
public:
    void BundleLoaderErrorAdd(const LoadError& errorFunc) { errorEventHandler.Add(errorFunc); }
    void BundleLoaderErrorRemove(const LoadError& errorFunc) { errorEventHandler.Remove(errorFunc); }
    void LoaderSceneErrorAdd(const LoadSceneError& errorFunc) { sceneErrorHandler.Add(errorFunc); }
    void LoaderSceneErrorRemove(const LoadSceneError& errorFunc) { sceneErrorHandler.Remove(errorFunc); }
    void SendBundleLoaderError(const std::string& bundleName, const std::string& errorMsg) const {
        errorEventHandler.Send(bundleName, errorMsg);
    }
    void SendSceneLoaderError(const std::shared_ptr<AssetBundleLoadData>& loadData) const {
        sceneErrorHandler.Send(loadData);
    }
    // Scene-error listeners stay.
    void ClearEvent() { errorEventHandler.Clear(); }
    // Empties the same list as ClearEvent; entries in sceneErrorHandler last until they are
    // removed or the hub is destroyed.
    void Dispose() { errorEventHandler.Clear(); }

    CallbackList<LoadError> errorEventHandler;
    CallbackList<LoadSceneError> sceneErrorHandler;

    static void scriptBind(script::Binder<OnErrorClass>& b);
};

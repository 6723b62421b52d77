#pragma once

#include <memory>
#include <string>

#include "assets/AssetBundleLoadData.h"
#include "engine/Lifetime.h"
#include "uikit/Object.h"

class GameDownLoaderControler;
class ImageUrlLoader;
namespace uikit {
class Component;
class Package;
class ProgressBar;
class TextField;
struct Texture;
}  // namespace uikit

// The loading screen of one scene switch: it loads or fetches the target package with a progress
// bar and enters the target scene half a second after the content is ready.
class GameLoading {
public:
    // The screen is built and the load started; it is not on the UI root until Show().
    GameLoading(std::string game_package, std::string loading_ui);
    ~GameLoading();
    GameLoading(const GameLoading&) = delete;
    GameLoading& operator=(const GameLoading&) = delete;

    void Show();
    void Hide(bool play);
    void Dispose();
    // Ends at Dispose: timers and listeners made for this screen go quiet with it.
    std::weak_ptr<const void> aliveToken() const { return life_.token(); }

    // Reads none once the package is removed.
    uikit::Ref<uikit::Package> loadPackage;
    uikit::Ref<uikit::Component> loadingUI;
    uikit::Ref<uikit::TextField> txtProgress;
    uikit::Ref<uikit::ProgressBar> loadingBar;
    std::shared_ptr<AssetBundleLoadData> loadInfo;
    std::string game_package_name;
    std::string load_ui_name;
    uikit::Ref<ImageUrlLoader> img_loading;
    GameDownLoaderControler* GameDown = nullptr;
    std::shared_ptr<uikit::Texture> loadBgTexture;

private:
    void buildScreen();
    void takePicture();
    void startLoad();
    void setPicture();
    void pictureProgress(const std::shared_ptr<AssetBundleLoadData>& loadData);
    void pictureError(const std::string& bundleName, const std::string& errorMsg);
    void completeHandler(const std::string& bundleName);
    void bundleErrorHandler(const std::string& bundleName, const std::string& errorMsg);
    void enterLater();
    void enterScene();
    void OnUpdateHandler();
    // The controller while it is still the one the download cache holds for the package.
    GameDownLoaderControler* controller() const;

    struct State;
    std::shared_ptr<State> state_;
    engine::Lifetime life_;
};

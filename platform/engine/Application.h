#pragma once

#include <string>

namespace engine {

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    WindowsPlayer,
    OSXPlayer,
    LinuxPlayer,
    WindowsEditor,
    OSXEditor,
    LinuxEditor
};
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Facts about the device and the running application, and the folders the
// engine gives the app. Every value can be set (tests, the app's settings).
// Engine::reset starts a new run with the build's facts again; the folders are
// where the installation lives, so they stay (a new run finds what the last one kept).
class Application {
public:
    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform p);
    static bool isEditor();
    static bool isMobilePlatform();
    static std::string version();
    static void setVersion(std::string v);
    static bool isDebugBuild();
    static void setDebugBuild(bool on);
    static NetworkReachability internetReachability();
    static void setInternetReachability(NetworkReachability r);

    // Writable folder kept between runs (preferences, hot-update content).
    static std::string persistentDataPath();
    // Read-only files embedded in the app package.
    static std::string streamingAssetsPath();
    // The app's own data folder (build tools write their log here).
    static std::string dataPath();
    static std::string temporaryCachePath();
    // Sets the folders; empty leaves one unchanged. Defaults: $SLOT_DATA_DIR (or
    // ~/.local/share/slotclient) and $SLOT_EMBED_DIR (or ./StreamingAssets).
    static void setPaths(std::string persistent, std::string streaming = {}, std::string data = {});

    // A stable id of this device: made once and kept in the persistent folder.
    static std::string deviceUniqueIdentifier();
    static void setDeviceUniqueIdentifier(std::string id);

private:
    friend class Engine;
    static void reset();
};

}  // namespace engine

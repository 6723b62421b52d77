#pragma once

#include <string>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, WindowsPlayer, OSXPlayer, LinuxPlayer, WindowsEditor, OSXEditor, LinuxEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Facts about the device and the running application, and the folders the
// engine gives the app. Every value can be set (tests, the app's settings).
class Application {
public:
    static RuntimePlatform platform() { return platform_; }
    static void setPlatform(RuntimePlatform p) { platform_ = p; }
    static bool isEditor();
    static bool isMobilePlatform();
    static std::string version() { return version_; }
    static void setVersion(std::string v) { version_ = std::move(v); }
    static bool isDebugBuild() { return debugBuild_; }
    static void setDebugBuild(bool on) { debugBuild_ = on; }
    static NetworkReachability internetReachability() { return reachability_; }
    static void setInternetReachability(NetworkReachability r) { reachability_ = r; }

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
    static void setDeviceUniqueIdentifier(std::string id) { deviceId_ = std::move(id); }

private:
    static inline RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    static inline std::string version_ = "1.0.0";
#ifdef NDEBUG
    static inline bool debugBuild_ = false;
#else
    static inline bool debugBuild_ = true;
#endif
    static inline NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    static inline std::string persistent_, streaming_, data_;
    static inline std::string deviceId_;
};

}  // namespace engine

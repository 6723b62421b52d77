/*
 * Keeps the process-wide facts about device and build, and the folders the application works in.
 * They are two separate statics because they live for different times: reset replaces facts whole,
 * while folders outlives it. A folder is worked out from the environment when first asked for and
 * then remembered, unless setPaths gave it before. The device id ties the two together: it is
 * cached in facts but stored in a file under the persistent folder, so after a reset it is found
 * again.
 */
#include "engine/Application.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace engine {

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as not set, so the result is empty only if the default
// is.
std::string envOr(const char* name, const std::string& def) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : def;
}

// What one run knows about the device and the build; a new run starts from these.
struct RunFacts {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string version = "1.0.0";
#ifdef NDEBUG
    bool debugBuild = false;
#else
    bool debugBuild = true;
#endif
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string deviceId;  // read again from the persistent folder after a reset
};

// Empty until first asked (then from the environment) or set.
struct Folders {
    std::string persistent, streaming, data;
};

// constinit has both ready before any dynamic initialization runs, so static initializers
// elsewhere may already use them.
constinit RunFacts facts;
constinit Folders folders;

}  // namespace

RuntimePlatform Application::platform() {
    return facts.platform;
}

void Application::setPlatform(RuntimePlatform p) {
    facts.platform = p;
}

bool Application::isEditor() {
    return facts.platform == RuntimePlatform::WindowsEditor || facts.platform == RuntimePlatform::OSXEditor ||
           facts.platform == RuntimePlatform::LinuxEditor;
}

bool Application::isMobilePlatform() {
    return facts.platform == RuntimePlatform::Android || facts.platform == RuntimePlatform::IPhonePlayer;
}

std::string Application::version() {
    return facts.version;
}

void Application::setVersion(std::string v) {
    facts.version = std::move(v);
}

bool Application::isDebugBuild() {
    return facts.debugBuild;
}

void Application::setDebugBuild(bool on) {
    facts.debugBuild = on;
}

NetworkReachability Application::internetReachability() {
    return facts.reachability;
}

void Application::setInternetReachability(NetworkReachability r) {
    facts.reachability = r;
}

void Application::reset() {
    facts = RunFacts{};
}

std::string Application::persistentDataPath() {
    if (folders.persistent.empty()) {
        std::string home = envOr("HOME", "/tmp");
        std::string xdg = envOr("XDG_DATA_HOME", home + "/.local/share");
        // With just HOME=/home/me set this gives /home/me/.local/share/slotclient;
        // XDG_DATA_HOME=/data makes it /data/slotclient; SLOT_DATA_DIR is taken as it stands, with
        // nothing appended.
        folders.persistent = envOr("SLOT_DATA_DIR", xdg + "/slotclient");
    }
    return folders.persistent;
}

std::string Application::streamingAssetsPath() {
    // The working directory counts at the first call; changing it later does not move the folder.
    if (folders.streaming.empty())
        folders.streaming = envOr("SLOT_EMBED_DIR", (fs::current_path() / "StreamingAssets").string());
    return folders.streaming;
}

std::string Application::dataPath() {
    if (folders.data.empty()) folders.data = envOr("SLOT_APP_DIR", fs::current_path().string());
    return folders.data;
}

std::string Application::temporaryCachePath() {
    return persistentDataPath() + "/cache";
}

void Application::setPaths(std::string persistent, std::string streaming, std::string data) {
    // Replaces a folder even if it was already worked out. A device id already in facts is not
    // read again from the new place.
    if (!persistent.empty()) folders.persistent = std::move(persistent);
    if (!streaming.empty()) folders.streaming = std::move(streaming);
    if (!data.empty()) folders.data = std::move(data);
}

void Application::setDeviceUniqueIdentifier(std::string id) {
    // Kept in memory alone: the file is not written, and a reset forgets this id.
    facts.deviceId = std::move(id);
}

std::string Application::deviceUniqueIdentifier() {
    if (!facts.deviceId.empty()) return facts.deviceId;
    fs::path file = fs::path(persistentDataPath()) / "device_id";
    std::ifstream in(file);
    std::string id;
    // A first line of any length but 32, from a file cut short say, is passed over and a new id is
    // made.
    if (in && std::getline(in, id) && id.size() == 32) return facts.deviceId = id;
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    id.clear();
    // 32 hex digits carry 128 random bits.
    for (int i = 0; i < 32; ++i)
        id += hex[rd() % 16];
    // Taking the error code keeps a folder that cannot be made from throwing; the id is then still
    // returned and stays in facts until the next reset.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream(file) << id << '\n';
    return facts.deviceId = id;
}

}  // namespace engine

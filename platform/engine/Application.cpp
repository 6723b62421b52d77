#include "engine/Application.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string envOr(const char* name, const std::string& def) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : def;
}
}  // namespace

bool Application::isEditor() {
    return platform_ == RuntimePlatform::WindowsEditor || platform_ == RuntimePlatform::OSXEditor ||
           platform_ == RuntimePlatform::LinuxEditor;
}

bool Application::isMobilePlatform() {
    return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer;
}

std::string Application::persistentDataPath() {
    if (persistent_.empty()) {
        std::string home = envOr("HOME", "/tmp");
        std::string xdg = envOr("XDG_DATA_HOME", home + "/.local/share");
        persistent_ = envOr("SLOT_DATA_DIR", xdg + "/slotclient");
    }
    return persistent_;
}

std::string Application::streamingAssetsPath() {
    if (streaming_.empty()) streaming_ = envOr("SLOT_EMBED_DIR", (fs::current_path() / "StreamingAssets").string());
    return streaming_;
}

std::string Application::dataPath() {
    if (data_.empty()) data_ = envOr("SLOT_APP_DIR", fs::current_path().string());
    return data_;
}

std::string Application::temporaryCachePath() { return persistentDataPath() + "/cache"; }

void Application::setPaths(std::string persistent, std::string streaming, std::string data) {
    if (!persistent.empty()) persistent_ = std::move(persistent);
    if (!streaming.empty()) streaming_ = std::move(streaming);
    if (!data.empty()) data_ = std::move(data);
}

std::string Application::deviceUniqueIdentifier() {
    if (!deviceId_.empty()) return deviceId_;
    fs::path file = fs::path(persistentDataPath()) / "device_id";
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && id.size() == 32) return deviceId_ = id;
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    id.clear();
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream(file) << id << '\n';
    return deviceId_ = id;
}

}  // namespace engine

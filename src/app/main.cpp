// The client, headless: the boot scene brings the content up to date from the static host (the
// network, the client version, the manifest, the version file, the first-run install, the groups
// "common" and "hall", the tables and scripts written out), the boot run builds the core and loads
// the lobby; then a session in real time at 60 frames per second plays the login road and prints
// what the player sees.
//
//     slotclient [--settings FILE] [--base-http http://HOST] [--timeout SECONDS] [--until-login]
//
// Settings come from the JSON file, then from the environment (SLOT_BASE_HTTP_ADDRESS for
// "BaseHttpAddress"). Folders: SLOT_DATA_DIR (preferences and the hot-update folder), SLOT_EMBED_DIR
// (the content the app carries) and SLOT_APP_DIR (the app's built-in resources under "builtin/").
// --until-login ends the run once the login panel shows. At the end the run says how long it took and
// the most memory it held (resident set).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/BootWatch.h"
#include "app/ClientRoot.h"
#include "app/PlaySession.h"
#include "assets/ZozeRoot.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"

namespace {

// The process's peak resident set in kB ("VmHWM"); 0 where the system does not say.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        std::getline(status, key);
    }
    return 0;
}

int usage(const char* self) {
    std::fprintf(
        stderr, "usage: %s [--settings FILE] [--base-http http://HOST] [--timeout SECONDS] [--until-login]\n",
        self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string settingsFile;
    std::string baseHttp;
    double timeout = 30;
    bool untilLogin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--settings" && i + 1 < argc) {
            settingsFile = argv[++i];
        } else if (arg == "--base-http" && i + 1 < argc) {
            baseHttp = argv[++i];
        } else if (arg == "--timeout" && i + 1 < argc) {
            timeout = std::atof(argv[++i]);
        } else if (arg == "--until-login") {
            untilLogin = true;
        } else {
            return usage(argv[0]);
        }
    }
    if (!settingsFile.empty()) {
        if (auto error = engine::Settings::load(settingsFile)) {
            std::fprintf(stderr, "slotclient: %s\n", error->c_str());
            return 2;
        }
    }
    if (const char* env = std::getenv("SLOT_BASE_HTTP_ADDRESS"))
        engine::Settings::set("BaseHttpAddress", env);
    if (!baseHttp.empty()) engine::Settings::set("BaseHttpAddress", baseHttp);
    AppConst::reloadSettings();
    if (const std::string refused = AppConst::settingsError(); !refused.empty()) {
        std::fprintf(stderr, "slotclient: %s\n", refused.c_str());
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::printf("[boot] data folder %s, content at %s, services at %s\n",
                engine::Application::persistentDataPath().c_str(), AppConst::AssetAddress().c_str(),
                AppConst::BaseHttpAddress().c_str());

    const std::vector<std::string> unset = ClientRoot::prepare();
    if (!unset.empty()) {
        std::string names;
        for (const std::string& name : unset)
            names += (names.empty() ? "" : ", ") + name;
        std::printf("[boot] services not installed: %s\n", names.c_str());
    }
    std::fflush(stdout);

    BootWatch boot;
    boot.begin();
    engine::Engine::registerScene(ZozeRoot::BOOT_SCENE,
                                  [] { engine::GameObject::New("ZozeRoot")->AddComponent<ZozeRoot>(); });
    engine::Engine::LoadScene(ZozeRoot::BOOT_SCENE);

    PlaySession* player = nullptr;
    bool timedOut = false;
    bool loginShown = false;
    engine::Engine::runRealtime([&] {
        if (!boot.done()) {
            boot.update();
            if (boot.done()) {
                player = MVC::AppReg::Instance()->RegisterMediator<PlaySession>();
                player->begin();
            }
        } else {
            player->update();
            if (!loginShown && player->stage != PlaySession::Stage::LoginPanel) {
                loginShown = true;
                std::printf("[boot] the login panel showed %.2f s after start\n", seconds());
                std::fflush(stdout);
                if (untilLogin) return true;
            }
            if (player->finished()) return true;
        }
        timedOut = seconds() > timeout;
        return timedOut;
    });
    if (timedOut) std::printf("[play] nothing more happened within %.0f s\n", timeout);
    const bool ok = untilLogin ? loginShown : player && player->succeeded();
    std::printf("[play] %s\n", ok ? "the road ended as it should" : "the road did not end as it should");
    std::printf("[play] wall time %.1f s, peak memory (RSS) %.1f MB\n", seconds(), peakResidentKb() / 1024.0);
    std::fflush(stdout);
    engine::Engine::reset();
    return ok ? 0 : 1;
}

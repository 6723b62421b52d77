// The client, headless: the boot run's registrations (registry, root mediator and with it the
// long-lived proxies, the configuration tables, the one-second clock, the lobby scene), then a
// session in real time at 60 frames per second that plays the login road and prints what the
// player sees.
//
//     slotclient [--settings FILE] [--base-http http://HOST] [--timeout SECONDS]
//
// Settings come from the JSON file, then from the environment (SLOT_BASE_HTTP_ADDRESS for
// "BaseHttpAddress"); the data folder is SLOT_DATA_DIR (the preferences and the hot-update folder
// with its "LocalDB/" tables live there).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ClientRoot.h"
#include "app/PlaySession.h"
#include "config/LocalDBMgr.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/PathUtil.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "hall/MainScene.h"

namespace {

int usage(const char* self) {
    std::fprintf(stderr, "usage: %s [--settings FILE] [--base-http http://HOST] [--timeout SECONDS]\n", self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string settingsFile;
    std::string baseHttp;
    double timeout = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--settings" && i + 1 < argc) {
            settingsFile = argv[++i];
        } else if (arg == "--base-http" && i + 1 < argc) {
            baseHttp = argv[++i];
        } else if (arg == "--timeout" && i + 1 < argc) {
            timeout = std::atof(argv[++i]);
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

    std::printf("[boot] data folder %s, services at %s\n", engine::Application::persistentDataPath().c_str(),
                AppConst::BaseHttpAddress().c_str());

    // The boot run.
    engine::Engine::setTargetFrameRate(AppConst::FPS_FRAME_RATE);
    const std::vector<std::string> unset = ClientRoot::boot();
    if (!unset.empty()) {
        std::string names;
        for (const std::string& name : unset)
            names += (names.empty() ? "" : ", ") + name;
        std::printf("[boot] services not installed: %s\n", names.c_str());
    }
    MVC::AppReg* reg = MVC::AppReg::Instance();
    LocalDB::LocalDBMgr::InstallLocalXMLData();
    int tables = 0;
    for (const std::string& key : reg->MvcNameList())
        tables += key.rfind("LocalDB.", 0) == 0;
    std::printf("[boot] %d configuration tables loaded from %s%s\n", tables,
                PathUtil::GetHotUpdatePath().c_str(), PathUtil::LOCALDB_DIRECTORY.c_str());
    TimeUtil::Instance()->StartTick();
    PlaySession* player = reg->RegisterMediator<PlaySession>();
    player->begin();
    engine::Engine::registerScene("hall",
                                  [] { engine::GameObject::New("MainScene")->AddComponent<MainScene>(); });
    engine::Engine::LoadScene("hall");
    std::printf("[boot] scene \"hall\" loaded\n");
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    bool timedOut = false;
    engine::Engine::runRealtime([&] {
        player->update();
        if (player->finished()) return true;
        timedOut = std::chrono::steady_clock::now() - start > std::chrono::duration<double>(timeout);
        return timedOut;
    });
    if (timedOut) std::printf("[play] nothing more happened within %.0f s\n", timeout);
    const bool ok = player->succeeded();
    std::printf("[play] %s\n", ok ? "the road ended as it should" : "the road did not end as it should");
    std::fflush(stdout);
    engine::Engine::reset();
    return ok ? 0 : 1;
}

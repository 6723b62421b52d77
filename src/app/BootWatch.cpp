#include "app/BootWatch.h"

#include <cstdio>

#include "assets/ZozeRoot.h"
#include "core/AppAlert.h"
#include "engine/Engine.h"
#include "uikit/TextField.h"

namespace {

// What the loading screen means to a player at each step; steps without a line pass unseen.
std::string stepLine(int step) {
    switch (step) {
        case 0:
            return "checking the network";
        case 1:
            return "checking the client version";
        case 2:
            return "loading the content manifest";
        case 3:
            return "loading the version file";
        case 7:
            return "installing the content the app carries";
        case 8:
            return "updating the common content";
        case 9:
            return "updating the lobby content";
        default:
            return {};
    }
}

std::string folderLine(const std::string& folder) {
    if (folder == "LocalDB/") return "writing the tables";
    if (folder == "LuaScript/") return "writing the scripts";
    return "writing " + folder;
}

}  // namespace

void BootWatch::say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void BootWatch::begin() {
    AppAlert::setPresenter(
        {[this](const std::string& mess, AppAlert::Callback onOk, AppAlert::Callback) {
             ++boxes_;
             say("[message box] " + mess);
             say("[player] presses OK");
             if (onOk) onOk();
         },
         [this](const std::string& mess, std::int64_t, std::int64_t) { say("[reward box] " + mess); }});
}

void BootWatch::update() {
    if (done_) return;
    ZozeRoot* root = engine::Engine::FindObjectOfType<ZozeRoot>();
    if (!root) {
        // The boot run replaces the boot scene by the lobby within its frame.
        if (step_ >= 0 && engine::Engine::activeSceneName() == "hall") {
            done_ = true;
            say("[boot] 100%");
            say("[boot] the lobby scene loads");
        }
        return;
    }
    // The write-out ends step 8 within the frame that starts step 9.
    for (const auto& [folder, count] : root->writeOutCount) {
        if (written_[folder] == count) continue;
        written_[folder] = count;
        say("[boot] " + folderLine(folder) + ": " + std::to_string(count) + " files");
    }
    if (root->nowStep != step_) {
        // Steps that end within a frame are told too, in their order.
        const int from = root->nowStep > step_ ? step_ + 1 : root->nowStep;
        for (int s = from; s <= root->nowStep; ++s)
            if (const std::string line = stepLine(s); !line.empty()) say("[boot] " + line);
        step_ = root->nowStep;
        progress_.clear();
    }
    if (root->txtProgress) {
        const std::string text = root->txtProgress->text();
        if (text != progress_ && !progress_.empty()) say("[boot] " + text);
        progress_ = text;
    }
}

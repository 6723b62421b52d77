/*
 * Keeps a cache of media players on one game object and prepares the movies of whole packages.
 * AddPackageViedo collects the files into packageFiles and resets packageInfo; then it either
 * makes all players at once or opens the first file and lets events drive the rest. In that chain
 * onPlayerEvent calls openNext when a movie reports its meta data or fails, and openNext takes the
 * next file until packageOpenEnd tells the listeners and switches the players off. CSAwake has to
 * run first, since it makes the dispatcher that packageOpenEnd needs.
 */
#include "ui/AppViedoManager.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "core/PathUtil.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "script/Binding.h"
#include "script/Hotfix.h"
#include "script/HotfixCall.h"

namespace fs = std::filesystem;
using video::MediaPlayer;
using video::MediaPlayerEventType;

AppViedoManager::AppViedoManager() {
    HOTFIX_CTOR_HOOK();
}

// Keeps no static pointer: the object is searched for on each call, so when the former manager is
// gone the next call makes a new one.
AppViedoManager* AppViedoManager::instance() {
    HOTFIX_STATIC_HOOK(instance);
    engine::GameObject* go = engine::GameObject::Find("/AppViedoManager");
    if (!go) go = engine::GameObject::New("AppViedoManager");
    auto* mgr = go->GetComponent<AppViedoManager>();
    return mgr ? mgr : go->AddComponent<AppViedoManager>();
}

void AppViedoManager::CSAwake() {
    HOTFIX_HOOK(CSAwake);
    // Until this has run, packageOpenEnd returns at once: it sends no event and leaves
    // installState as it is.
    OnPackageEvent = std::make_unique<AVEventDispatcher>();
}

void AppViedoManager::CSOnDestroy() {
    HOTFIX_HOOK(CSOnDestroy);
    Dispose();
}

bool AppViedoManager::CanAutoClose() {
    HOTFIX_HOOK(CanAutoClose);
    return packageViedoAutoClose;
}

void AppViedoManager::setCanAutoClose(bool value) {
    HOTFIX_HOOK(setCanAutoClose, value);
    packageViedoAutoClose = value;
}

void AppViedoManager::AddPackageViedo(const std::vector<std::string>& pkNames, bool autoOpen) {
    HOTFIX_HOOK(AddPackageViedo, pkNames, autoOpen);
    // Only the file queue is emptied. Players of earlier packages stay in mediaCache and can still
    // be fetched by key.
    packageFiles.clear();
    std::vector<fs::directory_entry> entries;
    for (const std::string& name : pkNames) {
        // The parts are joined as they are, so the separators have to be part of them. Backslashes
        // are turned into slashes afterwards.
        std::string folder = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY + name;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::error_code ec;
        // The error_code overloads keep file system errors from throwing. A missing folder is
        // skipped, and an error during the walk ends that folder but keeps the entries found so
        // far. The order of a directory walk is unspecified, so the movies open in no promised
        // order.
        if (!fs::is_directory(folder, ec)) continue;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
    }
    // The same object is reused for later packages, so a listener that kept the pointer from an
    // earlier event sees these values change.
    if (!packageInfo) packageInfo = std::make_shared<ViedoPackageInfo>();
    packageInfo->installState = true;
    // Counts all entries, while packageFiles takes just those ending in ".mp4", compared with
    // case. Three movies and one text file give mp4Count 4 and three queued paths.
    packageInfo->mp4Count = static_cast<int>(entries.size());
    packageInfo->openingCount = 0;
    // Listeners get their event even when nothing was found, with mp4Count 0.
    if (entries.empty()) return packageOpenEnd();
    for (const auto& e : entries)
        if (e.path().extension() == ".mp4") packageFiles.push_back(e.path());
    if (autoOpen) {
        // With entries but no movie among them nothing will open: the end follows at once.
        if (packageFiles.empty()) return packageOpenEnd();
        const fs::path first = packageFiles.front();
        AppViedoComponent(first.string(), true, first.filename().string());
        return;
    }
    // A copy, so the loop does not depend on packageFiles staying unchanged during the calls.
    const auto files = packageFiles;
    for (const auto& f : files)
        AppViedoComponent(f.string(), false, f.filename().string());
    packageOpenEnd();
}

MediaPlayer* AppViedoManager::AppViedoComponent(const std::string& strPath, bool autoOpen,
                                                const std::string& key) {
    HOTFIX_HOOK(AppViedoComponent, strPath, autoOpen, key);
    // Package movies pass their file name as key, so "a/intro.mp4" and "b/intro.mp4" both map to
    // "intro.mp4" and share the player made for the first one.
    const std::string k = key.empty() ? strPath : key;
    // An entry whose reference has gone empty counts as missing: a new player is made below and
    // takes over the key.
    if (auto it = mediaCache.find(k); it != mediaCache.end() && it->second) {
        // In the auto-open chain a movie opened before reports nothing more: take the next one.
        if (autoOpen && packageInfo && packageInfo->installState && !packageFiles.empty() &&
            packageFiles.front().string() == strPath)
            openNext();
        return it->second.get();
    }
    auto* player = gameObject()->AddComponent<MediaPlayer>();
    player->Events.add({this, &AppViedoManager::onPlayerEvent});
    // Cached before the open, so the player can be found by key while it is opening and also after
    // a failed open.
    mediaCache[k] = player;
    if (autoOpen) {
        player->autoOpen = true;
        // A refused open moves the chain on. Outside a package run the guard in openNext makes
        // that call do nothing.
        if (!player->OpenVideoFromFile(video::FileLocation::AbsolutePathOrURL, strPath, true)) {
            engine::Debug::LogError("Load Viedo Failed : " + strPath);
            openNext();
        }
    } else {
        // Only the location and path are stored; AppViedoPlayer::show later opens the movie from
        // these two fields.
        player->autoOpen = false;
        player->videoLocation = video::FileLocation::AbsolutePathOrURL;
        player->videoPath = strPath;
    }
    return player;
}

MediaPlayer* AppViedoManager::GetVieodComponent(const std::string& strKey) {
    HOTFIX_HOOK(GetVieodComponent, strKey);
    auto it = mediaCache.find(strKey);
    return it == mediaCache.end() ? nullptr : it->second.get();
}

// Advances the chain by one file; the front of packageFiles is the one being opened. With 3 movies
// among 4 entries the count goes 1, 2, 3 and never reaches 4, so the emptied queue ends the run.
// With 3 movies and no other entry the third call finds 3 equal to 3 and ends the run with the
// last path still queued.
void AppViedoManager::openNext() {
    // Meta data also arrives from players opened outside a package run; those calls stop here.
    if (!packageInfo || !packageInfo->installState) return;
    ++packageInfo->openingCount;
    if (packageInfo->openingCount != packageInfo->mp4Count) {
        if (!packageFiles.empty()) packageFiles.erase(packageFiles.begin());
        if (!packageFiles.empty()) {
            const fs::path next = packageFiles.front();
            engine::Debug::Log(fmt::format("=======OpenViedo begin {0}======", next.string()));
            AppViedoComponent(next.string(), true, next.filename().string());
            engine::Debug::Log(fmt::format("=======OpenViedo end {0}/{1}======", packageInfo->openingCount,
                                           packageInfo->mp4Count));
            return;
        }
    }
    packageOpenEnd();
}

void AppViedoManager::packageOpenEnd() {
    if (!OnPackageEvent) return;
    AppViedoEvent e;
    e.type = AppViedoEvent::EventType::OPEN_PACKAGE;
    e.packageInfo = packageInfo;
    // Cleared before the event goes out. The event shares this object, so listeners already see
    // the run as finished and may start another.
    if (packageInfo) packageInfo->installState = false;
    // A listener may destroy the manager during the event; the reference shows this, and no member
    // is touched afterwards.
    engine::Ref<AppViedoManager> self(this);
    OnPackageEvent->SendEvent(e);
    if (!self) return;
    // Stopping comes before switching off. Both follow the event, so a cached movie already
    // playing because a listener started it is stopped again here.
    stopAll();
    enabledAll();
    engine::Debug::Log("send OpenPackage event");
}

void AppViedoManager::onPlayerEvent(MediaPlayer* player, MediaPlayerEventType type, video::ErrorCode code) {
    switch (type) {
        case MediaPlayerEventType::Error: {
            engine::Debug::LogError(fmt::format("viedoError eventType:{0},code:{1}",
                                                video::eventTypeName(type), video::errorCodeName(code)));
            if (packageInfo && packageInfo->installState) {
                engine::Debug::LogError(
                    fmt::format("loadFile fault:{0}",
                                packageFiles.empty() ? std::string() : packageFiles.front().string()));
                // A movie that cannot be read never reports its meta data: go on with the next one.
                if (!packageFiles.empty() && player->openedPath() == packageFiles.front().string())
                    openNext();
            }
            break;
        }
        case MediaPlayerEventType::MetaDataReady:
            player->isMetaDataReady = true;
            openNext();
            break;
        case MediaPlayerEventType::ReadyToPlay:
            player->isReadyToPlay = true;
            break;
        case MediaPlayerEventType::Started:
            player->isStarted = true;
            break;
        case MediaPlayerEventType::FirstFrameReady:
            player->isFirstFrameReady = true;
            break;
        case MediaPlayerEventType::Closing:
            // A closed movie has to deliver a new first frame, so AppViedoPlayer::show must not
            // find the old flags still set.
            player->isMetaDataReady = player->isReadyToPlay = player->isStarted = player->isFirstFrameReady =
                false;
            break;
        default:
            break;
    }
}

void AppViedoManager::stopAll() {
    HOTFIX_HOOK(stopAll);
    for (auto& [key, ref] : mediaCache) {
        MediaPlayer* p = ref.get();
        // Paused players are passed over and so keep their position.
        if (p && p->VideoOpened() && p->IsPlaying()) {
            p->Rewind(true);
            p->Stop();
        }
    }
}

void AppViedoManager::closeAllViedo() {
    HOTFIX_HOOK(closeAllViedo);
    for (auto& [key, ref] : mediaCache) {
        MediaPlayer* p = ref.get();
        if (p && p->VideoOpened()) {
            p->Rewind(true);
            p->Stop();
            p->CloseVideo();
        }
    }
}

void AppViedoManager::enabledAll() {
    HOTFIX_HOOK(enabledAll);
    for (auto& [key, ref] : mediaCache)
        if (MediaPlayer* p = ref.get()) p->setEnabled(false);
}

void AppViedoManager::Dispose() {
    HOTFIX_HOOK(Dispose);
    // The cache is moved out before closing, so calls that come back during CloseVideo find it
    // empty and cannot disturb the loop. The clear is needed because a moved-from map has an
    // unspecified content. The player components stay on the object.
    auto players = std::move(mediaCache);
    mediaCache.clear();
    for (auto& [key, ref] : players)
        if (MediaPlayer* p = ref.get()) p->CloseVideo();
}

// The cache (a map), the package progress and the package dispatcher are left out: scripts reach the
// players by key (GetVieodComponent) and hear of packages through notifications.
void AppViedoManager::scriptBind(script::Binder<AppViedoManager>& b) {
    b.name("AppViedoManager")
        .base<ScriptBehaviour>()
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(AppViedoManager, instance))
        .property("packageFiles",
                  [](AppViedoManager& m) {
                      // Scripts get a new list of strings, so changing it does not alter the
                      // queue.
                      std::vector<std::string> files;
                      for (const fs::path& f : m.packageFiles)
                          files.push_back(f.string());
                      return files;
                  })
        .hooked(SCRIPT_HOOKED(AppViedoManager, AddPackageViedo))
        .hooked(SCRIPT_HOOKED(AppViedoManager, AppViedoComponent))
        .hooked(SCRIPT_HOOKED(AppViedoManager, GetVieodComponent))
        .hooked(SCRIPT_HOOKED(AppViedoManager, stopAll))
        .hooked(SCRIPT_HOOKED(AppViedoManager, closeAllViedo))
        .hooked(SCRIPT_HOOKED(AppViedoManager, enabledAll))
        .hookedProperty(SCRIPT_HOOKED(AppViedoManager, CanAutoClose))
        // After the hooked getter, so that the value is writable too (through setCanAutoClose).
        .property("CanAutoClose", &AppViedoManager::CanAutoClose, &AppViedoManager::setCanAutoClose)
        .hooked(SCRIPT_HOOKED(AppViedoManager, setCanAutoClose))
        .hooked(SCRIPT_HOOKED(AppViedoManager, Dispose))
        .hooked(SCRIPT_HOOKED(AppViedoManager, CSAwake))
        .hooked(SCRIPT_HOOKED(AppViedoManager, CSOnDestroy));
}

SCRIPT_GLOBAL_CLASS(AppViedoManager);

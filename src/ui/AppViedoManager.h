#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptBehaviour.h"
#include "engine/Object.h"
#include "script/Hotfix.h"
#include "ui/AVEventDispatcher.h"
#include "ui/AppViedoEvent.h"
#include "video/MediaPlayer.h"

// One per scene: makes a media player per movie file (".mp4" in the hot-update
// folder "ViedoAssets/<package>") of the packages a scene names, keyed by file
// name, tells the package listeners when a package's players are ready
// (OPEN_PACKAGE), and hands players out by key. A component of the root object
// "AppViedoManager"; the players live on the same object and are closed with it.
class AppViedoManager : public ScriptBehaviour {
    HOTFIX_CLASS(AppViedoManager, "AppViedoManager", ctor, instance, AddPackageViedo, AppViedoComponent,
                 GetVieodComponent, stopAll, closeAllViedo, enabledAll, CanAutoClose, setCanAutoClose,
                 Dispose, CSAwake, CSOnDestroy);

public:
    ENGINE_TYPE_NAME("AppViedoManager")

    AppViedoManager();

    // The manager of the root object "AppViedoManager", made when missing.
    static AppViedoManager* instance();

    // Makes the players of the packages' movies. Without autoOpen each player only
    // remembers its file (a display opens it) and OPEN_PACKAGE follows at once;
    // with it the files are opened one by one and OPEN_PACKAGE follows the last.
    void AddPackageViedo(const std::vector<std::string>& pkNames, bool autoOpen);
    // The player under key (default: the path), made when missing; a cached one is
    // answered unchanged.
    video::MediaPlayer* AppViedoComponent(const std::string& strPath, bool autoOpen,
                                          const std::string& key = {});
    video::MediaPlayer* GetVieodComponent(const std::string& strKey);
    // Rewinds (paused) and stops every open player that plays.
    void stopAll();
    // Rewinds, stops and closes every open player.
    void closeAllViedo();
    // Switches every cached player off (a display switches it on again).
    void enabledAll();
    bool CanAutoClose();
    void setCanAutoClose(bool value);
    // Closes every cached player and empties the cache.
    virtual void Dispose();

    void CSAwake() override;
    void CSOnDestroy() override;

    std::map<std::string, engine::Ref<video::MediaPlayer>> mediaCache;
    std::vector<std::filesystem::path> packageFiles;
    std::shared_ptr<ViedoPackageInfo> packageInfo;
    std::unique_ptr<AVEventDispatcher> OnPackageEvent;

    static void scriptBind(script::Binder<AppViedoManager>& b);

private:
    void onPlayerEvent(video::MediaPlayer* player, video::MediaPlayerEventType type, video::ErrorCode code);
    void openNext();
    void packageOpenEnd();
    bool packageViedoAutoClose = true;
};

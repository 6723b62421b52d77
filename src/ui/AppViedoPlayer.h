#pragma once

#include "core/ScriptBehaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefab.h"
#include "uikit/Graph.h"
#include "uikit/Loader.h"
#include "video/ApplyToMesh.h"
#include "video/MediaPlayer.h"

// A display inside a UI graph holder: shows one media player's frames on a mesh
// sized to the movie, and waits for the player's first frame before it shows
// itself. Made from the built-in object template "Prefabs/AppViedoPlayer" (the
// display, the player's mesh component and a mesh renderer on one object).
class AppViedoPlayer : public ScriptBehaviour {
public:
    ENGINE_TYPE_NAME("AppViedoPlayer")

    // The built-in template "Prefabs/AppViedoPlayer".
    static const engine::Prefab& prefab();
    // An instance of the template as the holder's native object; its display.
    static AppViedoPlayer* getViedoPlayer(uikit::Graph* parent);

    video::MediaPlayer* mediaPlayer() const { return oldMediaPlayer.get(); }

    // Shows the player (none clears the display) with these options; answers it.
    video::MediaPlayer* Play(video::MediaPlayer* mediaSource, bool loop, bool playSound,
                             video::AlphaPacking alpha, bool autoSize);
    // The current player, switched on, looping or not, plays.
    void Play(bool loop);
    void Pause();
    // Rewinds (paused) and stops the current player, then detaches the listeners.
    void Stop();
    // Closes the current player's movie and forgets the player; shows the still image.
    void CloseVideo();
    // The current player stops looping and is closed and forgotten; the mesh shows nothing.
    void Clear();
    // Takes eventAcc and the display's own first-frame listener off the current player.
    void removeEvent();
    // Design-screen pixels (world units under the stage camera), as the local scale.
    void SetSize(float w, float h);
    bool Visible() const { return visible; }
    void setVisible(bool value);

    void CSAwake() override;
    void CSOnDestroy() override;

    engine::Ref<video::MediaPlayer> oldMediaPlayer;
    video::ApplyToMesh* mediaMesh = nullptr;
    engine::MeshRenderer* meshRenderer = nullptr;
    engine::Ref<engine::GameObject> stageCamera;
    engine::Ref<engine::Camera> camera1;
    uikit::Ref<uikit::Loader> iconImgage;
    video::MediaPlayer::EventHandler eventAcc;
    bool playerLoop = false, playerSound = false, viedoAutoSize = false;
    video::AlphaPacking playerAlpha = video::AlphaPacking::LeftRight;
    float ViedoWidth = 0, ViedoHeight = 0;
    bool visible = true;

private:
    void show(video::MediaPlayer* player);
    void onFirstFrame(video::MediaPlayer* player, video::MediaPlayerEventType type, video::ErrorCode code);
    void showMesh(bool on);
    void showIcon(bool on);
    video::MediaPlayer::EventHandler firstFrameListener() { return {this, &AppViedoPlayer::onFirstFrame}; }
};

/*
 * Shows one movie at a time on a mesh, using a media player handed in from outside. Play stores
 * the options, lets go of the former player and calls show. If the first frame is there, show puts
 * the movie on the mesh; otherwise it hides the mesh, subscribes the first-frame listener and
 * opens or starts the movie, and onFirstFrame calls show a second time. oldMediaPlayer is the
 * current player that the other controls act on, and they do nothing to a player while it is
 * empty.
 */
#include "ui/AppViedoPlayer.h"

#include "core/AppConst.h"
#include "video/AudioOutput.h"

using video::MediaPlayer;
using video::MediaPlayerEventType;

const engine::Prefab& AppViedoPlayer::prefab() {
    static const engine::Prefab p{"AppViedoPlayer", [](engine::Transform* parent) {
                                      auto* go = engine::GameObject::New("AppViedoPlayer", parent);
                                      // The renderer and the mesh applier are added before
                                      // AppViedoPlayer because its CSAwake looks both up on the
                                      // same object.
                                      go->AddComponent<engine::MeshRenderer>();
                                      go->AddComponent<video::ApplyToMesh>();
                                      go->AddComponent<AppViedoPlayer>();
                                      return go;
                                  }};
    return p;
}

AppViedoPlayer* AppViedoPlayer::getViedoPlayer(uikit::Graph* parent) {
    engine::GameObject* go = engine::Instantiate(prefab());
    if (!go) return nullptr;
    // Without a parent the new object is simply not attached to a graph; the caller still gets its
    // player.
    if (parent) parent->setNativeObject(go);
    return go->GetComponent<AppViedoPlayer>();
}

void AppViedoPlayer::CSAwake() {
    stageCamera = engine::GameObject::Find("Stage Camera");
    engine::Camera* cam = stageCamera ? stageCamera->GetComponent<engine::Camera>() : nullptr;
    // Falls back to the main camera when the stage camera object is missing or carries no camera.
    camera1 = cam ? cam : engine::Camera::main();
    mediaMesh = GetComponent<video::ApplyToMesh>();
    meshRenderer = GetComponent<engine::MeshRenderer>();
    showMesh(false);
}

void AppViedoPlayer::CSOnDestroy() {
    removeEvent();
}

void AppViedoPlayer::showMesh(bool on) {
    if (meshRenderer) meshRenderer->enabled = on;
}

void AppViedoPlayer::showIcon(bool on) {
    if (uikit::Loader* icon = iconImgage.get()) icon->setVisible(on);
}

MediaPlayer* AppViedoPlayer::Play(MediaPlayer* mediaSource, bool loop, bool playSound,
                                  video::AlphaPacking alpha, bool autoSize) {
    // Stored before anything else, because show reads them now and again when the first frame
    // arrives later.
    playerLoop = loop;
    playerSound = playSound;
    playerAlpha = alpha;
    viedoAutoSize = autoSize;
    MediaPlayer* current = oldMediaPlayer.get();
    if (mediaSource) mediaSource->setEnabled(true);
    if (current) {
        current->setEnabled(true);
        // The former player must not report to this display any more. When the same source is
        // played again, show subscribes afresh.
        current->Events.remove(firstFrameListener());
        if (eventAcc) current->Events.remove(eventAcc);
    }
    if (!mediaSource) {
        Clear();
    } else if (mediaSource == current) {
        show(mediaSource);
    } else {
        if (current && current->VideoOpened()) {
            // The former movie is rewound and stopped but stays open, so returning to it needs no
            // new open.
            current->Rewind(true);
            current->Stop();
        }
        show(mediaSource);
        oldMediaPlayer = mediaSource;
    }
    return mediaSource;
}

void AppViedoPlayer::show(MediaPlayer* player) {
    if (viedoAutoSize && player->HasInfo())
        SetSize(static_cast<float>(player->GetVideoWidth()) * 0.5f,
                static_cast<float>(player->GetVideoHeight()));
    if (eventAcc) {
        // Removing first keeps the listener subscribed once, however often show runs for the same
        // player.
        player->Events.remove(eventAcc);
        player->Events.add(eventAcc);
    }
    if (player->isFirstFrameReady) {
        player->alphaPacking = playerAlpha;
        player->SetLooping(playerLoop);
        if (player->IsPlaying()) {
            player->Events.remove(firstFrameListener());
            player->Rewind(true);  // restarts from the beginning
        }
        if (mediaMesh && mediaMesh->Player() != player) mediaMesh->setPlayer(player);
        showMesh(visible);
        if (playerSound) {
            auto* out = GetComponent<video::AudioOutput>();
            if (!out) out = gameObject()->AddComponent<video::AudioOutput>();
            out->ChangeMediaPlayer(player);
        }
        // While hidden, the movie is fully set up but not started.
        if (visible) player->Play();
        if (iconImgage) showIcon(!visible && !player->IsPlaying());
        return;
    }
    showMesh(false);
    player->setEnabled(true);
    player->Events.remove(firstFrameListener());  // subscribed once
    player->Events.add(firstFrameListener());
    if (player->VideoOpened()) {
        // Open but without a frame yet: it has to play for the first frame to come, and the
        // listener continues from there.
        if (!player->IsPlaying()) player->Play();
        return;
    }
    if (!player->OpenVideoFromFile(player->videoLocation, player->videoPath, true)) {
        // After a failed open no frame will come, so the listener is taken off and the icon stands
        // in for the movie.
        player->Events.remove(firstFrameListener());
        if (iconImgage) showIcon(true);
    }
}

void AppViedoPlayer::onFirstFrame(MediaPlayer* player, MediaPlayerEventType type, video::ErrorCode) {
    if (type != MediaPlayerEventType::FirstFrameReady) return;
    // Set here too, so the result does not depend on the order of listeners; without the flag,
    // show would go back to waiting. A player replaced in the meantime is not shown.
    player->isFirstFrameReady = true;
    if (player == oldMediaPlayer.get() && player->isFirstFrameReady) {
        player->Events.remove(firstFrameListener());
        show(player);
    }
}

void AppViedoPlayer::Play(bool loop) {
    MediaPlayer* p = oldMediaPlayer.get();
    if (!p) return;
    p->setEnabled(true);
    // Changes the player only; playerLoop keeps its value, and the next show applies that one
    // again.
    p->SetLooping(loop);
    p->Play();
}

void AppViedoPlayer::Pause() {
    if (MediaPlayer* p = oldMediaPlayer.get()) p->Pause();
}

void AppViedoPlayer::Stop() {
    if (MediaPlayer* p = oldMediaPlayer.get()) {
        p->Rewind(true);
        p->Stop();
    }
    // The player stays current, so Play(loop) can start it again, but eventAcc hears nothing until
    // show subscribes it.
    removeEvent();
}

void AppViedoPlayer::CloseVideo() {
    // Has to come before the reset, since removeEvent finds the player through oldMediaPlayer.
    // Coming before the close, it also keeps these listeners from hearing it.
    removeEvent();
    if (MediaPlayer* p = oldMediaPlayer.get())
        if (p->VideoOpened()) p->CloseVideo();
    oldMediaPlayer.reset();
    showMesh(false);
    if (iconImgage) showIcon(true);
}

void AppViedoPlayer::Clear() {
    if (MediaPlayer* p = oldMediaPlayer.get()) {
        p->SetLooping(false);
        p->CloseVideo();
    }
    oldMediaPlayer.reset();
    // Unlike CloseVideo, this also detaches the mesh from its player.
    if (mediaMesh) mediaMesh->setPlayer(nullptr);
    showMesh(false);
}

void AppViedoPlayer::removeEvent() {
    MediaPlayer* p = oldMediaPlayer.get();
    if (!p) return;
    if (eventAcc) p->Events.remove(eventAcc);
    p->Events.remove(firstFrameListener());
}

void AppViedoPlayer::SetSize(float w, float h) {
    ViedoWidth = w;
    ViedoHeight = h;
    if (!stageCamera && camera1) {
        // Design-screen pixels to world units of the scene camera.
        float unit = 2 * camera1->orthographicSize / static_cast<float>(AppConst::SCREEN_HEIGHT);
        w *= unit;
        h *= unit;
    }
    engine::Transform* t = transform();
    engine::Vector3 s = t->localScale();
    if (s.x == w && s.y == h) return;
    t->setLocalScale({w, h, 1});
}

void AppViedoPlayer::setVisible(bool value) {
    visible = value;
    if (!value) {
        showMesh(false);
        return;
    }
    MediaPlayer* p = oldMediaPlayer.get();
    // Switches only the mesh, and only once a frame exists; the movie is neither started nor
    // paused here.
    showMesh(p && p->isFirstFrameReady);
}

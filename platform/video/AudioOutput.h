#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "video/MediaPlayer.h"

namespace video {

// Plays the sound of a player.
class AudioOutput : public engine::Component {
public:
    ENGINE_TYPE_NAME("video.AudioOutput")

    void ChangeMediaPlayer(MediaPlayer* player) { player_ = player; }
    MediaPlayer* Player() const { return player_.get(); }

private:
    engine::Ref<MediaPlayer> player_;
};

}  // namespace video

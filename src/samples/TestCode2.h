#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "ui/AppViedoPlayer.h"
#include "video/MediaPlayer.h"

// The video test: plays big_wnd.mp4 of the hot-update video folder in a display
// and, when a movie finishes, resizes the display and plays the other address.
class TestCode2 : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("TestCode2")

    std::string url1, url2;
    engine::Ref<AppViedoPlayer> viedoPlayer;

    void Start() override;

private:
    void onPlayerEvent(video::MediaPlayer* player, video::MediaPlayerEventType type, video::ErrorCode code);
    void playUrl(const std::string& url, float w, float h, bool loop);
};

/*
 * Plays a movie in an AppViedoPlayer display and switches to the other address whenever one
 * finishes. Start creates the display and subscribes onPlayerEvent, which then drives the changes
 * through playUrl.
 */
#include "samples/TestCode2.h"

#include "core/PathUtil.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "ui/AppViedoManager.h"

void TestCode2::Start() {
    url1 = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY + "/big_wnd.mp4";
    video::MediaPlayer* player = AppViedoManager::instance()->AppViedoComponent(url1, true);
    engine::GameObject* go = engine::Instantiate(AppViedoPlayer::prefab());
    if (go) viedoPlayer = go->GetComponent<AppViedoPlayer>();
    if (!viedoPlayer) return;
    // Connected before Play so that no event of the first movie is missed.
    viedoPlayer->eventAcc = {this, &TestCode2::onPlayerEvent};
    viedoPlayer->SetSize(1200, 700);
    viedoPlayer->Play(player, true, false, video::AlphaPacking::LeftRight, true);
}

void TestCode2::playUrl(const std::string& url, float w, float h, bool loop) {
    video::MediaPlayer* player = AppViedoManager::instance()->AppViedoComponent(url, true);
    viedoPlayer->SetSize(w, h);
    viedoPlayer->Play(player, loop, false, video::AlphaPacking::LeftRight, true);
}

void TestCode2::onPlayerEvent(video::MediaPlayer* player, video::MediaPlayerEventType type,
                              video::ErrorCode) {
    if (type != video::MediaPlayerEventType::FinishedPlaying || !viedoPlayer) return;
    AppViedoManager* mgr = AppViedoManager::instance();
    // The event carries a player and no address, so the finished movie is recognised by comparing
    // it with the player the manager holds for url1.
    if (player == mgr->GetVieodComponent(url1))
        playUrl(url2, 304, 192, false);
    else
        playUrl(url1, 160, 352, false);
}

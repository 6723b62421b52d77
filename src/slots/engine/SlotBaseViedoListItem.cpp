/*
 * Plays a cell's win movie as a video on the cell's own player, which is attached to the holder
 * `mv` once during construction and reused for each movie.
 */
#include "slots/engine/SlotBaseViedoListItem.h"

#include "assets/ImageUrlLoader.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "ui/AppViedoManager.h"
#include "uikit/Graph.h"
#include "video/MediaPlayer.h"

SlotBaseViedoListItem::SlotBaseViedoListItem() = default;

SlotBaseViedoListItem::~SlotBaseViedoListItem() = default;

void SlotBaseViedoListItem::ConstructFromXML() {
    SlotBaseListItem::ConstructFromXML();
    if (!mv) return;
    // A cell without a holder never gets a player, so playMV returns null for it and playWinMovie
    // reports false.
    mvViedo = AppViedoPlayer::getViedoPlayer(mv);
    // The symbol picture stands in until the movie's first frame.
    if (AppViedoPlayer* player = mvViedo.get()) player->iconImgage = iconImage;
}

void SlotBaseViedoListItem::hideLight() {
    SlotBaseListItem::hideLight();
    if (AppViedoPlayer* player = mvViedo.get()) {
        player->removeEvent();
        player->setVisible(false);
    }
}

// The result tells whether a video really started; an empty cell, an empty movie id and an unknown
// video all give false.
bool SlotBaseViedoListItem::playWinMovie(const SymbolRow& temp) {
    return temp && playMV(temp->WinMovieId, false) != nullptr;
}

video::MediaPlayer* SlotBaseViedoListItem::playMV(const std::string& mvid, bool loop) {
    if (mvid.empty() || !mv) return nullptr;
    AppViedoManager* manager = AppViedoManager::instance();
    video::MediaPlayer* media = manager ? manager->GetVieodComponent(mvid) : nullptr;
    if (!media) {
        engine::Debug::LogFault("SlotBaseViedoListItem: no video '" + mvid + "'");
        return nullptr;
    }
    AppViedoPlayer* player = mvViedo.get();
    if (!player) return nullptr;
    // Made visible only after the media and the player were found, because hideLight hides the
    // player; a failed lookup leaves the cell's picture as it is.
    player->setVisible(true);
    player->Play(media, loop, false, video::AlphaPacking::LeftRight, true);
    return media;
}

void SlotBaseViedoListItem::scriptBind(script::Binder<SlotBaseViedoListItem>& b) {
    b.name("SlotBaseViedoListItem")
        .base<SlotBaseListItem>()
        .property("mvViedo", [](SlotBaseViedoListItem& c) { return c.mvViedo.get(); })
        .method("playMV", &SlotBaseViedoListItem::playMV);
}

SCRIPT_GLOBAL_CLASS(SlotBaseViedoListItem);

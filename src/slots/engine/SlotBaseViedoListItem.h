#pragma once

#include <string>

#include "engine/Object.h"
#include "slots/engine/SlotBaseListItem.h"
#include "ui/AppViedoPlayer.h"

namespace video {
class MediaPlayer;
}

// A cell whose win movie is one of the machine's packed videos, played on `mv`.
class SlotBaseViedoListItem : public SlotBaseListItem {
public:
    SlotBaseViedoListItem();
    ~SlotBaseViedoListItem() override;

    void ConstructFromXML() override;
    void hideLight() override;
    bool playWinMovie(const SymbolRow& temp) override;

    // Plays the media of key mvid on the cell's player; none when the key, the holder, the media or the
    // player is missing.
    video::MediaPlayer* playMV(const std::string& mvid, bool loop);

    engine::Ref<AppViedoPlayer> mvViedo;

    static void scriptBind(script::Binder<SlotBaseViedoListItem>& b);
};

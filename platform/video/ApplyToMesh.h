#pragma once

#include "engine/Component.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "video/MediaPlayer.h"

namespace video {

// Shows a player's frames on the mesh of its object.
class ApplyToMesh : public engine::Component {
public:
    ENGINE_TYPE_NAME("video.ApplyToMesh")

    MediaPlayer* Player() const { return player_.get(); }
    // None detaches the mesh from any player.
    void setPlayer(MediaPlayer* player) { player_ = player; }
    // The renderer of this object (none when it has none).
    engine::MeshRenderer* meshRenderer() const { return GetComponent<engine::MeshRenderer>(); }
    // A frame of the attached player can be shown.
    bool showsFrame() const { return player_ && player_->HasFrame(); }

private:
    engine::Ref<MediaPlayer> player_;
};

}  // namespace video

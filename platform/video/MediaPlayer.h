#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Delegate.h"
#include "video/MediaTypes.h"
#include "video/Mp4Info.h"

namespace script {
template <class T>
class Binder;
}

namespace video {

// A media player component. It opens a movie file (an MP4: its headers give the
// length and the picture size), plays, pauses, loops, rewinds, stops and closes,
// and tells its listeners what happens. Nothing is decoded or drawn: playback is
// a position that advances with the engine's unscaled frame time.
//
// Timing, all in the frame's BeforeUpdate hook of an enabled player on an active
// object (a disabled player stands still):
// - the frame after an open: MetaDataReady, then ReadyToPlay (or Error with
//   LoadFailed when the file is no readable movie); with auto-play, Started;
// - the frame after Started that follows an open: FirstFrameReady;
// - Play of a player that is not playing: Started on the next frame;
// - the position advances in the frames after that (after Started, or after
//   FirstFrameReady when one was due); at the end a looping movie wraps round,
//   any other one stops at its end with FinishedPlaying.
// CloseVideo tells Closing at once. Listeners may call anything on the player.
class MediaPlayer : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("video.MediaPlayer")

    using EventHandler = engine::Delegate<void(MediaPlayer*, MediaPlayerEventType, ErrorCode)>;
    engine::Multicast<MediaPlayer*, MediaPlayerEventType, ErrorCode> Events;

    MediaPlayer();
    ~MediaPlayer() override;
    static void scriptBind(script::Binder<MediaPlayer>& b);

    // Stored location, for OpenVideoFromFile() (and opened when the player wakes
    // with autoOpen set and a path).
    FileLocation videoLocation = FileLocation::AbsolutePathOrURL;
    std::string videoPath;
    bool autoOpen = true;
    bool autoStart = true;
    AlphaPacking alphaPacking = AlphaPacking::None;

    // Readiness flags of the app: the player never sets them itself.
    bool isMetaDataReady = false;
    bool isReadyToPlay = false;
    bool isStarted = false;
    bool isFirstFrameReady = false;

    // Starts opening (closing the movie that was open); false when the path is
    // empty or names no existing file, in which case nothing changes. The
    // location and path are stored.
    bool OpenVideoFromFile(FileLocation location, const std::string& path, bool autoPlay = true);
    // The stored location and path, with autoStart.
    bool OpenVideoFromFile();
    void CloseVideo();
    // A movie is open (or opening).
    bool VideoOpened() const { return state_ != State::Closed; }
    // The path the last open resolved to.
    const std::string& openedPath() const { return resolved_; }
    std::string resolvePath(FileLocation location, const std::string& path) const;

    void Play();
    void Pause();
    // Stops playback where it is (Rewind first to go back to the start).
    void Stop();
    void Rewind(bool pause);
    void Seek(float ms);
    void SetLooping(bool loop) { loop_ = loop; }
    bool IsLooping() const { return loop_; }
    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Ready || state_ == State::Paused; }
    bool IsFinished() const { return state_ == State::Finished; }
    bool CanPlay() const { return state_ != State::Closed && state_ != State::Loading; }
    float GetCurrentTimeMs() const { return static_cast<float>(timeMs_); }

    // Meta data: available from MetaDataReady until the movie is closed.
    bool HasInfo() const { return hasInfo_; }
    float GetDurationMs() const { return hasInfo_ ? static_cast<float>(info_.durationMs) : 0; }
    int GetVideoWidth() const { return hasInfo_ ? info_.width : 0; }
    int GetVideoHeight() const { return hasInfo_ ? info_.height : 0; }
    // A picture of the open movie exists (FirstFrameReady was told).
    bool HasFrame() const { return frameShown_; }

    int loopCount() const { return loops_; }

    void Start() override;

private:
    enum class State { Closed, Loading, Ready, Playing, Paused, Finished };
    static void advanceAll(float dt);
    void advance(float dt);
    // Tells the listeners; false when the listeners closed or reopened the movie meanwhile.
    bool tell(MediaPlayerEventType type, ErrorCode code = ErrorCode::None);

    State state_ = State::Closed;
    Mp4Info info_;
    bool hasInfo_ = false;
    std::string resolved_;
    bool playOnReady_ = false;
    bool startPending_ = false;
    bool firstFramePending_ = false;
    bool frameShown_ = false;
    bool loop_ = false;
    double timeMs_ = 0;
    int loops_ = 0;
    int generation_ = 0;  // changes with every open and close
};

}  // namespace video

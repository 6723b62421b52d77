/*
 * Runs a media player as a state machine around a position in milliseconds. Opening only checks
 * that the file exists; its headers are read on a later frame, when one hook shared by all players
 * calls advance on the enabled ones. Play, Pause, Rewind and Seek change the state, the position
 * and some pending flags, which advance then turns into events. Since a listener may close or
 * reopen the movie from inside an event, generation_ lets advance notice this and stop.
 */
#include "video/MediaPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "script/Binding.h"
#include "script/EngineClasses.h"

namespace video {

namespace {
std::vector<MediaPlayer*>& players() {
    static std::vector<MediaPlayer*> list;
    return list;
}
}  // namespace

MediaPlayer::MediaPlayer() {
    // The static initialiser runs once, for the first player constructed, so later players share
    // its hook and none is advanced twice in a frame.
    static const bool hooked = [] {
        engine::Engine::addFrameHook(engine::FramePhase::BeforeUpdate,
                                     [] { advanceAll(engine::Time::unscaledDeltaTime()); });
        return true;
    }();
    (void)hooked;
    players().push_back(this);
}

MediaPlayer::~MediaPlayer() {
    std::erase(players(), this);
}

std::string MediaPlayer::resolvePath(FileLocation location, const std::string& path) const {
    auto join = [&](const std::string& root) { return root.empty() ? path : root + "/" + path; };
    switch (location) {
        case FileLocation::AbsolutePathOrURL:
        case FileLocation::RelativeToProjectFolder:
            return path;
        case FileLocation::RelativeToStreamingAssetsFolder:
            return join(engine::Application::streamingAssetsPath());
        case FileLocation::RelativeToDataFolder:
            return join(engine::Application::dataPath());
        case FileLocation::RelativeToPersistentDataFolder:
            return join(engine::Application::persistentDataPath());
    }
    return path;
}

bool MediaPlayer::OpenVideoFromFile(FileLocation location, const std::string& path, bool autoPlay) {
    videoLocation = location;
    videoPath = path;
    if (path.empty()) return false;
    std::string full = resolvePath(location, path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return false;
    if (state_ != State::Closed) CloseVideo();
    // Outdates any tell still running further up the stack, so that an open made from a listener
    // ends the advance step of the previous movie.
    ++generation_;
    resolved_ = full;
    state_ = State::Loading;
    hasInfo_ = false;
    info_ = {};
    playOnReady_ = autoPlay;
    startPending_ = false;
    firstFramePending_ = false;
    frameShown_ = false;
    timeMs_ = 0;
    loops_ = 0;
    return true;
}

bool MediaPlayer::OpenVideoFromFile() {
    return OpenVideoFromFile(videoLocation, videoPath, autoStart);
}

void MediaPlayer::CloseVideo() {
    if (state_ == State::Closed) return;
    ++generation_;
    state_ = State::Closed;
    hasInfo_ = false;
    playOnReady_ = startPending_ = firstFramePending_ = frameShown_ = false;
    timeMs_ = 0;
    // Told last, so that a listener sees a closed player and may open another movie at once
    // without this method resetting it afterwards.
    Events(this, MediaPlayerEventType::Closing, ErrorCode::None);
}

void MediaPlayer::Play() {
    switch (state_) {
        case State::Closed:
            return;
        case State::Loading:
            playOnReady_ = true;
            return;
        case State::Playing:
            return;
        case State::Finished:
            // A finished movie plays again from the beginning; from Ready or Paused the position
            // is kept.
            timeMs_ = 0;
            [[fallthrough]];
        case State::Ready:
        case State::Paused:
            state_ = State::Playing;
            startPending_ = true;
            return;
    }
}

void MediaPlayer::Pause() {
    if (state_ == State::Loading) playOnReady_ = false;
    if (state_ == State::Playing) {
        state_ = State::Paused;
        // Play followed by Pause before the next frame cancels the pending Started, so listeners
        // never hear of it.
        startPending_ = false;
    }
}

void MediaPlayer::Stop() {
    Pause();
}

void MediaPlayer::Rewind(bool pause) {
    if (state_ == State::Closed || state_ == State::Loading) return;
    timeMs_ = 0;
    // A finished movie back at 0 counts as paused, while a playing one goes on from 0 unless pause
    // is set.
    if (state_ == State::Finished) state_ = State::Paused;
    if (pause) Pause();
}

void MediaPlayer::Seek(float ms) {
    if (!hasInfo_) return;
    // With a 5000 ms movie, -20 becomes 0 and 9000 becomes 5000. A finished movie sought to 5000
    // stays Finished, so the next Play starts from 0.
    timeMs_ = std::clamp(static_cast<double>(ms), 0.0, info_.durationMs);
    if (state_ == State::Finished && timeMs_ < info_.durationMs) state_ = State::Paused;
}

void MediaPlayer::Start() {
    if (autoOpen && state_ == State::Closed && !videoPath.empty()) OpenVideoFromFile();
}

bool MediaPlayer::tell(MediaPlayerEventType type, ErrorCode code) {
    int gen = generation_;
    engine::Ref<MediaPlayer> self(this);
    Events(this, type, code);
    // The Ref is tested first, since a listener may have destroyed the player and generation_ must
    // not be read then.
    return self && !destroyPending() && generation_ == gen;
}

void MediaPlayer::advanceAll(float dt) {
    // Works on a copy, because listeners can create or destroy players, which would invalidate
    // iterators into the list. A player created during the pass waits for the next frame.
    std::vector<engine::Ref<MediaPlayer>> live(players().begin(), players().end());
    for (auto& p : live)
        if (p && !p->destroyPending() && p->isActiveAndEnabled()) p->advance(dt);
}

void MediaPlayer::advance(float dt) {
    if (state_ == State::Loading) {
        std::string why;
        auto info = Mp4Info::read(resolved_, &why);
        if (!info) {
            engine::Debug::LogError("video: cannot read " + resolved_ + ": " + why);
            // Closed before Error is told, so a listener can open another file from the event
            // without it being overwritten here.
            ++generation_;
            state_ = State::Closed;
            tell(MediaPlayerEventType::Error, ErrorCode::LoadFailed);
            return;
        }
        info_ = *info;
        hasInfo_ = true;
        state_ = State::Ready;
        if (!tell(MediaPlayerEventType::MetaDataReady)) return;
        if (!tell(MediaPlayerEventType::ReadyToPlay)) return;
        // If a listener called Play, the state is already Playing and Started follows on the next
        // frame through startPending_.
        if (playOnReady_ && state_ == State::Ready) {
            playOnReady_ = false;
            state_ = State::Playing;
            firstFramePending_ = !frameShown_;
            tell(MediaPlayerEventType::Started);
        }
        return;
    }
    if (state_ != State::Playing) return;
    if (startPending_) {
        startPending_ = false;
        // The first frame is due once per open, so resuming a movie that has shown it goes
        // straight on to moving the position.
        firstFramePending_ = !frameShown_;
        tell(MediaPlayerEventType::Started);
        return;
    }
    if (firstFramePending_) {
        firstFramePending_ = false;
        frameShown_ = true;
        tell(MediaPlayerEventType::FirstFrameReady);
        return;
    }
    timeMs_ += static_cast<double>(dt) * 1000.0;
    double len = info_.durationMs;
    // The small tolerance ends a movie whose summed frame times land just under its length through
    // rounding.
    if (timeMs_ + 1e-6 < len) return;
    if (loop_ && len > 0) {
        // At 2300 ms in a 1000 ms movie, 2 loops are added and 300 ms remain. A zero length skips
        // this branch, which would divide by it, and finishes instead.
        loops_ += static_cast<int>(timeMs_ / len);
        timeMs_ = std::fmod(timeMs_, len);
        return;
    }
    timeMs_ = len;
    state_ = State::Finished;
    tell(MediaPlayerEventType::FinishedPlaying);
}

SCRIPT_GLOBAL_CLASS(MediaPlayer);

void MediaPlayer::scriptBind(script::Binder<MediaPlayer>& b) {
    b.base<engine::Behaviour>()
        .field("videoPath", &MediaPlayer::videoPath)
        .field("autoOpen", &MediaPlayer::autoOpen)
        .field("autoStart", &MediaPlayer::autoStart)
        .field("isMetaDataReady", &MediaPlayer::isMetaDataReady)
        .field("isReadyToPlay", &MediaPlayer::isReadyToPlay)
        .field("isStarted", &MediaPlayer::isStarted)
        .field("isFirstFrameReady", &MediaPlayer::isFirstFrameReady)
        .method("OpenVideoFromFile",
                [](MediaPlayer& p, std::string path, bool autoPlay) {
                    // Scripts pass no location, so their path is used as given and videoLocation
                    // becomes AbsolutePathOrURL.
                    return p.OpenVideoFromFile(FileLocation::AbsolutePathOrURL, path, autoPlay);
                })
        .method("CloseVideo", &MediaPlayer::CloseVideo)
        .method("VideoOpened", &MediaPlayer::VideoOpened)
        .method("Play", &MediaPlayer::Play)
        .method("Pause", &MediaPlayer::Pause)
        .method("Stop", &MediaPlayer::Stop)
        .method("Rewind", &MediaPlayer::Rewind)
        .method("Seek", &MediaPlayer::Seek)
        .property("looping", &MediaPlayer::IsLooping, &MediaPlayer::SetLooping)
        .method("IsPlaying", &MediaPlayer::IsPlaying)
        .method("IsPaused", &MediaPlayer::IsPaused)
        .method("IsFinished", &MediaPlayer::IsFinished)
        .method("CanPlay", &MediaPlayer::CanPlay)
        .method("GetCurrentTimeMs", &MediaPlayer::GetCurrentTimeMs)
        .method("GetDurationMs", &MediaPlayer::GetDurationMs)
        .method("GetVideoWidth", &MediaPlayer::GetVideoWidth)
        .method("GetVideoHeight", &MediaPlayer::GetVideoHeight);
}

}  // namespace video

#pragma once

#include <string_view>

namespace video {

// Where a path given to a player is rooted.
enum class FileLocation {
    AbsolutePathOrURL,
    RelativeToProjectFolder,  // the working folder
    RelativeToStreamingAssetsFolder,
    RelativeToDataFolder,
    RelativeToPersistentDataFolder,
};

// How a frame holds the picture and its transparency.
enum class AlphaPacking {
    None,
    TopBottom,
    LeftRight,  // picture in the left half, alpha in the right half
};

enum class ErrorCode {
    None = 0,
    LoadFailed = 100,    // the file could not be read as a movie
    DecodeFailed = 200,  // not produced by this player; kept for callers' switches
};

// What a player tells its listeners.
enum class MediaPlayerEventType {
    MetaDataReady,    // duration and picture size known
    ReadyToPlay,      // opened: can play
    Started,          // playback began (after an open, a stop, a pause or the end)
    FirstFrameReady,  // the first picture of the open movie can be shown
    FinishedPlaying,  // reached the end without looping
    Closing,          // the movie is being closed
    Error,            // with an error code
};

std::string_view eventTypeName(MediaPlayerEventType type);
std::string_view errorCodeName(ErrorCode code);

}  // namespace video

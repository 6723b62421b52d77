/*
 * Turns event types and error codes into the names of their enumerators, as views of string
 * literals that stay valid for the whole run.
 */
#include "video/MediaTypes.h"

namespace video {

std::string_view eventTypeName(MediaPlayerEventType type) {
    switch (type) {
        case MediaPlayerEventType::MetaDataReady:
            return "MetaDataReady";
        case MediaPlayerEventType::ReadyToPlay:
            return "ReadyToPlay";
        case MediaPlayerEventType::Started:
            return "Started";
        case MediaPlayerEventType::FirstFrameReady:
            return "FirstFrameReady";
        case MediaPlayerEventType::FinishedPlaying:
            return "FinishedPlaying";
        case MediaPlayerEventType::Closing:
            return "Closing";
        case MediaPlayerEventType::Error:
            return "Error";
    }
    // Reached only by a value outside the enum, such as one cast from an integer, which gets an
    // empty name.
    return "";
}

std::string_view errorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::None:
            return "None";
        case ErrorCode::LoadFailed:
            return "LoadFailed";
        case ErrorCode::DecodeFailed:
            return "DecodeFailed";
    }
    return "";
}

}  // namespace video

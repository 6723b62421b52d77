#pragma once

#include <memory>

// Progress of a package's movie open.
struct ViedoPackageInfo {
    bool installState = false;  // an open is in progress
    int mp4Count = 0;           // entries of any kind found in the package folders
    int openingCount = 0;       // files opened so far (auto-open mode)
};

// What the video manager tells its package listeners.
struct AppViedoEvent {
    enum class EventType { OPEN_PACKAGE = 0 };
    EventType type = EventType::OPEN_PACKAGE;
    std::shared_ptr<ViedoPackageInfo> packageInfo;
};

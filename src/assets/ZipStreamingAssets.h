#pragma once

#include "assets/ZipUtility.h"

// The packing filter of the streaming-assets folder: also leaves out the platform's bundle folder.
class ZipStreamingAssets : public ZipUtility::ZipCallback {
public:
    bool OnPreZip(const ZipUtility::ZipEntry& _entry) override;
};

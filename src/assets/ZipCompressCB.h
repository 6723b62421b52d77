#pragma once

#include "assets/ZipUtility.h"

// The build-side packing filter: leaves out version-control folders and editor ".meta" files.
class ZipCompressCB : public ZipUtility::ZipCallback {
public:
    bool OnPreZip(const ZipUtility::ZipEntry& _entry) override;
    void OnFinished(bool _result) override;

    // The file rule, shared with ZipStreamingAssets.
    static bool TakeFile(const std::string& name);
};

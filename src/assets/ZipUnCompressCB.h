#pragma once

#include <atomic>

#include "assets/ZipUtility.h"

// The unpack callback of the zip downloads: counts unpacked entries; CanUnZip false skips them all.
// Its counters are atomic because pool threads unpack while the main thread reads them.
class ZipUnCompressCB : public ZipUtility::UnzipCallback {
public:
    bool OnPreUnzip(const ZipUtility::ZipEntry& _entry) override;
    void OnPostUnzip(const ZipUtility::ZipEntry& _entry) override;
    void OnFinished(bool _result) override;
    void Reset();

    bool CanUnZip() const { return canUnZip.load(); }
    void setCanUnZip(bool on) { canUnZip.store(on); }
    int UnZipCount() const { return unZipCount.load(); }
    void setUnZipCount(int count) { unZipCount.store(count); }

private:
    std::atomic<bool> canUnZip{true};
    std::atomic<int> unZipCount{0};
};

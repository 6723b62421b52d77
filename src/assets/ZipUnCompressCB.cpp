/*
 * Gates and counts unpacked entries through atomics; Reset prepares for another run.
 */
#include "assets/ZipUnCompressCB.h"

#include "engine/Debug.h"

bool ZipUnCompressCB::OnPreUnzip(const ZipUtility::ZipEntry&) {
    return canUnZip.load();
}

void ZipUnCompressCB::OnPostUnzip(const ZipUtility::ZipEntry&) {
    unZipCount.fetch_add(1);
}

void ZipUnCompressCB::OnFinished(bool _result) {
    if (!_result) {
        engine::Debug::LogError("unzip failed");
        return;
    }
    engine::Debug::Log("unzip done");
    // Skipped entries are not counted one by one, so success lifts the count to the total.
    unZipCount.store(FileCount());
}

void ZipUnCompressCB::Reset() {
    unZipCount.store(0);
    setFileCount(0);
}

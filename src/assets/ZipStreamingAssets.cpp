/*
 * Filters what goes into the streaming-assets archive: files by the shared TakeFile rule, folders
 * by name; a refused folder loses its whole subtree.
 */
#include "assets/ZipStreamingAssets.h"

#include "assets/ZipCompressCB.h"
#include "core/PathUtil.h"

bool ZipStreamingAssets::OnPreZip(const ZipUtility::ZipEntry& _entry) {
    if (_entry.IsFile()) return ZipCompressCB::TakeFile(_entry.Name);
    if (_entry.IsDirectory())
        return _entry.Name.find(".svn") == std::string::npos &&
               _entry.Name.find(PathUtil::GetPlatformName()) == std::string::npos;
    return true;
}

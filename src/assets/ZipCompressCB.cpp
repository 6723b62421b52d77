/*
 * Decides by name which entries are packed and logs the outcome.
 */
#include "assets/ZipCompressCB.h"

#include "engine/Debug.h"

bool ZipCompressCB::TakeFile(const std::string& name) {
    if (name.find(".svn") != std::string::npos) return false;
    // Only the text from the last dot counts: "hall.prefab.meta" is left out, "hall.meta.txt" is
    // taken.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return true;
    return name.substr(dot) != ".meta";
}

bool ZipCompressCB::OnPreZip(const ZipUtility::ZipEntry& _entry) {
    if (_entry.IsFile()) return TakeFile(_entry.Name);
    // Directories skip the ".meta" rule.
    if (_entry.IsDirectory()) return _entry.Name.find(".svn") == std::string::npos;
    return true;
}

void ZipCompressCB::OnFinished(bool _result) {
    if (_result)
        engine::Debug::Log("zip compression done");
    else
        engine::Debug::LogError("zip compression failed");
}

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/ClientTempData.h"
#include "config/LocalDBTemp.h"

// The rows of the client-version file, in file order, and the comparison of this app against the
// newest of them. Registered when the downloaded file is loaded (LocalDBMgr::LoadXMLContent).
//
// The newest row is the one with the highest (major, minor, patch), compared part by part; the
// first in file order wins a tie. A row whose version (or, for isVersion, build code) is not made of
// whole numbers is logged and left out, so one bad row never stops the boot.
class ClientTempProxy : public LocalDB::LocalDBTemp<ClientTempData> {
public:
    enum class UPDATE_TYPE : int { FORGE_UPDATE = 0, UPDATE = 1, NOT_UPDATE = 2 };

    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<ClientTempProxy>& b);

    // The registered table, or none (also when the registry is gone).
    static ClientTempProxy* GetProxy();

    // The newest row; none when no row has a readable version.
    RowPtr maxClientTempData() const;
    // The first row of exactly that client_version, or none.
    RowPtr findClientTemp(const std::string& client_version) const;

    // [major x 100, minor x 10, patch] of "major.minor.patch" (a missing part counts 0), and its sum.
    // A part that is not a whole number throws std::invalid_argument (a script sees a Lua error).
    std::vector<int64_t> getVersionCode(const std::string& client_version) const;
    int64_t getCode(const std::string& client_version) const;

    // This app against the newest row: a newer major or minor forces the update, a newer patch offers
    // it unless the player skipped that version. Debug builds are never asked to update.
    UPDATE_TYPE CompareVersion() const;

    // True when no table is registered or it has no usable row, or when this build
    // (AppConst::clientVer) is older than the newest row's android_ver.
    static bool isVersion();

    using VersionParts = std::array<int32_t, 3>;
    // The first three parts of a version, each a whole number; none when one is not.
    static std::optional<VersionParts> versionParts(std::string_view version);

private:
    // The newest row; with withBuildCode only rows whose android_ver reads as a whole number count.
    RowPtr newestRow(bool withBuildCode) const;
};

/*
 * Decides whether this app is out of date against the rows of the client-version table. Version
 * text is cut into three whole numbers by versionParts, newestRow picks the highest row by them,
 * and CompareVersion and isVersion each measure the app against that row, the first by version
 * parts, the second by build code. Without a usable row the two differ: CompareVersion asks for no
 * update, while isVersion answers true.
 */
#include "assets/ClientTempProxy.h"

#include <charconv>
#include <stdexcept>

#include "assets/SystemUtil.h"
#include "config/TableAccess.h"
#include "config/TableScriptValues.h"
#include "core/AppConst.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {

// Decimal digits only (blanks around them allowed): a version part or a build code.
std::optional<int32_t> wholeNumber(std::string_view text) {
    text = LocalDB::trimBlanks(text);
    // from_chars would accept a leading minus, so the first character must be a digit; "-1" gives
    // none.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12a", and ec catches a number too large for
    // int32_t.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void logSkipped(size_t index, const char* field, const std::string& value) {
    engine::Debug::LogError("ClientVersion.xml: row " + std::to_string(index + 1) + ": " + field + " \"" +
                            value + "\" is not made of whole numbers; the row is left out");
}

}  // namespace

const LocalDB::FieldList<ClientTempData>& ClientTempData::Fields() {
    // Built on the first call and answered by reference from then on.
    static const LocalDB::FieldList<ClientTempData> fields{
        LOCALDB_FIELD(ClientTempData, client_version), LOCALDB_FIELD(ClientTempData, foreUpdate),
        LOCALDB_FIELD(ClientTempData, assert_url),     LOCALDB_FIELD(ClientTempData, android_down_url),
        LOCALDB_FIELD(ClientTempData, ios_down_url),   LOCALDB_FIELD(ClientTempData, android_ver),
        LOCALDB_FIELD(ClientTempData, ios_ver),
    };
    return fields;
}

ClientTempProxy* ClientTempProxy::GetProxy() {
    return LocalDB::registered<ClientTempProxy>();
}

// A missing part keeps its 0 and text after the third part is not looked at: "1.2" gives {1, 2, 0}
// and "1.2.3.x" gives {1, 2, 3}. An empty part, as in "1..3" or "1.", refuses the whole version.
std::optional<ClientTempProxy::VersionParts> ClientTempProxy::versionParts(std::string_view version) {
    VersionParts parts{};
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t dot = version.find('.');
        auto part = wholeNumber(version.substr(0, dot));
        if (!part) return std::nullopt;
        parts[i] = *part;
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return parts;
}

// Arrays compare part by part from the left, as numbers and not as text, so {1, 10, 0} beats {1,
// 9, 5}. With withBuildCode a row with an unreadable android_ver is passed over even when its
// version is the highest, and the next lower usable row is answered.
ClientTempProxy::RowPtr ClientTempProxy::newestRow(bool withBuildCode) const {
    RowPtr newest;
    VersionParts newestParts{};
    for (size_t i = 0; i < tempList.size(); ++i) {
        const RowPtr& row = tempList[i];
        if (!row) continue;
        const auto parts = versionParts(row->client_version);
        if (!parts) {
            logSkipped(i, "client_version", row->client_version);
            continue;
        }
        if (withBuildCode && !wholeNumber(row->android_ver)) {
            logSkipped(i, "android_ver", row->android_ver);
            continue;
        }
        // Strictly newer only: among equal versions the first in the file stays.
        if (!newest || *parts > newestParts) {
            newest = row;
            newestParts = *parts;
        }
    }
    return newest;
}

ClientTempProxy::RowPtr ClientTempProxy::maxClientTempData() const {
    return newestRow(false);
}

// Compares the text and not the parts, so "1.2" does not find a row written "1.2.0".
ClientTempProxy::RowPtr ClientTempProxy::findClientTemp(const std::string& client_version) const {
    for (const RowPtr& row : tempList)
        if (row && row->client_version == client_version) return row;
    return nullptr;
}

std::vector<int64_t> ClientTempProxy::getVersionCode(const std::string& client_version) const {
    const auto parts = versionParts(client_version);
    if (!parts) throw std::invalid_argument("\"" + client_version + "\" is not a version of whole numbers");
    // Each part is widened before it is multiplied, so a large part cannot overflow int32_t.
    // "1.2.3" gives {100, 20, 3}, which getCode adds up to 123; CompareVersion works on the parts
    // and not on this sum.
    return {int64_t{(*parts)[0]} * 100, int64_t{(*parts)[1]} * 10, int64_t{(*parts)[2]}};
}

int64_t ClientTempProxy::getCode(const std::string& client_version) const {
    int64_t sum = 0;
    for (int64_t code : getVersionCode(client_version))
        sum += code;
    return sum;
}

ClientTempProxy::UPDATE_TYPE ClientTempProxy::CompareVersion() const {
    if (engine::Application::isDebugBuild()) return UPDATE_TYPE::NOT_UPDATE;
    const RowPtr newest = maxClientTempData();
    if (!newest) return UPDATE_TYPE::NOT_UPDATE;
    // The dereference holds because newestRow picks only rows whose version versionParts could
    // read.
    const VersionParts server = *versionParts(newest->client_version);
    const std::string appVersion = SystemUtil::getClientVersion();
    const auto app = versionParts(appVersion);
    if (!app) {
        engine::Debug::LogError("the app's own version \"" + appVersion + "\" is not made of whole numbers");
        return UPDATE_TYPE::NOT_UPDATE;
    }
    // An app at 1.4.2 is forced by 2.0.0 here and by 1.5.0 on the next line; 1.4.3 passes both.
    if ((*app)[0] < server[0]) return UPDATE_TYPE::FORGE_UPDATE;
    if ((*app)[0] == server[0] && (*app)[1] < server[1]) return UPDATE_TYPE::FORGE_UPDATE;
    // Past the forced cases the app is level or ahead in major and minor, so the patch decides
    // only when both are equal: 2.0.0 against 1.9.5 already stops at the major.
    if ((*app)[0] > server[0] || (*app)[1] > server[1] || (*app)[2] >= server[2])
        return UPDATE_TYPE::NOT_UPDATE;
    // Same major and minor, older patch: offered unless the player skipped exactly this release.
    if (engine::PlayerPrefs::GetString(AppConst::IGNOR_CURRENT_CLIENT) == newest->client_version)
        return UPDATE_TYPE::NOT_UPDATE;
    return UPDATE_TYPE::UPDATE;
}

bool ClientTempProxy::isVersion() {
    const ClientTempProxy* proxy = GetProxy();
    const RowPtr newest = proxy ? proxy->newestRow(true) : nullptr;
    if (!newest) return true;
    // newestRow(true) kept only rows whose build code reads, so the dereference holds. The row is
    // chosen by version, not by the highest build code, and an equal build code answers false.
    return AppConst::clientVer < *wholeNumber(newest->android_ver);
}

void ClientTempData::scriptBind(script::Binder<ClientTempData>& b) {
    b.readonly("client_version", &ClientTempData::client_version)
        .readonly("foreUpdate", &ClientTempData::foreUpdate)
        .readonly("assert_url", &ClientTempData::assert_url)
        .readonly("android_down_url", &ClientTempData::android_down_url)
        .readonly("ios_down_url", &ClientTempData::ios_down_url)
        .readonly("android_ver", &ClientTempData::android_ver)
        .readonly("ios_ver", &ClientTempData::ios_ver);
}

void ClientTempProxy::scriptBind(script::Binder<ClientTempProxy>& b) {
    LocalDB::bindTable(b)
        .staticProperty("FORGE_UPDATE", [] { return UPDATE_TYPE::FORGE_UPDATE; })
        .staticProperty("UPDATE", [] { return UPDATE_TYPE::UPDATE; })
        .staticProperty("NOT_UPDATE", [] { return UPDATE_TYPE::NOT_UPDATE; })
        .function("GetProxy", &ClientTempProxy::GetProxy)
        .function("isVersion", &ClientTempProxy::isVersion)
        .method("maxClientTempData", &ClientTempProxy::maxClientTempData)
        .method("findClientTemp", &ClientTempProxy::findClientTemp)
        .method("getVersionCode", &ClientTempProxy::getVersionCode)
        .method("getCode", &ClientTempProxy::getCode)
        .method("CompareVersion", &ClientTempProxy::CompareVersion);
}

SCRIPT_GLOBAL_CLASS(ClientTempData);
SCRIPT_GLOBAL_CLASS(ClientTempProxy);

/*
 * Turns XML files or text into registered tables. For each table, LoadXML builds the path,
 * openFile checks and parses the file into one shared document, and fill copies the rows out and
 * hands them to the proxy. LoadXMLContent takes the same route through openText. Since the
 * document is shared, a load must finish copying its rows before the next one starts, and loads
 * must not run at the same time.
 */
#include "config/LocalDBMgr.h"

#include <filesystem>
#include <memory>

#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "config/GiftTempProxy.h"
#include "config/PayLineTempProxy.h"
#include "config/QuestChestPrizesTempProxy.h"
#include "config/QuestChestTempProxy.h"
#include "config/QuestTempProxy.h"
#include "config/ReelsTempProxy.h"
#include "config/SpecialConfigTempProxy.h"
#include "config/StatusConfigTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"
#include "config/TaskNewGuideBetTempProxy.h"
#include "config/TurntableTempProxy.h"
#include "config/UserTempProxy.h"
#include "config/VIPTempProxy.h"
#include "core/AppAlert.h"
#include "core/PathUtil.h"
#include "core/XLanguage.h"
#include "engine/Settings.h"

namespace LocalDB {

namespace {

std::string tooLarge(std::uintmax_t size, std::uintmax_t bound) {
    return "too large to read (" + std::to_string(size) + " bytes, the bound is " + std::to_string(bound) +
           ", setting MaxDataFileBytes)";
}

}  // namespace

// The result of each load is dropped on purpose of the loop-free list: a table that fails does not
// stop those after it. The closing log line therefore appears whatever the outcome, and failures
// show in their own error lines.
void LocalDBMgr::InstallLocalXMLData() {
    xml();
    LoadXML<BetLevelTempProxy>("BetLevel");
    LoadXML<SpecialConfigTempProxy>("SpecialConfig");
    LoadXML<SymbolsConfigTempProxy>("SymbolsConfig");
    LoadXML<UserTempProxy>("User");
    LoadXML<VIPTempProxy>("VIPTempData");
    LoadXML<GameConfigTempProxy>("GameConfig");
    LoadXML<PayLineTempProxy>("PayLine");
    LoadXML<QuestTempProxy>("Quest");
    LoadXML<QuestChestTempProxy>("Quest_chest");
    LoadXML<QuestChestPrizesTempProxy>("Quest_chest_prizes");
    LoadXML<StatusConfigTempProxy>("StatusConfig");
    LoadXML<TurntableTempProxy>("Turntable");
    LoadXML<GiftTempProxy>("game_gift");
    LoadXML<ReelsTempProxy>("Reels");
    LoadXML<TaskNewGuideBetTempProxy>("task_new_guide_bet");
    engine::Debug::Log("local data configuration loaded");
}

std::string LocalDBMgr::tablePath(const std::string& xmlFileName) {
    return PathUtil::Combine(PathUtil::GetHotUpdatePath(),
                             PathUtil::LOCALDB_DIRECTORY + xmlFileName + ".xml");
}

// Each parse discards the tree before it, so nodes taken from this document must not be kept
// across loads.
pugi::xml_document& LocalDBMgr::xml() {
    static pugi::xml_document document;
    return document;
}

pugi::xml_node LocalDBMgr::openFile(const std::string& path) {
    std::error_code ec;
    // The error_code form reports a failed check as false instead of throwing. A missing file or a
    // directory ends here with a log line only; the player sees no alert.
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Debug::LogError("file does not exist: " + path);
        return {};
    }
    pugi::xml_document& doc = xml();
    std::string error;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    pugi::xml_parse_result parsed;
    // The order of these tests matters. On failure file_size returns the largest possible value,
    // so ec is checked first or the error would pass for an oversized file. The size is compared
    // before load_file, so a file over the bound is never parsed; with a bound of 1000, 1000 bytes
    // load and 1001 do not.
    if (ec) {
        error = "cannot read its size: " + ec.message();
    } else if (const auto bound = engine::Settings::maxDataFileBytes(); size > bound) {
        error = tooLarge(size, bound);
    } else if (!(parsed = doc.load_file(path.c_str()))) {
        error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
    } else if (!doc.child("Root")) {
        error = "no Root element";
    }
    if (!error.empty()) {
        // A failed parse can leave a partial tree, and a refused size leaves the tree of the
        // previous table, so both are dropped.
        doc.reset();
        // Like every text shown to the player: without its text the box is not shown.
        const std::string text = XLanguage::GetLanguage("XML_FILE_ERROR");
        if (!text.empty()) AppAlert::show(text + path);
        engine::Debug::LogError(path + ": " + error);
        return {};
    }
    return doc.child("Root");
}

// Follows the checks of openFile, but the alert shows the raw error, as there is no path to name.
// load_buffer parses its own copy, so the nodes do not depend on content staying alive.
pugi::xml_node LocalDBMgr::openText(const std::string& content) {
    pugi::xml_document& doc = xml();
    std::string error;
    pugi::xml_parse_result parsed;
    if (const auto bound = engine::Settings::maxDataFileBytes(); content.size() > bound) {
        error = "table content " + tooLarge(content.size(), bound);
    } else if (!(parsed = doc.load_buffer(content.data(), content.size()))) {
        error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
    } else if (!doc.child("Root")) {
        error = "no Root element";
    }
    if (!error.empty()) {
        doc.reset();
        AppAlert::show(error);
        engine::Debug::LogError(error);
        return {};
    }
    return doc.child("Root");
}

// rowIndex counts from 0 and is printed from 1, so index 0 reads "row 1". fill counts only
// elements, so stray text between rows does not shift the numbers.
void LocalDBMgr::reportRow(const std::string& source, int rowIndex,
                           const std::vector<std::string>& problems) {
    for (const std::string& p : problems)
        engine::Debug::LogError(source + ": row " + std::to_string(rowIndex + 1) + ": " + p);
}

// Other node types, such as comments, pass silently. The default parse already drops text that is
// only white space, so indentation between rows is not reported.
void LocalDBMgr::reportStray(const std::string& source, const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        engine::Debug::LogError(source + ": text outside a row skipped");
}

}  // namespace LocalDB

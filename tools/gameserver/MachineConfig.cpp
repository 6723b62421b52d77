/*
 * Builds a MachineConfig from table rows, which come either from the proxies registered in the
 * running app or straight from XML files. Both ways end in assemble(), which picks one game's rows
 * out of the rows of all games, so both follow the same rules. The const lookups at the end search
 * the finished config.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "config/GameConfigTempProxy.h"
#include "config/PayLineTempProxy.h"
#include "config/ReelsTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"
#include "core/AppReg.h"
#include "gameserver/GameServer.h"
#include "slots/engine/SpecialBonus.h"

namespace testserver {

namespace {

using LocalDB::GameConfigTempData;
using LocalDB::PayLineTempData;
using LocalDB::ReelsTempData;
using LocalDB::SymbolsConfigTempData;

template <class Row>
using Rows = std::vector<std::shared_ptr<const Row>>;

// The machines whose game server plays differently from the default.
struct OwnPlay {
    int gameId;
    const char* packageName;
    MachineConfig::BonusKind bonusKind;
    const char* freeSpinTall;
};
constexpr OwnPlay kOwnPlay[] = {
    {6, "slot3_bountyhunter", MachineConfig::BonusKind::Gallery, "4015"},
};

// The machine from its game row (none: unknown) and the rows of the three tables (all games'
// rows; the ones of gameId are taken).
MachineConfig assemble(int gameId, int reels, int rows, const GameConfigTempData* game,
                       const Rows<SymbolsConfigTempData>& symbolRows, const Rows<PayLineTempData>& lineRows,
                       const Rows<ReelsTempData>& stripRows) {
    MachineConfig m;
    m.gameId = gameId;
    if (game) m.jackpotType = game->JackpotType;
    // applyOwnPlay() reads m.gameId, so the id has to be set first; with no game row the empty
    // name makes it match by id.
    m.applyOwnPlay(game ? game->PackageName : std::string());
    // The strips below are sized and bounds-checked by the clamped m.reels, never by the raw
    // argument.
    m.reels = std::clamp(reels, 1, 5);
    m.rows = std::max(rows, 1);
    // Tall symbols (and the rows drawing them) need runs of cells; a single cell cannot show them.
    std::vector<std::string> tall;
    // Runs to the end before any symbol is taken, because a picture's own row may stand ahead of
    // the row that refers to it. The ids are gathered from the rows of all games, so an id that is
    // tall in another game is left out of m.symbols here too.
    for (const auto& r : symbolRows)
        if (r && r->RelationSymbolsNum > 0) {
            tall.push_back(r->SymbolsId);
            tall.push_back(r->RelationSymbolsId);
            // Symbol rows are shared by games with the same last three digits: game 1006 reads the
            // symbols of 6, while its pay lines and strips are looked up under 1006 itself.
            if (r->GameId == gameId % 1000 && !r->SymbolsId.empty())
                m.tallSymbols.push_back({.id = r->SymbolsId,
                                         .picture = r->RelationSymbolsId,
                                         .parts = r->RelationSymbolsNum,
                                         .type = r->SymbolsType});
        }
    for (const auto& r : symbolRows)
        if (r && r->GameId == gameId % 1000 && !r->SymbolsId.empty() &&
            std::find(tall.begin(), tall.end(), r->SymbolsId) == tall.end())
            m.symbols.push_back({r->SymbolsId, r->SymbolsType});
    for (const auto& r : symbolRows) {
        if (!r || r->GameId != SpecialBonus::kSymbolsGameId ||
            r->SymbolsType == LocalDB::SymbolsConfigTempProxy::kNeverRandomType)
            continue;
        int value = 0;
        const char* end = r->SymbolsId.data() + r->SymbolsId.size();
        const auto [at, ec] = std::from_chars(r->SymbolsId.data(), end, value);
        // The whole text has to be the number: "12a" stops short of the end, "0" and "-3" fail the
        // last test, and a value too large for int sets ec.
        if (ec == std::errc() && at == end && value > 0) m.bonusSymbols.push_back(r->SymbolsId);
    }
    for (const auto& r : lineRows)
        if (r && r->GameId == gameId)
            m.payLines.push_back({r->Column1, r->Column2, r->Column3, r->Column4, r->Column5});
    std::vector<std::vector<std::pair<int, std::string>>> strips(static_cast<std::size_t>(m.reels));
    // The colindex range is tested before the cast, as a negative or too large one would index
    // outside the strips.
    for (const auto& r : stripRows)
        if (r && r->Gameid == gameId && r->GoldLevel == 0 && r->colindex >= 0 && r->colindex < m.reels)
            strips[static_cast<std::size_t>(r->colindex)].emplace_back(r->eleIndex, r->Symbols);
    // Strips only when every reel has one; each in eleIndex order.
    const bool complete = std::all_of(strips.begin(), strips.end(), [](const auto& s) { return !s.empty(); });
    // m.strips ends up either empty or with exactly m.reels entries, so code that finds it
    // non-empty can index it by reel.
    if (complete) {
        for (auto& s : strips) {
            // Only eleIndex is compared, and the stable sort keeps rows with the same index in
            // table order, so the strip comes out the same each time.
            std::stable_sort(s.begin(), s.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::string> ids;
            for (auto& [index, id] : s)
                ids.push_back(id);
            m.strips.push_back(std::move(ids));
        }
    }
    return m;
}

// Without a registry or the proxy there are no rows rather than a failure; fromTables() then still
// gives a machine with its id, size and own play, but without symbols, lines or strips.
template <class Proxy>
Rows<typename Proxy::RowType> registered() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    Proxy* p = reg ? reg->RetrieveProxy<Proxy>() : nullptr;
    if (!p) return {};
    return p->GetData();
}

// The rows of one table file; none when it is missing or does not parse.
template <class Proxy>
Rows<typename Proxy::RowType> readFile(const std::filesystem::path& file, std::string* error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
    if (!parsed) {
        // Appended, not assigned: one string passed through several reads gathers a line for each
        // file that failed.
        if (error) *error += file.string() + ": " + parsed.description() + "\n";
        return {};
    }
    Rows<typename Proxy::RowType> rows;
    // A document without a Root element gives a null node, whose first child is null as well, so
    // the loop is skipped and the result is empty with no error text.
    const pugi::xml_node root = doc.child("Root");
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        std::vector<std::string> problems;
        rows.push_back(Proxy::readRow(node, problems));
    }
    return rows;
}

}  // namespace

MachineConfig MachineConfig::fromTables(int gameId, int reels, int rows) {
    const auto games = registered<LocalDB::GameConfigTempProxy>();
    const auto game =
        std::find_if(games.begin(), games.end(), [&](const auto& g) { return g && g->GameID == gameId; });
    // The raw row pointer is owned by `games`, which has to live until assemble() returns.
    return assemble(gameId, reels, rows, game == games.end() ? nullptr : game->get(),
                    registered<LocalDB::SymbolsConfigTempProxy>(), registered<LocalDB::PayLineTempProxy>(),
                    registered<LocalDB::ReelsTempProxy>());
}

std::vector<MachineConfig> MachineConfig::fromTableFolder(const std::string& folder, std::string* error) {
    const std::filesystem::path dir(folder);
    const auto games = readFile<LocalDB::GameConfigTempProxy>(dir / "GameConfig.xml", error);
    const auto symbolRows = readFile<LocalDB::SymbolsConfigTempProxy>(dir / "SymbolsConfig.xml", error);
    const auto lineRows = readFile<LocalDB::PayLineTempProxy>(dir / "PayLine.xml", error);
    const auto stripRows = readFile<LocalDB::ReelsTempProxy>(dir / "Reels.xml", error);
    std::vector<MachineConfig> out;
    for (const auto& g : games) {
        // Without game rows the list is empty whatever the other three files hold. When an id
        // occurs twice, the first row wins and later ones are skipped.
        if (!g || g->GameID <= 0) continue;
        if (std::any_of(out.begin(), out.end(),
                        [&](const MachineConfig& m) { return m.gameId == g->GameID; }))
            continue;
        out.push_back(assemble(g->GameID, 5, 3, g.get(), symbolRows, lineRows, stripRows));
    }
    return out;
}

void MachineConfig::applyOwnPlay(const std::string& packageName) {
    for (const OwnPlay& own : kOwnPlay) {
        // A package name decides alone when there is one: game 6 under another name keeps the
        // default play, and the listed name matches under any id.
        const bool match = packageName.empty() ? own.gameId == gameId : packageName == own.packageName;
        if (!match) continue;
        bonusKind = own.bonusKind;
        freeSpinTall = own.freeSpinTall;
        return;
    }
}

const MachineConfig::TallSymbol* MachineConfig::tallDrawing(const std::string& picture) const {
    // An empty freeSpinTall means no tall picture, and without this test it could match a tall
    // symbol whose own picture id is empty.
    if (picture.empty()) return nullptr;
    for (const TallSymbol& t : tallSymbols)
        if (t.picture == picture && t.parts > 0) return &t;
    return nullptr;
}

std::string MachineConfig::firstOfType(int type) const {
    for (const Symbol& s : symbols)
        if (s.type == type) return s.id;
    return {};
}

// Tall symbols and their pictures give -1 too, since assemble() keeps them out of `symbols`.
int MachineConfig::typeOf(const std::string& id) const {
    for (const Symbol& s : symbols)
        if (s.id == id) return s.type;
    return -1;
}

}  // namespace testserver

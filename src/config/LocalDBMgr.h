#pragma once

#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "core/AppReg.h"
#include "engine/Debug.h"

namespace LocalDB {

// Loads the configuration tables: each XML file of the hot-update folder "LocalDB/" becomes one
// table proxy in the registry. A file that is missing, does not parse or is larger than
// engine::Settings::maxDataFileBytes leaves its table unregistered (or, when it was loaded
// before, as it was) and the others load as usual.
class LocalDBMgr {
public:
    // The fifteen tables, in their fixed order.
    static void InstallLocalXMLData();

    // One table from hot-update path + "LocalDB/" + xmlFileName + ".xml". Reading a table again
    // replaces its rows. False when the file is missing, malformed or too large.
    template <class TProxy, class TData = typename TProxy::RowType>
    static bool LoadXML(const std::string& xmlFileName) {
        const std::string path = tablePath(xmlFileName);
        pugi::xml_node root = openFile(path);
        return root && fill<TProxy, TData>(root, path);
    }
    // One table from XML text (the client-version table).
    template <class TProxy, class TData = typename TProxy::RowType>
    static bool LoadXMLContent(const std::string& xmlContent) {
        pugi::xml_node root = openText(xmlContent);
        return root && fill<TProxy, TData>(root, "(content)");
    }

    static std::string tablePath(const std::string& xmlFileName);

    // The one document all loads share.
    static pugi::xml_document& xml();

private:
    // The document's "Root", or null once the failure has been reported.
    static pugi::xml_node openFile(const std::string& path);
    static pugi::xml_node openText(const std::string& content);
    static void reportRow(const std::string& source, int rowIndex, const std::vector<std::string>& problems);
    static void reportStray(const std::string& source, const pugi::xml_node& node);

    template <class TProxy, class TData>
    static bool fill(const pugi::xml_node& root, const std::string& source) {
        static_assert(std::is_same_v<TData, typename TProxy::RowType>, "the table's own row type");
        typename TProxy::RowList rows;
        int index = 0;
        for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element) {
                reportStray(source, node);
                continue;
            }
            std::vector<std::string> problems;
            rows.push_back(TProxy::readRow(node, problems));
            if (!problems.empty()) reportRow(source, index, problems);
            ++index;
        }
        MVC::AppReg* reg = MVC::AppReg::Instance();
        TProxy* table = reg ? reg->RegisterProxy<TProxy>() : nullptr;
        if (!table) {
            engine::Debug::LogError("no registry for the table " + MVC::AppReg::keyOf<TProxy>() + ": " +
                                    source);
            return false;
        }
        table->replaceRows(std::move(rows));
        return true;
    }
};

}  // namespace LocalDB

#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "config/RowFields.h"
#include "core/AbsractProxy.h"

namespace script {
template <class T>
class Binder;
}

namespace LocalDB {

// Base of every configuration table: its rows in file order. Rows are shared and never change
// once read, so a row handed out stays valid (and the same row) whatever happens to the list.
template <class T>
class LocalDBTemp : public MVC::AbsractProxy {
public:
    using RowType = T;
    using RowPtr = std::shared_ptr<const T>;
    using RowList = std::vector<RowPtr>;

    LocalDBTemp() = default;
    explicit LocalDBTemp(std::string proxyName) : AbsractProxy(std::move(proxyName)) {}
    LocalDBTemp(std::string proxyName, std::any data) : AbsractProxy(std::move(proxyName), std::move(data)) {}

    void Dispose() override {
        clearRows();
        AbsractProxy::Dispose();
    }
    virtual const RowList& GetData() const { return tempList; }

    // Reads one row element (each child element is one field) and appends the row. Answers the
    // problems met (a field left at its default for each).
    std::vector<std::string> installTemp(const pugi::xml_node& vipTemp) {
        std::vector<std::string> problems;
        tempList.push_back(readRow(vipTemp, problems));
        return problems;
    }

    // Replaces all rows at once (a table read again is not doubled).
    void replaceRows(RowList rows) {
        clearRows();
        tempList = std::move(rows);
    }

    static RowPtr readRow(const pugi::xml_node& rowNode, std::vector<std::string>& problems) {
        auto row = std::make_shared<T>();
        const FieldList<T>& fields = T::Fields();
        for (pugi::xml_node cell = rowNode.first_child(); cell; cell = cell.next_sibling()) {
            if (cell.type() != pugi::node_element) continue;
            const FieldDef<T>* f = findField(fields, cell.name());
            if (!f) continue;
            std::string text = innerText(cell);
            if (trimBlanks(text).empty()) continue;
            if (auto problem = f->read(*row, text))
                problems.push_back(std::string(cell.name()) + ": " + *problem);
        }
        return row;
    }

protected:
    // Drops the rows and whatever was derived from them.
    virtual void clearRows() { tempList.clear(); }

    RowList tempList;

private:
    // All text below the node, depth first; a loop, so a deeply nested cell cannot exhaust the stack.
    static std::string innerText(const pugi::xml_node& node) {
        std::string text;
        pugi::xml_node n = node.first_child();
        while (n) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
            if (n.type() == pugi::node_element && n.first_child()) {
                n = n.first_child();
                continue;
            }
            while (n && n != node && !n.next_sibling())
                n = n.parent();
            if (!n || n == node) break;
            n = n.next_sibling();
        }
        return text;
    }
};

}  // namespace LocalDB

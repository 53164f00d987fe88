// A metadata provider for the query builder's tests: objects with fields, primary keys and
// foreign keys given in code; it answers the field names of "SELECT * FROM <object>" by parsing
// the text with its dialect, and counts what it was asked.
#pragma once

#include <ostream>
#include <vector>

#include <QtCore/QStringList>

#include "uVQBMetadata.h"
#include "uVQBParser.h"
#include "uVQBSyntaxProvider.h"

namespace vqbtest {

struct TTestForeignKey {
    QStringList Columns;
    QString Referenced;  // qualified name without quotes
    QStringList ReferencedColumns;
};

struct TTestObject {
    TVQBSourceKind Kind = TVQBSourceKind::Table;
    QString Schema;
    QString Name;
    QStringList Fields;
    QStringList Keys;
    std::vector<TTestForeignKey> ForeignKeys;
    QString QualifiedName() const { return Schema.isEmpty() ? Name : Schema + QLatin1Char('.') + Name; }
};

class TTestMetadataProvider : public TVQBMetadataProvider {
public:
    TTestMetadataProvider(std::vector<TTestObject> objects, const TVQBSyntaxProvider& syntax)
        : Objects(std::move(objects)), m_syntax(syntax) {}

    void GetTables(TVQBMetadataContainer& c) override { Add(c, TVQBSourceKind::Table); }
    void GetViews(TVQBMetadataContainer& c) override { Add(c, TVQBSourceKind::View); }
    void GetProcedures(TVQBMetadataContainer& c) override { Add(c, TVQBSourceKind::Procedure); }
    QStringList GetSQLFieldNames(const QString& sql) override {
        ++FieldQueries;
        const TVQBSelect q = TVQBParser(m_syntax).Parse(sql);
        if (q.Sources.size() != 1) return {};
        for (const TTestObject& o : Objects)
            if (o.QualifiedName() == q.Sources[0].Name.join(QLatin1Char('.'))) return o.Fields;
        return {};
    }
    std::vector<TVQBMetadataRelation> GetTableRelations(const TVQBMetadataObject& object) override {
        ++RelationQueries;
        std::vector<TVQBMetadataRelation> out;
        const QString name = object.QualifiedName();
        for (const TTestObject& o : Objects)
            for (const TTestForeignKey& fk : o.ForeignKeys)
                if (o.QualifiedName() == name || fk.Referenced == name)
                    out.push_back(TVQBMetadataRelation{o.QualifiedName(), fk.Columns, fk.Referenced, fk.ReferencedColumns});
        return out;
    }

    std::vector<TTestObject> Objects;
    int FieldQueries = 0;
    int RelationQueries = 0;

private:
    void Add(TVQBMetadataContainer& c, TVQBSourceKind kind) {
        for (const TTestObject& o : Objects) {
            if (o.Kind != kind) continue;
            TVQBMetadataObject& m = c.AddObject(kind, o.Schema, o.Name);
            m.KeyFields = o.Keys;
        }
    }
    const TVQBSyntaxProvider& m_syntax;
};

// Tables with keys and foreign keys (one of two columns, one to the table itself), a view, a
// selectable procedure, and names with quotes, spaces and non-ASCII letters
inline std::vector<TTestObject> ShopObjects() {
    return {
        {TVQBSourceKind::Table, {}, "REGIONS", {"ID", "NAME"}, {"ID"}, {}},
        {TVQBSourceKind::Table, {}, "CUSTOMERS", {"ID", "NAME", "CITY", "REGION_ID"}, {"ID"}, {{{"REGION_ID"}, "REGIONS", {"ID"}}}},
        {TVQBSourceKind::Table, {}, "ORDERS", {"ID", "CUST_ID", "TOTAL", "PARENT_ID"}, {"ID"},
         {{{"CUST_ID"}, "CUSTOMERS", {"ID"}}, {{"PARENT_ID"}, "ORDERS", {"ID"}}}},
        {TVQBSourceKind::Table, {}, QString::fromUtf8("Order Lines"), {"ORDER_ID", "LINE", QString::fromUtf8("Größe")}, {"ORDER_ID", "LINE"},
         {{{"ORDER_ID"}, "ORDERS", {"ID"}}}},
        {TVQBSourceKind::Table, {}, QString::fromUtf8("Qu\"ote"), {QString::fromUtf8("a\"b"), "ID"}, {}, {}},
        {TVQBSourceKind::View, {}, "V_BIG", {"ID", "TOTAL"}, {}, {}},
        {TVQBSourceKind::Procedure, {}, "P_ITEMS", {"ITEM", "QTY"}, {}, {}},
    };
}

}  // namespace vqbtest

// Readable QStrings in the tests' failure messages
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

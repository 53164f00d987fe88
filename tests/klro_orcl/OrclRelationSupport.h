// A relation of the Oracle module for the column tests (a table kind without the table's own
// statements), columns made loaded in it, and a column shown as one line of text.
#pragma once

#include <memory>

#include "OrclTestSupport.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uORCLRelation.h"

namespace orcltest {

class TTestRelation : public klrorcl::TOrclRelation {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestRelation)
    TKLR_ObjectType Kind = otTable;
    TKLR_ObjectType GetObjectType() override { return Kind; }
};

using RelationPtr = ObjectPtr<TTestRelation>;

// A loaded relation of the schema (its columns not read yet)
inline RelationPtr LoadedRelation(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind = otTable) {
    return LoadedKind<TTestRelation>(schema, name, kind);
}

// A new relation of the schema: its column list is begun empty
inline RelationPtr NewRelation(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind = otTable) {
    RelationPtr r(new TTestRelation);
    r->Kind = kind;
    r->New();
    r->SetSchema(schema);
    r->SetName(name);
    return r;
}

struct TColumnValues {
    TKLR_Datatype Type = dtVarChar;
    const char* Subtype = "";
    const char* Length = "";
    const char* Precision = "";
    const char* Scale = "";
    const char* Default = "";
    bool NotNull = false;
    bool Key = false;
};

// The values given to a column (loading or new)
inline void SetColumnValues(klrorcl::TOrclColumn& c, const QString& name, const TColumnValues& v) {
    c.SetName(name);
    c.SetDatatype(v.Type);
    c.SetSubtype(QLatin1String(v.Subtype));
    c.SetPrecision(QLatin1String(v.Precision));
    c.SetLength(QLatin1String(v.Length));
    c.SetScale(QLatin1String(v.Scale));
    c.SetDefault(QString::fromUtf8(v.Default));
    c.SetNotNULL(v.NotNull);
    c.SetPrimaryKey(v.Key);
}

// A loaded column of the relation (listed there, which owns it)
inline klrorcl::TOrclColumn* AddLoadedColumn(klrorcl::TOrclRelation& relation, const QString& name, const TColumnValues& v) {
    auto* c = new klrorcl::TOrclColumn;
    c->Loading();
    c->SetRelation(&relation);
    SetColumnValues(*c, name, v);
    c->Loaded();
    relation.Loading();
    relation.GetColumns()->Add(c);
    relation.Loaded();
    return c;
}

// "name|type text|length|scale|precision|N(ot null)|K(ey)|default|B(ytes)|subtype|comment|xml
// schema|element"
inline QString ColumnLine(klrorcl::TOrclColumn& c) {
    return QStringList{c.GetName(),
                       c.GetDatatypeStringFull(),
                       c.GetLength(),
                       c.GetScale(),
                       c.GetPrecision(),
                       c.GetNotNULL() ? QStringLiteral("N") : QString(),
                       c.GetPrimaryKey() ? QStringLiteral("K") : QString(),
                       c.GetDefault(),
                       c.GetLengthInBytes() ? QStringLiteral("B") : QString(),
                       c.GetSubtype(),
                       c.Description().GetDescription(),
                       c.GetXMLSchema(),
                       c.GetXMLElement()}
        .join(QLatin1Char('|'));
}

// The titles of a statement list's items
inline QStringList TitlesOf(TDDLList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->Title;
    return out;
}

inline QStringList ColumnLines(TKLR_InterfaceList* columns) {
    QStringList out;
    for (int i = 0; columns && i < columns->Count(); ++i)
        if (auto* c = dynamic_cast<klrorcl::TOrclColumn*>(columns->Get(i)->GetImplementor())) out << ColumnLine(*c);
    return out;
}

}  // namespace orcltest

// What the type, domain and column tests share: a classified InterBase schema without a
// connection, a table double that holds columns, and loaded columns and domains.
#pragma once

#include <memory>

#include "KlrIBFamilyTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSField.h"

namespace ibtypes {

struct FreeSchema {
    void operator()(TIBSDatabase* s) const { FreeObject(s); }
};
using SchemaPtr = std::unique_ptr<TIBSDatabase, FreeSchema>;

// An InterBase schema of the given classification, default character set UTF8
inline SchemaPtr Schema(TVersion version = v75, TDialect dialect = d3, TODS ods = ods112, bool firebird = false) {
    SchemaPtr s(new TIBSDatabase);
    s->Version = version;
    s->Dialect = dialect;
    s->ODS = ods;
    s->ServerIsFirebird = firebird;
    s->SetDefaultCharacterset(QStringLiteral("UTF8"));
    return s;
}

// A table as its columns see it: name, schema, column list, primary key
class TTableDouble : public klrstub::Stub_IKLR_Table {
public:
    TTableDouble(IKLR_Schema* schema, const QString& name) : m_schema(schema), m_name(name) {}
    ~TTableDouble() override { m_columns.Clear(); }
    QString GetName() override { return m_name; }
    QString GetDelimitedName() override { return m_schema->GetObjectDelimitedName(m_name, false); }
    TKLR_ObjectType GetObjectType() override { return otTable; }
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    IKLR_Schema* GetSchema() override { return m_schema; }
    TKLR_InterfaceList* GetColumns() override { return &m_columns; }
    bool IsNew() override { return New; }
    void Changed() override { ++ChangedCount; }
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override { return PrimaryKey; }
    QString GetPrimaryKeyName() override { return PrimaryKeyName; }

    bool New = false;
    int ChangedCount = 0;
    IKLR_PrimaryKeyConstraint* PrimaryKey = nullptr;
    QString PrimaryKeyName;

private:
    IKLR_Schema* m_schema;
    QString m_name;
    TKLR_InterfaceList m_columns{otColumn};
};

// A loaded column of the table with its own datatype (added to the table's columns)
inline std::unique_ptr<TIBSField> Column(TTableDouble& table, const QString& name, TKLR_Datatype type,
                                         const QString& length = QString(), const QString& scale = QString()) {
    auto f = std::make_unique<TIBSField>();
    f->SetRelation(&table);
    f->SetName(name);
    f->SetDatatype(type);
    if (!scale.isEmpty()) f->SetScale(scale);
    if (!length.isEmpty()) f->SetLength(length);
    f->SetPosition(table.GetColumns()->Count());
    f->Loaded();
    table.GetColumns()->Add(f.get());
    return f;
}

// A loaded domain of the schema
inline std::unique_ptr<TIBSDomain> Domain(IKLR_Schema* schema, const QString& name, TKLR_Datatype type,
                                          const QString& length = QString()) {
    auto d = std::make_unique<TIBSDomain>();
    d->SetSchema(schema);
    d->Loading();
    d->SetName(name);
    d->SetDatatype(type);
    if (!length.isEmpty()) d->SetLength(length);
    d->Loaded();
    return d;
}

using klrtest::Statements;
using klrtest::Titles;

}  // namespace ibtypes

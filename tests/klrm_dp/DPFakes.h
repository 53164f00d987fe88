// Doubles of the data pump window tests: tables and columns over the interface stubs, with
// owners, computed and identity columns and names that need quoting.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "KlrInterfaceStubs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_DBSession.h"
#include "uKLR_Object.h"

#include <ostream>

// Readable QStrings in failure messages
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace dptest {

// A name in double quotes unless it is a plain upper-case identifier
inline QString Quote(const QString& name) {
    bool plain = !name.isEmpty() && name.front() >= QLatin1Char('A') && name.front() <= QLatin1Char('Z');
    for (QChar c : name)
        plain = plain && ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char('_'));
    if (plain) return name;
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

class FColumn : public TObject, public klrstub::Stub_IKLR_Column {
public:
    explicit FColumn(const QString& name) : Name(name) {}
    QString Name;
    bool Computed = false;
    bool AutoInc = false;
    bool NotNull = false;
    QString Type = QStringLiteral("INTEGER");
    QString GetName() override { return Name; }
    QString GetDelimitedName() override { return Quote(Name); }
    bool GetIsComputed() override { return Computed; }
    bool GetAutoInc() override { return AutoInc; }
    bool GetNotNULL() override { return NotNull; }
    QString GetDatatypeStringFull() override { return Type; }
    TObject* GetImplementor() override { return this; }
    TKLR_ObjectType GetObjectType() override { return otColumn; }
};

class FTable : public TObject, public klrstub::Stub_IKLR_Table {
public:
    FTable(const QString& owner, const QString& name) : Owner(owner), Name(name) {}
    QString Owner;
    QString Name;
    TKLR_InterfaceList Columns{otColumn};
    std::vector<std::unique_ptr<FColumn>> Owned;
    FColumn* Add(const QString& name) {
        Owned.push_back(std::make_unique<FColumn>(name));
        Columns.Add(Owned.back().get());
        return Owned.back().get();
    }
    QString GetName() override { return Name; }
    QString GetDelimitedName() override { return Quote(Name); }
    QString GetQualifiedName() override { return Owner.isEmpty() ? Name : Owner + QLatin1Char('.') + Name; }
    QString GetQualifiedDelimitedName() override {
        return Owner.isEmpty() ? Quote(Name) : Quote(Owner) + QLatin1Char('.') + Quote(Name);
    }
    TKLR_InterfaceList* GetColumns() override { return &Columns; }
    TObject* GetImplementor() override { return this; }
    TKLR_ObjectType GetObjectType() override { return otTable; }
};

// Tables made from "OWNER.NAME: COL1, COL2" lines (no owner without a dot)
class FDatabase {
public:
    FTable* Table(const QString& qualified, std::initializer_list<const char*> columns) {
        const int dot = qualified.indexOf(QLatin1Char('.'));
        Tables.push_back(std::make_unique<FTable>(dot < 0 ? QString() : qualified.left(dot),
                                                  dot < 0 ? qualified : qualified.mid(dot + 1)));
        for (const char* c : columns) Tables.back()->Add(QString::fromUtf8(c));
        return Tables.back().get();
    }
    // A table whose catalogue gives no owner: the name is kept whole, dots and all
    FTable* Unowned(const QString& name, std::initializer_list<const char*> columns) {
        Tables.push_back(std::make_unique<FTable>(QString(), name));
        for (const char* c : columns) Tables.back()->Add(QString::fromUtf8(c));
        return Tables.back().get();
    }
    std::vector<std::unique_ptr<FTable>> Tables;
};

// A schema over stand-in tables, and a session that answers it: a side of the window without
// an object module (the schema belongs to the session, which frees it)
class TStandInSchema : public TObject, public klrstub::Stub_IKLR_Schema {
public:
    TKLR_InterfaceList Relations{otRelation};
    FDatabase Tables;
    TKLR_Connection* Connection = nullptr;
    IKLR_DatabaseSession* Session = nullptr;
    TKLR_InterfaceList* GetRelations() override { return &Relations; }
    TKLR_InterfaceList* GetTables() override { return &Relations; }
    TKLR_Connection* GetConnection() override { return Connection; }
    void SetConnection(TKLR_Connection* c) override { Connection = c; }
    IKLR_DatabaseSession* GetSession() override { return Session; }
    void SetSession(IKLR_DatabaseSession* s) override { Session = s; }
    TKLR_SchemaType GetSchemaType() override { return stInterBase; }
    TObject* GetImplementor() override { return this; }
    QString GetName() override { return QStringLiteral("gallery"); }
    FTable* Add(const char* name, std::initializer_list<const char*> columns) {
        FTable* t = Tables.Table(QString::fromUtf8(name), columns);
        Relations.Add(t);
        return t;
    }
};

class TStandInSession : public TKLR_DatabaseSession {
public:
    TStandInSession(TKLR_Connection* c, TStandInSchema* schema) : TKLR_DatabaseSession(c, nullptr), m_schema(schema) {}
    QString GetName() override { return QStringLiteral("gallery"); }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}

protected:
    void DoGetSchemas() override { m_schemas->Add(m_schema); }

private:
    TStandInSchema* m_schema;
};

}  // namespace dptest

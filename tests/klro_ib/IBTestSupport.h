// What the InterBase module's tests share: an InterBase schema over the replay library (a
// classified database without a server), small InterBase objects, and messages as text.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "KlrIBFamilyTestSupport.h"
#include "KlrReplay.h"
#include "uIBSDBObject.h"
#include "uIBSDatabase.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"

namespace ibtest {

inline const QString kCharsetQuery = QStringLiteral("select rdb$character_set_name, rdb$description from rdb$database");
inline const QString kUsersProbe = QStringLiteral("select count(*) from rdb$users");

using klrtest::MessageLines;

// An InterBase schema object with no kind of its own
class TTestSchemaObject : public TIBSSchemaObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestSchemaObject)
};

// A plain InterBase object answering a given schema
class TTestObject : public TIBSObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestObject)
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetCurrentSchema() override { return Schema; }
};

// A view as the dependency analysis sees it
class TTestView : public TIBSDBObject, public virtual IKLR_View {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestView)
    TKLR_ObjectType GetObjectType() override { return otView; }
    bool GetSystemRelation() override { return false; }
    void SetSystemRelation(bool) override {}
    TKLR_InterfaceList* GetColumns() override { return nullptr; }
    TKLR_InterfaceList* GetTriggers() override { return nullptr; }
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}
    void AddTrigger(IKLR_Trigger*) override {}
    void RemoveTrigger(IKLR_Trigger*) override {}
    KStringList* GetViewSource() override { return &m_source; }
    void SetViewSource(const KStringList& lines) override { m_source = lines; }

private:
    KStringList m_source;
};

// A table as the dependency analysis sees it
class TTestTable : public TIBSDBObject, public virtual IKLR_Table {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestTable)
    TKLR_ObjectType GetObjectType() override { return otTable; }
    bool GetSystemRelation() override { return false; }
    void SetSystemRelation(bool) override {}
    TKLR_InterfaceList* GetColumns() override { return nullptr; }
    TKLR_InterfaceList* GetTriggers() override { return nullptr; }
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}
    void AddTrigger(IKLR_Trigger*) override {}
    void RemoveTrigger(IKLR_Trigger*) override {}
    TKLR_TableType GetTableType() override { return tabNormal; }
    void SetTableType(TKLR_TableType) override {}
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return tcbDefault; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour) override {}
    TKLR_InterfaceList* GetIndices() override { return nullptr; }
    TKLR_InterfaceList* GetConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetCheckConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetUniqueConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetForeignKeyConstraints() override { return nullptr; }
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override { return nullptr; }
    QString GetPrimaryKeyName() override { return QString(); }
    void SetPrimaryKeyName(const QString&) override {}
    bool GetPasswordProtected() override { return false; }
    void AddIndex(IKLR_Index*) override {}
    void RemoveIndex(IKLR_Index*) override {}
    void AddConstraint(IKLR_Constraint*) override {}
    void RemoveConstraint(IKLR_Constraint*) override {}
};

// A loaded object of the given class, named and bound to the schema
template <class T>
std::unique_ptr<T> Loaded(IKLR_Schema* schema, const QString& name) {
    auto o = std::make_unique<T>();
    o->SetSchema(schema);
    o->Loading();
    o->SetName(name);
    o->Loaded();
    return o;
}

// "NAME:type:child,child" per node of a dependency list
inline QStringList DependencyLines(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) {
        auto* d = Supports<IKLR_Dependency>(list->Get(i));
        if (!d) continue;
        QString line = QStringLiteral("%1:%2:%3").arg(d->GetName()).arg(int(d->GetObjectType())).arg(d->GetChildItems()->Lines().join(QLatin1Char(',')));
        if (d->GetConstraintType() != ctUnknown) line += QStringLiteral(":c%1").arg(int(d->GetConstraintType()));
        out << line;
    }
    return out;
}

// A replay server for ctInterBase that answers the schema's connect-time queries (the user table
// probe fails as on servers without one, or counts `users` rows), and a connected connection to
// it with "ODS" in its parameters
struct ReplayDatabase {
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;

    explicit ReplayDatabase(const QString& serverVersion, const QString& ods = QStringLiteral("120"), int dialect = 3,
                            const QString& databaseName = QStringLiteral("/data/employee.fdb"), int users = -1) {
        replay = klrreplay::KReplay::Install(ctInterBase);
        replay->SetServerVersion(serverVersion);
        klrreplay::ResultSet rs;
        rs.Columns = {{QStringLiteral("RDB$CHARACTER_SET_NAME"), ftString, 31, 0},
                      {QStringLiteral("RDB$DESCRIPTION"), ftMemo, 0, 0}};
        rs.Rows = {{QStringLiteral("UTF8                           "), QStringLiteral("The staff")}};
        replay->OnSql(kCharsetQuery, rs);
        if (users < 0) {
            klrreplay::Reply fails;
            fails.Errors = QStringList{QStringLiteral("Dynamic SQL Error; Table unknown; RDB$USERS")};
            replay->OnSql(kUsersProbe, fails);
        } else {
            klrreplay::ResultSet count;
            count.Columns = {{QStringLiteral("COUNT"), ftInteger, 0, 0}};
            count.Rows = {{users}};
            replay->OnSql(kUsersProbe, count);
        }
        connection.reset(KLR_GetConnection(ctInterBase));
        connection->SetDatabaseName(databaseName);
        connection->SetSQLDialect(dialect);
        connection->Connect();
        connection->GetParams().SetValue(QStringLiteral("ODS"), ods);
    }
    // The catalogue of `schema` holds no relations: its relation and primary-key queries answer
    // no rows
    void NoRelations(TIBSDatabase& schema) {
        klrreplay::ResultSet none;
        none.Columns = {{QStringLiteral("RDB$RELATION_NAME"), ftString, 31, 0}};
        replay->OnSql(IBSQueries::Relations(schema.QueryContext()).join(QLatin1Char('\n')), none);
        replay->OnSql(IBSQueries::PrimaryKeys(schema.QueryContext()).join(QLatin1Char('\n')), none);
    }
};

}  // namespace ibtest

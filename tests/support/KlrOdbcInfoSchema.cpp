/*
 * Builds a schema object from the tables and columns that information_schema reports for one
 * database. Installing stores the database name and registers a creator function, and a schema
 * made by that function takes the name as it stands then. Nothing is queried until the tables are
 * first asked for; one fill then reads tables and columns, and later requests get the same list
 * until it is cleared. The connection must be set before that first request.
 */
#include "KlrOdbcInfoSchema.h"

#include <map>
#include <memory>
#include <vector>

#include "KlrInterfaceStubs.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Object.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

namespace klrtest {
namespace {

// Copied into a schema when it is constructed, so a later install doesn't change schemas that
// already exist.
QString g_database;

// A backquote inside the name is doubled so that it can't end the identifier: a`b becomes `a``b`.
QString Tick(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

// Backslashes are doubled as well as quotes, because MariaDB by default reads a backslash in a
// string as an escape: it's becomes 'it''s'.
QString Literal(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

class TInfoColumn : public TObject, public klrstub::Stub_IKLR_Column {
public:
    QString Name, Type;
    bool NotNull = false, AutoInc = false, Computed = false, Key = false;
    IKLR_Relation* Relation = nullptr;
    QString GetName() override { return Name; }
    QString GetDelimitedName() override { return Tick(Name); }
    QString GetDatatypeStringFull() override { return Type; }
    bool GetNotNULL() override { return NotNull; }
    bool GetAutoInc() override { return AutoInc; }
    bool GetIsComputed() override { return Computed; }
    bool GetPrimaryKey() override { return Key; }
    IKLR_Relation* GetRelation() override { return Relation; }
    TObject* GetImplementor() override { return this; }
    TKLR_ObjectType GetObjectType() override { return otColumn; }
};

class TInfoTable : public TObject, public klrstub::Stub_IKLR_Table {
public:
    QString Database, Name;
    IKLR_Schema* Schema = nullptr;
    TKLR_InterfaceList Columns{otColumn};
    // Holds the column objects' lifetime; Columns lists the same objects for callers.
    std::vector<std::unique_ptr<TInfoColumn>> Owned;
    QString GetName() override { return Name; }
    QString GetDelimitedName() override { return Tick(Name); }
    QString GetQualifiedName() override { return Database + QLatin1Char('.') + Name; }
    QString GetQualifiedDelimitedName() override { return Tick(Database) + QLatin1Char('.') + Tick(Name); }
    TKLR_InterfaceList* GetColumns() override { return &Columns; }
    IKLR_Schema* GetSchema() override { return Schema; }
    TObject* GetImplementor() override { return this; }
    TKLR_ObjectType GetObjectType() override { return otTable; }
};

class TInfoSchema : public TObject, public klrstub::Stub_IKLR_Schema {
public:
    TKLR_Connection* Connection = nullptr;
    IKLR_DatabaseSession* Session = nullptr;
    QString Database = g_database;
    TKLR_InterfaceList Tables{otTable};
    std::vector<std::unique_ptr<TInfoTable>> Owned;
    // Tells a filled schema from an unread one, so a database without tables isn't queried again
    // on each request.
    bool Read = false;

    TKLR_Connection* GetConnection() override { return Connection; }
    void SetConnection(TKLR_Connection* c) override { Connection = c; }
    IKLR_DatabaseSession* GetSession() override { return Session; }
    void SetSession(IKLR_DatabaseSession* s) override { Session = s; }
    TKLR_SchemaType GetSchemaType() override { return stODBC; }
    TObject* GetImplementor() override { return this; }
    QString GetName() override { return Database; }
    // Fill reads base tables alone, so the relations are exactly the tables and views don't
    // appear.
    TKLR_InterfaceList* GetRelations() override { return GetTables(); }
    TKLR_InterfaceList* GetTables() override {
        if (!Read) Fill();
        return &Tables;
    }
    // The list is emptied before the objects it points to are destroyed. Table and column pointers
    // handed out earlier are invalid afterwards, and the next GetTables reads the database again.
    void Clear() override {
        Tables.Clear();
        Owned.clear();
        Read = false;
    }

private:
    // Returns the whole result as text, so the cursor is closed and the transaction committed
    // before a caller uses the rows. A null field becomes a null QString, which compares equal to
    // an empty one.
    std::vector<QStringList> Query(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(Connection, true));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(Connection, QStringLiteral("TInfoSchema")));
        q->SetTransaction(t.get());
        KStringList text;
        text.SetText(sql);
        q->SetSQL(text);
        t->StartTransaction();
        q->Open();
        std::vector<QStringList> rows;
        while (!q->GetEof()) {
            QStringList r;
            for (int i = 0; i < q->GetFieldCount(); ++i) r << (q->FieldIsNull(i) ? QString() : q->GetFieldAsString(i));
            rows.push_back(r);
            q->Next();
        }
        q->Close();
        t->Commit();
        return rows;
    }
    void Fill() {
        // Set before the queries run, so a GetTables call made meanwhile returns the list as it
        // stands instead of starting a second fill.
        Read = true;
        // The raw pointers stay good while Owned grows, since moving a unique_ptr doesn't move the
        // table it owns.
        std::map<QString, TInfoTable*> byName;
        for (const QStringList& r : Query(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = %1 "
                                                         "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME").arg(Literal(Database)))) {
            auto t = std::make_unique<TInfoTable>();
            t->Database = Database;
            t->Name = r.value(0);
            t->Schema = this;
            byName[t->Name] = t.get();
            Tables.Add(t.get());
            Owned.push_back(std::move(t));
        }
        for (const QStringList& r :
             Query(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, EXTRA, COLUMN_KEY "
                                  "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = %1 ORDER BY TABLE_NAME, ORDINAL_POSITION")
                       .arg(Literal(Database)))) {
            auto it = byName.find(r.value(0));
            // information_schema.COLUMNS also describes views, which the first query left out;
            // their columns find no table here and are dropped.
            if (it == byName.end()) continue;
            auto c = std::make_unique<TInfoColumn>();
            c->Name = r.value(1);
            c->Type = r.value(2).toUpper();
            c->NotNull = r.value(3) == QLatin1String("NO");
            c->AutoInc = r.value(4).contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
            // EXTRA reads like "STORED GENERATED" or "VIRTUAL GENERATED" for a computed column,
            // hence the substring test.
            c->Computed = r.value(4).contains(QLatin1String("GENERATED"), Qt::CaseInsensitive);
            // In a primary key of several columns each one carries PRI, so each is marked as key.
            c->Key = r.value(5) == QLatin1String("PRI");
            c->Relation = it->second;
            it->second->Columns.Add(c.get());
            it->second->Owned.push_back(std::move(c));
        }
    }
};

IKLR_Schema* CreateInfoSchema() { return new TInfoSchema; }

}  // namespace

// The name is replaced on every call but the class is registered on the first alone. After calls
// with a and then b, new schemas list b through the same registration.
void InstallOdbcInfoSchema(const QString& database) {
    g_database = database;
    static bool registered = false;
    if (!registered) RegisterSchemaClass(stODBC, &CreateInfoSchema);
    registered = true;
}

}  // namespace klrtest

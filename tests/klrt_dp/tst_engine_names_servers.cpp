// The data pump engine from an ADO source on the real drivers (a scratch MariaDB database through
// the ODBC provider) into an ODBC one (SQLite, a file of the test's own), with its project made of
// the names the generic schemas of the plug-in hand out, as the data pump's links take them: the
// tables' qualified delimited names and the columns' delimited names. A table "my t" with columns
// "a.b" and "c"d`e" beside a decoy "my" of the same columns on both sides: whatever "Syntax used"
// each side has, the rows go from the source's "my t" into the destination's, and the decoys stay
// as they were.
#include <gtest/gtest.h>

#include <QtCore/QMutex>

#include <memory>

#include "OdbcSources.h"
#include "uDataPumpEngine.h"
#include "uKLRC_Gen.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBSession.h"
#include "uKLR_ODBC.h"
#include "uKLR_Statement.h"

using namespace gentest;

namespace {

// An ADO or ODBC connection made by the connectivity factory and its session's schema
struct PumpSide {
    std::unique_ptr<TKLR_Connection> Connection;
    IPtr<IKLR_DatabaseSession> Session;
    IKLR_Schema* Schema = nullptr;

    PumpSide(TKLR_ConnectionType type, const QString& connectionString) : Connection(KLR_GetConnection(type)) {
        // an ADO connection's database name is its connection string; an ODBC one takes it whole
        if (auto* odbc = dynamic_cast<TKLR_ODBCConnection*>(Connection.get())) odbc->Odbc().SetConnectionString(connectionString);
        else Connection->SetDatabaseName(connectionString);
        Connection->Connect();
        if (type == ctADO) Session = IPtr<IKLR_DatabaseSession>(new TADODatabaseSession(Connection.get()));
        else Session = IPtr<IKLR_DatabaseSession>(new TODBCDatabaseSession(Connection.get()));
        Schema = Session->GetDefaultSchema();
    }
    ~PumpSide() {
        Session = IPtr<IKLR_DatabaseSession>();
        Connection.reset();
    }
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(Connection.get(), false));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(Connection.get()));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        st->GetSQL().SetText(sql);
        st->Execute();
        tr->Commit();
    }
    QStringList Rows(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(Connection.get(), false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(Connection.get()));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList rows;
        for (; !q->GetEof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->GetFieldCount(); ++i) cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
            rows << cells.join(QLatin1Char('|'));
        }
        q->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return rows;
    }
    IKLR_Relation* Table(const QString& name) { return Item<IKLR_Relation>(Schema->GetTables(), name); }
};

// The table and its decoy in the side's quoting
QStringList PumpNamesDDL(const Quoter& q) {
    QStringList ddl;
    for (const QString& table : {QStringLiteral("my t"), QStringLiteral("my")})
        ddl << QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, %2 VARCHAR(30), %3 VARCHAR(30))")
                   .arg(q(table), q("a.b"), q("c\"d`e"));
    return ddl;
}

// The transfer as the links make it of the two schemas' objects
void AddLinkedTransfer(TDataPumpProject& p, IKLR_Relation* src, IKLR_Relation* dest) {
    TDataPumpTransfer* t = p.NewTransfer();
    t->SrcName = Supports<IKLR_SchemaObject>(src)->GetQualifiedDelimitedName();
    t->SrcTable = t->SrcName;
    t->DestTable = Supports<IKLR_SchemaObject>(dest)->GetQualifiedDelimitedName();
    for (int i = 0; i < src->GetColumns()->Count(); ++i) {
        IKLR_BaseInterface* column = src->GetColumns()->Get(i);
        IKLR_BaseInterface* to = dest->GetColumns()->ByName(column->GetName(), QString(), false);
        ASSERT_NE(to, nullptr) << column->GetName().toStdString();
        t->AddColumnMapping(column->GetDelimitedName(), to->GetDelimitedName(), false);
    }
}

TEST(DataPumpNames, TheLinksNamesFromAnAdoSourceReachTheirOwnTablesWhateverTheSyntaxUsed) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    ConnectivityFactory()->RegisterInProcess(KLR_ADOEntryPoints());
    ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
    klrtest::TempDir dir;
    ScratchDatabase db("pumpnames");
    // (the SQLite driver names a result column "a.b" as "b": the source is MariaDB)
    PumpSide src(ctADO, QStringLiteral("Provider=MSDASQL;") + MariaDbString(db.Name()));
    PumpSide dest(ctODBC, QStringLiteral("Driver={SQLite3};Database=%1").arg(dir.File("pump.sqlite")));
    for (const QString& sql : PumpNamesDDL(BackQuoted)) db.Run(sql);
    for (const QString& sql : PumpNamesDDL(DoubleQuoted)) dest.Run(sql);
    db.Run(QString::fromUtf8("INSERT INTO `my t` VALUES (1, 'one', 'Größe \"1\"'), (2, NULL, 'two'), (3, 'three', NULL)"));
    db.Run("INSERT INTO my VALUES (7, 'decoy', 'decoy')");
    dest.Run(QStringLiteral("INSERT INTO my VALUES (8, 'decoy', 'decoy')"));
    const QString select = QStringLiteral("select id, %1, %2 from %3 order by id");
    const QStringList want = src.Rows(select.arg(BackQuoted("a.b"), BackQuoted("c\"d`e"), BackQuoted("my t")));
    ASSERT_EQ(want.size(), 3);

    struct Case {
        const char* what;
        TDelimiterType srcDelimiter, destDelimiter;
    };
    const Case cases[] = {
        {"select col1 from tablename", dtNone, dtNone},
        {"brackets, then double quotes", dtBrackets, dtDoubleQuotes},
        {"double quotes, then brackets", dtDoubleQuotes, dtBrackets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dest.Run(QStringLiteral("DELETE FROM \"my t\""));
        TDataPumpProject p;
        p.SrcDBType = ctADO;
        p.DestDBType = ctODBC;
        p.SrcDelimiter = c.srcDelimiter;
        p.DestDelimiter = c.destDelimiter;
        IKLR_Relation* from = src.Table("my t");
        IKLR_Relation* to = dest.Table("my t");
        ASSERT_TRUE(from && to);
        AddLinkedTransfer(p, from, to);
        TDataPumpEngine engine;
        engine.SetFreeOnTerminate(false);
        QMutex lock;
        QStringList log;
        engine.RunProject(src.Connection.get(), dest.Connection.get(), &p, {}, [&](const QString& l) {
            QMutexLocker locked(&lock);
            log << l;
        }, false);
        engine.wait();
        ASSERT_TRUE(engine.FatalException().isEmpty()) << engine.FatalException().toStdString();
        EXPECT_EQ(log.filter("transferred 3 records, 0 errors]").size(), 1) << log.join('\n').toStdString();
        EXPECT_EQ(dest.Rows(select.arg(DoubleQuoted("a.b"), DoubleQuoted("c\"d`e"), DoubleQuoted("my t"))), want)
            << log.join('\n').toStdString();
        EXPECT_EQ(dest.Rows("select id, \"a.b\" from my"), QStringList{"8|decoy"});
    }
    // the source's decoy was never read, nor written
    EXPECT_EQ(src.Rows("select id from my"), QStringList{"7"});
}

TEST(DataPumpNames, AnAdoDestinationTakesTheRowsOfAnOdbcSourceWithTheTypesOfTheSourceColumns) {
    // The engine gives each parameter the type of its source column where the destination's
    // statement cannot tell (SQLite's driver describes none): the ADO statement takes it
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    ConnectivityFactory()->RegisterInProcess(KLR_ADOEntryPoints());
    ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
    klrtest::TempDir dir;
    PumpSide src(ctODBC, QStringLiteral("Driver={SQLite3};Database=%1").arg(dir.File("from.sqlite")));
    PumpSide dest(ctADO, QStringLiteral("Driver={SQLite3};Database=%1").arg(dir.File("into.sqlite")));
    const QString ddl = QStringLiteral("CREATE TABLE items (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(30), price DOUBLE)");
    src.Run(ddl);
    dest.Run(ddl);
    src.Run(QString::fromUtf8("INSERT INTO items VALUES (1, 'Größe', 2.5), (2, NULL, NULL), (3, 'three', -1)"));
    const QString select = QStringLiteral("select id, name, price from items order by id");
    const QStringList want = src.Rows(select);
    ASSERT_EQ(want.size(), 3);

    TDataPumpProject p;
    p.SrcDBType = ctODBC;
    p.DestDBType = ctADO;
    IKLR_Relation* from = src.Table("items");
    IKLR_Relation* to = dest.Table("items");
    ASSERT_TRUE(from && to);
    AddLinkedTransfer(p, from, to);
    TDataPumpEngine engine;
    engine.SetFreeOnTerminate(false);
    QMutex lock;
    QStringList log;
    engine.RunProject(src.Connection.get(), dest.Connection.get(), &p, {}, [&](const QString& l) {
        QMutexLocker locked(&lock);
        log << l;
    }, false);
    engine.wait();
    ASSERT_TRUE(engine.FatalException().isEmpty()) << engine.FatalException().toStdString();
    EXPECT_EQ(log.filter("transferred 3 records, 0 errors]").size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(dest.Rows(select), want) << log.join('\n').toStdString();
}

}  // namespace

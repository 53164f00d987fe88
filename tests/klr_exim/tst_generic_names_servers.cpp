// Exports and imports through the export/import library on the real drivers, with the generic
// schemas of the plug-in: SQLite (a file of the test's own) and MariaDB (a scratch database), each
// through ODBC and through ADO. The export of the relation "my t" writes that table's rows and not
// those of its decoy "my"; a CSV import into the column "a.b" of the table with a dot in its name,
// with the names the schema hands the import (as the import options do), lands there and not in
// the decoy its name split at the dot would reach.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <memory>

#include "OdbcSources.h"
#include "uExportData.h"
#include "uImportData.h"
#include "uKLRC_Gen.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBSession.h"
#include "uKLR_ODBC.h"
#include "uKLR_Statement.h"

using namespace gentest;

namespace {

struct EximSourceKind {
    const char* name;
    bool mariaDb, ado;
};

// A data source with the fixture and its decoys, reached through the connectivity factory's
// connection of the kind and its session's schema, as the export and import windows reach it
class EximNamesSource {
public:
    explicit EximNamesSource(const EximSourceKind& kind) : m_ado(kind.ado) {
        QString connectionString;
        const Quoter q = kind.mariaDb ? Quoter(BackQuoted) : Quoter(DoubleQuoted);
        Quote = kind.mariaDb ? QStringLiteral("`") : QStringLiteral("\"");
        if (kind.mariaDb) {
            m_db = std::make_unique<ScratchDatabase>("exim");
            m_elsewhere = std::make_unique<ScratchDatabase>("eximdecoy");
            // "<database>.x" split at its dot is table x of the other database
            Dotted = m_elsewhere->Name() + QStringLiteral(".x");
            connectionString = MariaDbString(m_db->Name());
        } else {
            Dotted = QStringLiteral("t.x");
            // (an ODBC connection reaches the file through a data source of the test's own, below)
            connectionString = QStringLiteral("DSN=klrtest-sqlite;Database=%1").arg(m_dir.File("exim.sqlite"));
        }
        Connection.reset(KLR_GetConnection(kind.ado ? ctADO : ctODBC));
        if (kind.ado) {
            Connection->SetDatabaseName(QStringLiteral("Provider=MSDASQL;") + connectionString);
        } else {
            // an ODBC connection (and the clone an export reads through) names a data source:
            // one of the test's own, its password given to the connection only
            // (named anew each time: the driver manager keeps what it read of an odbc.ini)
            static int made = 0;
            const QString dsn = QStringLiteral("klr-exim-names-%1").arg(++made);
            QFile ini(m_dir.File("odbc.ini"));
            EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
            if (kind.mariaDb)
                ini.write(QStringLiteral("[%1]\nDriver = MariaDB Unicode\nServer = %2\nPort = %3\nDatabase = %4\n\n")
                              .arg(dsn, klrtest::Env("KLR_TEST_MYSQL_HOST"), klrtest::Env("KLR_TEST_MYSQL_PORT"), m_db->Name())
                              .toUtf8());
            else
                ini.write(QStringLiteral("[%1]\nDriver = SQLite3\nDatabase = %2\n\n").arg(dsn, m_dir.File("exim.sqlite")).toUtf8());
            ini.close();
            m_oldIni = qgetenv("ODBCINI");
            m_iniSet = true;
            qputenv("ODBCINI", m_dir.File("odbc.ini").toUtf8());
            Connection->SetDatabaseName(dsn);
            if (kind.mariaDb) {
                Connection->SetUserName(klrtest::Env("KLR_TEST_MYSQL_USER"));
                Connection->SetPassword(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
            }
        }
        Connection->Connect();
        for (const QString& sql : {
                 QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, what VARCHAR(30))").arg(q("my t")),
                 QStringLiteral("INSERT INTO %1 VALUES (2, 'own, too'), (1, 'own')").arg(q("my t")),
                 QStringLiteral("CREATE TABLE my (id INTEGER NOT NULL PRIMARY KEY, what VARCHAR(30))"),
                 QStringLiteral("INSERT INTO my VALUES (9, 'decoy')"),
                 QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(30), id INTEGER)").arg(q(Dotted), q("a.b")),
             })
            Run(sql);
        // the decoy of the dotted table: x in the other database, or in the one attached as t
        const QStringList decoy = {QStringLiteral("CREATE TABLE x (%1 VARCHAR(30), id INTEGER)").arg(q("a.b")),
                                   QStringLiteral("INSERT INTO x VALUES ('decoy', 9)")};
        if (kind.mariaDb) {
            for (const QString& sql : decoy) m_elsewhere->Run(sql);
        } else {
            KOdbcConnection c;
            c.SetConnectionString(QStringLiteral("Driver={SQLite3};Database=%1").arg(m_dir.File("decoy.sqlite")));
            c.Connect();
            for (const QString& sql : decoy) Exec(c, sql);
            Run(QStringLiteral("ATTACH DATABASE '%1' AS t").arg(m_dir.File("decoy.sqlite").replace("'", "''")));
        }
        Session = IPtr<IKLR_DatabaseSession>(kind.ado ? static_cast<IKLR_DatabaseSession*>(new TADODatabaseSession(Connection.get()))
                                                      : new TODBCDatabaseSession(Connection.get()));
        Schema = Session->GetDefaultSchema();
    }
    ~EximNamesSource() {
        Session = IPtr<IKLR_DatabaseSession>();
        Connection.reset();
        if (m_iniSet) qputenv("ODBCINI", m_oldIni);
    }

    // Runs a statement on the connection itself (an ATTACH must reach the schema's connection)
    void Run(const QString& sql) {
        KOdbcConnection& odbc = m_ado ? static_cast<TKLR_ADOConnection*>(Connection.get())->Ado().Odbc()
                                      : static_cast<TKLR_ODBCConnection*>(Connection.get())->Odbc();
        Exec(odbc, sql);
    }
    QStringList Rows(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(Connection.get(), false));
        std::unique_ptr<TKLR_Cursor> c(KLR_GetCursor(Connection.get()));
        c->SetTransaction(tr.get());
        c->GetSQL().SetText(sql);
        c->Open();
        QStringList rows;
        for (; !c->GetEof(); c->Next()) {
            QStringList cells;
            for (int i = 0; i < c->GetFieldCount(); ++i) cells << c->GetFieldAsString(i);
            rows << cells.join(QLatin1Char('|'));
        }
        c->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return rows;
    }
    QString Delimited(const QString& name) const { return Quote + QString(name).replace(Quote, Quote + Quote) + Quote; }

    QString Quote, Dotted;
    std::unique_ptr<TKLR_Connection> Connection;
    IPtr<IKLR_DatabaseSession> Session;
    IKLR_Schema* Schema = nullptr;
    klrtest::TempDir Dir;

private:
    bool m_ado;
    klrtest::TempDir m_dir;
    QByteArray m_oldIni;
    bool m_iniSet = false;
    std::unique_ptr<ScratchDatabase> m_db, m_elsewhere;
};

class EximGenericNames : public ::testing::TestWithParam<EximSourceKind> {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(GetParam().mariaDb ? klrtest::Server::OdbcMariaDB : klrtest::Server::OdbcSqlite);
        UseTestDrivers();
        ConnectivityFactory()->RegisterInProcess(KLR_ADOEntryPoints());
        ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
        source = std::make_unique<EximNamesSource>(GetParam());
    }
    void TearDown() override {
        FinalizeExportDLL();
        FinalizeImportDLL();
        source.reset();
    }
    std::unique_ptr<EximNamesSource> source;
};

TEST_P(EximGenericNames, TheExportOfARelationWithABlankWritesItsOwnRows) {
    const QString file = source->Dir.File("my t.csv");
    std::unique_ptr<TExportData> e(CreateExportRelationObject(source->Connection.get(), source->Schema, "my t", xfCSV));
    e->OutputFilename = file;
    e->ExportData();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "1,\"own\"\r\n2,\"own, too\"\r\n");
}

TEST_P(EximGenericNames, ACsvImportIntoTheColumnABOfTheDottedTableLandsThere) {
    const QString file = source->Dir.File("in.csv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alpha,1\r\n\"be.ta\",2\r\n");
    }
    // the names as the import options hand them over: the target schema's delimited names
    IKLR_Schema* s = source->Schema;
    std::unique_ptr<TImportData> i(CreateImportObject(source->Connection.get(), ifCSV));
    i->FileName = file;
    i->Options.SetValue("TABLE", s->GetObjectDelimitedName(source->Dotted, false));
    i->Options.SetValue("COLCOUNT", "2");
    i->Options.SetValue("COLMAP0", s->GetObjectDelimitedName("a.b", false));
    i->Options.SetValue("COLMAP1", s->GetObjectDelimitedName("id", false));
    EXPECT_EQ(i->Options.Values("COLMAP0").toStdString(), source->Delimited("a.b").toStdString());
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    EXPECT_EQ(i->ImportedRows, 2);
    const QString own = QStringLiteral("select %1, id from %2 order by id").arg(source->Delimited("a.b"), source->Delimited(source->Dotted));
    EXPECT_EQ(source->Rows(own).join('\n').toStdString(), "alpha|1\nbe.ta|2");
    const QString split = source->Delimited(source->Dotted.section(QLatin1Char('.'), 0, 0)) + QStringLiteral(".x");
    EXPECT_EQ(source->Rows(QStringLiteral("select id from ") + split), QStringList{"9"}) << "the decoy stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Sources, EximGenericNames,
                         ::testing::Values(EximSourceKind{"SqliteOdbc", false, false}, EximSourceKind{"SqliteAdo", false, true},
                                           EximSourceKind{"MariaDbOdbc", true, false}, EximSourceKind{"MariaDbAdo", true, true}),
                         [](const ::testing::TestParamInfo<EximSourceKind>& info) { return std::string(info.param.name); });

}  // namespace

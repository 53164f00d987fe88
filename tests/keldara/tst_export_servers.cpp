// The export driver and the import wizard on the Firebird 3 and MariaDB test servers: a table
// with NULLs, quotes, delimiters, line breaks and non-ASCII text exported to CSV through the
// wizard (byte for byte), that file imported into an empty table with two bad rows, and a server
// that ends the export's attachment mid-run (failed status, partial file removed, no hang).
#include <QtCore/QDir>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

#include "ExportFixture.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "Tools/fExportData.h"
#include "Tools/fImportData.h"
#include "Tools/fImportErrors.h"
#include "Tools/fImportOptionsCSVFrame.h"
#include "Tools/uExportDataWrapper.h"

// Runs each test once per server, on a scratch database that ServerDb creates and drops again.
// Tables are made with plain SQL and described to the export and import by a TEximSchema whose
// catalog is filled by hand. The first test sends data out and in through the wizards, answered by
// OnDialog; the second calls the driver directly and cuts its connection from a timer.
// KLR_REQUIRE_SERVER has to come before ServerDb, whose constructor already connects.
KLR_FB_TEST_PROGRAM();

using klrtest::Env;
using klrtest::Server;
using namespace extest;

namespace {

// Combined with the process id it keeps database names apart, both between test programs and
// within one: the second ServerDb of process 4211 gets exw_4211_2.
int g_serial = 0;

// Owns one scratch database, the main connection to it and the schema a test hangs on it. The
// constructor leaves conn connected.
class ServerDb {
public:
    explicit ServerDb(Server server) : m_server(server) {
        const QString tag = QStringLiteral("exw_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_serial);
        if (server == Server::Firebird) {
            m_file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(tag + ".fdb");
            QFile::remove(m_file);
            conn = klrfbtest::NewServerConnection(ctFirebird, m_file);
            klrfbtest::CreateDatabaseAndConnect(conn.get(), m_file);
        } else {
            m_name = QStringLiteral("klrtest_") + tag;
            // The database does not exist yet, so it is created over a connection that names none;
            // conn then opens it by name.
            std::unique_ptr<TKLR_Connection> admin(NewMySQL(QString()));
            admin->Connect();
            admin->ExecuteDirect(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(m_name));
            conn.reset(NewMySQL(m_name));
            conn->Connect();
        }
    }
    ~ServerDb() {
        // The schema holds conn, so it is freed while that connection still exists.
        if (schema) FreeObject(schema);
        try {
            // A test may have had this connection ended by the server, and the drop needs a live
            // one. Errors are swallowed because an exception leaving a destructor would end the
            // program.
            if (!conn->GetConnected()) conn->Connect();
            if (m_server == Server::Firebird) conn->DropDatabase();
            else conn->ExecuteDirect(QStringLiteral("DROP DATABASE ") + m_name);
        } catch (...) {
        }
    }
    static TKLR_Connection* NewMySQL(const QString& database) {
        TKLR_Connection* c = KLR_GetConnection(ctMySQL);
        c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->SetDatabaseName(database);
        c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        return c;
    }
    // A second connection to the same database
    std::unique_ptr<TKLR_Connection> Second() {
        std::unique_ptr<TKLR_Connection> c;
        if (m_server == Server::Firebird) c = klrfbtest::NewServerConnection(ctFirebird, m_file);
        else c.reset(NewMySQL(m_name));
        c->Connect();
        return c;
    }
    // Ends every other attachment to the database from a second connection
    void EndOtherAttachments() {
        auto killer = Second();
        if (m_server == Server::Firebird) {
            // Only the killer's own attachment is spared, so conn is ended along with the export's
            // clone.
            Exec(killer.get(), "delete from mon$attachments where mon$attachment_id <> current_connection");
        } else {
            // The filter on the database name leaves sessions in other databases of the server
            // alone.
            const QStringList ids = Query(killer.get(), QStringLiteral("select id from information_schema.processlist where db = '%1' "
                                                                       "and id <> connection_id()").arg(m_name));
            for (const QString& id : ids) {
                // A listed session may be gone before its turn comes; that error must not keep the
                // others from being ended.
                try {
                    killer->ExecuteDirect(QStringLiteral("KILL CONNECTION ") + id);
                } catch (...) {
                }
            }
        }
    }
    bool IsFirebird() const { return m_server == Server::Firebird; }
    std::unique_ptr<TKLR_Connection> conn;
    klrtest::TEximSchema* schema = nullptr;

private:
    Server m_server;
    QString m_file, m_name;
};

class ExportServers : public ExportTest, public ::testing::WithParamInterface<Server> {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        if (GetParam() == Server::MariaDB) ConnectivityFactory();  // nothing to register: klrc_mysql.so is loaded by type
    }
};

// Holds a quote, both common delimiters, a tab and a bare LF, so the export has to quote the field
// and must not turn its LF into the CRLF that ends records.
const QString kAwkward = QString::fromUtf8("quote \" , ; tab\t LF\n end");
const QString kNonAscii = QString::fromUtf8("Grüße àéü 東京");

// Creates and fills PEOPLE, then attaches the schema that ServerDb frees. The rows are committed,
// so other connections to the database can read them.
void FillPeople(ServerDb& db) {
    Exec(db.conn.get(), "create table PEOPLE (ID integer not null primary key, NAME varchar(60) not null, NOTE varchar(60))");
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(db.conn.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(db.conn.get()));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText("insert into PEOPLE (ID, NAME, NOTE) values (:ID, :NAME, :NOTE)");
    s->Prepare();
    // Rows 1 and 4 differ only in the database: one NOTE is NULL, the other an empty string. The
    // flag is needed because the text alone is empty in both.
    const struct {
        int id;
        QString name, note;
        bool nullNote;
    } rows[] = {{1, "Ann", "", true}, {2, kAwkward, "two", false}, {3, kNonAscii, "x", false}, {4, "O'Brien", "", false}};
    for (const auto& r : rows) {
        s->SetParamAsInteger(0, r.id);
        s->SetParamAsString(1, r.name);
        if (r.nullNote) s->SetParamNull(2);
        else s->SetParamAsString(2, r.note);
        s->Execute();
    }
    t->Commit();
    db.schema = new klrtest::TEximSchema;
    // BACK is listed already, though the table is created only shortly before the import.
    db.schema->Catalog.tables = {{"PEOPLE", false, {"ID", "NAME", "NOTE"}}, {"BACK", false, {"ID", "NAME", "NOTE"}}};
    db.schema->SetConnection(db.conn.get());
}

int FinishCsv(QDialog* dialog, const QString& file) {
    auto* w = qobject_cast<TfrmExportData*>(dialog);
    if (!w) return mrCancel;
    w->restart();
    w->next();
    w->rbFormat[xfCSV]->setChecked(true);
    w->next();
    w->rbFile->setChecked(true);
    w->edFile->setText(file);
    w->next();
    w->next();
    w->rbAll->setChecked(true);
    w->next();
    w->SelectColumns(true);
    return w->currentPage()->isComplete() ? mrOk : mrCancel;
}

}  // namespace

TEST_P(ExportServers, AnAwkwardTableGoesToCsvByteForByteAndComesBackWithTwoBadRowsReported) {
    KLR_REQUIRE_SERVER(GetParam());
    ServerDb db(GetParam());
    FillPeople(db);
    const QString file = dir.File("people.csv");
    OnDialog = [&](QDialog* d) { return FinishCsv(d, file); };
    ExportData(db.conn.get(), db.schema, "select ID, NAME, NOTE from PEOPLE order by ID", QString(), nullptr);
    // Only what was written: its rows and its file
    ASSERT_EQ(Messages, QStringList{QStringLiteral("4 rows exported to \"%1\".").arg(QDir::toNativeSeparators(file))});
    ASSERT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished) << KLR_LastExportRun().Error.toStdString();
    // Integers stand bare and text is quoted, with inner quotes doubled. The NULL of row 1 and the
    // empty string of row 4 both come out as "".
    const QByteArray want = QString::fromUtf8("ID,NAME,NOTE\r\n1,\"Ann\",\"\"\r\n2,\"quote \"\" , ; tab\t LF\n end\",\"two\"\r\n"
                                              "3,\"Grüße àéü 東京\",\"x\"\r\n4,\"O'Brien\",\"\"\r\n")
                                .toUtf8();
    EXPECT_EQ(ReadAll(file).toStdString(), want.toStdString());

    // Ten rows, two of them without the NOT NULL name
    QByteArray csv;
    // Row 2 becomes 2,"Grüße àéü 東京 ""2""","x" and must be read back with single quotes around the
    // 2. Rows 3 and 7 carry a bare NULL as the name. There is no header line, so line numbers
    // equal IDs.
    for (int i = 1; i <= 10; ++i)
        csv += (i == 3 || i == 7) ? QByteArray::number(i) + ",NULL,\"n\"\r\n"
                                  : QByteArray::number(i) + ",\"" + kNonAscii.toUtf8() + " \"\"" + QByteArray::number(i) + "\"\"\",\"x\"\r\n";
    const QString in = dir.File("ten.csv");
    WriteFile(in, csv);
    Exec(db.conn.get(), "create table BACK (ID integer not null primary key, NAME varchar(60) not null, NOTE varchar(60))");
    OnDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmImportData*>(d);
        w->restart();
        w->next();
        w->rbCSV->setChecked(true);
        w->edFile->setText(in);
        w->next();
        auto* f = qobject_cast<TfrmImportOptionsCSVFrame*>(w->OptionsFrame());
        // Turns the bare NULL of rows 3 and 7 into a real null, which the NOT NULL column refuses;
        // that leaves 8 of 10 rows.
        f->edNULLString->setText("NULL");
        f->cbTable->setCurrentIndex(f->cbTable->findText("BACK"));
        return mrOk;
    };
    ImportData(db.conn.get(), db.schema);
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages.last().startsWith("8 rows of 10 available rows imported into table \"BACK\".")) << Messages.last().toStdString();
    EXPECT_EQ(Query(db.conn.get(), "select count(*) from BACK"), QStringList{"8"});
    EXPECT_EQ(Query(db.conn.get(), "select NAME from BACK where ID = 2"), QStringList{kNonAscii + " \"2\""});
    // The import hands back no pointer to its error window, so it is searched for among the
    // top-level widgets. It is deleted at the end so that a later run cannot find this one.
    TfrmImportErrors* errors = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((errors = qobject_cast<TfrmImportErrors*>(w))) break;
    ASSERT_TRUE(errors);
    ASSERT_EQ(errors->Records().size(), 2u);
    EXPECT_EQ(errors->Records()[0].Line, 3);
    EXPECT_EQ(errors->Records()[1].Line, 7);
    delete errors;
}

TEST_P(ExportServers, AServerThatEndsTheAttachmentMidExportFailsTheRunAndLeavesNoFile) {
    KLR_REQUIRE_SERVER(GetParam());
    ServerDb db(GetParam());
    Exec(db.conn.get(), "create table BIG (ID integer not null primary key, TXT varchar(40))");
    // The table is large so that the export is still running when the timer cuts it off. Each
    // server generates the rows itself, which avoids 300000 inserts from the client.
    if (db.IsFirebird())
        Exec(db.conn.get(), "execute block as declare i integer = 1; begin while (i <= 300000) do begin "
                            "insert into BIG values (:i, 'row ' || :i); i = i + 1; end end");
    else
        db.conn->ExecuteDirect("insert into BIG select seq, concat('row ', seq) from seq_1_to_300000");
    db.schema = new klrtest::TEximSchema;
    db.schema->Catalog.tables = {{"BIG", false, {"ID", "TXT"}}};
    db.schema->SetConnection(db.conn.get());
    // The driver's own clone, as the wizard's export runs
    std::unique_ptr<TKLR_Connection> work(KLR_CloneConnection(db.conn.get(), true));
    std::unique_ptr<TExportData> data(CreateExportResultsetObject(work.get(), db.schema, "select ID, TXT from BIG", nullptr, xfCSV));
    data->Columns.Lines() = {"ID", "TXT"};
    const QString file = dir.File("big.csv");
    data->OutputFilename = file;
    bool ended = false;
    QTimer watch;
    watch.setInterval(5);
    // The timer can fire only while KLR_RunExport processes events, so the attachments are ended
    // in the middle of the run. Waiting for more than 500 rows makes sure that output is already
    // under way, and the flag allows the kill just once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ended && data->GetRowsWritten() > 500) {
            ended = true;
            watch.stop();
            db.EndOtherAttachments();
        }
    });
    watch.start();
    const TExportRunResult r = KLR_RunExport(data.get(), "Please wait while exporting...");
    ASSERT_TRUE(ended);
    // A run that finished before the attachment was gone proves nothing
    if (r.Outcome == TExportOutcome::Finished && r.RowsWritten == 300000) GTEST_SKIP() << "the export outran the kill";
    EXPECT_EQ(r.Outcome, TExportOutcome::Failed);
    EXPECT_TRUE(r.Status.startsWith("Export failed after ")) << r.Status.toStdString();
    EXPECT_EQ(ErrorsShown, 1);
    EXPECT_FALSE(QFile::exists(file));
    // The export object was created on the work connection, so it is released first.
    data.reset();
    try {
        work.reset();
    } catch (...) {
    }
    try {
        // The server ended this session too. Disconnecting here lets the destructor of ServerDb
        // open a fresh connection for the drop.
        db.conn->Disconnect();
    } catch (...) {
    }
}

// The lambda puts the server's name into the test name, where the default would be a plain index
// such as 0 or 1.
INSTANTIATE_TEST_SUITE_P(Servers, ExportServers, ::testing::Values(Server::Firebird, Server::MariaDB),
                         [](const ::testing::TestParamInfo<Server>& i) { return i.param == Server::Firebird ? "Firebird" : "MariaDB"; });

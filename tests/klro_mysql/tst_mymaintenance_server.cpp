// The MySQL table maintenance windows and the table backup on the MariaDB test server, as the
// administrator (the backup writes files on the server): a database of the test's own with MyISAM
// and InnoDB tables named with a blank, a backquote, a non-ASCII letter, a reserved word and a
// path, checked, repaired, analysed and optimised; two of its tables backed up into a folder of
// the test's own, loaded into a second database and compared; a second run into the same folder.
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "KlrMariaDBConnectionSupport.h"
#include "MySQLAdminAccount.h"
#include "MySQLRegistrationSupport.h"
#include "fEMProjectWindow.h"
#include "fMySQLManBackupOptionsFrame.h"
#include "fMySQLManTableAnalysis.h"
#include "fMySQLManTableCheck.h"
#include "fMySQLProcessBackup.h"
#include "uBackupProject.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uMySQLManagement.h"
#include "uMySQLObject.h"
#include "uMySQLSchema.h"

namespace {

// The deleter of the schema pointer below: it hands the schema to FreeObject as a TObject instead
// of letting unique_ptr use a plain delete.
struct FreeSchema {
    void operator()(TObject* o) const { FreeObject(o); }
};

// Gives each test two databases of its own: db, filled with the awkwardly named tables, and load,
// left empty as the target for reading backups in. The windows and the backup work on db through
// the fixture's connection or account, and TearDown drops both databases again.
class MySQLMaintenanceServer : public myreg::MySQLRegistrationFixture {
protected:
    // Open() runs under ASSERT_NO_FATAL_FAILURE because everything after it needs the account. If
    // it fails, SetUp returns with db and load still empty, a state TearDown has to cope with.
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(account.Open());
        // Process id and counter together keep parallel runs and successive tests apart: process
        // 4711 in its second test gets klrtest_maint_4711_2 and klrtest_maint_4711_2_load.
        const QString base = QStringLiteral("klrtest_maint_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
        db = base;
        load = base + QStringLiteral("_load");
        // The DROP comes first because process ids are reused: a database left by an aborted run
        // under the same name would make the CREATE fail.
        for (const QString& d : {db, load})
            ASSERT_TRUE(account.Run(QStringLiteral("DROP DATABASE IF EXISTS %1;CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(MySQLBackquotedName(d))));
        connection = Connect(db);
        // The values pass through two levels of escapes. 'tab\\there' in C++ reaches the server as
        // tab\there, which it reads as a tab, and the four backslashes of the other text end as a
        // single one. Tab, backslash, NULL and the empty string are what a text dump must escape
        // to load again. `q``t` names the table q`t, and the view is there to be left out of the
        // table lists.
        for (const char* sql : {"CREATE TABLE `a b` (id INT PRIMARY KEY, t VARCHAR(20)) ENGINE=MyISAM",
                                "CREATE TABLE `select` (id INT) ENGINE=MyISAM",
                                "CREATE TABLE `../x` (id INT, `q'` VARCHAR(10)) ENGINE=MyISAM",
                                "CREATE TABLE `Zürich` (id INT) ENGINE=InnoDB", "CREATE TABLE `q``t` (id INT) ENGINE=InnoDB",
                                "CREATE VIEW v AS SELECT 1 AS one",
                                "INSERT INTO `a b` VALUES (1, 'it''s'), (2, 'Zürich'), (3, NULL), (4, 'tab\\there')",
                                "INSERT INTO `../x` VALUES (7, 'back\\\\slash'), (8, '')"})
            connection->ExecuteDirect(QString::fromUtf8(sql));
    }
    // The order matters: the schema works on the connection, so it goes first, and the account is
    // closed last because the databases are dropped through it.
    void TearDown() override {
        schema.reset();
        connection.reset();
        // db and load are named only after the account was opened, so a SetUp that stopped early
        // leaves nothing to drop. A failed drop is recorded with ADD_FAILURE, which lets the loop
        // go on to the second database and the account still be closed.
        if (account.shared || account.scratch)
            for (const QString& d : {db, load})
                if (!d.isEmpty() && !account.Run(QStringLiteral("DROP DATABASE IF EXISTS ") + MySQLBackquotedName(d)))
                    ADD_FAILURE() << "a test database stays behind: " << d.toStdString();
        account.Close();
        MySQLRegistrationFixture::TearDown();
    }
    std::unique_ptr<TKLR_Connection> Connect(const QString& database) {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
        c->SetServerName(account.host);
        c->GetParams().SetValue(QStringLiteral("PORT"), account.port);
        c->SetUserName(account.user);
        c->SetPassword(account.password);
        c->SetDatabaseName(database);
        c->Connect();
        // The character set belongs to the session, so each new connection has to set it before a
        // statement with a name such as Zürich is sent.
        c->ExecuteDirect(QStringLiteral("SET NAMES utf8mb4"));
        return c;
    }
    // The fixture keeps the ownership, so the returned pointer is good until the next call or
    // TearDown. The schema borrows the fixture's connection, which must outlive it.
    TMySQLSchema* Schema() {
        schema.reset(new TMySQLSchema);
        schema->SetConnection(connection.get());
        return schema.get();
    }
    // The texts come in the order the model has them, so callers that compare with a fixed list
    // sort them first.
    static QStringList Column(TfrmMySQLManTables* w, int column) {
        QStringList texts;
        for (int r = 0; r < w->Model()->rowCount(); ++r) texts << w->Model()->index(r, column).data().toString();
        return texts;
    }
    // Turns a result into one string per row, so that two databases can be compared with one
    // EXPECT_EQ. NULL is written as <null> to keep it apart from an empty text: (3, NULL) becomes
    // "3|<null>" and (8, '') becomes "8|".
    static QStringList Rows(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList rows;
        while (!q->GetEof()) {
            QStringList fields;
            for (int i = 0; i < q->GetFieldCount(); ++i) fields << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
            rows << fields.join(u'|');
            q->Next();
        }
        q->Close();
        return rows;
    }
    TMySQLServerRegistration* AdminServer() {
        return Server(account.host, QStringLiteral("maintenance"), account.port, account.user, account.password);
    }
    // Relies on the model's row r and Results()[r] being the same table. The names are bare table
    // names without the database, and earlier selections are dropped so that exactly the given
    // tables are chosen.
    void SelectRows(TfrmMySQLManTables* w, const QStringList& names) {
        w->treeTables->clearSelection();
        for (int r = 0; r < w->Model()->rowCount(); ++r)
            if (names.contains(w->Results()[size_t(r)]->Table))
                w->treeTables->selectionModel()->select(w->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Static because googletest makes a new fixture object for each test; a plain member would
    // give all of them the same database name.
    static inline int s_count = 0;
    myreg::TAdminAccount account;
    QString db, load;
    std::unique_ptr<TKLR_Connection> connection;
    // Declared after the connection, so that even without TearDown the schema is destroyed before
    // the connection it uses.
    std::unique_ptr<TMySQLSchema, FreeSchema> schema;
};

TEST_F(MySQLMaintenanceServer, CheckRepairAnalyseAndOptimiseTheirTables) {
    TMySQLSchema* s = Schema();
    std::unique_ptr<TfrmMySQLManTableAnalysis> a(new TfrmMySQLManTableAnalysis(nullptr, s, connection.get()));
    // The unique_ptr owns the window; with delete on close left on, closing it would free it a
    // second time.
    a->setAttribute(Qt::WA_DeleteOnClose, false);
    // The MyISAM and InnoDB tables, analysed on opening
    QStringList analysed = Column(a.get(), 0);
    // Sorting without case puts Zürich last, after select; by character code the capital Z would
    // come before the small letters.
    analysed.sort(Qt::CaseInsensitive);
    // The first column holds database, dot and table, so the table ../x shows as three dots after
    // the database name. Five rows are expected, one per table, with none for the view.
    EXPECT_EQ(analysed, (QStringList{db + QStringLiteral(".../x"), db + QStringLiteral(".a b"), db + QStringLiteral(".q`t"),
                                     db + QStringLiteral(".select"), db + QStringLiteral(".Zürich")}));
    EXPECT_EQ(Column(a.get(), 1), QStringList(5, QStringLiteral("analyze")));
    EXPECT_EQ(Column(a.get(), 2), QStringList(5, QStringLiteral("status")));
    a->treeTables->selectAll();
    a->aOptimizeTablesExecute();
    EXPECT_EQ(prompter.Count(), 0) << "no table failed to optimise";
    // Each row shows the server's first answer to its OPTIMIZE (InnoDB says it rebuilds instead)
    EXPECT_EQ(Column(a.get(), 1), QStringList(5, QStringLiteral("optimize")));

    std::unique_ptr<TfrmMySQLManTableCheck> c(new TfrmMySQLManTableCheck(nullptr, s, connection.get()));
    c->setAttribute(Qt::WA_DeleteOnClose, false);
    const QStringList all{QStringLiteral("../x"), QStringLiteral("a b"), QStringLiteral("q`t"), QStringLiteral("select"), QStringLiteral("Zürich")};
    QStringList listed = Column(c.get(), 0);
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, all);
    // The first pass, with nullptr, checks with the options as they are, the second with the
    // extended check switched on. The cast gives both list elements the same type, without which
    // the list's type cannot be deduced.
    for (QAction* extended : {static_cast<QAction*>(nullptr), c->miCheckExtended}) {
        if (extended) extended->setChecked(true);
        // With no row selected the check asks once before it takes on all tables; the mrYes queued
        // below answers that question, and five rows of "check" show that every table was covered.
        c->treeTables->clearSelection();
        prompter.Clear();
        prompter.Push(mrYes);
        c->CheckTables();
        EXPECT_EQ(prompter.Count(), 1);
        EXPECT_EQ(Column(c.get(), 1), QStringList(5, QStringLiteral("check")));
        EXPECT_EQ(Column(c.get(), 2), QStringList(5, QStringLiteral("status")));
        EXPECT_EQ(Column(c.get(), 3), QStringList(5, QStringLiteral("OK")));
    }
    // Repair of the MyISAM tables from their definition
    c->miRepairUseFRM->setChecked(true);
    // Two of the three MyISAM tables are selected; `select` is left out to show that the repair
    // keeps to the selection. No answer is queued, as a repair of selected rows is expected to ask
    // nothing.
    SelectRows(c.get(), {QStringLiteral("a b"), QStringLiteral("../x")});
    prompter.Clear();
    c->aRepairTablesExecute();
    EXPECT_EQ(prompter.Count(), 0);
    for (int r = 0; r < c->Model()->rowCount(); ++r) {
        const TTableInfo& info = *c->Results()[size_t(r)];
        SCOPED_TRACE(info.Table.toStdString());
        // Rows outside the selection must still carry the result of the check before, so their
        // operation stays "check".
        const bool repaired = info.Table == QStringLiteral("a b") || info.Table == QStringLiteral("../x");
        EXPECT_EQ(info.Operation, repaired ? QStringLiteral("repair") : QStringLiteral("check"));
        // A repair may report a warning before its status row; the first row is shown
        EXPECT_NE(info.MsgType.toLower(), QStringLiteral("error")) << info.MsgText.toStdString();
    }
    // The rows kept after the repair
    EXPECT_EQ(Rows(connection.get(), QStringLiteral("SELECT COUNT(*) FROM `a b`")), QStringList{QStringLiteral("4")});
}

// Follows the backup files all the way round: written by the server, loaded into the second
// database, compared row by row, then left alone by a second run that finds them in place.
TEST_F(MySQLMaintenanceServer, TwoTablesAreBackedUpIntoFilesThatLoadAgainAndASecondRunKeepsThem) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The server writes the files, perhaps as another user
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    TMySQLServerRegistration* server = AdminServer();
    TMySQLBackupProject project;
    project.SetServerID(server->ID);
    project.SetDatabase(db);
    project.SetHostname(account.host);
    project.SetConnectionType(ctMySQL);
    project.SetBackupFolder(folder.path());
    project.SetTables({QStringLiteral("a b"), QStringLiteral("../x")});
    // Each run gets a new window on the same project, as a second backup by the user would. Two
    // answers are queued ahead, mrYes and mrOk, since DoActivate does the whole backup before it
    // returns; the log comes back split into lines.
    auto run = [&] {
        std::unique_ptr<TfrmMySQLProcessBackup> w(new TfrmMySQLProcessBackup(nullptr, project));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        prompter.Clear();
        prompter.Push(mrYes);
        prompter.Push(mrOk);
        w->DoActivate();
        EXPECT_TRUE(w->Done());
        return w->memOutput->toPlainText().split(u'\n');
    };
    const QStringList first = run();
    ASSERT_EQ(first.last(), QStringLiteral("Finished!")) << first.join(u'\n').toStdString();
    for (const QString& t : {QStringLiteral("a b"), QStringLiteral("../x")})
        EXPECT_TRUE(first.contains(TfrmMySQLProcessBackup::ResultLine(db + u'.' + t, QStringLiteral("backup"), QStringLiteral("status"),
                                                                      QStringLiteral("OK"))))
            << first.join(u'\n').toStdString();
    const QDir dir(folder.path());
    // Each table gives a definition (.sql) and its rows (.txt). A character that is no plain
    // letter is written as @ and four hex digits: a blank is @0020, a dot @002e and a slash @002f,
    // so "../x" becomes "@002e@002e@002fx" and stays inside the folder.
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("@002e@002e@002fx.sql"), QStringLiteral("@002e@002e@002fx.txt"), QStringLiteral("a@0020b.sql"),
                           QStringLiteral("a@0020b.txt")}));

    // Loaded into the second database, the tables are as they were
    std::unique_ptr<TKLR_Connection> second = Connect(load);
    for (const QString& t : {QStringLiteral("a b"), QStringLiteral("../x")}) {
        SCOPED_TRACE(t.toStdString());
        QFile definition(dir.filePath(MyBackupFileName(t) + QStringLiteral(".sql")));
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        const QString create = QString::fromUtf8(definition.readAll());
        // The definition names the table without a database, which is why running it on the second
        // connection creates the table in load and not in db.
        EXPECT_TRUE(create.startsWith(QStringLiteral("CREATE TABLE ") + MySQLBackquotedName(t)));
        second->ExecuteDirect(create);
        // The server itself reads this file. The character set is named because SET NAMES does not
        // govern how LOAD DATA reads a file.
        second->ExecuteDirect(QStringLiteral("LOAD DATA INFILE ") +
                              MySQLStringLiteral(dir.filePath(MyBackupFileName(t) + QStringLiteral(".txt"))) +
                              QStringLiteral(" INTO TABLE ") + MySQLBackquotedName(t) + QStringLiteral(" CHARACTER SET utf8mb4"));
        // A table has no order of its own, so both sides are read by id before they are compared.
        const QString select = QStringLiteral("SELECT * FROM ") + MySQLBackquotedName(t) + QStringLiteral(" ORDER BY id");
        EXPECT_EQ(Rows(second.get(), select), Rows(connection.get(), select));
        // The fixed counts, four and two rows, keep the comparison above from passing on two empty
        // results.
        EXPECT_EQ(Rows(second.get(), select).size(), t == QStringLiteral("a b") ? 4 : 2);
    }

    // The files are there: each table's error, the files unchanged, and the run still finishes
    const QByteArray before = [&] {
        QFile f(dir.filePath(QStringLiteral("a@0020b.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The additional row makes the table differ from its file, so a second run that overwrote the
    // file would show in the comparison with the bytes kept before.
    connection->ExecuteDirect(QStringLiteral("INSERT INTO `a b` VALUES (5, 'new')"));
    const QStringList again = run();
    EXPECT_EQ(again.last(), QStringLiteral("Finished!"));
    int errors = 0;
    // The log is laid out in fixed columns: the ten characters from position 50 hold the message
    // type, which is compared after trimming the padding.
    for (const QString& line : again)
        if (line.mid(50, 10).trimmed() == QStringLiteral("error")) {
            ++errors;
            EXPECT_TRUE(line.contains(QStringLiteral("already exists"))) << line.toStdString();
        }
    EXPECT_EQ(errors, 2) << again.join(u'\n').toStdString();
    QFile f(dir.filePath(QStringLiteral("a@0020b.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(MySQLMaintenanceServer, TheOptionsPageShowsTheProjectAndKeepsAMissingTableUntilTheChoiceChanges) {
    TMySQLServerRegistration* server = AdminServer();
    TMySQLBackupProject project;
    project.SetServerID(server->ID);
    // The upper-case name has to be matched to the server's spelling, and "gone", a table that
    // does not exist, has to survive being shown.
    project.SetDatabase(db.toUpper());
    project.SetBackupFolder(QStringLiteral("/bak"));
    project.SetTables({QStringLiteral("a b"), QStringLiteral("gone")});
    project.Loaded();
    // The program tells backup projects from restore projects so
    KLR_InstallServiceProjectClassifier();
    std::unique_ptr<TfrmMySQLManBackupOptionsFrame> f(new TfrmMySQLManBackupOptionsFrame(nullptr));
    // The registration is set before the project is attached and the details are shown, because
    // the page lists the databases and tables of that server.
    f->SetRegistration(server);
    f->AfterCreate();
    f->AttachProject(&project);
    f->EnableGUI();
    f->ShowDetails();
    EXPECT_EQ(f->edServer->text(), QStringLiteral("maintenance"));
    QStringList names;
    for (int i = 0; i < f->cbDatabases->count(); ++i) names << f->cbDatabases->itemText(i);
    ASSERT_TRUE(names.contains(db)) << names.join(u' ').toStdString();
    EXPECT_EQ(f->cbDatabases->currentText(), db);
    auto items = [](QListWidget* l) {
        QStringList t;
        for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
        return t;
    };
    // Every base table of a newer server, not the view
    EXPECT_EQ(items(f->lbLeft), (QStringList{QStringLiteral("../x"), QStringLiteral("q`t"), QStringLiteral("select"), QStringLiteral("Zürich")}));
    EXPECT_EQ(items(f->lbRight), QStringList{QStringLiteral("a b")});
    // "gone" appears in neither list, yet showing the page leaves it in the project; a table that
    // is missing for the moment is not lost by just looking at the settings.
    EXPECT_EQ(project.Tables(), (QStringList{QStringLiteral("a b"), QStringLiteral("gone")}));
    // The database found regardless of case takes the server's spelling
    EXPECT_EQ(project.Database(), db);
    ASSERT_GT(f->lbLeft->count(), 0);
    f->lbLeft->item(0)->setSelected(true);
    f->btnAddClick();
    // A change by the user rewrites the project's tables from the right-hand list. The first item
    // on the left, ../x, joins "a b", and "gone" drops out because that list never held it.
    EXPECT_EQ(project.Tables(), (QStringList{QStringLiteral("../x"), QStringLiteral("a b")}));
    f->btnClearClick();
    EXPECT_TRUE(project.Tables().isEmpty());
    // Clearing moves both chosen tables back, so the left list again has all five base tables.
    EXPECT_EQ(items(f->lbLeft).size(), 5);
    // All tables: the lists are out of use
    f->cbAllTables->setChecked(true);
    EXPECT_TRUE(project.AllTables());
    EXPECT_FALSE(f->lbLeft->isEnabled());
    EXPECT_FALSE(f->btnAdd->isEnabled());
    f->edBackupFolder->setText(QStringLiteral("/other"));
    EXPECT_EQ(project.BackupFolder(), QStringLiteral("/other"));
}

}  // namespace

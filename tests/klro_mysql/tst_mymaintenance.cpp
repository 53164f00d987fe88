// The MySQL table maintenance windows and the table backup, headless: the backup statements of old
// and new servers for awkward names and folders, the check and analysis windows over a replayed
// catalogue, and the backup window's run over a replayed server.
#include <algorithm>
#include <memory>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "KlrReplay.h"
#include "MyReplayedCatalogue.h"
#include "MySQLRegistrationSupport.h"
#include "fMySQLManTableAnalysis.h"
#include "fMySQLManTableCheck.h"
#include "fMySQLProcessBackup.h"
#include "uBackupProject.h"
#include "uMySQLManagement.h"
#include "uMySQLObject.h"

namespace {

// Each name carries one hazard: a blank, a backquote, a letter outside ASCII, a reserved word and
// a path that climbs out of its folder. The expected texts below spell out all five in this order,
// so a name added or moved here has to be added or moved in each of them.
const QStringList kAwkward{QStringLiteral("a b"), QStringLiteral("q`t"), QStringLiteral("Zürich"), QStringLiteral("select"),
                           QStringLiteral("../x")};

TEST(MySQLBackupStatements, BothFormsQuoteNamesAndWriteTheFolderAsALiteral) {
    // The C++ literal stands for C:\bak\it's, so one folder tests both the backslash and the
    // single quote.
    const QString folder = QStringLiteral("C:\\bak\\it's");
    // LOCK TABLES needs the lock type after every table, so READ is repeated per name instead of
    // standing once at the end. The backquote inside q`t is doubled, which keeps it part of the
    // name.
    EXPECT_EQ(MyLockTablesStatement(kAwkward),
              QStringLiteral("LOCK TABLES `a b` READ, `q``t` READ, `Zürich` READ, `select` READ, `../x` READ"));
    EXPECT_EQ(MyFlushTablesStatement(kAwkward), QStringLiteral("FLUSH TABLES `a b`, `q``t`, `Zürich`, `select`, `../x`"));
    // "\" becomes "/" first; the quote is escaped, so the literal ends where it should
    EXPECT_EQ(MyBackupTableStatement(kAwkward, folder),
              QStringLiteral("BACKUP TABLE `a b`, `q``t`, `Zürich`, `select`, `../x` TO 'C:/bak/it''s'"));
    // Plain names are backquoted here too. The backup statements quote every name, whereas the
    // maintenance windows tested further down send ANALYZE TABLE items without quotes.
    EXPECT_EQ(MyBackupTableStatement({QStringLiteral("orders"), QStringLiteral("items")}, QStringLiteral("C:\\bak")),
              QStringLiteral("BACKUP TABLE `orders`, `items` TO 'C:/bak'"));
    // The read lock clause stands once, after the whole list, unlike the READ per table in LOCK
    // TABLES. This is the form the run on the newer server sends.
    EXPECT_EQ(MyFlushWithReadLockStatement(kAwkward),
              QStringLiteral("FLUSH TABLES `a b`, `q``t`, `Zürich`, `select`, `../x` WITH READ LOCK"));

    // One file per table in the folder; no name reaches outside it
    const struct {
        // Letters, digits, underscore and hyphen stay in these names, and other characters become
        // @ with four lower-case hex digits of their code. The blank is U+0020, so "a b" gives
        // a@0020b, and ü is U+00FC, giving Z@00fcrich. In "../x" the dots and the slash are all
        // encoded, which leaves nothing the file system would read as a parent folder.
        QString table, file;
    } files[] = {
        {QStringLiteral("a b"), QStringLiteral("a@0020b")},      {QStringLiteral("q`t"), QStringLiteral("q@0060t")},
        {QStringLiteral("Zürich"), QStringLiteral("Z@00fcrich")}, {QStringLiteral("select"), QStringLiteral("select")},
        {QStringLiteral("../x"), QStringLiteral("@002e@002e@002fx")}, {QStringLiteral("it's\\"), QStringLiteral("it@0027s@005c")},
        {QStringLiteral("my_t-1"), QStringLiteral("my_t-1")},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.table.toStdString());
        EXPECT_EQ(MyBackupFileName(f.table), f.file);
        // The folder already ends in a slash and the expected path has just one before the file
        // name. The next check passes a folder without one, and there the slash is added. Both
        // values go into a single arg call, so a percent sign in a name would not be taken for a
        // placeholder.
        EXPECT_EQ(MyOutfileStatement(f.table, QStringLiteral("/srv/bak/")),
                  QStringLiteral("SELECT * INTO OUTFILE '/srv/bak/%1.txt' FROM %2").arg(f.file, MySQLBackquotedName(f.table)));
    }
    // Two escapes meet in one statement: the file name inside the literal is encoded, while the
    // table after FROM keeps its real name in backquotes. Mixing them up would read from a table
    // that does not exist.
    EXPECT_EQ(MyOutfileStatement(QStringLiteral("../x"), folder),
              QStringLiteral("SELECT * INTO OUTFILE 'C:/bak/it''s/@002e@002e@002fx.txt' FROM `../x`"));
    // The definition is a literal too, quotes and backslashes of the text kept
    EXPECT_EQ(MyDumpfileStatement(QStringLiteral("q`t"), QStringLiteral("CREATE TABLE `q``t` (c varchar(3) DEFAULT 'a\\b')"), folder),
              QStringLiteral("SELECT 'CREATE TABLE `q``t` (c varchar(3) DEFAULT ''a\\\\b'')' INTO DUMPFILE 'C:/bak/it''s/q@0060t.sql'"));
    EXPECT_EQ(MyShowCreateTableStatement(QStringLiteral("q`t")), QStringLiteral("SHOW CREATE TABLE `q``t`"));
}

TEST(MySQLBackupStatements, TheOutputLinePadsWithoutCutting) {
    // The four columns are padded to 40, 10, 10 and 200 characters, which adds up to the 260
    // checked below. The first 60 cover the table, the operation and the type, and the message
    // gets the rest.
    const QString line = TfrmMySQLProcessBackup::ResultLine(QStringLiteral("db.t"), QStringLiteral("backup"), QStringLiteral("status"),
                                                             QStringLiteral("OK"));
    EXPECT_EQ(line.size(), 260);
    EXPECT_EQ(line.left(60), QStringLiteral("db.t").leftJustified(40) + QStringLiteral("backup    status    "));
    // At 45 characters the name is longer than its 40-character column. It must come out whole
    // with a blank after it, so the line grows and the later columns move right.
    const QString longName(45, u'n');
    EXPECT_TRUE(TfrmMySQLProcessBackup::ResultLine(longName, QString(), QString(), QString()).startsWith(longName + u' '));
}

// The catalogue of a shop database: two MyISAM tables, one InnoDB, one MEMORY table and a view
const char* const kShop =
    "> show table status\n"
    "columns: Name string(64), Engine string(64), Row_format string(10), Create_options string(255), Collation string(64)\n"
    "row: 'orders', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
    "row: 'a b', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
    "row: 'items', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
    "row: 'mem', 'MEMORY', 'Fixed', '', 'latin1_swedish_ci'\n"
    "row: 'v', NULL, NULL, NULL, NULL\n"
    "> SHOW CREATE VIEW v\ncolumns: View string(64), \"Create View\" memo\nrow: 'v', 'CREATE VIEW `v` AS select 1 AS `x`'\n"
    "> show index from orders\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
    "> show index from `a b`\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
    "> show index from items\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
    "> show index from mem\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n";

// Builds the answer to one maintenance statement: the column header and a first row. It has to
// follow a "> statement" line in the script, and because it ends in a line break a caller can
// append further "row:" lines to the same answer. The texts are inserted as they stand, with no
// escaping of quotes.
QString Result(const char* table, const char* op, const char* type, const char* text) {
    return QStringLiteral("columns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
                          "row: '%1', '%2', '%3', '%4'\n")
        .arg(QString::fromUtf8(table), QString::fromUtf8(op), QString::fromUtf8(type), QString::fromUtf8(text));
}

// Shared helpers for the analysis and check windows. The tests compare two sides of the same
// action: what the window's model shows, and which statements reached the replayed server.
// Questions and messages go through the prompter, whose answers are queued before the call that
// will ask.
class MySQLMaintenanceWindows : public myreg::MySQLRegistrationFixture {
protected:
    // Reads the display text of one column from top to bottom, so a comparison covers the row
    // order and the number of rows as well as the texts. An invalid or empty cell comes back as an
    // empty string.
    QStringList Column(TfrmMySQLManTables* w, int column) {
        QStringList texts;
        for (int r = 0; r < w->Model()->rowCount(); ++r) texts << w->Model()->index(r, column).data().toString();
        return texts;
    }
    // Filters everything recorded since the server was created, in sending order. Counts therefore
    // add up over a test, and the match is case-sensitive, so the prefix must be written in the
    // case the window uses.
    QStringList Sent(const ReplayedCatalogue& server, const char* prefix) {
        QStringList sent;
        for (const QString& s : server.replay->Statements())
            if (s.startsWith(QString::fromUtf8(prefix))) sent << s;
        return sent;
    }
    // Adds rows to the current selection without clearing it first. The Rows flag matters:
    // selectedRows() reports a row only when all of its columns are selected, so selecting just
    // the first cell would not count.
    void Select(TfrmMySQLManTables* w, std::initializer_list<int> rows) {
        for (int r : rows)
            w->treeTables->selectionModel()->select(w->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(MySQLMaintenanceWindows, TheAnalysisWindowAnalysesItsTablesOnOpeningAndShowsWhatOptimizingAnswered) {
    // The answers are scripted in another order than the window sends its statements. Each is
    // found by its statement text, so the order of sending is left to the checks below.
    ReplayedCatalogue server(QStringLiteral("5.0.45"),
                             QString::fromUtf8(kShop) + QStringLiteral("> ANALYZE TABLE orders\n") +
                                 // warnings before the status row: only the first row is shown
                                 Result("shop.orders", "analyze", "status", "OK") + QStringLiteral("row: 'shop.orders', 'analyze', 'note', 'x'\n") +
                                 QStringLiteral("> ANALYZE TABLE `a b`\n") + Result("shop.a b", "analyze", "status", "Table is already up to date") +
                                 QStringLiteral("> ANALYZE TABLE items\n") + Result("shop.items", "analyze", "status", "OK") +
                                 QStringLiteral("> OPTIMIZE TABLE `a b`\nerror: Table 'a b' is read only\n") +
                                 QStringLiteral("> OPTIMIZE TABLE orders\n") + Result("shop.orders", "optimize", "status", "OK"));
    std::unique_ptr<TfrmMySQLManTableAnalysis> w(new TfrmMySQLManTableAnalysis(nullptr, server.schema.get(), server.connection.get()));
    // The unique_ptr owns the window. With this attribute set, closing the window would delete it
    // and the pointer would then delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Analyze & Optimize Tables [shop]"));
    // The MyISAM and InnoDB tables; the MEMORY table and the view are not listed
    EXPECT_EQ(Column(w.get(), 0), (QStringList{QStringLiteral("shop.a b"), QStringLiteral("shop.items"), QStringLiteral("shop.orders")}));
    EXPECT_EQ(Column(w.get(), 2), QStringList(3, QStringLiteral("status")));
    // Opening the window is enough to send these, one statement per listed table in the order of
    // the rows. Names are quoted only where needed here: `a b` has a blank, items and orders stay
    // plain.
    EXPECT_EQ(Sent(server, "ANALYZE"),
              (QStringList{QStringLiteral("ANALYZE TABLE `a b`"), QStringLiteral("ANALYZE TABLE items"), QStringLiteral("ANALYZE TABLE orders")}));

    // Nothing selected: the user is told, nothing runs
    prompter.Push(mrOk);
    // The queued mrOk answers the message about the empty selection. Without a queued answer the
    // prompter would have nothing prepared for it.
    w->aOptimizeTablesExecute();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_TRUE(prompter.Requests()[0].text.contains(QStringLiteral("No tables selected")));
    EXPECT_TRUE(Sent(server, "OPTIMIZE").isEmpty());
    // Starts the count from zero again, so that Requests()[0] below is the message of the second
    // run.
    prompter.Clear();

    // Two selected: the failing one is shown and the other still optimised; then every table
    // analysed again, the optimised one showing what the OPTIMIZE answered
    Select(w.get(), {0, 2});
    // One answer is enough for two tables, because only the failing `a b` raises a message. The
    // successful optimisation of orders asks for nothing.
    prompter.Push(mrOk);
    w->aOptimizeTablesExecute();
    EXPECT_EQ(Sent(server, "OPTIMIZE"), (QStringList{QStringLiteral("OPTIMIZE TABLE `a b`"), QStringLiteral("OPTIMIZE TABLE orders")}));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_TRUE(prompter.Requests()[0].text.contains(QStringLiteral("read only")));
    // Three statements from opening the window and three from the fresh analysis after optimising.
    // The table whose OPTIMIZE failed is analysed again as well.
    EXPECT_EQ(Sent(server, "ANALYZE").size(), 6);
    // The rows are a b, items and orders. The first was selected but failed and the second was not
    // selected, so both show their analysis; only orders shows its OPTIMIZE answer. The operation
    // column is what proves this, since ANALYZE and OPTIMIZE both answered OK for orders.
    EXPECT_EQ(Column(w.get(), 1), (QStringList{QStringLiteral("analyze"), QStringLiteral("analyze"), QStringLiteral("optimize")}));
    EXPECT_EQ(Column(w.get(), 3).last(), QStringLiteral("OK"));
    w->PrintForm();  // does nothing
}

TEST_F(MySQLMaintenanceWindows, AnInnoDBOnlyDatabaseListsAllToAnalyseAndToCheck) {
    ReplayedCatalogue server(QStringLiteral("5.0.45"),
                             QStringLiteral("> show table status\ncolumns: Name string(64), Engine string(64), Row_format string(10), "
                                            "Create_options string(255), Collation string(64)\n"
                                            "row: 'i1', 'InnoDB', 'Dynamic', '', 'latin1_swedish_ci'\n"
                                            "row: 'i2', 'InnoDB', 'Dynamic', '', 'latin1_swedish_ci'\n"
                                            "> show index from i1\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
                                            "> show index from i2\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
                                            "> ANALYZE TABLE i1\n") +
                                 Result("shop.i1", "analyze", "status", "OK") + QStringLiteral("> ANALYZE TABLE i2\n") +
                                 Result("shop.i2", "analyze", "status", "OK"));
    std::unique_ptr<TfrmMySQLManTableAnalysis> a(new TfrmMySQLManTableAnalysis(nullptr, server.schema.get(), server.connection.get()));
    a->setAttribute(Qt::WA_DeleteOnClose, false);
    // The analysis window shows the table as the server's answer names it, with the database in
    // front. The check window below lists the bare names, so texts from the two first columns
    // cannot be compared directly.
    EXPECT_EQ(Column(a.get(), 0), (QStringList{QStringLiteral("shop.i1"), QStringLiteral("shop.i2")}));
    EXPECT_EQ(Sent(server, "ANALYZE").size(), 2);
    std::unique_ptr<TfrmMySQLManTableCheck> c(new TfrmMySQLManTableCheck(nullptr, server.schema.get(), server.connection.get()));
    c->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(Column(c.get(), 0), (QStringList{QStringLiteral("i1"), QStringLiteral("i2")}));
    // Unlike the analysis window, this one does not start its work on opening: the rows hold a
    // placeholder until a check is run.
    EXPECT_EQ(Column(c.get(), 3), (QStringList{QStringLiteral("<not checked>"), QStringLiteral("<not checked>")}));
}

TEST_F(MySQLMaintenanceWindows, TheCheckAndRepairOptionsMakeTheirStatementTexts) {
    ReplayedCatalogue server(QStringLiteral("5.0.45"), QString::fromUtf8(kShop));
    std::unique_ptr<TfrmMySQLManTableCheck> w(new TfrmMySQLManTableCheck(nullptr, server.schema.get(), server.connection.get()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Check & Repair Tables [shop]"));
    EXPECT_EQ(Column(w.get(), 0), (QStringList{QStringLiteral("a b"), QStringLiteral("items"), QStringLiteral("orders")}));
    // QUICK goes in front without a blank, and each other option brings its own leading blank.
    // With only MEDIUM set the text therefore starts with a blank, and the complete statement has
    // two of them, as in "CHECK TABLE items  MEDIUM" in the next test. Trimming the text would
    // change the statements the replay has to match.
    EXPECT_EQ(w->GetCheckOptions(), QStringLiteral(" MEDIUM"));
    EXPECT_EQ(w->GetRepairOptions(), QStringLiteral("QUICK"));
    const struct {
        // The options to tick for this case; their order here has no influence. The third case
        // names Changed before Extended and still expects EXTENDED before CHANGED, because the
        // window builds the text in a fixed order.
        std::vector<QAction*> on;
        QString check;
    } checks[] = {
        {{}, QString()},
        {{w->miCheckQuick}, QStringLiteral("QUICK")},
        {{w->miCheckChanged, w->miCheckExtended}, QStringLiteral(" EXTENDED CHANGED")},
        {{w->miCheckQuick, w->miCheckFast, w->miCheckMedium, w->miCheckChanged, w->miCheckExtended},
         QStringLiteral("QUICK FAST MEDIUM EXTENDED CHANGED")},
    };
    for (const auto& row : checks) {
        // Sets all five actions every time, off as well as on, so nothing carries over from the
        // case before. The first case also removes the MEDIUM that the window starts with. The
        // last case has all five ticked at once, so the options must not exclude one another.
        for (QAction* a : {w->miCheckQuick, w->miCheckFast, w->miCheckMedium, w->miCheckChanged, w->miCheckExtended})
            a->setChecked(std::find(row.on.begin(), row.on.end(), a) != row.on.end());
        EXPECT_EQ(w->GetCheckOptions(), row.check);
    }
    // QUICK is still ticked from the window's defaults, which is why it appears in the expected
    // text although this test never set it.
    w->miRepairExtended->setChecked(true);
    EXPECT_EQ(w->GetRepairOptions(), QStringLiteral("QUICK EXTENDED"));
    w->miRepairQuick->setChecked(false);
    w->miRepairUseFRM->setChecked(true);
    EXPECT_EQ(w->GetRepairOptions(), QStringLiteral(" EXTENDED USE_FRM"));
}

TEST_F(MySQLMaintenanceWindows, ACheckAsksForAllTablesAndTurnsAnErrorRowRedBold) {
    // The answer for `a b` has two rows, an Error followed by a status, to show which of them
    // reaches the list. The failure of orders is an error of the statement itself, not a result
    // row, and takes another path.
    ReplayedCatalogue server(QStringLiteral("5.0.45"),
                             QString::fromUtf8(kShop) + QStringLiteral("> CHECK TABLE items  MEDIUM\n") +
                                 Result("shop.items", "check", "status", "OK") + QStringLiteral("> CHECK TABLE `a b`  MEDIUM\n") +
                                 Result("shop.a b", "check", "Error", "Table 'a b' is marked as crashed") +
                                 QStringLiteral("row: 'shop.a b', 'check', 'status', 'Operation failed'\n") +
                                 QStringLiteral("> CHECK TABLE orders  MEDIUM\nerror: Lost connection to server during query\n"));
    std::unique_ptr<TfrmMySQLManTableCheck> w(new TfrmMySQLManTableCheck(nullptr, server.schema.get(), server.connection.get()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // No: nothing runs and every row stays
    prompter.Push(mrNo);
    // With nothing selected the window asks before it takes all tables. An answer of No must leave
    // both the server and the placeholders untouched.
    w->CheckTables();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("No tables selected - check all tables?"));
    EXPECT_TRUE(Sent(server, "CHECK").isEmpty());
    EXPECT_EQ(Column(w.get(), 3), QStringList(3, QStringLiteral("<not checked>")));

    // Yes: all rows; the third fails and stops the run, the first two keep their new results
    prompter.Push(mrYes);
    // A failed CHECK leaves the method as an exception, and no message is queued for it here.
    // Optimising and repairing behave differently: they show the error and go on with the next
    // table.
    EXPECT_THROW(w->CheckTables(), std::exception);
    EXPECT_EQ(Sent(server, "CHECK"),
              (QStringList{QStringLiteral("CHECK TABLE `a b`  MEDIUM"), QStringLiteral("CHECK TABLE items  MEDIUM"),
                           QStringLiteral("CHECK TABLE orders  MEDIUM")}));
    // The answers name the tables shop.a b and shop.items, but the first column keeps the bare
    // names the window listed.
    EXPECT_EQ(Column(w.get(), 0), (QStringList{QStringLiteral("a b"), QStringLiteral("items"), QStringLiteral("orders")}));
    // The type of orders is empty because its statement failed before there was a result. Rows
    // finished earlier are not rolled back.
    EXPECT_EQ(Column(w.get(), 2), (QStringList{QStringLiteral("Error"), QStringLiteral("status"), QString()}));
    // This is the text of the first result row; the later "Operation failed" is not shown.
    EXPECT_EQ(Column(w.get(), 3)[0], QStringLiteral("Table 'a b' is marked as crashed"));
    // One cell of the good row items and one of the failed row a b. The second is the message
    // column, so the highlighting is checked away from the name.
    const QModelIndex ok = w->Model()->index(1, 0), bad = w->Model()->index(0, 3);
    // A row without an error supplies no font at all, which leaves the view to use its own.
    EXPECT_FALSE(ok.data(Qt::FontRole).isValid());
    EXPECT_TRUE(bad.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(bad.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(MySQLMaintenanceWindows, ARepairGoesOnAfterAnErrorAndTheRowsShowItsResults) {
    ReplayedCatalogue server(QStringLiteral("5.0.45"),
                             QString::fromUtf8(kShop) + QStringLiteral("> REPAIR TABLE `a b` QUICK USE_FRM\nerror: Table 'a b' is locked\n") +
                                 QStringLiteral("> REPAIR TABLE items QUICK USE_FRM\n") + Result("shop.items", "repair", "status", "OK"));
    std::unique_ptr<TfrmMySQLManTableCheck> w(new TfrmMySQLManTableCheck(nullptr, server.schema.get(), server.connection.get()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // Added to the default QUICK, this gives the "QUICK USE_FRM" that the scripted statements
    // contain. Without it the sent text would not match them.
    w->miRepairUseFRM->setChecked(true);
    Select(w.get(), {0, 1});
    int changed = 0;
    // Counts the change signals from here on, so changes made while the window was being filled
    // are not included.
    QObject::connect(w->Model(), &QAbstractItemModel::dataChanged, w.get(), [&] { ++changed; });
    prompter.Push(mrOk);
    w->aRepairTablesExecute();
    // The only prompt is the error for `a b`. With rows selected, the repair starts without asking
    // for confirmation.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_TRUE(prompter.Requests()[0].text.contains(QStringLiteral("locked")));
    EXPECT_EQ(Sent(server, "REPAIR").size(), 2);
    // The failed a b stays empty, items has its result, and orders was not selected and so not
    // repaired.
    EXPECT_EQ(Column(w.get(), 1), (QStringList{QString(), QStringLiteral("repair"), QString()}));
    EXPECT_EQ(Column(w.get(), 3)[1], QStringLiteral("OK"));
    // The rows were told of their new texts at the end of the run
    EXPECT_GE(changed, 1);
    // The selection must survive the run, so the user can repeat it on the same tables. Resetting
    // the model to show the results would clear the selection; signalling changed data does not.
    EXPECT_EQ(w->treeTables->selectionModel()->selectedRows().size(), 2);
}

// Helpers for the backup window, which works from a project and opens its own connection. The
// replay is therefore installed for the connection type, where the maintenance tests hand a ready
// schema and connection to the window.
class MySQLBackupWindow : public myreg::MySQLRegistrationFixture {
protected:
    // Fills in the server, the database and the folder, but no choice of tables. Each test that
    // needs one sets a list with SetTables or asks for every table with SetAllTables.
    std::unique_ptr<TMySQLBackupProject> Project(const QString& serverID, const QString& database, const QString& folder) {
        auto p = std::make_unique<TMySQLBackupProject>();
        p->SetServerID(serverID);
        p->SetDatabase(database);
        p->SetHostname(QStringLiteral("dbhost"));
        p->SetConnectionType(ctMySQL);
        p->SetBackupFolder(folder);
        return p;
    }
    // Splits the output on line breaks, so last() is the last line written and contains() compares
    // whole lines, trailing blanks included.
    QStringList Lines(TfrmMySQLProcessBackup* w) {
        return w->memOutput->toPlainText().split(u'\n');
    }
    // The replayed server: its databases, then the scenario
    std::shared_ptr<klrreplay::KReplay> Replay(const QString& version, const QString& scenario) {
        auto replay = klrreplay::KReplay::Install(ctMySQL);
        replay->SetServerVersion(version);
        // SHOW DATABASES knows only shop, which is how a project for another database comes to
        // fail. The scenarios script no answer for statements such as UNLOCK TABLES that a run
        // still sends, so they rely on the replay not being strict.
        replay->LoadText(QStringLiteral("strict: off\n> SHOW DATABASES\ncolumns: Database string(64)\nrow: 'shop'\n") + scenario);
        return replay;
    }
    // Keeps the statements of the backup itself and drops the rest, such as SHOW DATABASES. The
    // SELECT prefix lets through both the listings from information_schema and the file exports,
    // so the expected lists must contain both.
    QStringList Sent(klrreplay::KReplay& replay) {
        QStringList sent;
        for (const QString& s : replay.Statements())
            if (s.startsWith(QLatin1String("LOCK")) || s.startsWith(QLatin1String("FLUSH")) || s.startsWith(QLatin1String("BACKUP")) ||
                s.startsWith(QLatin1String("UNLOCK")) || s.startsWith(QLatin1String("SELECT")) || s.startsWith(QLatin1String("SHOW TABLE")) ||
                s.startsWith(QLatin1String("SHOW CREATE")))
                sent << s;
        return sent;
    }
};

TEST_F(MySQLBackupWindow, AProjectWithoutAFolderIsRefusedAndTheWindowKeepsItsOwnCopy) {
    // A folder of blanks counts as no folder. The constructor refuses it with an exception, so no
    // window comes into being and no question is asked.
    auto empty = Project(QStringLiteral("id"), QStringLiteral("shop"), QStringLiteral("  "));
    EXPECT_THROW(TfrmMySQLProcessBackup(nullptr, *empty), Exception);
    auto project = Project(QStringLiteral("id"), QStringLiteral("shop"), QStringLiteral("/bak"));
    project->SetTables({QStringLiteral("t")});
    std::unique_ptr<TfrmMySQLProcessBackup> w(new TfrmMySQLProcessBackup(nullptr, *project));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Destroys the caller's project before the window is read. A window that kept only a reference
    // would be reading freed memory in the checks below.
    project.reset();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Backing up..."));
    EXPECT_EQ(w->Project().Tables(), QStringList{QStringLiteral("t")});
    EXPECT_EQ(w->Project().BackupFolder(), QStringLiteral("/bak"));
}

TEST_F(MySQLBackupWindow, TheRunIsAskedForUntilConfirmedAndThenNeverAgain) {
    TMySQLServerRegistration* server = Server(QStringLiteral("dbhost"), QStringLiteral("db host"));
    auto replay = Replay(QStringLiteral("5.0.45"), QString());
    auto project = Project(server->ID, QStringLiteral("gone"), QStringLiteral("/bak"));
    std::unique_ptr<TfrmMySQLProcessBackup> w(new TfrmMySQLProcessBackup(nullptr, *project));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Declining must leave the run not done, so that the next activation asks again.
    prompter.Push(mrNo);
    w->DoActivate();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Start running backup?"));
    EXPECT_FALSE(w->Done());
    // Confirmed: the database is not on the server, the error is shown and the run is over
    prompter.Push(mrYes);
    // The second answer is for the error message that follows the confirmed question. Together
    // with the declined question this makes the three prompts counted below, and the error is the
    // one at index 2.
    prompter.Push(mrOk);
    w->DoActivate();
    ASSERT_EQ(prompter.Count(), 3);
    EXPECT_EQ(prompter.Requests()[2].text, QStringLiteral("Database \"gone\" not found on server \"dbhost\"."));
    EXPECT_TRUE(w->Done());
    EXPECT_FALSE(w->Running());
    // Activation can happen many times in a window's life. Once the run is over, even after a
    // failure, it must neither ask nor start anything, so the count stays at 3.
    w->DoActivate();
    EXPECT_EQ(prompter.Count(), 3);
    EXPECT_TRUE(w->close());
}

// What a backup on a newer server asks for the views, routines, triggers and events of the
// database, each answered with no rows
const QString kRoutinesListing = QStringLiteral(
    "SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() ORDER BY ROUTINE_TYPE DESC, ROUTINE_NAME");
// The listing texts serve twice, as the statement the replay answers and as the statement expected
// to be sent, so the two uses cannot drift apart.
const QString kViewsListing =
    QStringLiteral("SELECT TABLE_NAME FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME");
const QString kTriggersListing = QStringLiteral("SELECT * FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()");
const QString kEventsListing =
    QStringLiteral("SELECT EVENT_NAME FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE() ORDER BY EVENT_NAME");
// Joins the four listings into script entries that have columns but no rows, so the backup finds
// no further objects to write. It has to stay below the four constants: objects in one source file
// are initialised in the order of their definition, and placed above them it would be built from
// strings not yet constructed.
const QString kObjectListings =
    QStringLiteral("> ") + kRoutinesListing + QStringLiteral("\ncolumns: ROUTINE_TYPE string(9), ROUTINE_NAME string(64)\n> ") + kViewsListing +
    QStringLiteral("\ncolumns: TABLE_NAME string(64)\n> ") + kTriggersListing +
    QStringLiteral("\ncolumns: EVENT_OBJECT_TABLE string(64), ACTION_ORDER string(10), TRIGGER_NAME string(64)\n> ") + kEventsListing +
    QStringLiteral("\ncolumns: EVENT_NAME string(64)\n");

TEST_F(MySQLBackupWindow, AnOldServerBacksUpWithBackupTableAndANewOneThroughFiles) {
    // The old server answers one BACKUP TABLE statement with a row for each table, so a single
    // scripted answer covers both.
    const QString result =
        QStringLiteral("columns: Table string(64), Op string(10), Msg_type string(10), Msg_text string(255)\n"
                       "row: 'shop.a b', 'backup', 'status', 'OK'\nrow: 'shop.orders', 'backup', 'status', 'OK'\n");
    // The old server locks, flushes, backs up all tables in one statement and unlocks. The newer
    // one lists the other objects, takes the read lock, and then for each table reads the
    // definition, writes the data file and last the definition file. The export of orders fails,
    // so no definition file is written for it, but UNLOCK TABLES still follows.
    const struct {
        QString version, scenario;
        QStringList sent, results;
    } rows[] = {
        {QStringLiteral("5.0.45"), QStringLiteral("> BACKUP TABLE `a b`, `orders` TO 'C:/bak/it''s'\n") + result,
         {QStringLiteral("LOCK TABLES `a b` READ, `orders` READ"), QStringLiteral("FLUSH TABLES `a b`, `orders`"),
          QStringLiteral("BACKUP TABLE `a b`, `orders` TO 'C:/bak/it''s'"), QStringLiteral("UNLOCK TABLES")},
         {QStringLiteral("shop.a b"), QStringLiteral("shop.orders")}},
        {QStringLiteral("10.11.6-MariaDB"),
         kObjectListings +
         QStringLiteral("> SHOW CREATE TABLE `a b`\ncolumns: Table string(64), \"Create Table\" memo\nrow: 'a b', 'CREATE TABLE `a b` (c int)'\n"
                        "> SHOW CREATE TABLE `orders`\ncolumns: Table string(64), \"Create Table\" memo\nrow: 'orders', 'CREATE TABLE x'\n"
                        "> SELECT * INTO OUTFILE 'C:/bak/it''s/orders.txt' FROM `orders`\nerror: File 'C:/bak/it''s/orders.txt' already exists\n"),
         QStringList{kRoutinesListing, kViewsListing, kTriggersListing, kEventsListing} +
         QStringList{QStringLiteral("FLUSH TABLES `a b`, `orders` WITH READ LOCK"), QStringLiteral("SHOW CREATE TABLE `a b`"),
          QStringLiteral("SELECT * INTO OUTFILE 'C:/bak/it''s/a@0020b.txt' FROM `a b`"),
          QStringLiteral("SELECT 'CREATE TABLE `a b` (c int)' INTO DUMPFILE 'C:/bak/it''s/a@0020b.sql'"),
          QStringLiteral("SHOW CREATE TABLE `orders`"), QStringLiteral("SELECT * INTO OUTFILE 'C:/bak/it''s/orders.txt' FROM `orders`"),
          QStringLiteral("UNLOCK TABLES")},
         {QStringLiteral("shop.a b"), QStringLiteral("shop.orders")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version.toStdString());
        prompter.Clear();
        // The version is part of the host and the display name, so each case has a registration of
        // its own.
        TMySQLServerRegistration* server = Server(QStringLiteral("dbhost-") + row.version, QStringLiteral("db host ") + row.version);
        auto replay = Replay(row.version, row.scenario);
        auto project = Project(server->ID, QStringLiteral("shop"), QStringLiteral("C:\\bak\\it's"));
        // Given as orders, then a b, yet both servers receive a b first: the window sorts the
        // names before it builds its statements.
        project->SetTables({QStringLiteral("orders"), QStringLiteral("a b")});
        std::unique_ptr<TfrmMySQLProcessBackup> w(new TfrmMySQLProcessBackup(nullptr, *project));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        prompter.Push(mrYes);
        // The first answer starts the run, the second closes the "Backup finished." message at its
        // end.
        prompter.Push(mrOk);
        w->DoActivate();
        EXPECT_EQ(Sent(*replay), row.sent);
        const QStringList lines = Lines(w.get());
        EXPECT_TRUE(lines.contains(QStringLiteral("The following tables will be backed up:")));
        EXPECT_TRUE(lines.contains(TfrmMySQLProcessBackup::ResultLine(QStringLiteral("Table"), QStringLiteral("Operation"),
                                                                     QStringLiteral("Type"), QStringLiteral("Message"))));
        // The rule under the heading is as wide as a padded result line, 260 characters, so a
        // change to the column widths has to reach this line too.
        EXPECT_TRUE(lines.contains(QString(260, u'-')));
        EXPECT_TRUE(lines.contains(TfrmMySQLProcessBackup::ResultLine(QStringLiteral("shop.a b"), QStringLiteral("backup"),
                                                                     QStringLiteral("status"), QStringLiteral("OK"))));
        EXPECT_EQ(lines.last(), QStringLiteral("Finished!"));
        // Two prompts in both cases. The failed table on the newer server raises no message of its
        // own; it appears only as a line in the output.
        ASSERT_EQ(prompter.Count(), 2);
        EXPECT_EQ(prompter.Requests()[1].text, QStringLiteral("Backup finished."));
        // Picks out the 10.11.6 case, the only version in the table that starts with a 1.
        if (row.version.startsWith(u'1')) {
            // The existing file is the table's error, not the run's
            const QString failed = TfrmMySQLProcessBackup::ResultLine(QStringLiteral("shop.orders"), QStringLiteral("backup"),
                                                                     QStringLiteral("error"), QStringLiteral("File 'C:/bak/it''s/orders.txt' already exists"));
            // Prints the whole output when the line is missing, since padded lines are hard to
            // tell apart otherwise.
            EXPECT_TRUE(lines.contains(failed)) << lines.join(u'\n').toStdString();
        }
    }
}

TEST_F(MySQLBackupWindow, AllTablesWithoutAMyISAMTableOnAnOldServerEndsInTheServersError) {
    TMySQLServerRegistration* server = Server(QStringLiteral("dbhost"), QStringLiteral("db host"));
    // Neither the InnoDB table nor the view, whose engine is NULL, is taken for the old server's
    // backup. The list of names ends up empty, the statement is left as a bare LOCK TABLES, and
    // the server answers it with a syntax error.
    auto replay = Replay(QStringLiteral("5.0.45"),
                         QStringLiteral("> SHOW TABLE STATUS\ncolumns: Name string(64), Engine string(64)\nrow: 'i', 'InnoDB'\nrow: 'v', NULL\n"
                                        "> LOCK TABLES\nerror: You have an error in your SQL syntax\n"));
    auto project = Project(server->ID, QStringLiteral("shop"), QStringLiteral("/bak"));
    // No names are given, so the window has to collect them itself from SHOW TABLE STATUS before
    // it can lock anything.
    project->SetAllTables(true);
    std::unique_ptr<TfrmMySQLProcessBackup> w(new TfrmMySQLProcessBackup(nullptr, *project));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // One answer is enough, because this error is written to the output and not shown as a
    // message. The missing database in the earlier test did raise one.
    prompter.Push(mrYes);
    w->DoActivate();
    const QStringList lines = Lines(w.get());
    EXPECT_TRUE(lines.contains(QStringLiteral("Collecting table names for \"all table\" backup...")));
    EXPECT_EQ(lines.last(), QStringLiteral("ERROR: You have an error in your SQL syntax"));
    // No unlock after a failed step; no "finished" message
    EXPECT_FALSE(Sent(*replay).contains(QStringLiteral("UNLOCK TABLES")));
    EXPECT_EQ(prompter.Count(), 1);
    // A failed run counts as done as well, so activating the window again will not offer to start
    // it a second time.
    EXPECT_TRUE(w->Done());
}

}  // namespace

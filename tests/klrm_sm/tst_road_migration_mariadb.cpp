// The migration wizard on the main road from the sample on the Firebird 3 test server into an
// empty database on the MariaDB test server, chosen on the wizard's MySQL page as a user chooses
// it. What the target holds is what the sample means: every foreign key kept by the tables'
// engine, the built-in and domain defaults there, and the report names nothing as made that the
// target does not hold; what could not be made (the checks) is reported as not made. Then the
// other way: a MariaDB database into an empty Firebird database chosen on the wizard's Firebird
// page (whose character sets offer UTF8), its view's select written with Firebird's quoting.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWizard>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "RoadSchemaTools.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

// Every row of a query on the MariaDB connection, its cells joined by "|", sorted
QStringList MariaRows(TKLR_Connection* c, const QString& sql) {
    // The cursor is owned here and ends with the function; the connection is only borrowed, so the
    // caller keeps it alive.
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("road")));
    q->GetSQL().SetText(sql);
    q->Open();
    QStringList rows;
    for (; !q->GetEof(); q->Next()) {
        QStringList cells;
        // A null cell gets its own mark, so that it can't be taken for an empty string: a row of
        // 'a' and NULL becomes "a|<null>".
        for (int i = 0; i < q->GetFieldCount(); ++i) cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
        rows << cells.join(QLatin1Char('|'));
    }
    q->Close();
    // Sorted as text on this side, so the queries need no "order by", and callers may compare
    // whole lists or read a row by its index. Numbers sort as text too: "10" comes before "9".
    rows.sort();
    return rows;
}

// Every row of the migration report's tree, every level, as shown
QStringList MariaReportRows(QWidget* report) {
    QStringList out;
    // The search goes through all descendants of the report, and the rows of several trees would
    // end up in the one list.
    for (QTreeView* view : report->findChildren<QTreeView*>()) {
        QAbstractItemModel* m = view->model();
        if (!m) continue;
        // The lambda calls itself, so it needs a named std::function that it can capture by
        // reference. A parent is listed before its children, and only column 0 is read.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m->rowCount(parent); ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                out << i.data().toString();
                walk(i);
            }
        };
        walk(QModelIndex());
    }
    return out;
}

// A combo box's item chosen as a user picks it (the item that holds `text`); false when none does
bool PickItem(QComboBox* box, const QString& text, bool byData = false, int data = 0) {
    // A null box is a plain "not chosen", so callers can hand over the result of findChild
    // unchecked.
    if (!box) return false;
    // With byData the item is found by its data and `text` is ignored. Otherwise the first item
    // that contains `text` wins, so the text must not be part of an earlier item: "smroad_12"
    // would also pick "smroad_123".
    const int at = byData ? box->findData(data) : box->findText(text, Qt::MatchContains);
    if (at < 0) return false;
    box->setCurrentIndex(at);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand for the slots that wait for it. The index is set first, so that such a slot reads the
    // new item.
    emit box->activated(at);
    return true;
}

}  // namespace

// The fixture of both directions. It needs the Firebird and the MariaDB server, works through the
// base's `road`, and drops the Firebird target that the second test makes.
class RoadMigrationMariaDB : public RoadSchemaTools {
protected:
    void SetUp() override {
        QString why;
        if (!TMainRoad::TestServerAvailable(&why)) {
            // In CI a server that can't be reached is a failure, elsewhere only a skip. FAIL
            // returns from SetUp, so the skip below is not reached after it, and in both cases
            // GoogleTest leaves the test body out.
            if (klrtest::InCI()) FAIL() << qPrintable(why);
            GTEST_SKIP() << qPrintable(why);
        }
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    }
    void TearDown() override {
        // Left before the drop below, since Firebird refuses to drop a database that another
        // attachment still uses.
        road.Leave();
        // Null in the first test, and in the second when it ended before the connection was made:
        // nothing to drop.
        if (!fbTarget) return;
        try {
            // The drop needs an open connection. The second test disconnects after making the
            // database and again at its end, but an assertion that fails in between can leave it
            // connected.
            if (!fbTarget->GetConnected()) fbTarget->Connect();
            fbTarget->DropDatabase();
        } catch (const Exception& e) {
            // A failed drop is reported as a failure of the test instead of letting the exception
            // out of TearDown.
            ADD_FAILURE() << "a target database stays behind: " << e.Message().toStdString();
        }
    }
    // Held by the fixture and not by the test body, so that the database is still dropped when a
    // failed ASSERT returns from the test early.
    std::unique_ptr<TKLR_Connection> fbTarget;
};

TEST_F(RoadMigrationMariaDB, TheSampleMigratedIntoMariaDBKeepsItsForeignKeysAndDefaultsAndTheReportSaysWhatWasNotMade) {
    // The process id keeps the names of runs that share the server apart.
    const QString db = QStringLiteral("klrtest_smroad_%1").arg(QCoreApplication::applicationPid());
    // Lives to the end of the test: its admin connection reads the target after the migration.
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    QString error;
    ASSERT_TRUE(road.StartWithSample(klrroad::TWhere::Server, &error)) << qPrintable(error);
    road.DesktopRoom();
    const QString caption = QStringLiteral("MariaDB migration %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RegisterRoadServer(road, caption), nullptr);
    TfrmDatabaseNavigator* navigator = road.OpenDatabase(road.SamplePath(klrroad::TWhere::Server), &error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);

    // "Migrate..." on the schema node; the target chosen on the wizard's MySQL page, every
    // object ticked, created without a script
    bool seen = false, chosen = false, read = false, run = false;
    // Set up before the menu command that opens the wizard. `seen` limits it to one wizard, and
    // returning false leaves other prompts unanswered here. ASSERT can't be used inside, as it
    // returns without a value from a lambda that must give a bool; the outcome goes into the
    // flags, which are checked after the wizard. They are captured by reference and so must
    // outlive the handler's use.
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaMigratorWizard")) return false;
        seen = true;
        QDialog* d = r.dialog;
        d->show();
        road.WaitFor([d] { return d->isVisible(); });
        auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"));
        // One Next leads to the target's page. No source is chosen here, as the wizard was opened
        // on the schema node; the second test has a source page to fill in between.
        road.ClickWidget(w->button(QWizard::NextButton));
        auto* pages = d->findChild<QWidget*>(QStringLiteral("frmDestConnectionPages"));
        // The order is type, server, database: each pick's activated slots have run before the
        // next box is searched. The && stops at the first pick that fails.
        chosen = pages && PickItem(pages->findChild<QComboBox*>(QStringLiteral("cbDestConnectionType")), QString(), true, int(ctMySQL)) &&
                 PickItem(pages->findChild<QComboBox*>(QStringLiteral("cbDestMySQLServer")), caption) &&
                 PickItem(pages->findChild<QComboBox*>(QStringLiteral("cbDestMySQLDatabase")), db);
        road.Picture(QStringLiteral("migration-wizard-mariadb-target"));
        road.ClickWidget(w->button(QWizard::NextButton));
        // Page 3 holds the object list. If it isn't reached within 30 seconds, `read` stays false,
        // the dialog is rejected below and the answer is mrCancel, so the test fails on its flags
        // and not on a missing button.
        road.WaitFor([w] { return w->currentId() == 3; }, 30000);
        read = w->currentId() == 3;
        if (read) {
            road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnSelectAll")));
            road.ClickWidget(w->button(QWizard::NextButton));
            // The second Next passes the page after the object list with its settings as they
            // stand.
            road.ClickWidget(w->button(QWizard::NextButton));
            // A click toggles, so only a ticked box is clicked. The point lies 8 pixels from the
            // left edge, on the indicator, because a check box wider than its label ignores clicks
            // on the empty part.
            for (const char* name : {"cbDontCreateObjects", "cbShowScript"}) {
                auto* box = d->findChild<QCheckBox*>(QLatin1String(name));
                if (box && box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
            }
            // Finish may close and delete the dialog. The QPointer turns null then, where the
            // plain `d` would dangle.
            QPointer<QDialog> alive(d);
            road.ClickWidget(w->button(QWizard::FinishButton));
            // Tells that Finish was clicked, not that the migration succeeded; the report and the
            // target's catalog show that.
            run = true;
            if (alive && alive->isVisible()) alive->reject();
        } else if (d->isVisible()) {
            d->reject();
        }
        a.result = run ? mrOk : mrCancel;
        return true;
    });
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex schemaNode = road.Node(tree, {QStringLiteral("Schema: Keldara Sample")});
    ASSERT_TRUE(schemaNode.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(tree, schemaNode);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Migrate..."))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return seen; }));
    // Only an EXPECT, so that a failed pick is noted and the check of `read` below still prints
    // the messages shown.
    EXPECT_TRUE(chosen) << "the MariaDB database chosen on the MySQL page";
    ASSERT_TRUE(read) << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(run);
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaMigrationReport") != nullptr; }, 60000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    QWidget* report = MdiWindowOfClass(road, "TfrmSchemaMigrationReport");
    EXPECT_TRUE(road.ShownInMdiArea(report));
    road.Picture(QStringLiteral("migration-report-mariadb"));
    // Copied as text once, for the checks below and as the explanation printed when one of them
    // fails.
    const QStringList rows = MariaReportRows(report);

    TKLR_Connection* c = scratch.admin.get();
    // The name is made of letters, digits and underscores only, so it can go between quotes
    // without escaping.
    const QString in = QStringLiteral("'%1'").arg(db);
    // The tables, with an engine that keeps foreign keys, and every foreign key of the sample
    EXPECT_EQ(MariaRows(c, QStringLiteral("select table_name, engine from information_schema.tables where table_schema = %1 "
                                          "and table_type = 'BASE TABLE'").arg(in)),
              QStringList({QStringLiteral("customer|InnoDB"), QStringLiteral("order_line|InnoDB"), QStringLiteral("orders|InnoDB"),
                           QStringLiteral("product|InnoDB")}))
        << qPrintable(rows.join(u'\n'));
    // Read from the server's catalog, as an engine without foreign keys, such as MyISAM, accepts
    // the clause and keeps nothing of it.
    EXPECT_EQ(MariaRows(c, QStringLiteral("select table_name, referenced_table_name, delete_rule from "
                                          "information_schema.referential_constraints where constraint_schema = %1").arg(in)),
              QStringList({QStringLiteral("order_line|orders|CASCADE"), QStringLiteral("order_line|product|NO ACTION"),
                           QStringLiteral("orders|customer|NO ACTION")}))
        << qPrintable(rows.join(u'\n'));
    // The defaults: the built-in ones, the domain's, the plain ones
    const QStringList defaults = MariaRows(c, QStringLiteral("select concat(table_name, '.', column_name), lower(column_default) from "
                                                             "information_schema.columns where table_schema = %1 and column_name in "
                                                             "('created', 'ordered_on', 'quantity', 'price')").arg(in));
    // An ASSERT, since the lines below index 0 to 3. The order is that of the sorted text:
    // "order_line" comes before "orders" because the underscore sorts before "s".
    ASSERT_EQ(defaults.size(), 4) << qPrintable(defaults.join(u'\n'));
    // Only the start is compared, because MariaDB may write the function with parentheses after
    // it.
    EXPECT_TRUE(defaults[0].startsWith(QLatin1String("customer.created|current_timestamp"))) << qPrintable(defaults.join(u'\n'));
    EXPECT_EQ(defaults[1], QStringLiteral("order_line.quantity|1"));
    EXPECT_EQ(defaults[2], QStringLiteral("orders.ordered_on|curdate()"));
    // The zero may come back with or without the decimals of the column's type; both mean the same
    // default.
    EXPECT_TRUE(defaults[3] == QLatin1String("product.price|0") || defaults[3] == QLatin1String("product.price|0.00"))
        << qPrintable(defaults[3]);
    for (const QString& row : rows)
        EXPECT_FALSE(row.contains(QLatin1String("not supported, mapped to empty default"))) << qPrintable(row);

    // Nothing the report calls made is missing from the target
    QStringList there;
    // The names of all kinds go into one list, so the check below is for a name, not for its kind.
    // Views are covered by the first query, as information_schema.tables lists them too.
    for (const char* sql :
         {"select table_name from information_schema.tables where table_schema = %1",
          "select constraint_name from information_schema.table_constraints where table_schema = %1",
          "select index_name from information_schema.statistics where table_schema = %1",
          "select trigger_name from information_schema.triggers where trigger_schema = %1",
          "select routine_name from information_schema.routines where routine_schema = %1"})
        there << MariaRows(c, QString::fromLatin1(sql).arg(in));
    // Takes the name out of the parentheses: "Successfully created object (orders) in target
    // database." gives "orders". The anchors keep out rows that only contain such a text.
    static const QRegularExpression kMade(QStringLiteral("^Successfully created object \\((.*)\\) in target database\\.$"));
    int made = 0;
    for (const QString& row : rows) {
        const QRegularExpressionMatch m = kMade.match(row);
        if (!m.hasMatch()) continue;
        ++made;
        EXPECT_TRUE(there.contains(m.captured(1), Qt::CaseInsensitive))
            << "reported made, not in the target: " << qPrintable(m.captured(1)) << "\n" << qPrintable(there.join(u' '));
    }
    // Without a lower bound the loop would pass when no row matched the pattern at all. The 4 and
    // the 3 are the tables and foreign keys found above.
    EXPECT_GE(made, 4 + 3 + 1);
    // The column's check is made in MariaDB; the domain's is reported as not made
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^Constraint type for constraint \"INTEG_[0-9]+\" not supported"))).size(), 0)
        << qPrintable(rows.join(u'\n'));
    // Exactly one, the column's own check. The domain's must not turn up here, but in the report,
    // as the next check wants.
    EXPECT_EQ(MariaRows(c, QStringLiteral("select count(*) from information_schema.check_constraints where constraint_schema = %1").arg(in)),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows.filter(QStringLiteral("Check of domain \"D_MONEY\" for column \"PRICE\" not made")).size(), 1)
        << qPrintable(rows.join(u'\n'));
    road.CloseMdiWindow(report);
}

// The source view has backquotes in three roles: around a name, inside a string and inside a
// comment. Only the first kind is quoting to be rewritten, which the checks at the end tell from
// the stored view source.
TEST_F(RoadMigrationMariaDB, AMariaDBViewMigratedIntoFirebirdIsWrittenWithFirebirdsQuotingAndUTF8IsOffered) {
    const QString db = QStringLiteral("klrtest_smroadfb_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    // The literal is split after \x9f because a hex escape takes every hex digit that follows, and
    // the "e" of the name would become part of it. The view's condition lets two of the three rows
    // through, so a count of 0 in the target later shows that no rows were moved.
    scratch.Run({"CREATE TABLE orders (id INT NOT NULL PRIMARY KEY, `Gr\xc3\xb6\xc3\x9f" "e x` INT, note VARCHAR(20)) ENGINE=InnoDB",
                 "INSERT INTO orders VALUES (1, 10, 'a`b'), (2, 20, 'c'), (3, NULL, NULL)",
                 "CREATE VIEW v_orders AS SELECT o.id, o.`Gr\xc3\xb6\xc3\x9f" "e x` AS size_x, 'x`y' AS mark FROM orders o "
                 "WHERE o.id > 1 /* `not a name` */"});
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    const QString caption = QStringLiteral("MariaDB source %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RegisterRoadServer(road, caption), nullptr);
    QString error;
    ASSERT_TRUE(road.RegisterTestServer(&error, ctFirebird)) << qPrintable(error);
    const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("road_from_mariadb_%1.fdb").arg(QCoreApplication::applicationPid()));
    // A file left by an earlier run with the same process id would make the creation fail. That
    // there usually is none doesn't matter: the result is ignored.
    QFile::remove(file);
    fbTarget = klrfbtest::NewServerConnection(ctFirebird, file);
    klrfbtest::CreateDatabaseAndConnect(fbTarget.get(), file);
    // Closed while the wizard works on the database. The object is kept, to look at the result
    // later and for the drop in TearDown.
    fbTarget->Disconnect();
    ASSERT_TRUE(road.RegisterDatabase(TMainRoad::TestServerCaption(), file, QStringLiteral("From MariaDB"), klrtest::Env("KLR_TEST_FB_USER"),
                                      klrtest::Env("KLR_TEST_FB_PASSWORD")))
        << qPrintable(road.ShownTexts().join(u'\n'));

    // The wizard from the Tools menu: MariaDB on the source's MySQL page, the Firebird database on
    // the target's Firebird page with UTF8 picked from its character sets
    bool seen = false, sourceChosen = false, targetChosen = false, read = false, run = false;
    // Filled inside the handler and checked after it, so that a missing UTF8 is reported with the
    // list that was offered.
    QStringList charsets;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaMigratorWizard")) return false;
        seen = true;
        QDialog* d = r.dialog;
        d->show();
        road.WaitFor([d] { return d->isVisible(); });
        auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"));
        road.ClickWidget(w->button(QWizard::NextButton));
        auto* from = d->findChild<QWidget*>(QStringLiteral("frmSourceConnectionPages"));
        // Same order as for a target: the type, then the server, then the database, each found
        // after the slots of the pick before it have run.
        sourceChosen = from && PickItem(from->findChild<QComboBox*>(QStringLiteral("cbSourceConnectionType")), QString(), true, int(ctMySQL)) &&
                       PickItem(from->findChild<QComboBox*>(QStringLiteral("cbSourceMySQLServer")), caption) &&
                       PickItem(from->findChild<QComboBox*>(QStringLiteral("cbSourceMySQLDatabase")), db);
        road.ClickWidget(w->button(QWizard::NextButton));
        auto* to = d->findChild<QWidget*>(QStringLiteral("frmDestConnectionPages"));
        auto* charset = to ? to->findChild<QComboBox*>(QStringLiteral("cbDestFBCharacterset")) : nullptr;
        // The project is found by its file path, not by the alias it was registered with.
        targetChosen = to && PickItem(to->findChild<QComboBox*>(QStringLiteral("cbDestConnectionType")), QString(), true, int(ctFirebird)) &&
                       PickItem(to->findChild<QComboBox*>(QStringLiteral("cbDestFBProject")), file);
        // Typed after the project is picked, so that nothing the pick's slots put into the field
        // can replace it.
        if (auto* password = to ? to->findChild<QLineEdit*>(QStringLiteral("edDestFBPassword")) : nullptr)
            password->setText(klrtest::Env("KLR_TEST_FB_PASSWORD"));
        for (int i = 0; charset && i < charset->count(); ++i) charsets << charset->itemText(i);
        // findText gives -1 when UTF8 is missing, which clears the choice; the check of `charsets`
        // then names the cause. Unlike PickItem, this sends no activated.
        if (charset) charset->setCurrentIndex(charset->findText(QStringLiteral("UTF8")));
        road.Picture(QStringLiteral("migration-wizard-firebird-target"));
        road.ClickWidget(w->button(QWizard::NextButton));
        road.WaitFor([w] { return w->currentId() == 3; }, 30000);
        read = w->currentId() == 3;
        if (read) {
            road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnSelectAll")));
            road.ClickWidget(w->button(QWizard::NextButton));
            road.ClickWidget(w->button(QWizard::NextButton));
            for (const char* name : {"cbDontCreateObjects", "cbShowScript"}) {
                auto* box = d->findChild<QCheckBox*>(QLatin1String(name));
                if (box && box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
            }
            // Guards against a dialog deleted by Finish, as in the first test.
            QPointer<QDialog> alive(d);
            road.ClickWidget(w->button(QWizard::FinishButton));
            run = true;
            if (alive && alive->isVisible()) alive->reject();
        } else if (d->isVisible()) {
            d->reject();
        }
        a.result = run ? mrOk : mrCancel;
        return true;
    });
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Database Migrator...")));
    ASSERT_TRUE(road.WaitFor([&] { return seen; }));
    EXPECT_TRUE(sourceChosen);
    EXPECT_TRUE(targetChosen);
    EXPECT_TRUE(charsets.contains(QStringLiteral("UTF8"))) << qPrintable(charsets.join(u' '));
    ASSERT_TRUE(read) << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(run);
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaMigrationReport") != nullptr; }, 60000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    QWidget* report = MdiWindowOfClass(road, "TfrmSchemaMigrationReport");
    EXPECT_TRUE(road.ShownInMdiArea(report));
    road.Picture(QStringLiteral("migration-report-firebird"));
    const QStringList rows = MariaReportRows(report);
    // Finds the text anywhere in a row, with its case as written.
    EXPECT_EQ(rows.filter(QStringLiteral("Error while")).size(), 0) << qPrintable(rows.join(u'\n'));
    // Exactly one such row, in whatever case the name was written for Firebird.
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^Successfully created object \\(v_orders\\)"),
                                             QRegularExpression::CaseInsensitiveOption))
                  .size(),
              1)
        << qPrintable(rows.join(u'\n'));

    // The view is there and its select runs (the migration makes the schema, no rows)
    fbTarget->Connect();
    // A relation with view BLR is a view. The system flag may be null for a user's relation, hence
    // the coalesce, and the trim takes off the blanks that pad names in the catalog.
    const QStringList views = klrfbtest::FirstColumn(
        fbTarget.get(), QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$view_blr is not null "
                                       "and coalesce(rdb$system_flag, 0) = 0"));
    ASSERT_EQ(views.size(), 1) << qPrintable(rows.join(u'\n'));
    // Quoted, since Firebird folds a bare name to upper case: v_orders would be looked up as
    // V_ORDERS. A quote inside the name is doubled. The name is copied first because replace
    // changes the string in place.
    const QString quoted = QLatin1Char('"') + QString(views[0]).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    // Selecting from the view makes the server run its translated select; zero rows is right, as
    // the table behind it is empty.
    EXPECT_EQ(klrfbtest::FirstColumn(fbTarget.get(), QStringLiteral("select count(*) from ") + quoted), QStringList{QStringLiteral("0")});
    // the backquote inside the string stays as it was
    const QString source = klrfbtest::FirstColumn(fbTarget.get(), QStringLiteral("select rdb$view_source from rdb$relations where "
                                                                                  "rdb$relation_name = '%1'").arg(views[0])).value(0);
    EXPECT_TRUE(source.contains(QLatin1String("'x`y'"))) << qPrintable(source);
    // The one backquote is that of 'x`y'. Had the quoting of the column name been left as it was,
    // its two would bring the count to 3.
    EXPECT_EQ(source.count(QLatin1Char('`')), 1) << qPrintable(source);
    fbTarget->Disconnect();
    road.CloseMdiWindow(report);
}

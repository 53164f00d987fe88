// The compare script on the main road, on the Firebird 3 test server: two databases of the test's
// own that differ in a table (one dropped that the older's view uses, one added with a view on
// it), a column's type, a view, an index and a procedure. The compare wizard from the Tools menu
// compares them, the result window collects the script into a script editor, which runs it on
// the older's session and commits; the two then have the same definitions. A script whose
// commit the server refuses shows the server's message and leaves Commit and Rollback usable.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIsqlSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "RoadSchemaTools.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Session.h"

namespace {

// A registered database chosen on the InterBase page's "Registered" list of a side, its password typed
bool PickRegistered(QWidget* wizard, bool source, const QString& file) {
    const QString side = source ? QStringLiteral("Source") : QStringLiteral("Dest");
    const QString shortSide = source ? QStringLiteral("Src") : QStringLiteral("Dest");
    auto* pages = wizard->findChild<QWidget*>(QStringLiteral("frm%1ConnectionPages").arg(side));
    auto* types = pages ? pages->findChild<QComboBox*>(QStringLiteral("cb%1ConnectionType").arg(side)) : nullptr;
    if (!types || types->findData(int(ctInterBase)) < 0) return false;
    types->setCurrentIndex(types->findData(int(ctInterBase)));
    emit types->activated(types->currentIndex());
    auto* combo = pages->findChild<QComboBox*>(QStringLiteral("cb%1IBProject").arg(side));
    auto* password = pages->findChild<QLineEdit*>(QStringLiteral("ed%1Password").arg(shortSide));
    if (!combo || !password) return false;
    const int at = combo->findText(file, Qt::MatchContains);
    if (at < 0) return false;
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    password->setText(klrtest::Env("KLR_TEST_FB_PASSWORD"));
    return true;
}

// The item of a combo box that holds `text` picked as a user picks it: the list dropped down,
// the arrow keys to the item, Return
bool PickFromDropDown(TMainRoad& road, QComboBox* box, const QString& text) {
    road.ClickWidget(box);
    QAbstractItemView* view = box->view();
    if (!road.WaitFor([view] { return view->isVisible(); }, 5000)) return false;
    int at = -1;
    for (int i = 0; i < box->count() && at < 0; ++i)
        if (box->itemText(i).contains(text)) at = i;
    if (at < 0) {
        box->hidePopup();
        return false;
    }
    road.Key(view, Qt::Key_Home);
    for (int i = 0; i < at; ++i) road.Key(view, Qt::Key_Down);
    road.Key(view, Qt::Key_Return);
    return road.WaitFor([view] { return !view->isVisible(); }, 5000);
}

// The definitions of a database as the server's extract writes them, sorted (the database's
// own statement left out)
QStringList Definitions(const QString& file) {
    QStringList out;
    for (const QString& s : klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file)))
        if (!s.startsWith(QLatin1String("create database")) && !s.startsWith(QLatin1String("set sql dialect"))) out << s;
    out.sort();
    return out;
}

// What both databases have, then the older's and the newer's own
const char* const kOlder[] = {
    "create table KEEP (ID integer not null, NOTE varchar(10), constraint PK_KEEP primary key (ID))",
    "create table OLD_T (ID integer not null, constraint PK_OLD_T primary key (ID))",
    "create view V_KEEP (ID, NOTE) as select k.ID, k.NOTE from KEEP k join OLD_T o on o.ID = k.ID",
    "create procedure P_COUNT returns (N integer) as begin N = 0; suspend; end",
};
const char* const kNewer[] = {
    "create table KEEP (ID integer not null, NOTE varchar(40), constraint PK_KEEP primary key (ID))",
    "create table NEW_T (ID integer not null, NAME varchar(20), constraint PK_NEW_T primary key (ID))",
    "create index IX_KEEP_NOTE on KEEP (NOTE)",
    "create view V_KEEP (ID, NOTE) as select k.ID, k.NOTE from KEEP k where k.ID > 0",
    "create view V_NEW (ID, NAME) as select n.ID, n.NAME from NEW_T n",
    "create procedure P_COUNT returns (N integer) as begin select count(*) from KEEP into :N; suspend; end",
};

}  // namespace

class RoadCompareScript : public RoadSchemaTools {
protected:
    void SetUp() override {
        QString why;
        if (!TMainRoad::TestServerAvailable(&why)) {
            if (klrtest::InCI()) FAIL() << qPrintable(why);
            GTEST_SKIP() << qPrintable(why);
        }
    }
    void TearDown() override {
        road.Leave();
        for (auto* c : {&newer, &older}) {
            if (!*c) continue;
            try {
                if (!(*c)->GetConnected()) (*c)->Connect();
                (*c)->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "a test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    // A database on the test server made of the statements, registered through the server's popup
    bool Make(const QString& file, const QString& alias, std::unique_ptr<TKLR_Connection>& into, std::initializer_list<const char*> sql) {
        QFile::remove(file);
        into = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(into.get(), file);
        for (const char* s : sql) klrfbtest::Execute(into.get(), QString::fromLatin1(s));
        into->Disconnect();
        return road.RegisterDatabase(TMainRoad::TestServerCaption(), file, alias, klrtest::Env("KLR_TEST_FB_USER"),
                                     klrtest::Env("KLR_TEST_FB_PASSWORD"));
    }
    static QString File(const char* name) {
        return QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
            .filePath(QStringLiteral("road_cmp_%1_%2.fdb").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid()));
    }
    std::unique_ptr<TKLR_Connection> newer, older;
};

TEST_F(RoadCompareScript, TheCollectedScriptRunAndCommittedInTheScriptEditorMakesTheOlderAsTheNewer) {
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    QString error;
    ASSERT_TRUE(road.RegisterTestServer(&error)) << qPrintable(error);
    const QString newerFile = File("newer"), olderFile = File("older");
    const QString olderAlias = QStringLiteral("Compare Older");
    ASSERT_TRUE(Make(newerFile, QStringLiteral("Compare Newer"), newer,
                     {kNewer[0], kNewer[1], kNewer[2], kNewer[3], kNewer[4], kNewer[5]}));
    ASSERT_TRUE(Make(olderFile, olderAlias, older, {kOlder[0], kOlder[1], kOlder[2], kOlder[3]}));
    const QStringList wanted = Definitions(newerFile);
    ASSERT_NE(Definitions(olderFile), wanted);
    TfrmDatabaseNavigator* olderNavigator =
        road.OpenDatabase({QStringLiteral("Servers"), TMainRoad::TestServerCaption(), QStringLiteral("Databases"), olderAlias}, &error);
    ASSERT_NE(olderNavigator, nullptr) << qPrintable(error);

    // The compare wizard from the Tools menu: the newer as the source, the older as the target,
    // every object
    bool seen = false, chosen = false, read = false, reverseTicked = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaCompareWizard")) return false;
        seen = true;
        QDialog* d = r.dialog;
        d->show();
        road.WaitFor([d] { return d->isVisible(); });
        auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"));
        road.ClickWidget(w->button(QWizard::NextButton));
        chosen = w->currentId() != 1 || PickRegistered(d, true, newerFile);
        if (w->currentId() == 1) road.ClickWidget(w->button(QWizard::NextButton));
        chosen = PickRegistered(d, false, olderFile) && chosen;
        road.ClickWidget(w->button(QWizard::NextButton));
        road.WaitFor([w] { return w->currentId() == 3; }, 30000);
        read = w->currentId() == 3;
        if (read) {
            road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnSelectAll")));
            road.ClickWidget(w->button(QWizard::NextButton));
            // "Reverse object lookup" ticked: what only the older has is listed too
            if (auto* options = d->findChild<QListWidget*>(QStringLiteral("lbOptions"))) {
                const QList<QListWidgetItem*> reverse = options->findItems(QStringLiteral("Reverse object lookup"), Qt::MatchExactly);
                if (!reverse.isEmpty() && reverse.first()->checkState() != Qt::Checked) {
                    options->scrollToItem(reverse.first());
                    road.Click(options, options->indexFromItem(reverse.first()));
                    road.Key(options, Qt::Key_Space);
                }
                reverseTicked = !reverse.isEmpty() && reverse.first()->checkState() == Qt::Checked;
            }
            road.ClickWidget(w->button(QWizard::NextButton));
            QPointer<QDialog> alive(d);
            road.ClickWidget(w->button(QWizard::FinishButton));
            if (alive && alive->isVisible()) alive->reject();
        } else if (d->isVisible()) {
            d->reject();
        }
        a.result = read ? mrOk : mrCancel;
        return true;
    });
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Database Compare...")));
    ASSERT_TRUE(road.WaitFor([&] { return seen; }));
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(reverseTicked);
    ASSERT_TRUE(read) << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    QWidget* result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
    EXPECT_TRUE(road.ShownInMdiArea(result));

    // OLD_T, the older's only, set to "Drop in Destination" from its row's popup
    auto* rows = result->findChild<QTreeWidget*>(QStringLiteral("tvCompareResults"));
    ASSERT_NE(rows, nullptr);
    QTreeWidgetItem* oldTable = nullptr;
    QStringList shown;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        shown << rows->topLevelItem(i)->text(1) + QLatin1Char(' ') + rows->topLevelItem(i)->text(2);
        if (rows->topLevelItem(i)->text(1) == QLatin1String("OLD_T")) oldTable = rows->topLevelItem(i);
    }
    ASSERT_NE(oldTable, nullptr) << qPrintable(shown.join(u'\n'));
    rows->scrollToItem(oldTable);
    QMenu* popup = road.RightClick(rows, rows->indexFromItem(oldTable, 1));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Drop in Destination"))) << qPrintable(TMainRoad::Items(popup).join(u','));
    EXPECT_EQ(oldTable->text(2).toLower(), QStringLiteral("drop in destination"));

    // "Collect Script for Current Objects": a script editor with the script
    const QList<QWidget*> before = road.MdiWindows();
    auto* collect = result->findChild<QToolButton*>(QStringLiteral("btnRun"));
    ASSERT_NE(collect, nullptr);
    QTest::mouseClick(collect, Qt::LeftButton, Qt::NoModifier, QPoint(collect->width() / 3, collect->height() / 2));
    QWidget* editor = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmEditSQL") && !before.contains(w)) editor = w;
        return editor != nullptr;
    })) << qPrintable(road.ShownTexts().join(u'\n'));
    auto* memo = editor->findChild<QsciScintilla*>(QStringLiteral("memScript"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(road.WaitFor([memo] { return !memo->text().trimmed().isEmpty(); }));
    const QString script = memo->text();
    // the view is changed before the table it used goes, and the script ends with its commit
    const qsizetype alterView = script.indexOf(QLatin1String("V_KEEP"));
    const qsizetype dropTable = script.indexOf(QLatin1String("DROP TABLE OLD_T"), 0, Qt::CaseInsensitive);
    EXPECT_GE(alterView, 0) << qPrintable(script);
    EXPECT_GT(dropTable, alterView) << qPrintable(script);
    EXPECT_TRUE(script.trimmed().endsWith(QLatin1String("COMMIT WORK;"))) << qPrintable(script);
    road.Picture(QStringLiteral("compare-script"));

    // The older's session picked in the script page's connection box; definitions wait for Commit
    auto* box = editor->findChild<QComboBox*>(QStringLiteral("cbSelectConnectionScript"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PickFromDropDown(road, box, olderNavigator->GetSession()->GetSessionIdentifier())) << qPrintable(box->currentText());
    auto* autoCommit = editor->findChild<QCheckBox*>(QStringLiteral("cbScriptAutoCommit"));
    ASSERT_NE(autoCommit, nullptr);
    if (autoCommit->isChecked()) QTest::mouseClick(autoCommit, Qt::LeftButton, Qt::NoModifier, QPoint(8, autoCommit->height() / 2));
    ASSERT_FALSE(autoCommit->isChecked());
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aRun")));
    auto* messages = editor->findChild<QsciScintilla*>(QStringLiteral("memScriptMessages"));
    ASSERT_NE(messages, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return messages->text().contains(QLatin1String("Script processed in")); }, 60000))
        << qPrintable(messages->text() + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));
    auto* commit = editor->findChild<QAction*>(QStringLiteral("aCommit"));
    if (commit && commit->isEnabled()) ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aCommit")));
    road.Settle(100);
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(u'\n') + u'\n' + messages->text());
    road.Picture(QStringLiteral("compare-script-run"));
    // The two compare equal
    EXPECT_EQ(Definitions(olderFile).join(u'\n').toStdString(), wanted.join(u'\n').toStdString())
        << qPrintable(script + u'\n' + messages->text());

    // A script the server refuses at its commit (a table a view still uses dropped): the
    // server's message shown, Commit and Rollback still there; Rollback keeps the table
    memo->setText(QStringLiteral("drop table NEW_T;\n"));
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aRun")));
    ASSERT_TRUE(road.WaitFor([&] { return messages->text().contains(QLatin1String("Script processed in")); }, 60000));
    ASSERT_TRUE(commit && commit->isEnabled()) << qPrintable(messages->text());
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aCommit")));
    ASSERT_TRUE(road.WaitFor([&] { return !road.ShownTexts().isEmpty(); }, 10000)) << "the failed commit is shown";
    EXPECT_TRUE(road.ShownTexts().join(u'\n').contains(QLatin1String("dependencies"))) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(messages->text().contains(QLatin1String("Commit failed"))) << qPrintable(messages->text());
    road.Picture(QStringLiteral("compare-script-commit-failed"));
    auto* rollback = editor->findChild<QAction*>(QStringLiteral("aRollback"));
    ASSERT_TRUE(rollback && rollback->isEnabled());
    EXPECT_TRUE(commit->isEnabled());
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aRollback")));
    road.Settle(100);
    EXPECT_FALSE(commit->isEnabled()) << "the transaction is over";
    EXPECT_EQ(Definitions(olderFile).join(u'\n').toStdString(), wanted.join(u'\n').toStdString()) << "the rollback kept the table";

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(road.ShownTexts().join(u'\n'));
}

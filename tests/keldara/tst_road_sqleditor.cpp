// The SQL editor as a user drives it from the main window on the sample database: Editors, SQL
// Editor opens it in the MDI area; a long cross join run from its toolbar keeps the program
// turning (the main window repaints, a menu opens) and Cancel ends it at the server; closing the
// editor mid-run cancels first; text typed key by key is exactly what was typed, with and without
// auto-close and with completion lists opening on the way; the plan page follows Prepare; a result
// exported to CSV from the grid reads back with every value as the server holds it; completion
// ranks the exact name first and quotes a name that needs it; a script's errors are told once and
// its own COMMIT shows; a button's hint leaves the result in sight; new editors and Find in
// Database follow the navigator the user is in.
#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWizard>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "uMainMdiArea.h"
#include "uEditSQLThreads.h"
#include "uEditorSettings.h"
#include "uKLR_DataSetModel.h"
#include "uSyntaxEditor.h"
#include "Navigator/fSearchDB.h"
#include "Tools/fExportData.h"
#include "Tools/uExportDataWrapper.h"
#include "uExportData.h"
#include "uImportData.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

const char* const kCrossJoin =
    "select count(*) from rdb$relations a, rdb$relations b, rdb$fields c, rdb$fields d";
const char* const kRunningJoin =
    "select count(*) from mon$statements where mon$state = 1 and mon$sql_text starting with "
    "'select count(*) from rdb$relations a, rdb$relations b'";

// Counts the paints of a widget
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

class RoadSQLEditorTest : public MainRoadTest {
protected:
    // Statements run on the sample before the program starts
    virtual QString ExtraSql() const { return QString(); }
    void SetUp() override {
        QString error;
        navigator = road.StartOnSample(&error, ExtraSql());
        ASSERT_NE(navigator, nullptr) << qPrintable(error);
        road.DesktopRoom();
        // Closing keeps nothing: no to saving, no to committing
        road.KeepNothing();
    }
    // Editors, SQL Editor... from the main window's menu, as a user chooses it
    TfrmEditSQL* OpenEditor() { return road.OpenSQLEditor(); }
    // A click on the editor's own toolbar button of an action
    bool Press(TfrmEditSQL* w, QAction* action) {
        QWidget* button = w->tbSQLMain->widgetForAction(action);
        if (button && !button->isVisible()) {
            // On a small screen the window is too narrow for its toolbar: the user maximizes it
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                sub->showMaximized();
                road.WaitFor([button] { return button->isVisible(); }, 2000);
            }
        }
        if (!button || !button->isVisible() || !button->isEnabled()) {
            ADD_FAILURE() << "no button for " << qPrintable(action->objectName()) << " (window " << w->width() << "x"
                          << w->height() << ")";
            return false;
        }
        road.ClickWidget(button);
        return true;
    }
    // The text typed key by key at a user's pace
    void TypeSlowly(TfrmEditSQL* w, const QString& text, int delay = 25) {
        w->memSingle->setFocus(Qt::MouseFocusReason);
        for (QChar c : text) QTest::keyClick(w->memSingle, c.toLatin1(), Qt::NoModifier, delay);
        road.Settle(50);
    }
    bool WaitIdle(TfrmEditSQL* w, int ms = 30000) {
        QPointer<TfrmEditSQL> p(w);
        return road.WaitFor([&] { return !p || !p->Running(); }, ms);
    }
    // A statement's single value, run in the editor by its toolbar
    QString RunForValue(TfrmEditSQL* w, const QString& sql) {
        w->memSingle->setText(sql);
        w->memSingle->FlushTextChanged();
        if (!Press(w, w->aRun) || !WaitIdle(w)) return QStringLiteral("<no run>");
        if (w->MessageShownAsError()) return w->MessageText();
        return w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString();
    }
    TfrmDatabaseNavigator* navigator = nullptr;
};

}  // namespace

TEST_F(RoadSQLEditorTest, ALongCrossJoinKeepsTheProgramTurningAndCancelEndsIt) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    road.Picture(QStringLiteral("opened"));
    w->memSingle->setText(QString::fromLatin1(kCrossJoin));
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(Press(w, w->aRun));
    ASSERT_TRUE(w->Running());
    road.Settle(300);
    // The main window repaints and a menu opens while the statement runs
    TPaintCounter paints;
    road.Main()->installEventFilter(&paints);
    road.Main()->update();
    EXPECT_TRUE(road.WaitFor([&] { return paints.Paints > 0; }, 2000));
    road.Main()->removeEventFilter(&paints);
    QMenuBar* bar = road.Main()->mmMenu;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(road.Main()->miEditors->menuAction()).center());
    EXPECT_TRUE(road.WaitFor([&] { return road.Main()->miEditors->isVisible(); }, 2000));
    road.CloseMenus();
    ASSERT_TRUE(w->Running());
    EXPECT_TRUE(w->aCancel->isEnabled());
    road.Picture(QStringLiteral("running-cancel-enabled"));
    // Cancel through the client library: idle at once, the statement gone from the server soon
    QElapsedTimer cancel;
    cancel.start();
    ASSERT_TRUE(Press(w, w->aCancel));
    EXPECT_FALSE(w->Running());
    EXPECT_TRUE(w->StatusText(3).contains(QLatin1String("cancelled"))) << qPrintable(w->StatusText(3));
    EXPECT_TRUE(w->aRun->isEnabled());
    road.Picture(QStringLiteral("cancelled"));
    // The status bar that says so is on screen, inside the MDI area
    const QRect status(w->stbMain->mapTo(road.Main(), QPoint(0, 0)), w->stbMain->size());
    QWidget* viewport = road.Main()->mdiArea->viewport();
    const QRect area(viewport->mapTo(road.Main(), QPoint(0, 0)), viewport->size());
    EXPECT_TRUE(w->stbMain->isVisible());
    EXPECT_TRUE(area.contains(status)) << status.y() << "+" << status.height() << " beyond " << area.y() << "+" << area.height();
    EXPECT_TRUE(road.WaitFor([] { return TSQLThread::Running() == 0; }, 10000));
    EXPECT_LT(cancel.elapsed(), 10000);
    EXPECT_EQ(RunForValue(w, QString::fromLatin1(kRunningJoin)), QStringLiteral("0"));
    // The editor is usable after
    EXPECT_EQ(RunForValue(w, QStringLiteral("select count(*) from customer")), QStringLiteral("3"));
}

TEST_F(RoadSQLEditorTest, ClosingTheEditorMidRunCancelsTheStatementFirst) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    w->memSingle->setText(QString::fromLatin1(kCrossJoin));
    w->memSingle->FlushTextChanged();
    w->SetSQLModified(false);
    ASSERT_TRUE(Press(w, w->aRun));
    ASSERT_TRUE(w->Running());
    road.Settle(300);
    QPointer<TfrmEditSQL> p(w);
    QElapsedTimer timer;
    timer.start();
    road.CloseMdiWindow(w);
    EXPECT_TRUE(road.WaitFor([&] { return !p; }, 5000));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(road.WaitFor([] { return TSQLThread::Running() == 0; }, 10000));
    // A second editor sees the statement gone
    TfrmEditSQL* second = OpenEditor();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RunForValue(second, QString::fromLatin1(kRunningJoin)), QStringLiteral("0"));
}

TEST_F(RoadSQLEditorTest, TextTypedKeyByKeyIsExactlyWhatWasTypedWithOrWithoutAutoCloseAndCompletion) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    const QString typed = QStringLiteral("select * from customer where city <> 'Kiel' and count(*)");
    for (bool autoClose : {true, false}) {
        SCOPED_TRACE(autoClose);
        for (const char* name : {"AutoCloseBracket", "AutoCloseQuote"})
            SetEditorSettingBool(QString::fromLatin1(name), autoClose);
        w->memSingle->clear();
        TypeSlowly(w, typed);
        EXPECT_EQ(w->memSingle->text(), typed);
    }
    // Completion lists open on the way (the schema's columns after "o."): no typed key goes to them
    const QString joined = QStringLiteral("select o.customer_id, c.city from orders o join customer c on c.customer_id = o.customer_id");
    for (int delay : {10, 60}) {
        SCOPED_TRACE(delay);
        w->memSingle->clear();
        TypeSlowly(w, joined, delay);
        EXPECT_EQ(w->memSingle->text(), joined);
        w->memSingle->CloseCompletion();
    }
    // The typed statement runs as typed
    w->memSingle->setText(QStringLiteral("select count(*) from customer where city <> 'Kiel'"));
    EXPECT_EQ(RunForValue(w, w->memSingle->text()), QStringLiteral("2"));
}

TEST_F(RoadSQLEditorTest, ThePlanAfterPreparingASecondStatementIsTheSecondOnes) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    w->memSingle->setText(QStringLiteral("select name from customer where customer_id = 1"));
    ASSERT_TRUE(Press(w, w->aPrepare));
    ASSERT_TRUE(w->aPrepare->isChecked()) << qPrintable(w->MessageText());
    EXPECT_TRUE(w->ShownPlan().contains(QLatin1String("CUSTOMER"))) << qPrintable(w->ShownPlan());
    ASSERT_TRUE(Press(w, w->aPrepare));  // unprepared
    w->memSingle->setText(QStringLiteral("select count(*) from product"));
    ASSERT_TRUE(Press(w, w->aPrepare));
    ASSERT_TRUE(w->aPrepare->isChecked()) << qPrintable(w->MessageText());
    EXPECT_TRUE(w->ShownPlan().contains(QLatin1String("PRODUCT"))) << qPrintable(w->ShownPlan());
    EXPECT_FALSE(w->ShownPlan().contains(QLatin1String("CUSTOMER")));
    w->SelectBottomTab(TfrmEditSQL::btPlan);
    road.Picture(QStringLiteral("plan-of-the-second-statement"));
}

namespace {

// The values of every kind a CSV export must keep, and a table to read them back into
class RoadSQLEditorCsvTest : public RoadSQLEditorTest {
protected:
    QString ExtraSql() const override {
        return QStringLiteral(
            "create table RT_VALUES (ID integer not null primary key, TS timestamp, D date, NU numeric(12,2), T time);\n"
            "insert into RT_VALUES values (1, '2024-01-02 03:04:05.6789', '2024-01-02', 209.50, '03:04:05.6789');\n"
            "insert into RT_VALUES values (2, '1999-12-31 23:59:59.0001', '1999-12-31', -0.05, '00:00:00');\n"
            "create table RT_BACK (ID integer not null primary key, TS timestamp, D date, NU numeric(12,2), T time);\n");
    }
};

// The export wizard as a user goes through it: CSV, to a file, every row and column
int FinishCsvWizard(TMainRoad& road, QWizard* wizard, const QString& file) {
    auto* w = static_cast<TfrmExportData*>(wizard);
    wizard->show();
    road.Settle(50);
    auto next = [&] { road.ClickWidget(wizard->button(QWizard::NextButton)); };
    w->restart();
    next();
    road.ClickWidget(w->rbFormat[xfCSV]);
    next();
    road.ClickWidget(w->rbFile);
    road.ClickWidget(w->edFile);
    w->edFile->clear();
    road.Type(w->edFile, file);
    next();
    next();
    road.ClickWidget(w->rbAll);
    next();
    w->SelectColumns(true);
    road.Picture(QStringLiteral("export-wizard-columns"));
    const bool complete = w->currentPage()->isComplete();
    wizard->hide();
    return complete ? mrOk : mrCancel;
}

}  // namespace

// The result of a statement goes to a CSV file from the editor's grid and comes back unchanged:
// time stamps and times with every digit of their fraction, dates without a time, numerics with
// their scale
TEST_F(RoadSQLEditorCsvTest, TheResultExportedToCsvReadsBackWithEveryValueAsTheServerHoldsIt) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    w->memSingle->setText(QStringLiteral("select ID, TS, D, NU, T from RT_VALUES order by ID"));
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(Press(w, w->aRun));
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    KDataSetModel* model = w->ResultModel();
    ASSERT_EQ(model->rowCount(), 2);
    auto cell = [&](int row, int column) { return model->data(model->index(row, column)).toString(); };
    // The grid shows them so
    EXPECT_EQ(cell(0, 1), QStringLiteral("2024-01-02 03:04:05.6789"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("2024-01-02"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("209.50"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("03:04:05.6789"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("1999-12-31 23:59:59.0001"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("-0.05"));
    road.Picture(QStringLiteral("result-to-export"));

    const QString file = road.Home() + QStringLiteral("/rt_values.csv");
    bool wizardSeen = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = qobject_cast<QWizard*>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !wizard || !wizard->inherits("TfrmExportData")) return false;
        wizardSeen = true;
        a.result = FinishCsvWizard(road, wizard, file);
        return true;
    });
    // The grid's popup, as a user asks for it: it runs its own loop, in which the item is chosen
    bool chosen = false;
    QString items;
    QTimer pick;
    pick.setInterval(20);
    QObject::connect(&pick, &QTimer::timeout, [&] {
        const QList<QMenu*> popups = TMainRoad::OpenPopups();
        if (popups.isEmpty()) return;
        pick.stop();
        items = TMainRoad::Items(popups.first()).join(QStringLiteral(", "));
        chosen = road.Choose(popups.first(), QStringLiteral("Export Resultset..."));
    });
    pick.start();
    const QRect first = w->tsgResults->visualRect(model->index(0, 1));
    road.RightClick(w->tsgResults->viewport(), first.center());
    ASSERT_TRUE(road.WaitFor([&] { return !pick.isActive(); }, 10000));
    ASSERT_TRUE(chosen) << qPrintable(items);
    ASSERT_TRUE(road.WaitFor([&] { return wizardSeen; }, 10000));
    ASSERT_TRUE(road.WaitFor([&] { return KLR_LastExportRun().Outcome == TExportOutcome::Finished && QFile::exists(file); }, 60000))
        << qPrintable(KLR_LastExportRun().Error) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));

    // Read back: each value as the server holds it (in the system's date format, which the
    // wizard proposes): every digit of a fraction, a date without a time, a numeric's scale
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    written.close();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(lines[0], QStringLiteral("ID,TS,D,NU,T"));
    const QStringList one = lines[1].split(QLatin1Char(',')), two = lines[2].split(QLatin1Char(','));
    ASSERT_EQ(one.size(), 5) << qPrintable(lines[1]);
    ASSERT_EQ(two.size(), 5) << qPrintable(lines[2]);
    EXPECT_TRUE(one[1].contains(QLatin1String("03:04:05")) && one[1].endsWith(QLatin1String("6789"))) << qPrintable(lines[1]);
    EXPECT_FALSE(one[2].contains(QLatin1Char(':'))) << qPrintable(lines[1]);
    EXPECT_TRUE(one[2].contains(QLatin1String("2024"))) << qPrintable(lines[1]);
    EXPECT_EQ(one[3], QStringLiteral("209.50"));
    EXPECT_TRUE(one[4].startsWith(QLatin1String("03:04:05")) && one[4].endsWith(QLatin1String("6789"))) << qPrintable(lines[1]);
    EXPECT_TRUE(two[1].contains(QLatin1String("23:59:59")) && two[1].endsWith(QLatin1String("0001"))) << qPrintable(lines[2]);
    EXPECT_EQ(two[3], QStringLiteral("-0.05"));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QLatin1String("UTC")));

    // Imported back into a second table: equal to the first, value by value
    TKLR_Connection* c = navigator->GetConnection();
    ASSERT_NE(c, nullptr);
    std::unique_ptr<TImportData> import(CreateImportObject(c, ifCSV));
    import->FileName = file;
    import->Options.SetValue(QStringLiteral("TABLE"), QStringLiteral("RT_BACK"));
    import->Options.SetValue(QStringLiteral("COLCOUNT"), QStringLiteral("5"));
    import->Options.SetValue(QStringLiteral("SKIP_FIRST_ROW"), QStringLiteral("1"));
    const QStringList columns{"ID", "TS", "D", "NU", "T"};
    for (int k = 0; k < columns.size(); ++k) import->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), columns[k]);
    import->ImportData();
    EXPECT_TRUE(import->Errors.IsEmpty()) << qPrintable(import->Errors.Text());
    EXPECT_EQ(import->ImportedRows, 2);
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select count(*) from RT_VALUES a join RT_BACK b on b.ID = a.ID "
                                                      "and b.TS = a.TS and b.D = a.D and b.NU = a.NU and b.T = a.T")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select cast(TS as varchar(30)) from RT_BACK where ID = 1")),
              QStringList{QStringLiteral("2024-01-02 03:04:05.6789")});
}

namespace {

// Completion as a user meets it: keys typed at a user's pace with pauses where the list comes up,
// the list's order, a name chosen from it
class RoadSQLEditorCompletionTest : public RoadSQLEditorTest {
protected:
    QString ExtraSql() const override {
        return QStringLiteral("create table RT_BESTELLUNG (ID integer not null primary key, \"bestellt am\" date, MENGE integer);\n");
    }
    // Typed key by key, 60 to 120 ms apart, and a pause past the completion's delay after each
    // character of `pauseAfter` (the list comes up there)
    void TypeAtPace(TfrmEditSQL* w, const QString& text, const QString& pauseAfter) {
        w->memSingle->setFocus(Qt::MouseFocusReason);
        int k = 0;
        for (QChar c : text) {
            // through the window, as the window system delivers a key to the focused widget
            QTest::keyClick(w->memSingle->window()->windowHandle(), c.toLatin1(), Qt::NoModifier, 60 + (k++ * 37) % 61);
            if (pauseAfter.contains(c)) road.Settle(w->memSingle->TimedPopupDelay + 200);
        }
        road.Settle(50);
    }
    // The insert texts of the list shown
    static QStringList ShownNames(TSyntaxMemo* memo) {
        QStringList names;
        const TSQLInsightItems& items = memo->ShownItems();
        for (int i = 0; i < items.Count(); ++i) names.append(GetPartBefore(u'~', GetPartAfter(u'~', items.Strings(i))));
        return names;
    }
};

}  // namespace

// The list comes up while the user types on: every key is in the text, a space after a word the
// list offered included ("order by", not "orderby")
TEST_F(RoadSQLEditorCompletionTest, EveryKeyTypedAtAUsersPaceIsInTheTextWhileTheListComesUp) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    const QString typed = QStringLiteral("select c.city from customer c where c.name is not null order by c.city desc");
    struct {
        int popupDelay;
        const char* pauses;
    } const cases[] = {{500, "."}, {300, "rdyc."}, {50, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popupDelay);
        SCOPED_TRACE(c.pauses);
        w->memSingle->TimedPopupDelay = c.popupDelay;
        w->memSingle->clear();
        TypeAtPace(w, typed, QString::fromLatin1(c.pauses));
        EXPECT_EQ(w->memSingle->text().toStdString(), typed.toStdString());
        w->memSingle->CloseCompletion();
    }
}

// After "cust" the table CUSTOMER comes before the procedure CUSTOMER_ORDERS: the name the typed
// text matches exactly, or the shorter of two names it begins, first
TEST_F(RoadSQLEditorCompletionTest, AnExactOrShorterMatchOfTheTypedTextRanksFirst) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    road.Type(w->memSingle, QStringLiteral("select * from cust"));
    road.Key(w->memSingle, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(road.WaitFor([&] { return w->memSingle->IsCompletionListShown(); }, 5000));
    const QStringList names = ShownNames(w->memSingle);
    ASSERT_GE(names.size(), 2) << qPrintable(names.join(u','));
    EXPECT_EQ(names.first().toStdString(), "CUSTOMER") << qPrintable(names.join(u','));
    EXPECT_LT(names.indexOf(QStringLiteral("CUSTOMER")), names.indexOf(QStringLiteral("CUSTOMER_ORDERS"))) << qPrintable(names.join(u','));
    // Return takes the first
    road.Key(w->memSingle, Qt::Key_Return);
    EXPECT_EQ(w->memSingle->text().toStdString(), "select * from CUSTOMER");
}

// A column whose name needs quotes goes in quoted by the dialect (double quotes on dialect 3), a
// plain one plain; the statement runs
TEST_F(RoadSQLEditorCompletionTest, AColumnNameWithASpaceIsInsertedQuoted) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    struct {
        const char* typed;
        const char* inserted;
    } const cases[] = {{"b.best", "b.\"bestellt am\""}, {"b.men", "b.MENGE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w->memSingle->setText(QStringLiteral("select \nfrom RT_BESTELLUNG b"));
        w->memSingle->SetCaret(0, 7);
        road.Type(w->memSingle, QString::fromLatin1(c.typed));
        road.Key(w->memSingle, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(road.WaitFor([&] { return w->memSingle->IsCompletionListShown(); }, 5000));
        road.Key(w->memSingle, Qt::Key_Return);
        EXPECT_EQ(w->memSingle->text().toStdString(), "select " + std::string(c.inserted) + "\nfrom RT_BESTELLUNG b");
        EXPECT_EQ(RunForValue(w, w->memSingle->text()), QString());
        EXPECT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    }
}

namespace {

// The script page as a user runs a script from its toolbar, the transaction not autocommitted
class RoadSQLEditorScriptTest : public RoadSQLEditorTest {
protected:
    QString ExtraSql() const override { return QStringLiteral("create table RT_SCRIPTED (ID integer not null primary key);\n"); }
    void RunScript(TfrmEditSQL* w, const QString& script) {
        w->pcSQL->setCurrentWidget(w->tsScript);
        road.Settle(50);
        if (w->cbScriptAutoCommit->isChecked()) road.ClickWidget(w->cbScriptAutoCommit);
        ASSERT_FALSE(w->cbScriptAutoCommit->isChecked());
        w->memScript->setText(script);
        w->memScript->FlushTextChanged();
        ASSERT_TRUE(road.PressToolButton(w->tbScriptMain, QStringLiteral("aRun")));
        ASSERT_TRUE(WaitIdle(w));
    }
};

}  // namespace

// A failing statement of a script is told once on the script page (and once in the Messages
// window); a script that ends with COMMIT leaves the status saying so, Commit and Rollback
// disabled as there is nothing left to end
TEST_F(RoadSQLEditorScriptTest, AnErrorIsReportedOnceAndAScriptsCommitShowsCommitted) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    // Go on after errors: the dialog does not stop it
    if (w->btnStopOnError->isChecked()) w->btnStopOnError->trigger();
    RunScript(w, QStringLiteral("insert into RT_SCRIPTED values (1);\ninsert into RT_NO_SUCH_TABLE values (2);\n"
                                "insert into RT_SCRIPTED values (3);\ncommit;\n"));
    const QString messages = w->ScriptMessageText();
    EXPECT_EQ(messages.count(QLatin1String("RT_NO_SUCH_TABLE")), 1) << qPrintable(messages);
    EXPECT_FALSE(w->aCommit->isEnabled());
    EXPECT_FALSE(w->aRollback->isEnabled());
    EXPECT_FALSE(w->StatusText(3).contains(QLatin1String("Not committed"))) << qPrintable(w->StatusText(3));
    EXPECT_TRUE(w->StatusText(3).contains(QLatin1String("ommitted"))) << qPrintable(w->StatusText(3));
    EXPECT_EQ(klrfbtest::FirstColumn(navigator->GetConnection(), QStringLiteral("select count(*) from RT_SCRIPTED")),
              QStringList{QStringLiteral("2")});
    // Without the COMMIT the work waits for Commit or Rollback, and the status says so
    RunScript(w, QStringLiteral("insert into RT_SCRIPTED values (4);\n"));
    EXPECT_TRUE(w->aCommit->isEnabled());
    EXPECT_TRUE(w->StatusText(3).contains(QLatin1String("Not committed"))) << qPrintable(w->StatusText(3));
    road.Picture(QStringLiteral("script-not-committed"));
    ASSERT_TRUE(road.PressToolButton(w->tbScriptTransaction, QStringLiteral("aRollback")));
    // Stopping at the error (the dialog's Abort): still told once on the page
    if (!w->btnStopOnError->isChecked()) w->btnStopOnError->trigger();
    RunScript(w, QStringLiteral("insert into RT_NO_SUCH_TABLE values (2);\ninsert into RT_SCRIPTED values (5);\n"));
    const QString stopped = w->ScriptMessageText();
    EXPECT_EQ(stopped.count(QLatin1String("RT_NO_SUCH_TABLE")), 1) << qPrintable(stopped);
}

// Under autocommit each statement and each script's work is committed as it runs: Commit and
// Rollback stay disabled and closing the editor asks nothing about a transaction
TEST_F(RoadSQLEditorScriptTest, UnderAutocommitNothingWaitsForCommitAndClosingAsksNothing) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    w->pcSQL->setCurrentWidget(w->tsSingleSQL);
    if (!w->cbSingleAutoCommit->isChecked()) road.ClickWidget(w->cbSingleAutoCommit);
    ASSERT_TRUE(w->cbSingleAutoCommit->isChecked());
    EXPECT_EQ(RunForValue(w, QStringLiteral("select count(*) from RT_SCRIPTED")), QStringLiteral("0"));
    w->memSingle->setText(QStringLiteral("insert into RT_SCRIPTED values (7)"));
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(Press(w, w->aRun));
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    EXPECT_FALSE(w->aCommit->isEnabled());
    EXPECT_FALSE(w->aRollback->isEnabled());
    // The script page under autocommit too
    w->pcSQL->setCurrentWidget(w->tsScript);
    road.Settle(50);
    if (!w->cbScriptAutoCommit->isChecked()) road.ClickWidget(w->cbScriptAutoCommit);
    ASSERT_TRUE(w->cbScriptAutoCommit->isChecked());
    w->memScript->setText(QStringLiteral("insert into RT_SCRIPTED values (8);\nselect count(*) from RT_SCRIPTED;\n"));
    w->memScript->FlushTextChanged();
    ASSERT_TRUE(road.PressToolButton(w->tbScriptMain, QStringLiteral("aRun")));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->aCommit->isEnabled());
    EXPECT_FALSE(w->StatusText(3).contains(QLatin1String("Not committed"))) << qPrintable(w->StatusText(3));
    road.ClearShown();
    QPointer<TfrmEditSQL> alive(w);
    road.CloseMdiWindow(w);
    ASSERT_TRUE(road.WaitFor([&] { return !alive; }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    for (const QString& shown : road.ShownTexts()) EXPECT_FALSE(shown.contains(QLatin1String("active transaction"))) << qPrintable(shown);
    EXPECT_EQ(klrfbtest::FirstColumn(navigator->GetConnection(), QStringLiteral("select count(*) from RT_SCRIPTED")),
              QStringList{QStringLiteral("2")});
}

// The mouse over a toolbar button: its hint shows in a part of its own, the result of the run
// stays in sight, and the hint goes when the mouse leaves
TEST_F(RoadSQLEditorTest, AButtonsHintLeavesTheResultInTheStatusBar) {
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(RunForValue(w, QStringLiteral("select count(*) from customer")), QStringLiteral("3"));
    const QString result = w->StatusText(3);
    ASSERT_FALSE(result.isEmpty());
    ASSERT_TRUE(w->stbPanels[3]->isVisible());
    QWidget* button = w->tbSQLMain->widgetForAction(w->aPrepare);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(w->aPrepare->statusTip().isEmpty());
    QTest::mouseMove(button, button->rect().center());
    road.Settle(100);
    EXPECT_EQ(w->StatusText(3), result);
    EXPECT_TRUE(w->stbPanels[3]->isVisible());
    EXPECT_TRUE(w->stbMain->currentMessage().isEmpty()) << qPrintable(w->stbMain->currentMessage());
    EXPECT_EQ(w->ShownHint(), w->aPrepare->statusTip());
    road.Picture(QStringLiteral("hint-beside-the-result"));
    // Away from the button: the hint is gone, the result is still there
    QTest::mouseMove(w->memSingle, w->memSingle->rect().center());
    road.Settle(100);
    EXPECT_TRUE(w->ShownHint().isEmpty()) << qPrintable(w->ShownHint());
    EXPECT_EQ(w->StatusText(3), result);
    EXPECT_TRUE(w->stbPanels[3]->isVisible());
}

namespace {

// Two navigators open: the sample embedded and its copy on the Firebird 3 test server
class RoadSQLEditorTwoNavigatorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!TMainRoad::TestServerAvailable(&why)) GTEST_SKIP() << qPrintable(why);
        QString error;
        ASSERT_TRUE(road.StartWithSample(klrroad::TWhere::Server, &error)) << qPrintable(error);
        road.DesktopRoom();
        road.KeepNothing();
        local = road.OpenDatabase(road.SamplePath(klrroad::TWhere::Embedded), &error);
        ASSERT_NE(local, nullptr) << qPrintable(error);
        remote = road.OpenDatabase(road.SamplePath(klrroad::TWhere::Server), &error);
        ASSERT_NE(remote, nullptr) << qPrintable(error);
        ASSERT_NE(local, remote);
    }
    void TearDown() override { road.Leave(); }
    // A click on the first node of the navigator's tree, as a user clicks in it
    void ClickIn(TfrmDatabaseNavigator* navigator) {
        const bool shown = road.ShowNavigator(navigator);
        ASSERT_TRUE(shown) << navigator->isVisible() << " " << road.ShownInMainWindow(navigator).message();
        QTreeView* tree = TMainRoad::NavigatorTree(navigator);
        ASSERT_NE(tree, nullptr);
        // (a click activates the window it lands in)
        road.Main()->activateWindow();
        road.WaitFor([&] { return road.Main()->isActiveWindow(); }, 2000);
        road.Click(tree, tree->model()->index(0, 0));
        road.Settle(50);
        ASSERT_TRUE(tree->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
    TMainRoad road;
    TfrmDatabaseNavigator* local = nullptr;
    TfrmDatabaseNavigator* remote = nullptr;
};

}  // namespace

// The user clicks in one navigator, then the other: the toolbar's connection box follows, and a
// new SQL editor and Find in Database open on the connection of the navigator last clicked in
TEST_F(RoadSQLEditorTwoNavigatorsTest, NewEditorsAndFindInDatabaseOpenOnTheNavigatorLastClickedIn) {
    for (TfrmDatabaseNavigator* in : {local, remote, local}) {
        SCOPED_TRACE(in == local ? "embedded" : "server");
        ClickIn(in);
        EXPECT_EQ(road.Main()->GetActiveNavigator(), in) << qPrintable(road.Main()->cbActiveSession->currentText());
        TfrmEditSQL* w = road.OpenSQLEditor();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->SessionOfConnection(), in->GetConnection()->GetSession());
        road.CloseMdiWindow(w);
        road.Settle(50);
        ClickIn(in);
        ASSERT_TRUE(road.ChooseFromMenuBar(road.Main()->miSearch, QStringLiteral("Find in Database...")));
        road.Settle(100);
        const QList<TfrmSearchDB*> found = road.MdiWindowsOf<TfrmSearchDB>();
        ASSERT_FALSE(found.isEmpty()) << qPrintable(road.WindowBarCaptions().join(u','));
        EXPECT_EQ(found.first()->Session(), in->GetDatabaseSession());
        road.CloseMdiWindow(found.first());
        road.Settle(50);
    }
}

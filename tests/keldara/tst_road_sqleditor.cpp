// The SQL editor as a user drives it from the main window on the sample database: Editors, SQL
// Editor opens it in the MDI area; a long cross join run from its toolbar keeps the program
// turning (the main window repaints, a menu opens) and Cancel ends it at the server; closing the
// editor mid-run cancels first; text typed key by key is exactly what was typed, with and without
// auto-close and with completion lists opening on the way; the plan page follows Prepare.
#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QStatusBar>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "uMainMdiArea.h"
#include "uEditSQLThreads.h"
#include "uEditorSettings.h"
#include "uKLR_DataSetModel.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;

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
    void SetUp() override {
        QString error;
        navigator = road.StartOnSample(&error);
        ASSERT_NE(navigator, nullptr) << qPrintable(error);
        // A desktop's room for the main window (the offscreen screen is smaller than any desktop)
        if (road.Main()->width() < 1200) {
            road.Main()->resize(1400, 900);
            road.Settle(50);
        }
        // Closing keeps nothing: no to saving, no to committing
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind == KPromptRequest::Dialog || !(r.buttons & mbNo)) return false;
            a.result = mrNo;
            return true;
        });
    }
    // Editors, SQL Editor... from the main window's menu, as a user chooses it
    TfrmEditSQL* OpenEditor() {
        QMenuBar* bar = road.Main()->mmMenu;
        const QRect at = bar->actionGeometry(road.Main()->miEditors->menuAction());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at.center());
        if (!road.WaitFor([&] { return road.Main()->miEditors->isVisible(); }, 5000)) return nullptr;
        if (!road.Choose(road.Main()->miEditors, QStringLiteral("SQL Editor..."))) return nullptr;
        if (!road.WaitFor([&] { return !road.MdiWindowsOf<TfrmEditSQL>().isEmpty(); }, 10000)) return nullptr;
        TfrmEditSQL* w = road.MdiWindowsOf<TfrmEditSQL>().value(0);
        road.WaitFor([w] { return w->isVisible(); }, 5000);
        return w;
    }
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

// The first minutes of a user on the main road: the sample database registered as a first run
// registers it, the Enterprise Manager's tree opened by its arrows, a double click on the database
// opening its navigator inside the main window.
#include <csignal>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <Qsci/qsciscintilla.h>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "uMainMdiArea.h"
#include <QtGui/QScreen>

using klrroad::MainRoadTest;

namespace {

// On the embedded sample and on the test server
class RoadDatabaseTest : public klrroad::RoadWhereTest {
protected:
    void SetUp() override {
        RoadWhereTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so it
        // is asked for here; without this line the sample would be started on a server the test
        // was skipped for.
        if (IsSkipped() || HasFatalFailure()) return;
        QString error;
        // A failed start ends SetUp fatally, and GoogleTest then doesn't run the test body. The
        // bodies can therefore take a running main window with the sample registered as given.
        ASSERT_TRUE(road.StartWithSample(Where(), &error)) << qPrintable(error);
    }
};

}  // namespace

// Each TEST_P of this fixture runs once for every value of BothWheres(), including the one further
// down about the database popup. WhereName makes the part of the test's name that tells the runs
// apart.
INSTANTIATE_TEST_SUITE_P(Road, RoadDatabaseTest, klrroad::BothWheres(), klrroad::WhereName);

TEST_P(RoadDatabaseTest, ADoubleClickOnTheSampleInTheEnterpriseManagerOpensItsNavigator) {
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(em));
    const QModelIndex database = road.Node(em, SamplePath());
    ASSERT_TRUE(database.isValid()) << qPrintable(road.NodeMiss());
    road.Picture(QStringLiteral("enterprise-manager"));
    // Whatever came up during registration is dropped here, so the check below that no text was
    // shown speaks for the double click alone.
    road.ClearShown();  // (the registration's own dialogs)
    road.DoubleClick(em, database);
    // The navigator is waited for rather than read at once. If it doesn't come, the texts shown
    // since the clearing are printed, which usually tell why.
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(road.ShownInMainWindow(road.Navigator()));
    ASSERT_NE(road.NavigatorTree(), nullptr);
    EXPECT_TRUE(road.ShownInMainWindow(road.NavigatorTree()));
    EXPECT_GT(road.NavigatorTree()->model()->rowCount(), 0);
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    road.Picture(QStringLiteral("navigator"));
}

TEST_F(MainRoadTest, AFirstStartShowsTheMainWindowOnFourFifthsOfTheScreenCentredAndPaintedBeforeTheTip) {
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    TfrmMain* main = road.Start();
    ASSERT_NE(main, nullptr);
    // The available geometry leaves out panels and task bars, and the frame geometry below
    // includes the title bar and borders, so what is compared is the room the window really takes.
    const QRect free = main->screen()->availableGeometry();
    const QRect shown = main->frameGeometry();
    // The tolerance is a twentieth of the screen. With 1920 available pixels the target is 1536
    // and the tolerance 96, so widths from 1440 to 1632 pass.
    EXPECT_NEAR(shown.width(), free.width() * 4 / 5, free.width() / 20) << shown.width() << " of " << free.width();
    EXPECT_NEAR(shown.height(), free.height() * 4 / 5, free.height() / 20) << shown.height() << " of " << free.height();
    // Centred means within 20 pixels on each axis, which absorbs rounding and uneven frame
    // borders.
    EXPECT_NEAR(shown.center().x(), free.center().x(), 20);
    EXPECT_NEAR(shown.center().y(), free.center().y(), 20);
    EXPECT_TRUE(road.TipShown());
    EXPECT_TRUE(road.PaintedBeforeTip());
    road.Picture(QStringLiteral("first-start"));
}

namespace {

// The sample open in its navigator
class RoadNavigatorTest : public klrroad::SampleRoadTest {
protected:
    // The path is the folder, then the object, below the schema node; an invalid index comes back
    // to the tests when there is no such node, and road.NodeMiss() gives the text for the failure
    // message.
    QModelIndex Node(const QString& folder, const QString& object) { return SchemaNode({folder, object}); }
};

INSTANTIATE_TEST_SUITE_P(Road, RoadNavigatorTest, klrroad::BothWheres(), klrroad::WhereName);

// Every text a dialog shows in its edits, labels and memos
QString DialogTexts(QWidget* dialog) {
    // findChildren goes down through all levels and doesn't ask for visibility, so texts on wizard
    // pages not yet turned to are collected too. A QsciScintilla is no QPlainTextEdit and needs
    // its own search.
    QStringList texts;
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>()) texts << e->text();
    for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
    for (QPlainTextEdit* m : dialog->findChildren<QPlainTextEdit*>()) texts << m->toPlainText();
    for (QsciScintilla* m : dialog->findChildren<QsciScintilla*>()) texts << m->text();
    // The line break keeps neighbouring texts apart, so a name searched for can't be found half in
    // one widget and half in the next.
    return texts.join(QLatin1Char('\n'));
}

}  // namespace

TEST_P(RoadNavigatorTest, ExportDataOnATableOpensTheExportWizardOnThatTable) {
    QString wizardTexts;
    // The responder is in place before the menu item is chosen, so it is there when the wizard
    // asks to be shown. It writes into wizardTexts by reference, which is how the result reaches
    // the test body.
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        // The order matters: the pointer is tested before its class name is read. Returning false
        // means this responder hasn't answered the prompt, so other dialogs aren't taken for the
        // wizard.
        if (r.kind != KPromptRequest::Dialog || !r.dialog || QLatin1String(r.dialog->metaObject()->className()) != QLatin1String("TfrmExportData"))
            return false;
        r.dialog->show();
        road.Picture(QStringLiteral("export-wizard"));
        wizardTexts = DialogTexts(r.dialog);
        r.dialog->hide();
        // The wizard is answered as cancelled, so the test reads its texts without exporting
        // anything.
        a.result = mrCancel;
        return true;
    });
    QMenu* popup = road.RightClick(tree, Node(QStringLiteral("Tables"), QStringLiteral("CUSTOMER")));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Export Data..."))) << qPrintable(klrroad::TMainRoad::Items(popup).join(QStringLiteral(", ")));
    // Filled texts are the sign that the responder met the wizard. Two widgets are enough for that
    // even when both are blank, because of the line break joined between them.
    ASSERT_TRUE(road.WaitFor([&] { return !wizardTexts.isEmpty(); }, 5000)) << "no export wizard; shown: " << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(wizardTexts.contains(QStringLiteral("CUSTOMER"))) << qPrintable(wizardTexts);
}

TEST_P(RoadNavigatorTest, EveryFolderWithAnArrowOpensAndTheFullOnesShowTheirObjects) {
    // The sample's objects, one of each folder that has some
    const struct {
        const char* Folder;
        const char* AnObject;
    } folders[] = {{"Domains", "D_MONEY"},        {"Tables", "CUSTOMER"},     {"Views", "ORDER_TOTAL"},
                   {"Procedures", "CUSTOMER_ORDERS"}, {"Triggers", "CUSTOMER_BI"}, {"System Tables", "RDB$RELATIONS"}};
    for (const auto& f : folders) {
        SCOPED_TRACE(f.Folder);
        const QModelIndex folder = SchemaNode({QString::fromLatin1(f.Folder)});
        ASSERT_TRUE(folder.isValid()) << qPrintable(road.NodeMiss());
        ASSERT_TRUE(road.Expand(tree, folder));
        // The object is looked for only after the folder has been expanded. On a miss the message
        // lists the children the folder does have.
        EXPECT_TRUE(klrroad::TMainRoad::Child(tree, folder, QString::fromLatin1(f.AnObject)).isValid())
            << qPrintable(klrroad::TMainRoad::Children(tree, folder).join(QStringLiteral(", ")));
    }
    // Every node with an arrow, in the schema and beside it, opens (empty ones on nothing) and no
    // message comes up
    const int shownBefore = int(road.ShownTexts().size());
    const QModelIndex schema = road.Node(tree, {QStringLiteral("Schema: Keldara Sample")});
    QList<QModelIndex> nodes;
    // First the nodes right below the schema, then the top-level nodes beside it; the schema
    // itself is left out of the second loop.
    for (int i = 0; i < tree->model()->rowCount(schema); ++i) nodes << tree->model()->index(i, 0, schema);
    for (int i = 0; i < tree->model()->rowCount(); ++i)
        if (tree->model()->index(i, 0) != schema) nodes << tree->model()->index(i, 0);
    for (const QModelIndex& node : nodes) {
        SCOPED_TRACE(qPrintable(node.data().toString()));
        if (!tree->model()->hasChildren(node)) continue;
        EXPECT_TRUE(road.Expand(tree, node));
    }
    EXPECT_EQ(road.ShownTexts().mid(shownBefore), QStringList());
    road.Picture(QStringLiteral("every-folder-open"));
}

TEST_P(RoadNavigatorTest, QuickBrowseDataRunsTheSelectAndShowsTheRowsBelowAMovableSplitter) {
    QMenu* popup = road.RightClick(tree, Node(QStringLiteral("Tables"), QStringLiteral("CUSTOMER")));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Quick Browse Data..."))) << qPrintable(klrroad::TMainRoad::Items(popup).join(QStringLiteral(", ")));
    TfrmEditSQL* browse = nullptr;
    // value(0) gives a null pointer while the list is empty, so the lambda can be asked again
    // until the window is there. The assignment inside it leaves the window in browse for the rest
    // of the test.
    ASSERT_TRUE(road.WaitFor([&] { return (browse = road.MdiWindowsOf<TfrmEditSQL>().value(0)) != nullptr; }, 10000));
    EXPECT_TRUE(road.ShownInMdiArea(browse));
    // The three customers of the sample, without pressing Run
    ASSERT_TRUE(road.WaitFor([&] { return browse->tsgResults->model() && browse->tsgResults->model()->rowCount() == 3; }, 10000))
        << "rows: " << (browse->tsgResults->model() ? browse->tsgResults->model()->rowCount() : -1)
        << "; shown: " << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(browse->tsgResults->isVisible());
    road.Picture(QStringLiteral("quick-browse"));
    // The statement pane's splitter moves when dragged down
    auto* splitter = qobject_cast<QSplitter*>(browse->pnlTop->parentWidget());
    ASSERT_NE(splitter, nullptr);
    const int before = browse->pnlTop->height();
    // In a QSplitter handle 0 is always hidden; handle 1 lies between the first and the second
    // widget and is the one a user can drag.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(handle, grip + QPoint(0, 40));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 40));
    road.Settle(50);
    // The drag is 40 pixels, but more than 20 is enough: from 200 the pane must come to at least
    // 221. This leaves room for the drag threshold and for size limits.
    EXPECT_GT(browse->pnlTop->height(), before + 20) << before << " -> " << browse->pnlTop->height();
}

TEST_P(RoadDatabaseTest, TheDatabasePopupOffersConnectAndOnceConnectedDisconnect) {
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex database = road.Node(em, SamplePath());
    ASSERT_TRUE(database.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(em, database);
    ASSERT_NE(popup, nullptr);
    // contains() on a string list compares whole entries, so "Connect" isn't found inside
    // "Disconnect" and the two checks are independent.
    EXPECT_TRUE(klrroad::TMainRoad::Items(popup).contains(QStringLiteral("Connect")));
    EXPECT_FALSE(klrroad::TMainRoad::Items(popup).contains(QStringLiteral("Disconnect")));
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Connect"));
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Connect")));
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));

    ASSERT_TRUE(road.ShowEnterpriseManager());
    // The node is looked up afresh, because a plain QModelIndex isn't meant to be kept while the
    // model changes, and connecting may change it.
    popup = road.RightClick(em, road.Node(em, SamplePath()));
    ASSERT_NE(popup, nullptr);
    road.Picture(QStringLiteral("connected-database-popup"));
    const QStringList items = klrroad::TMainRoad::Items(popup);
    EXPECT_TRUE(items.contains(QStringLiteral("Disconnect"))) << qPrintable(items.join(QStringLiteral(", ")));
    EXPECT_FALSE(items.contains(QStringLiteral("Connect"))) << qPrintable(items.join(QStringLiteral(", ")));
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Open Navigator")) << "a connected database opens its navigator";
    // The answer is laid ready before the item is chosen, so that the confirmation finds it when
    // it comes up.
    road.AnswerMessage(QStringLiteral("Disconnect"), mrYes);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Disconnect")));
    EXPECT_TRUE(road.WaitFor([&] { return road.Navigator() == nullptr; }, 10000));
}

TEST_P(RoadNavigatorTest, ADoubleClickAtTheFootOfTheTreeOpensThatObjectWithoutTheTreeMoving) {
    // Enough folders open that objects sit at the foot of the tree
    for (const char* folder : {"Tables", "Views", "Procedures", "Triggers", "Domains", "Generators"})
        road.Expand(tree, road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QString::fromLatin1(folder)}));
    const struct {
        const char* Folder;
        const char* Object;
        const char* EditorClass;
    } cases[] = {{"Generators", "G_ORDER_ID", "TfrmEditSequence"}, {"Domains", "D_MONEY", "TfrmEditDomain"},
                 {"Tables", "PRODUCT", "TfrmEditTable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Object);
        // From a folder, where no description shows: the object's shows with the first click
        road.Click(tree, road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QString::fromLatin1(c.Folder)}));
        const QModelIndex node = Node(QString::fromLatin1(c.Folder), QString::fromLatin1(c.Object));
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        // The row is put at the very bottom of the view, the place where a pane taking height from
        // the tree would push it out of sight or make the tree scroll.
        tree->scrollTo(node, QAbstractItemView::PositionAtBottom);
        road.Settle(20);
        // The rectangle is in viewport coordinates, so it changes when the tree scrolls even
        // though the node stays the same. It is taken after settling, once the scrolling is done.
        const QRect before = tree->visualRect(node);
        road.DoubleClick(tree, node);
        // (a scroll bar may come or go as the pane shows; the rows stay where they were)
        EXPECT_EQ(tree->visualRect(node).top(), before.top()) << "the tree moved under the pointer";
        EXPECT_EQ(tree->indexAt(before.center()), node) << "the pointer is no longer on the node";
        QList<QWidget*> opened = road.MdiWindows();
        // Exactly one window may be open, which is why each round closes its editor at the end;
        // one left over would fail the next object.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QLatin1String(opened[0]->metaObject()->className()), QLatin1String(c.EditorClass));
        EXPECT_TRUE(opened[0]->windowTitle().contains(QString::fromLatin1(c.Object))) << qPrintable(opened[0]->windowTitle());
        road.CloseMdiWindow(opened[0]);
    }
}

TEST(MainRoadSignals, SIGTERMAndSIGINTCloseTheMainWindowAsFileExitDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // The road is made inside the loop, so each signal gets a main window and a registry of
        // its own, and nothing saved for SIGTERM can satisfy the check for SIGINT.
        klrroad::TMainRoad road;
        QString error;
        ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
        // A QPointer turns null when the window is deleted, so the wait below can ask about it
        // whether closing hides the window or destroys it.
        QPointer<TfrmMain> main = road.Start();
        ASSERT_FALSE(main.isNull());
        const QString registry = road.Home() + QStringLiteral("/config/registry.kreg");
        ::raise(signal);
        ASSERT_TRUE(road.WaitFor([&] { return !main || !main->isVisible(); }, 10000)) << "the main window stayed open";
        // The window's bounds were saved on the way out, as File, Exit saves them
        QFile file(registry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(registry);
        EXPECT_TRUE(file.readAll().contains("PositionWindowState"));
    }
}

TEST_F(MainRoadTest, SmallWindowsOpenAtAFirstStartLargeEnoughToShowTheirColumns) {
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    road.Start();
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), QStringLiteral("Local (embedded)")});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    const struct {
        const char* Item;
        const char* Window;
    } windows[] = {{"User Manager...", "TfrmIBUserManagement"}, {"Server Log...", "TfrmIBServerLog"}};
    for (const auto& [item, windowClass] : windows) {
        SCOPED_TRACE(item);
        QMenu* popup = road.RightClick(em, server);
        ASSERT_NE(popup, nullptr);
        // The bar separates the sub-menu from its item, as in "Administration & Maintenance|User
        // Manager...".
        ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|") + QString::fromLatin1(item)))
            << qPrintable(klrroad::TMainRoad::Items(popup).join(QStringLiteral(", ")));
        QWidget* window = nullptr;
        // windowClass is a structured binding, which a lambda can't capture by default in C++17,
        // hence the copy under the same name. The result of the wait isn't used; the null check
        // after it decides.
        road.WaitFor([&, windowClass = windowClass] {
            for (QWidget* w : QApplication::allWidgets())
                if (QLatin1String(w->metaObject()->className()) == QLatin1String(windowClass) && w->isVisible()) window = w;
            return window != nullptr;
        }, 5000);
        ASSERT_NE(window, nullptr) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
        road.Picture(QString::fromLatin1(item).remove(QLatin1String("...")).replace(QLatin1Char(' '), QLatin1Char('-')));
        // As large as the window asks, where the main window's area has room for it
        const QSize area = road.Main()->mdiArea->viewport()->size();
        // The floor gives way on a small main window: an area 1000 wide asks for 600, one 500 wide
        // only for 480. The height works alike with 380 and a margin of 40.
        EXPECT_GE(window->width(), qMin(600, area.width() - 20)) << window->metaObject()->className();
        EXPECT_GE(window->height(), qMin(380, area.height() - 40)) << window->metaObject()->className();
        window->close();
        // Windows still in the area are closed as well, so that the second item starts from an
        // empty one.
        for (QWidget* w : road.MdiWindows()) road.CloseMdiWindow(w);
        road.Settle(100);
    }
    // The server output pane, shown from the toolbar
    ASSERT_TRUE(road.PressToolButton(QStringLiteral("aToolsServerOutput")));
    QWidget* output = nullptr;
    road.WaitFor([&] {
        for (QWidget* w : road.Main()->findChildren<QWidget*>())
            if (QLatin1String(w->metaObject()->className()) == QLatin1String("TfrmServerOutputFrame") && w->isVisible()) output = w;
        return output != nullptr;
    }, 5000);
    ASSERT_NE(output, nullptr);
    road.Settle(100);
    road.Picture(QStringLiteral("server-output"));
    EXPECT_GE(output->height(), 100);
}

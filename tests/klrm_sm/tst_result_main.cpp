// The compare result window in the main window: opened over the compare of a database navigator's
// session (kept, as a quick compare keeps it) with a second database on the Firebird test
// server, an MDI child owned by the navigator, its action changed by a right click on a row,
// and the navigator closed with the window open: the window goes first and frees its states
// while the navigator's objects still exist.
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include "KlrFirebirdFixture.h"
#include "KlrIBSessionSupport.h"
#include "NavigatorFixture.h"
#include "fSchemaCompareResult.h"
#include "uMainMdiArea.h"
#include "uSchemaCompare.h"
#include "uSchemaCompareConst.h"
#include "uSchemaCompareFactory.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;
using klrtest::Server;

namespace {

class ResultMain : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(Server::Firebird);
        SetPrompter(&strict);
        dest = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("cmp_result_dest"));
        std::unique_ptr<TKLR_Connection> c = dest->Connect();
        klrtest::RunScript(c.get(), QStringLiteral("create table T_CMP_DEST_ONLY (A integer);"));
        c->Disconnect();
        entry = Entry();
    }
    void TearDown() override {
        delete window.data();
        WaitForJobs();
        NavigatorTest::TearDown();
        dest.reset();
    }
    std::unique_ptr<klrtest::TFirebirdFixtureDatabase> dest;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    QPointer<TfrmSchemaCompareResult> window;
};

TEST_F(ResultMain, TheWindowOfANavigatorsCompareIsItsMDIChildAndClosesBeforeIt) {
    const int statesBefore = TCompareObjectState::InstanceCount();
    QPointer<TfrmDatabaseNavigator> navigator = Open(entry.get());
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        TfrmMain::ProcessMessages();
        return navigator->GetDatabaseSession() && navigator->GetDatabaseSession()->GetDefaultSchema();
    }, 20000));
    IKLR_DatabaseSession* sourceSession = navigator->GetDatabaseSession();
    IKLR_Schema* source = sourceSession->GetDefaultSchema();
    TKLR_Connection* destConnection = dest->Connect().release();
    IPtr<klrfbtest::TIBSchemaSession> destSession;
    IKLR_Schema* destSchema = klrfbtest::TIBSchemaSession::Open(destSession, destConnection);

    TCompareStateList results;
    {
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(source, destSchema);
        TKLR_InterfaceList list(otUnknown);
        for (TKLR_ObjectType kind : {otTable, otView, otDomain, otStoredProcedure, otSequence}) {
            IInterfaceList all = sourceSession->GetAllObjects(kind);
            for (int i = 0; i < all->Count(); ++i) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
        }
        comparer->Compare(source, destSchema, &list, {coReverseLookup}, nullptr, {otTable}, results);
    }
    SchemaCompareFactory().RemovePackage(source, destSchema);
    ASSERT_GT(results.Length(), 3);
    window = TfrmSchemaCompareResult::Open(navigator, sourceSession, destSession.get(), {coReverseLookup}, results, true);
    destSession = nullptr;

    // an MDI child of the main window that the navigator owns
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(main->mdiArea->subWindowList().contains(sub));
    EXPECT_TRUE(navigator->OwnedWindows().contains(window.data()));
    EXPECT_TRUE(window->isVisibleTo(main.get()));
    EXPECT_TRUE(sub->windowTitle().startsWith(QLatin1String("Schema Compare Results: "))) << qPrintable(sub->windowTitle());

    // a right click on the destination-only table's row opens the popup on it
    QTreeWidget* tree = window->tvCompareResults;
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !row; ++i)
        if (tree->topLevelItem(i)->text(1) == QLatin1String("T_CMP_DEST_ONLY")) row = tree->topLevelItem(i);
    ASSERT_TRUE(row);
    tree->scrollToItem(row);
    int popups = 0;
    QObject::connect(window->pmAction, &QMenu::aboutToShow, window, [&] { ++popups; });
    const QPoint at = tree->visualItemRect(row).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &menuEvent);
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        TfrmMain::ProcessMessages();
        return popups > 0;
    }, 10000));
    EXPECT_EQ(tree->currentItem(), row);
    EXPECT_TRUE(window->miActions[caDropInDest]->isEnabled());
    EXPECT_FALSE(window->miActions[caModifyDest]->isEnabled());
    window->miActions[caDropInDest]->trigger();
    window->pmAction->hide();
    EXPECT_EQ(row->text(2), CompareActionText(caDropInDest));
    EXPECT_EQ(window->stkDetails->currentWidget(), window->pnlResultsDetailsTable);

    // the navigator closed as its user closes it: its tool window goes first
    TKLR_Connection* navConnection = navigator->GetConnection();
    ASSERT_TRUE(navConnection);
    ASSERT_TRUE(KLR_CloseMDIChild(navigator));
    ASSERT_TRUE(WaitGone(QPointer<QWidget>(window.data())));
    ASSERT_TRUE(WaitGone(QPointer<QWidget>(navigator.data())));
    WaitForJobs();
    EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore) << "the window freed every state";
}

}  // namespace

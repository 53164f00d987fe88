// The migration report in the main window: a database navigator's objects migrated into an empty
// database on the Firebird test server (one object made to fail: its name is taken there), the
// report opened for the navigator as the migration windows open it. It is an MDI child inside
// the main window that the navigator owns; the user narrows it to the errors with the keyboard,
// clicks the failing statement, prints the report to an archive file with the toolbar button,
// and closing the navigator closes the report.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include "KlrIBSessionSupport.h"
#include "NavigatorFixture.h"
#include "fSchemaMigrationReport.h"
#include "uKLR_GUI.h"
#include "uMainMdiArea.h"
#include "uReportArchive.h"
#include "uSchemaMigrationGeneral.h"
#include "uSchemaMigrationReportModel.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;
using klrtest::Server;

namespace {

const TKLR_ObjectType kMigrated[] = {otDomain,          otSequence, otException, otTable,     otView,
                                     otStoredProcedure, otIndex,    otTrigger,   otConstraint};

class ReportMain : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(Server::Firebird);
        // The shown main window asks a first run to register a server: not now. Anything else is
        // a question the test did not expect
        prompts.SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            if (r.text.contains(QLatin1String("register a database server"))) {
                a.result = mrNo;
            } else {
                ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
                a.result = r.defaultResult;
            }
            return a;
        });
        SetPrompter(&prompts);
        targetFile = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                         .filePath(QStringLiteral("mig_report_main_%1.fdb").arg(QCoreApplication::applicationPid()));
        QFile::remove(targetFile);
        target = klrfbtest::NewServerConnection(ctInterBase, targetFile);
        klrfbtest::CreateDatabaseAndConnect(target.get(), targetFile);
        entry = Entry();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override {
        delete window.data();
        WaitForJobs();
        NavigatorTest::TearDown();
        targetSession.reset();
        if (target) {
            try {
                if (!target->GetConnected()) target->Connect();
                target->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "the target database stays behind: " << e.Message().toStdString();
            }
        }
    }
    // The visible row of a node, its ancestors expanded
    QRect RowOf(const QModelIndex& node) {
        for (QModelIndex p = node.parent(); p.isValid(); p = p.parent()) window->tvReport->expand(p);
        window->tvReport->scrollTo(node);
        return window->tvReport->visualRect(node);
    }

    QString targetFile;
    std::unique_ptr<TKLR_Connection> target;
    IPtr<klrfbtest::TIBSchemaSession> targetSession;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    QPointer<TfrmSchemaMigrationReport> window;
    klrtest::TempDir tmp;
    KScriptedPrompter prompts;
};

TEST_F(ReportMain, TheReportOfANavigatorsMigrationIsItsMDIChildUsableWithMouseAndKeysAndClosesWithIt) {
    klrtest::RunScript(target.get(), QStringLiteral("create exception E_STOP 'in the way';"));
    QPointer<TfrmDatabaseNavigator> navigator = Open(entry.get());
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        TfrmMain::ProcessMessages();
        return navigator->GetDatabaseSession() && navigator->GetDatabaseSession()->GetDefaultSchema();
    }, 20000));
    IKLR_DatabaseSession* sourceSession = navigator->GetDatabaseSession();
    IKLR_Schema* source = sourceSession->GetDefaultSchema();
    IKLR_Schema* targetSchema = klrfbtest::TIBSchemaSession::Open(targetSession, target.get());

    QStringList names;
    {
        TKLR_InterfaceList list(otUnknown);
        for (TKLR_ObjectType kind : kMigrated) {
            IInterfaceList all = sourceSession->GetAllObjects(kind);
            for (int i = 0; i < all->Count(); ++i)
                if (!Supports<IKLR_PrimaryKeyConstraint>(all->Get(i))) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
        }
        for (int i = 0; i < list.Count(); ++i) names << list.Get(i)->GetName();
        auto* results = new TKLR_InterfaceList(otUnknown);
        TMigrationMessageList messages;
        TObjIndexToMessageMap map;
        auto owner = std::make_unique<KStringList>();
        owner->Add(QStringLiteral("MIG_OWNER_DEFAULT=1"));
        try {
            TDefaultSchemaMigrator migrator;
            migrator.MigrateSchema(source, targetSchema, &list, results,
                                   {moReplaceSpaceWithUnderScore, moNormalizeName, moTableDefaultPKNaming}, std::move(owner),
                                   nullptr, map, messages);
            CreateObjects(results, messages, target.get(), map, nullptr);
        } catch (...) {
            DestroyListAndItems(results);
            throw;
        }
        DestroyListAndItems(results);
        window = TfrmSchemaMigrationReport::ShowReport(navigator, KLR_StdImgList(), &list, messages);
    }
    ASSERT_TRUE(window);
    ASSERT_GE(names.size(), 10);

    // Inside the main window's MDI area, owned by the navigator, every object listed
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(main->mdiArea->subWindowList().contains(sub));
    EXPECT_TRUE(navigator->OwnedWindows().contains(window.data()));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isVisibleTo(main.get()));
    EXPECT_FALSE(sub->geometry().isEmpty());
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Schema Migration Report"));
    EXPECT_EQ(window->Model()->ShownItems().size(), size_t(names.size()));

    // "Errors" picked with the keyboard: the objects that failed (the exception, and the
    // procedure whose body names the table the options renamed), red on both levels
    QComboBox* filter = window->cbFilter;
    filter->setFocus();
    for (int i = 0; i < TSchemaMigrationReportModel::fErrors; ++i) QTest::keyClick(filter, Qt::Key_Down);
    ASSERT_EQ(filter->currentText(), QStringLiteral("Errors"));
    TSchemaMigrationReportModel* m = window->Model();
    QStringList shown;
    for (const TSourceObjectItem* item : m->ShownItems()) shown << item->Name;
    EXPECT_TRUE(shown.contains(QStringLiteral("E_STOP"))) << shown.join(' ').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("DEPT"))) << shown.join(' ').toStdString();
    QModelIndex failed;
    for (int t = 0; t < m->rowCount(); ++t) {
        EXPECT_EQ(m->index(t, 0).data(TSchemaMigrationReportModel::LevelRole).toInt(), 2);
        for (int o = 0; o < m->rowCount(m->index(t, 0)); ++o)
            if (m->index(o, 0, m->index(t, 0)).data().toString() == QLatin1String("E_STOP")) failed = m->index(o, 0, m->index(t, 0));
    }
    ASSERT_TRUE(failed.isValid());
    EXPECT_EQ(failed.parent().data().toString(), QStringLiteral("Exceptions (1 items)"));
    EXPECT_EQ(failed.data(TSchemaMigrationReportModel::LevelRole).toInt(), 2);
    QModelIndex error;
    for (int k = 0; k < m->rowCount(failed); ++k)
        if (m->index(k, 0, failed).data(TSchemaMigrationReportModel::LevelRole).toInt() == 2) error = m->index(k, 0, failed);
    ASSERT_TRUE(error.isValid());

    // A click on the error line shows its statement below
    const QRect row = RowOf(error);
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(window->tvReport->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(window->tvReport->currentIndex(), error);
    EXPECT_TRUE(window->memAddErrorInfo->toPlainText().contains(QStringLiteral("CREATE EXCEPTION E_STOP"), Qt::CaseInsensitive))
        << window->memAddErrorInfo->toPlainText().toStdString();

    // Back to every item, then the report printed to an archive with the toolbar button
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Home);
    EXPECT_EQ(m->ShownItems().size(), size_t(names.size()));
    window->Seams().DeviceType = QStringLiteral("ArchiveFile");
    window->Seams().ArchiveFileName = tmp.File(QStringLiteral("migration.raf"));
    QWidget* button = window->tbReport->widgetForAction(window->aPrintReport);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QStringList texts;
    for (const TReportPage& p : KLR_ReadReportArchive(window->Seams().ArchiveFileName))
        for (const TReportPageItem& i : p.Items)
            if (i.Kind == TReportItemKind::Text) texts << i.Text;
    for (const QString& name : names) EXPECT_TRUE(texts.contains(name)) << name.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Exceptions")));
    EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("CREATE EXCEPTION E_STOP"), Qt::CaseInsensitive))
        << texts.join('\n').toStdString();

    // The navigator closed as its user closes it: the report goes with it
    ASSERT_TRUE(KLR_CloseMDIChild(navigator));
    ASSERT_TRUE(WaitGone(QPointer<QWidget>(window.data())));
    ASSERT_TRUE(WaitGone(QPointer<QWidget>(navigator.data())));
    EXPECT_FALSE(main->mdiArea->subWindowList().contains(sub));
}

}  // namespace

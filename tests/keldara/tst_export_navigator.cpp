// The export slots filled on two navigators of two Firebird databases: the SQL editor's export of
// the first navigator's schema reads the first database while the second navigator is the active
// one, and the navigator's own export command hands over its connection.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include "NavigatorFixture.h"
#include "Tools/fExportData.h"
#include "Tools/uExportDataWrapper.h"
#include "fEditSQL.h"
#include "uExportData.h"
#include "uKLR_ConnectivityFactory.h"

using namespace navtest;
using klrtest::Server;

namespace {

// Runs exports through the slots that KLR_InstallDataExport fills, while a prompt handler plays
// the user and drives the wizard dialog through FinishCsv. The handler has to be set before an
// export starts, because the wizard is answered from inside that call. The fixture copies both
// slot tables before the install and puts them back afterwards, since they are shared by the whole
// program. Results are read from KLR_LastExportRun and from the CSV file in the temporary
// directory.
class ExportNavigatorTest : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        savedSlots = TfrmDatabaseNavigator::ToolSlots();
        savedSeams = TfrmEditSQL::Seams();
        KLR_InstallDataExport();
    }
    void TearDown() override {
        TfrmDatabaseNavigator::ToolSlots() = savedSlots;
        TfrmEditSQL::Seams() = savedSeams;
        // The handlers capture locals of the test body by reference, and those are gone by now, so
        // the handler is dropped before the remaining teardown runs.
        strict.SetHandler(nullptr);
        FinalizeExportDLL();
        NavigatorTest::TearDown();
    }
    TfrmDatabaseNavigator::TToolSlots savedSlots;
    TfrmEditSQL::TSeams savedSeams;
    klrtest::TempDir dir;
};

// Walks the single wizard to a CSV file of every column
int FinishCsv(QDialog* d, const QString& file, bool pickTable) {
    auto* w = qobject_cast<TfrmExportData*>(d);
    if (!w) return mrCancel;
    w->restart();
    w->next();
    // An export started without a query has a table page to pass first. An empty list cancels, as
    // there is no row 0 to select.
    if (pickTable) {
        if (w->lvTables->count() == 0) return mrCancel;
        w->lvTables->setCurrentRow(0);
        w->next();
    }
    w->rbFormat[xfCSV]->setChecked(true);
    w->next();
    w->rbFile->setChecked(true);
    w->edFile->setText(file);
    w->next();
    w->next();
    w->rbAll->setChecked(true);
    w->next();
    w->SelectColumns(true);
    // The wizard is accepted only if its last page is complete, so a step that failed on the way
    // ends as a cancel.
    return w->currentPage()->isComplete() ? mrOk : mrCancel;
}

}  // namespace

TEST_F(ExportNavigatorTest, AnEditorOfTheFirstNavigatorExportsTheFirstDatabaseWhileTheSecondIsActive) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    klrtest::TFirebirdFixtureDatabase second(QStringLiteral("export_second"));
    auto entryA = Entry(QStringLiteral("first")), entryB = Entry(QStringLiteral("second"));
    TfrmDatabaseNavigator* a = Open(entryA.get());
    std::unique_ptr<TKLR_Connection> cb = second.Connect();
    TfrmDatabaseNavigator* b = TfrmDatabaseNavigator::Create(main.get(), entryB.get(), cb.release());
    main->AddMDIChild(b);
    b->FormActivate();
    // Precondition of the whole test: if A were still the active navigator, an export that wrongly
    // used the current connection would pass too.
    ASSERT_EQ(KLR_CurrentConnection(), b->GetConnection());
    const QString file = dir.File("which.csv");
    strict.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer answer;
        answer.result = r.kind == KPromptRequest::Dialog ? FinishCsv(r.dialog, file, false) : mrOk;
        return answer;
    });
    // The SQL editor's seam, as the editor of navigator A calls it with A's schema
    ASSERT_TRUE(TfrmEditSQL::Seams().ExportData);
    // The query returns the path of the database it runs in, so the exported text itself tells
    // which connection was used.
    TfrmEditSQL::Seams().ExportData(QStringLiteral("select mon$database_name from mon$database"), a->GetDefaultSchema(), nullptr, {});
    ASSERT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished) << KLR_LastExportRun().Error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QFileInfo(Database().File).fileName(), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(QFileInfo(second.File).fileName(), Qt::CaseInsensitive)) << text.toStdString();
    // The second navigator stays the active one
    EXPECT_EQ(KLR_CurrentConnection(), b->GetConnection());
    // Both navigators go before the entries and the second database they were opened on leave
    // scope.
    delete b;
    delete a;
}

TEST_F(ExportNavigatorTest, TheNavigatorsExportCommandListsItsOwnSchemasRelations) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    TfrmDatabaseNavigator* n = Open(entry.get());
    const QString file = dir.File("table.csv");
    strict.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer answer;
        // The command is given no query, so the table is picked in the wizard.
        answer.result = r.kind == KPromptRequest::Dialog ? FinishCsv(r.dialog, file, true) : mrOk;
        return answer;
    });
    n->ExportData();
    EXPECT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished) << KLR_LastExportRun().Error.toStdString();
    EXPECT_TRUE(QFile::exists(file));
    delete n;
}

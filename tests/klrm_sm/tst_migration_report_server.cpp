// A real run shown in the migration report: the catalogue fixture on the Firebird test server,
// migrated with the options frame's choices for an empty database and created there, with one
// object made to fail (its name is taken in the target already). The report lists every object
// with its messages; the renamed table carries its warning and the failing object is an error
// with its statement in the memo.
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>

#include "KlrIBCatalogueFixture.h"
#include "ReportFixture.h"
#include "SmServerSupport.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "uObjectTemplates.h"
#include "uSchemaMigrationGeneral.h"

KLR_FB_TEST_PROGRAM();

namespace {

const TKLR_ObjectType kKinds[] = {otDomain,          otTable,    otView,      otIndex,      otTrigger,
                                  otStoredProcedure, otSequence, otException, otConstraint, otStoredFunction, otRole};

}  // namespace

// The widget surroundings of the report tests, beside the server fixture
struct ReportSurroundings : rpttest::ReportTest {
    using rpttest::ReportTest::settings;
    void TestBody() override {}
    void Up() { SetUp(); }
    void Down() { TearDown(); }
};

class ReportServer : public smtest::TwoServerDatabases {
protected:
    ReportServer() : TwoServerDatabases("_rpt") {}
    void SetUp() override {
        surroundings.Up();
        // The naming settings the migrator reads
        surroundings.settings->Declare(ObjectTemplateSettings(1000));
        surroundings.settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "0")});
        TwoServerDatabases::SetUp();
    }
    void TearDown() override {
        delete window.data();
        frame.reset();
        DestroyListAndItems(results);
        TwoServerDatabases::TearDown();
        surroundings.Down();
    }
    // The object node of that name, searched below every type node
    QModelIndex ObjectNode(const QString& name) const {
        const QAbstractItemModel* m = window->Model();
        for (int t = 0; t < m->rowCount(); ++t)
            for (int o = 0; o < m->rowCount(m->index(t, 0)); ++o)
                if (m->index(o, 0, m->index(t, 0)).data().toString() == name) return m->index(o, 0, m->index(t, 0));
        return {};
    }
    QStringList Lines(const QModelIndex& object) const {
        QStringList out;
        for (int k = 0; k < window->Model()->rowCount(object); ++k)
            out << window->Model()->index(k, 0, object).data().toString();
        return out;
    }

    ReportSurroundings surroundings;
    std::unique_ptr<TfrmSchemaMigrationOptionsFrame> frame;
    QPointer<TfrmSchemaMigrationReport> window;
    TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
    TObjIndexToMessageMap map;
};

TEST_F(ReportServer, AMigrationIntoFirebirdIsListedWithItsMessagesAndTheFailingObjectInRed) {
    klrfbtest::RunCatalogueFixture(conn.get());
    Run(QStringLiteral("create table \"Order Lines#1\" (A integer)"));
    // The target has the exception's name already: its creation fails
    RunOn(conn2.get(), QStringLiteral("create exception E_FAIL 'in the way'"));
    IKLR_Schema* source = Open(conn.get());
    IKLR_Schema* target = Open(conn2.get());

    // The options as the user sets them on the frame: names to upper case beside the defaults
    frame.reset(KLR_CreateForm<TfrmSchemaMigrationOptionsFrame>());
    frame->DoShowHeadersAndDefaults(target);
    frame->lbOptions->setCurrentRow(TfrmSchemaMigrationOptionsFrame::itUpperCase);
    frame->lbOptions->item(TfrmSchemaMigrationOptionsFrame::itUpperCase)->setCheckState(Qt::Checked);
    const TMigrationOptions options = frame->GetMigrationOptions();
    EXPECT_EQ(options, (TMigrationOptions{moUpperCaseName, moReplaceSpaceWithUnderScore, moNormalizeName, moTableDefaultPKNaming}));
    std::unique_ptr<KStringList> owner = frame->GetAdditionalOptions();
    EXPECT_EQ(owner->Lines(), QStringList{QStringLiteral("MIG_OWNER_DEFAULT=1")});

    auto list = std::make_unique<TKLR_InterfaceList>(otUnknown);
    for (TKLR_ObjectType k : kKinds) {
        IInterfaceList all = source->GetSession()->GetAllObjects(k);
        for (int i = 0; i < all->Count(); ++i)
            if (!Supports<IKLR_PrimaryKeyConstraint>(all->Get(i))) list->Add(Supports<IKLR_BaseInterface>(all->Get(i)));
    }
    QStringList names;
    for (int i = 0; i < list->Count(); ++i) names << list->Get(i)->GetName();
    auto messages = std::make_unique<TMigrationMessageList>();
    {
        TDefaultSchemaMigrator migrator;
        migrator.MigrateSchema(source, target, list.get(), results, options, std::move(owner), nullptr, map, *messages);
        CreateObjects(results, *messages, conn2.get(), map, nullptr);
        window = TfrmSchemaMigrationReport::ShowReport(nullptr, nullptr, list.get(), *messages);
    }
    // The caller's side goes at once
    messages.reset();
    list.reset();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // Every object of the run is listed; each migrated one with both texts, but the one that failed
    QStringList listed;
    int migrated = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QModelIndex node = ObjectNode(name);
        ASSERT_TRUE(node.isValid());
        listed << name;
        const QStringList lines = Lines(node);
        if (!lines.filter(QRegularExpression(QStringLiteral("^Migrated "))).isEmpty()) {
            ++migrated;
            if (name != QLatin1String("E_FAIL")) {
                EXPECT_FALSE(lines.filter(QStringLiteral("Successfully created object (")).isEmpty()) << lines.join('\n').toStdString();
            }
        }
    }
    EXPECT_EQ(listed.size(), names.size());
    EXPECT_GT(migrated, 30);

    // The renamed table keeps its warning and is bold
    const QModelIndex renamed = ObjectNode(QStringLiteral("Order Lines#1"));
    EXPECT_TRUE(Lines(renamed).contains(QStringLiteral("Changed name \"ORDER LINES#1\" to \"ORDER_LINES1\"")))
        << Lines(renamed).join('\n').toStdString();
    EXPECT_GE(renamed.data(TSchemaMigrationReportModel::LevelRole).toInt(), 1);

    // The failing object: red on its own node and on its type, its statement in the memo
    const QModelIndex failed = ObjectNode(QStringLiteral("E_FAIL"));
    EXPECT_EQ(failed.data(TSchemaMigrationReportModel::LevelRole).toInt(), 2);
    EXPECT_EQ(failed.parent().data(TSchemaMigrationReportModel::LevelRole).toInt(), 2);
    EXPECT_TRUE(failed.parent().data().toString().startsWith(QLatin1String("Exceptions (")));
    QModelIndex error;
    for (int k = 0; k < window->Model()->rowCount(failed); ++k)
        if (window->Model()->index(k, 0, failed).data(TSchemaMigrationReportModel::LevelRole).toInt() == 2)
            error = window->Model()->index(k, 0, failed);
    ASSERT_TRUE(error.isValid());
    EXPECT_EQ(error.data().toString(), QStringLiteral("Error while trying to create object (E_FAIL)"));
    window->tvReport->expand(failed.parent());
    window->tvReport->expand(failed);
    window->tvReport->setCurrentIndex(error);
    const QString memo = window->memAddErrorInfo->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("CREATE EXCEPTION E_FAIL"), Qt::CaseInsensitive)) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("E_FAIL"))) << memo.toStdString();

    // Only that object failed
    window->Model()->ApplyFilter(TSchemaMigrationReportModel::fErrors);
    ASSERT_EQ(window->Model()->ShownItems().size(), 1u);
    EXPECT_EQ(window->Model()->ShownItems()[0]->Name, QStringLiteral("E_FAIL"));
}

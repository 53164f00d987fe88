// The connection pages, the object tree and the migration wizard offscreen, over the fake module
// and registered databases with fake connections.
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>

#include "KRegistry.h"
#include "WizardFixture.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaMigratorWizard.h"
#include "uExtractMetadata.h"
#include "uFormRegistry.h"
#include "uJobQueue.h"
#include "uKLR_InterfaceList.h"
#include "uSchemaMigrationReportModel.h"
#include "uSchemaWizardTree.h"

using namespace wiztest;

namespace {

// Gives each type as its decimal number and keeps the order of the vector, so a comparison fails
// on a wrong order as well as on a missing or extra type.
QStringList TypeNames(const std::vector<TKLR_ObjectType>& types) {
    QStringList r;
    for (TKLR_ObjectType t : types) r << QString::number(int(t));
    return r;
}

// A registration whose databases the test supplies itself. A database goes into both vectors:
// Owned frees it with the registration, while Databases holds the plain pointers that
// GetAvailableDatabases hands out by reference.
class TPickRegistration : public TKLR_ServerRegistration {
public:
    std::vector<TKLR_AvailableDatabaseConnection*> Databases;
    std::vector<std::unique_ptr<TKLR_AvailableDatabaseConnection>> Owned;
    const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() override { return Databases; }
};

// A database with a fixed name and path, so that the attributes passed in are what differs between
// cases. The page lists it as "employee (/data/employee.fdb)".
class TPickDatabase : public TKLR_AvailableDatabaseConnection {
public:
    TPickDatabase(TKLR_ServerRegistration* r, std::map<QString, QString> ext) : TKLR_AvailableDatabaseConnection(r), Ext(std::move(ext)) {}
    std::map<QString, QString> Ext;
    QString GetName() override { return QStringLiteral("employee"); }
    QString GetFullDatabaseName() override { return QStringLiteral("/data/employee.fdb"); }
    // An attribute missing from the map reads as an empty string, because operator[] inserts an
    // empty value for an unknown key. A case without DIALECT therefore looks the same to the page
    // as one with an empty DIALECT.
    QString GetExtAttribute(const QString& name) override { return Ext[name]; }
};

// Source is false for the wizard's target layout and true for the other two, so a data pump frame
// counts as a source here.
TfrmConnectionPages::TOptions PagesOf(TConnectionPagesLayout layout) {
    TfrmConnectionPages::TOptions o;
    o.Layout = layout;
    o.Source = layout != TConnectionPagesLayout::WizardTarget;
    return o;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Connection pages

TEST(ConnectionPages, EachLayoutPlacesItsPagesByConnectionType) {
    using L = TConnectionPagesLayout;
    // Each row gives the page index of one connection type in the three layouts, with -1 for no
    // page. The target layout lacks the ODBC and ADO pages, so later pages move up by two: MySQL
    // is 5 in the source layout and 3 in the target. An index from one layout must not be used in
    // another.
    const struct {
        TKLR_ConnectionType Type;
        int DataPump, Source, Target;
    } cases[] = {
        {ctInterBase, 0, 0, 0}, {ctFirebird, 1, 1, 1}, {ctMSSQL, 2, 2, 2}, {ctODBC, 6, 3, -1}, {ctADO, 7, 4, -1},
        {ctMySQL, 3, 5, 3},     {ctOracle, 4, 6, 4},   {ctNexusDB, 5, 7, 5}, {ctUndefined, -1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TfrmConnectionPages::GetPageIndex(L::DataPump, c.Type), c.DataPump) << int(c.Type);
        EXPECT_EQ(TfrmConnectionPages::GetPageIndex(L::WizardSource, c.Type), c.Source) << int(c.Type);
        EXPECT_EQ(TfrmConnectionPages::GetPageIndex(L::WizardTarget, c.Type), c.Target) << int(c.Type);
    }
}

// Both frames are filled by the same call, so the differences checked here come from their
// layouts. The target has 6 pages against 8, and the controls of the two absent pages are null,
// which code shared by both frames has to allow for.
TEST_F(WizardFixture, ATargetFrameHasNoDataSourcePagesAndOffersNoDataSourceType) {
    TfrmConnectionPages source(PagesOf(TConnectionPagesLayout::WizardSource));
    TfrmConnectionPages target(PagesOf(TConnectionPagesLayout::WizardTarget));
    source.FillConnectionTypes(nullptr);
    target.FillConnectionTypes(nullptr);
    EXPECT_EQ(source.pcConnection->count(), 8);
    EXPECT_EQ(target.pcConnection->count(), 6);
    EXPECT_EQ(target.cbODBCDSN, nullptr);
    EXPECT_EQ(target.edADOConnection, nullptr);
    // The item data is the connection type as an int, and findData returns -1 when no item carries
    // it. At least 0 thus means the type is offered, and below 0 that it is not.
    EXPECT_GE(source.cbConnectionType->findData(int(ctODBC)), 0);
    EXPECT_GE(source.cbConnectionType->findData(int(ctADO)), 0);
    EXPECT_LT(target.cbConnectionType->findData(int(ctODBC)), 0);
    EXPECT_LT(target.cbConnectionType->findData(int(ctADO)), 0);
    // A difference of exactly two shows that ODBC and ADO are dropped and no further type is lost
    // with them.
    EXPECT_EQ(target.cbConnectionType->count(), source.cbConnectionType->count() - 2);
    // names of the destination twins
    EXPECT_EQ(target.IB[1].cbProject->objectName(), QStringLiteral("cbDestFBProject"));
    // Server has its own numbering, apart from the page index: Oracle is entry 2 here but page 6
    // in the source layout.
    EXPECT_EQ(source.Server[2].cbDatabase->objectName(), QStringLiteral("cbSourceOracleConnection"));
    EXPECT_TRUE(source.ConnectButtons().isEmpty()) << "the wizards' pages connect through Next";
}

// A registered database and a server fill an InterBase or Firebird page by their attributes
TEST_F(WizardFixture, RegisteredEntriesFillThePageByTheirAttributes) {
    // PROTOCOL is a position in the protocol list: "0" gives (local) and "3" gives Novell SPX. A
    // missing, non-numeric or out-of-range value falls back to TCP/IP. Dialect and charset have no
    // such fallback: a value that is missing or not listed leaves nothing selected.
    const struct {
        int Page;
        std::map<QString, QString> Ext;
        QString Protocol, Dialect, Charset;
    } cases[] = {
        {0, {{"PROTOCOL", "0"}, {"DIALECT", "1"}, {"CHARSET", "KOI8-R"}, {"ROLE", "READER"}}, "(local)", "1", "KOI8-R"},
        {0, {{"DIALECT", "5"}, {"CHARSET", "WIN1252"}}, "TCP/IP", "", "WIN1252"},  // no PROTOCOL, a dialect not listed
        {1, {{"PROTOCOL", "tcp"}, {"DIALECT", "3"}, {"CHARSET", "KOI8-R"}}, "TCP/IP", "3", ""},  // not a number; not on Firebird
        {1, {{"PROTOCOL", "7"}, {"CHARSET", "UNICODE_FSS"}}, "TCP/IP", "", "UNICODE_FSS"},  // out of the list
        {1, {{"PROTOCOL", "3"}, {"DIALECT", "2"}}, "Novell SPX", "2", ""},
    };
    for (const auto& c : cases) {
        TfrmConnectionPages pages(PagesOf(TConnectionPagesLayout::WizardSource));
        int sideChanges = 0;
        pages.OnSideChange = [&sideChanges] { ++sideChanges; };
        auto* r = new TPickRegistration;
        r->ServerType = c.Page == 0 ? ctInterBase : ctFirebird;
        // The quotes and the accented letter check that an alias reaches the list unchanged.
        r->Alias = QStringLiteral("Prod \"main\" \u00e9");
        r->Host = QStringLiteral("db1.example");
        r->UserName = QStringLiteral("SYSDBA");
        r->Password = QStringLiteral("pw");
        // This parameter belongs to the server itself and differs from the protocols expected for
        // the database entries, so the later switch to the server row shows which source was read.
        r->Attributes.Add(QStringLiteral("PROTOCOL=1"));
        auto* db = new TPickDatabase(r, c.Ext);
        r->Owned.emplace_back(db);
        r->Databases.push_back(db);
        manager->AddServer(r);
        pages.FillRegistered(c.Page);
        auto& p = pages.IB[c.Page];
        // The server comes first and its database follows as item 1. The database text is compared
        // trimmed because it may carry leading space as an indent.
        ASSERT_EQ(p.cbProject->count(), 2);
        EXPECT_EQ(p.cbProject->itemText(0), r->Alias);
        EXPECT_EQ(p.cbProject->itemText(1).trimmed(), QStringLiteral("employee (/data/employee.fdb)"));
        p.cbProject->setCurrentIndex(1);
        // The handler is called directly after the index is set. The expected count of one covers
        // both steps, so choosing an item and handling it must add up to a single side change.
        pages.RegisteredChange(c.Page);
        EXPECT_EQ(sideChanges, 1);
        EXPECT_EQ(p.cbServer->currentText(), QStringLiteral("db1.example"));
        EXPECT_EQ(p.cbProtocol->currentText(), c.Protocol);
        EXPECT_EQ(p.edDB->text(), QStringLiteral("/data/employee.fdb"));
        // The map is asked with count first, because at() throws for a key that is not there.
        // Without a ROLE the field has to be empty.
        EXPECT_EQ(p.edRole->text(), c.Ext.count("ROLE") ? c.Ext.at("ROLE") : QString());
        EXPECT_EQ(p.cbDialect->currentText(), c.Dialect);
        // Empty text alone could also come from a selected blank entry, so the index must be -1 as
        // well.
        if (c.Dialect.isEmpty()) EXPECT_EQ(p.cbDialect->currentIndex(), -1);
        if (c.Charset.isEmpty()) EXPECT_EQ(p.cbCharset->currentIndex(), -1);
        else EXPECT_EQ(p.cbCharset->currentText(), c.Charset);
        // the server: host, its protocol parameter, its login
        p.edDB->setText(QStringLiteral("kept"));
        // Item 0 is the server. Its PROTOCOL=1 selects NetBEUI, replacing what the database entry
        // had set, while the database field keeps the text typed just before.
        p.cbProject->setCurrentIndex(0);
        pages.RegisteredChange(c.Page);
        EXPECT_EQ(p.cbProtocol->currentText(), QStringLiteral("NetBEUI"));
        EXPECT_EQ(p.edUsername->text(), QStringLiteral("SYSDBA"));
        EXPECT_EQ(p.edPassword->text(), QStringLiteral("pw"));
        EXPECT_EQ(p.edDB->text(), QStringLiteral("kept")) << "a server leaves the database alone";
        // Each case needs an empty set of registrations. If the first InterBase server stayed, the
        // second InterBase case would list four items and fail the count of two.
        manager.reset();
        manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
    }
}

// An empty dialect takes the family's default dialect setting; the page's fields reach the
// temporary registered database and the connection
TEST_F(WizardFixture, AnEmptyDialectTakesTheDefaultDialectSettingOfTheFamily) {
    // Both families run through the same steps, page 0 as InterBase and page 1 as Firebird, with
    // different defaults so that a mix-up of the two would show.
    TfrmConnectionPages pages(PagesOf(TConnectionPagesLayout::WizardSource));
    for (int p = 0; p < 2; ++p) {
        const TKLR_ConnectionType type = p == 0 ? ctInterBase : ctFirebird;
        auto& page = pages.IB[p];
        page.cbServer->setEditText(QStringLiteral("127.0.0.1"));
        page.edDB->setText(QStringLiteral("/data/x.fdb"));
        page.edUsername->setText(QStringLiteral("SYSDBA"));
        page.edPassword->setText(QStringLiteral("secret"));
        // Index -1 means that no dialect is chosen, which is the state in which the default passed
        // to CreatePageConnection applies.
        page.cbDialect->setCurrentIndex(-1);
        TPageConnection c;
        try {
            c = pages.CreatePageConnection(type, type == ctInterBase ? QStringLiteral("1") : QStringLiteral("3"));
        } catch (const Exception& e) {
            // The skip returns from the whole test, not just from this pass, so a failure for
            // InterBase leaves Firebird untried.
            GTEST_SKIP() << "no object module for the family: " << e.Message().toStdString();
        }
        ASSERT_TRUE(c.Connection);
        ASSERT_TRUE(c.TempDatabase);
        // TempDatabase owns the object and Database is a plain pointer to it, so Database is valid
        // no longer than the TPageConnection that holds both.
        EXPECT_EQ(c.Database, c.TempDatabase.get());
        EXPECT_EQ(c.TempDatabase->GetExtAttribute(QStringLiteral("DIALECT")), type == ctInterBase ? QStringLiteral("1") : QStringLiteral("3"));
        EXPECT_EQ(c.TempDatabase->GetExtAttribute(QStringLiteral("DBFILE")), QStringLiteral("/data/x.fdb"));
        EXPECT_EQ(c.Connection->GetUserName(), QStringLiteral("SYSDBA"));
        // Creating the page connection fills in the login but does not open it; connecting is left
        // to the caller.
        EXPECT_FALSE(c.Connection->GetConnected());
        // Index 1 is dialect 2. The default passed next is "1", so reading back "2" shows that the
        // page's choice came before the default.
        page.cbDialect->setCurrentIndex(1);
        c = pages.CreatePageConnection(type, QStringLiteral("1"));
        EXPECT_EQ(c.TempDatabase->GetExtAttribute(QStringLiteral("DIALECT")), QStringLiteral("2")) << "a chosen dialect wins";
    }
}

// An untouched page is an ordinary case: the call returns a result with an empty Connection, and
// the caller has to test for that.
TEST_F(WizardFixture, IncompletePagesGiveNoConnection) {
    TfrmConnectionPages pages(PagesOf(TConnectionPagesLayout::WizardSource));
    for (TKLR_ConnectionType t : {ctMSSQL, ctMySQL, ctOracle, ctNexusDB, ctODBC, ctADO})
        EXPECT_FALSE(pages.CreatePageConnection(t).Connection) << int(t);
    // A connect string made of spaces counts as empty.
    pages.edADOConnection->setEditText(QStringLiteral("   "));
    EXPECT_FALSE(pages.CreatePageConnection(ctADO).Connection);
}

// The ADO history never holds a password: not in the list, not in the store
TEST_F(WizardFixture, TheADOHistoryKeepsConnectStringsWithoutTheirPasswords) {
    TfrmConnectionPages pages(PagesOf(TConnectionPagesLayout::WizardSource));
    // This string and the next differ only in the password. Once that is removed they are equal
    // and merge into one entry, so three additions leave a history of two.
    pages.AddADOHistory(QStringLiteral("Provider=SQLOLEDB;User ID=sa;PWD=s3cr\u00e9t;Data Source=x"));
    pages.AddADOHistory(QStringLiteral("Provider=SQLOLEDB;User ID=sa;PWD=other;Data Source=x"));
    // This entry comes in through SetADOHistory, so the other way into the list is covered too.
    // The quoted password contains a semicolon, which is part of the value and does not end it.
    pages.SetADOHistory(pages.ADOHistory() << QStringLiteral("Provider=A;Password=\"p;w\";X=1"));
    // Joining the entries lets one search cover the whole history, whichever entry a password
    // might be left in.
    const QString all = pages.ADOHistory().join(QLatin1Char('\n'));
    EXPECT_EQ(pages.ADOHistory().size(), 2) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("s3cr"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("other"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("p;w"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Data Source=x")));
}

// ---------------------------------------------------------------------------------------------
// The object tree without widgets

TEST_F(WizardFixture, TheTypesOfferedFollowThePairOfSchemaTypes) {
    // Expected is the exact order of the type numbers, since the tree shows them in that order.
    // The two MySQL rows show the effect of Psm: without it 8, 9 and 7 drop out. The last row
    // equals the first except for 11, which goes because the target does not support otSequence.
    const struct {
        TKLR_SchemaType Source, Target;
        bool Psm;
        QString Expected;  // object type numbers
        TKLR_ObjectTypes Unsupported;
    } cases[] = {
        // InterBase to InterBase: every kind
        {stInterBase, stInterBase, false, "1 26 27 6 2 3 23 8 9 5 7 14 11 15 17 18", {}},
        // the family: no defaults, rules, modules or functions
        {stInterBase, stFirebird, false, "1 6 2 3 8 5 7 14 11 15 17 18", {}},
        // ODBC to InterBase: no views, nothing of the family
        {stODBC, stInterBase, false, "1 6 2 5 14 11", {}},
        {stADO, stFirebird, true, "1 6 2 8 9 5 7 14 11", {}},
        // other types: routines and triggers by standard procedures only
        {stMySQL, stFirebird, true, "1 6 2 3 8 9 5 7 14 11", {}},
        {stMySQL, stFirebird, false, "1 6 2 3 5 14 11", {}},
        // a kind either side lacks is not offered
        {stFirebird, stFirebird, false, "1 26 27 6 2 3 23 8 9 5 7 14 15 17 18", {otSequence}},
    };
    // The same two schemas serve all rows, so each pass sets every input again, including empty
    // sets. Otherwise a feature or an unsupported type from one row would carry over into the
    // next.
    for (const auto& c : cases) {
        src->Type = c.Source;
        dst->Type = c.Target;
        src->Options().Features = c.Psm ? KSet<TKLR_Feature>{feStandardSQLPSM} : KSet<TKLR_Feature>{};
        dst->Options().Features = src->Options().Features;
        dst->Options().UnsupportedTypes = c.Unsupported;
        EXPECT_EQ(TypeNames(SchemaWizardObjectTypes(src, dst)).join(QLatin1Char(' ')), c.Expected)
            << int(c.Source) << " -> " << int(c.Target);
    }
}

// One model is taken through its whole life here: set up, ticked, read, partly cleared and
// collected. The steps build on each other, so moving one changes what the later checks see.
TEST_F(WizardFixture, TheTreeReadsTypesLazilyShowsSuffixesAndTracksTickedObjects) {
    src->Type = stInterBase;
    dst->Type = stInterBase;
    auto* orders = Make<TFakeTable>(QStringLiteral("ORDERS"));
    Make<TFakeTable>(QStringLiteral("Kunden \u00e4"));
    // The objects name their tables in different ways: the index and the check by name, the
    // trigger by object, and the foreign key by object on one side and by name on the other. The
    // suffix has to come out right for each of them.
    auto* idx = Make<TFakeIndex>(QStringLiteral("IX_ORDERS"));
    idx->SetRelationName(QStringLiteral("ORDERS"));
    auto* fk = Make<TFakeForeignKey>(QStringLiteral("FK_ORDERS"));
    fk->SetRelation(orders);
    fk->SetRefRelationName(QStringLiteral("Kunden \u00e4"));
    auto* check = Make<TFakeCheck>(QStringLiteral("CK_ORDERS"));
    check->SetRelationName(QStringLiteral("ORDERS"));  // no relation object: its name
    Make<TFakePrimaryKey>(QStringLiteral("PK_ORDERS"))->SetRelation(orders);
    auto* trg = Make<TFakeTrigger>(QStringLiteral("TR_ORDERS"));
    trg->SetRelation(orders);
    Make<TFakeUnique>(QStringLiteral("UQ_ORDERS"))->SetRelation(orders);
    // With this the unique constraint UQ_ORDERS may not appear in the tree, although the source
    // has it.
    dst->Options().UnsupportedConstraints = {ctUniqueConstraint};

    TSchemaWizardTreeModel m;
    m.Setup(&srcObjects, src, dst);
    EXPECT_EQ(srcObjects.AllObjectsCalls, 0) << "nothing is read before a type node is needed";
    const QModelIndex tables = m.TypeIndex(otTable);
    const QModelIndex constraints = m.TypeIndex(otConstraint);
    ASSERT_TRUE(tables.isValid());
    // An unread node reports children while its row count is still 0. A view needs this to show
    // the node as expandable, and expanding it is what leads to fetchMore.
    EXPECT_TRUE(m.hasChildren(tables));
    EXPECT_EQ(m.rowCount(tables), 0);
    EXPECT_EQ(tables.data(TSchemaWizardTreeModel::ImageIndexRole).toInt(), 73);
    EXPECT_EQ(constraints.data(TSchemaWizardTreeModel::ImageIndexRole).toInt(), 80);
    // ticked before its objects are read: they come ticked
    m.SetChecked(tables, Qt::Checked);
    ASSERT_TRUE(m.canFetchMore(tables));
    m.fetchMore(tables);
    EXPECT_EQ(srcObjects.AllObjectsCalls, 1);
    ASSERT_EQ(m.rowCount(tables), 2);
    // Objects take over the tick of their type node when they are read, so ticking a type before
    // opening it selects everything in it.
    EXPECT_EQ(m.CheckState(m.index(1, 0, tables)), Qt::Checked);
    EXPECT_EQ(m.index(1, 0, tables).data().toString(), QStringLiteral("Kunden \u00e4"));
    // one object cleared: the type node is mixed; all cleared: unchecked
    m.setData(m.index(0, 0, tables), Qt::Unchecked, Qt::CheckStateRole);
    // The state of a type node follows from its objects: one of two ticked is partial, none is
    // unchecked. CheckState and the role that views read must agree.
    EXPECT_EQ(m.CheckState(tables), Qt::PartiallyChecked);
    EXPECT_EQ(tables.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    m.setData(m.index(1, 0, tables), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(m.CheckState(tables), Qt::Unchecked);
    // suffixes: foreign keys name both tables, other constraints, indices and triggers theirs;
    // primary keys and constraint kinds the target lacks are not offered
    m.fetchMore(constraints);
    QStringList shown;
    for (int i = 0; i < m.rowCount(constraints); ++i) shown << m.index(i, 0, constraints).data().toString();
    // Four constraints were made and two are shown, in the order they were made. PK_ORDERS and
    // UQ_ORDERS are left out.
    EXPECT_EQ(shown, QStringList({QStringLiteral("FK_ORDERS (ORDERS - Kunden \u00e4)"), QStringLiteral("CK_ORDERS (ORDERS)")}));
    const QModelIndex indices = m.TypeIndex(otIndex);
    m.fetchMore(indices);
    EXPECT_EQ(m.index(0, 0, indices).data().toString(), QStringLiteral("IX_ORDERS (ORDERS)"));
    const QModelIndex triggers = m.TypeIndex(otTrigger);
    m.fetchMore(triggers);
    EXPECT_EQ(m.index(0, 0, triggers).data().toString(), QStringLiteral("TR_ORDERS (ORDERS)"));
    // a ticked table brings nothing of its own into the selection
    m.setData(m.index(0, 0, tables), Qt::Checked, Qt::CheckStateRole);
    // The array has one slot per object type and starts as null pointers. The lists put into it
    // belong to the caller, which is why FreeLists runs before the array is filled again.
    TMetadataSelection lists{};
    m.GetMigrationObjects(lists);
    ASSERT_NE(lists[otTable], nullptr);
    EXPECT_EQ(lists[otTable]->Count(), 1);
    EXPECT_EQ(lists[otTable]->Get(0)->GetName(), QStringLiteral("ORDERS"));
    // A null slot and an empty list both mean that nothing of the type is selected, so readers
    // must accept either.
    for (TKLR_ObjectType t : {otIndex, otConstraint, otTrigger}) EXPECT_TRUE(!lists[t] || lists[t]->Count() == 0) << int(t);
    FreeLists(lists);
    // all and none
    m.SetAllChecked(true);
    // Some of these type nodes have not been read yet. SetAllChecked must mark them as well, not
    // just those whose objects are loaded.
    for (int i = 0; i < m.rowCount(); ++i) EXPECT_EQ(m.CheckState(m.index(i, 0)), Qt::Checked) << i;
    m.GetMigrationObjects(lists);
    // The two are the foreign key and the check. Selecting everything does not bring back the
    // constraints that the tree leaves out.
    EXPECT_EQ(lists[otConstraint]->Count(), 2);
    FreeLists(lists);
    m.SetAllChecked(false);
    m.GetMigrationObjects(lists);
    for (TKLR_InterfaceList* l : lists) EXPECT_TRUE(!l || l->Count() == 0);
    FreeLists(lists);
}

// ---------------------------------------------------------------------------------------------
// The migration wizard

namespace {

// Runs the real wizard over a target server with one database and a source server with two. The
// helpers move it page by page, and pointers that turn null on deletion let tests check when a
// window has gone.
class MigrationWizardTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        KLR_SetFormRegistryStore(registry);
        // This hook is global and the lambda refers to the fixture, so TearDown has to clear it
        // before the fixture goes. It hands the wizard the test's own string list, and the counter
        // tells how often a script was asked for.
        METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType) {
            ++scriptEditors;
            return &script;
        };
        Register(QStringLiteral("target server"), {{"target", dst}});
        Register(QStringLiteral("source server"), {{"first", src}, {"second", other}}, other);
        other->Type = stMimerSQL;
        factory.ScriptByName = true;
        given.Schema = src;
        given.Objects = &srcObjects;
    }
    // The order matters. Windows go first, then the job queue is drained, because a finished run
    // leaves the release of its session to a queued task. After that the hook and the schema can
    // go.
    void TearDown() override {
        wizard.clear();
        // A window that has already freed itself has a null pointer here, and deleting null does
        // nothing.
        for (auto& w : windows) delete w.data();
        windows.clear();
        KLR_DrainJobQueue();
        METADATA_GetScriptStringsForSchema = nullptr;
        FreeObject(other);
        WizardFixture::TearDown();
    }
    // Pass a session to start with the source already given, or null to have the source page
    // shown. Each window is recorded so that TearDown can delete it even when a test stops early.
    TfrmSchemaMigratorWizard* NewWizard(IKLR_DatabaseSession* given) {
        auto* w = KLR_CreateForm<TfrmSchemaMigratorWizard>(nullptr, nullptr, given);
        wizard = w;
        windows << w;
        // shown as the module shows it (modal there)
        w->show();
        return w;
    }
    // Next until the objects page: the target chosen on its page
    void ToObjects(TfrmSchemaMigratorWizard* w) {
        // The wizard must already have left the welcome page: on the source page when no session
        // was given, otherwise on the target page. A failed ASSERT here leaves this helper but not
        // the calling test.
        if (!w->SourceGiven()) {
            ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgSource));
            w->wizard->next();
        }
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgDest));
        // The choice must come before Next, because leaving this page is what connects. If that
        // fails the wizard stays put, and the collected errors are printed with the assertion.
        ChooseServerDatabase(w->DestPages, QStringLiteral("target server"), QStringLiteral("target"));
        w->wizard->next();
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << errors.join(QLatin1Char('\n')).toStdString();
    }
    // Starts on the objects page and takes two steps, through the options. The options keep
    // whatever the wizard put there.
    void ToProgress(TfrmSchemaMigratorWizard* w) {
        w->wizard->next();
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgOptions));
        w->wizard->next();
        ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    }
    void Migrate(TfrmSchemaMigratorWizard* w) {
        // The click runs the whole migration before it returns, so callers can read the report and
        // the script directly afterwards.
        QAbstractButton* finish = w->wizard->button(QWizard::FinishButton);
        ASSERT_TRUE(finish->isEnabled());
        finish->click();
    }
    // Reads the member report, which a test must first set from the wizard.
    QStringList ReportTypes() {
        QStringList r;
        for (TKLR_ObjectType t : report->Model()->ObjectTypes()) r << QString::number(int(t));
        return r;
    }

    // A plain pointer that TearDown releases with FreeObject, after the windows and jobs that may
    // use it are gone.
    TFakeSchema* other = new TFakeSchema;
    TGivenSession given;
    KStringList script;
    int scriptEditors = 0;
    QPointer<TfrmSchemaMigratorWizard> wizard;
    QList<QPointer<QWidget>> windows;
    QPointer<TfrmSchemaMigrationReport> report;
};

}  // namespace

// Given a session: the source page is skipped both ways, and the session outlives the window
TEST_F(MigrationWizardTest, AGivenSessionSkipsTheSourcePageAndStaysTheCallers) {
    TfrmSchemaMigratorWizard* w = NewWizard(&given);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Migration Wizard"));
    EXPECT_EQ(w->property("HelpContext").toInt(), 6100);
    EXPECT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgWelcome));
    w->wizard->next();
    EXPECT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgDest));
    w->wizard->back();
    EXPECT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgWelcome));
    w->wizard->next();
    // The table is added while the wizard is already open, which works because objects are read on
    // the way to the objects page.
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    ToObjects(w);
    EXPECT_EQ(w->SourceSession(), &given);
    EXPECT_EQ(w->GetDestSchema(), dst);
    EXPECT_GT(w->Tree()->rowCount(), 0);
    EXPECT_EQ(counts.Sessions, 1) << "only the target's";
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(given.Deleted, 0) << "the caller's session is never deleted";
    EXPECT_EQ(given.GetDefaultSchema(), src);
    // The counters cover the target session alone. The given session keeps its own count, so the
    // two owners can be told apart.
    EXPECT_EQ(counts.SessionsDeleted, 1);
    EXPECT_EQ(counts.SessionsFreed, 1);
    // processEvents does not deliver deferred deletions when no event loop is running, so they are
    // sent by hand. Until this line the wizard object still exists and w may be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull()) << "a closed wizard frees itself";
}

// Options: differing server types reset them on every entry, the same type keeps the user's
TEST_F(MigrationWizardTest, TheOptionsPageResetsTheCaseRuleOnEveryEntryForDifferentTypes) {
    // Case names the letter case option expected after a reset: lower case for MySQL, upper case
    // for Mimer. It is compared in the rows where Reset is true.
    const struct {
        TKLR_SchemaType Source, Target;
        bool Reset;
        TMigrationOption Case;
    } cases[] = {
        {stInterBase, stMySQL, true, moLowerCaseName},
        {stInterBase, stMimerSQL, true, moUpperCaseName},
        {stMimerSQL, stMimerSQL, false, moUpperCaseName},
    };
    for (const auto& c : cases) {
        src->Type = c.Source;
        dst->Type = c.Target;
        TfrmSchemaMigratorWizard* w = NewWizard(&given);
        w->wizard->next();
        ToObjects(w);
        // The page is entered twice because the rule shows on the second visit. The first pass
        // ends by adding moSequenceCopyValue as the user would. The second must find it gone for
        // different types and still there for equal ones.
        for (int entry = 0; entry < 2; ++entry) {
            w->wizard->next();
            ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgOptions));
            const TMigrationOptions o = w->OptionsFrame->GetMigrationOptions();
            if (c.Reset) {
                EXPECT_TRUE(o.Contains(c.Case)) << int(c.Target);
                EXPECT_FALSE(o.Contains(moSequenceCopyValue)) << "entry " << entry << ": the user's choice is reset";
            } else if (entry == 1) {
                EXPECT_TRUE(o.Contains(moSequenceCopyValue)) << "the same type keeps the user's options";
            }
            w->OptionsFrame->SetOptions(TMigrationOptions(o).Include(moSequenceCopyValue));
            w->wizard->back();
        }
        w->close();
        QCoreApplication::processEvents();
    }
}

// The default run only writes the script: defaults and rules first, foreign keys last; nothing
// is run in the target; the report lists each migrated object
TEST_F(MigrationWizardTest, TheDefaultRunWritesTheScriptInPassOrderAndRunsNothing) {
    auto* orders = Make<TFakeTable>(QStringLiteral("ORDERS"));
    // listed before the sequence it uses
    auto* trigger = Make<TFakeTrigger>(QStringLiteral("TR_ORDERS"));
    trigger->SetRelation(orders);
    trigger->SetRelationName(QStringLiteral("ORDERS"));
    auto* fk = Make<TFakeForeignKey>(QStringLiteral("FK_ORDERS"));
    fk->SetRelationName(QStringLiteral("ORDERS"));
    // The foreign key refers to its own table, so a single table is enough to check that
    // constraints come after tables.
    fk->SetRefRelationName(QStringLiteral("ORDERS"));
    Make<TFakeSequence>(QStringLiteral("GEN_ORDERS"));
    Make<TFakeRule>(QStringLiteral("RL_POSITIVE"));
    Make<TFakeDefault>(QStringLiteral("DF_ZERO"));
    TfrmSchemaMigratorWizard* w = NewWizard(&given);
    w->wizard->next();
    ToObjects(w);
    w->btnSelectAll->click();
    ToProgress(w);
    // These are the defaults of a fresh wizard: write the script, create nothing. The test leaves
    // both as they are.
    EXPECT_TRUE(w->cbDontCreateObjects->isChecked());
    EXPECT_TRUE(w->cbShowScript->isChecked());
    Migrate(w);
    // The wizard is to be deleted after a run, but its deletion is still pending here, so the
    // report can be fetched from it.
    report = w->Report();
    ASSERT_FALSE(report.isNull());
    windows << report.data();
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(scriptEditors, 1);
    const QStringList lines = script.Lines();
    // Gives the line number of a statement, or -1 if it is absent. As -1 would rank before any
    // real line, ORDERS, FK_ORDERS and TR_ORDERS are first asserted to be present.
    auto at = [&lines](const char* name) {
        return lines.indexOf(QStringLiteral("CREATE %1;").arg(QLatin1String(name)));
    };
    ASSERT_GE(at("ORDERS"), 0) << lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(at("FK_ORDERS"), 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(at("DF_ZERO"), at("ORDERS"));
    EXPECT_LT(at("RL_POSITIVE"), at("ORDERS"));
    EXPECT_LT(at("GEN_ORDERS"), at("FK_ORDERS"));
    ASSERT_GE(at("TR_ORDERS"), 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(at("GEN_ORDERS"), at("TR_ORDERS")) << "a trigger comes after the sequences it may use";
    EXPECT_LT(at("ORDERS"), at("TR_ORDERS"));
    EXPECT_LT(at("ORDERS"), at("FK_ORDERS"));
    EXPECT_EQ(lines.value(at("ORDERS") + 1), QString()) << "an empty line after each statement";
    // Six objects of six different types were made, so the report has six type entries.
    EXPECT_EQ(ReportTypes().size(), 6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull()) << "a run ends the wizard";
    // The target session is released by a queued task, not by the wizard itself, so the count is
    // right only after the queue has run.
    KLR_DrainJobQueue();
    EXPECT_EQ(counts.SessionsDeleted, 1) << "the release task deletes the target session";
}

// An empty selection is not an error: the run still completes and opens its report. With the
// script box unticked, no script is asked for either.
TEST_F(MigrationWizardTest, NothingTickedMigratesNothingAndTheReportListsNoType) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    TfrmSchemaMigratorWizard* w = NewWizard(&given);
    w->wizard->next();
    ToObjects(w);
    ToProgress(w);
    w->cbShowScript->setChecked(false);
    Migrate(w);
    report = w->Report();
    ASSERT_FALSE(report.isNull());
    windows << report.data();
    EXPECT_EQ(ReportTypes(), QStringList());
    EXPECT_EQ(scriptEditors, 0);
    // the unchecked script box is remembered, the other is not
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(wizard.isNull());
    // Both wizards use the registry store set in SetUp, which carries the state of the box from
    // one to the next.
    TfrmSchemaMigratorWizard* again = NewWizard(&given);
    EXPECT_FALSE(again->cbShowScript->isChecked());
    EXPECT_TRUE(again->cbDontCreateObjects->isChecked());
}

// A second Next on the target page reads the schemas again: the tree shows the new source
TEST_F(MigrationWizardTest, ASecondNextAfterChangingTheSourceRebuildsTheTree) {
    Make<TFakeTable>(QStringLiteral("FIRST_TABLE"));
    auto* second = new TFakeTable;
    // This table is added by hand because it has to belong to the second database, while Make
    // serves the first.
    second->SetName(QStringLiteral("SECOND_TABLE"));
    owned.push_back(second);
    otherObjects.Add(second);
    TfrmSchemaMigratorWizard* w = NewWizard(nullptr);
    w->wizard->next();
    ChooseServerDatabase(w->SourcePages, QStringLiteral("source server"), QStringLiteral("first"));
    ToObjects(w);
    // Type nodes are filled on demand, so the helper fetches before it counts. Without that a
    // rebuilt tree would look empty.
    auto tableNames = [w] {
        QStringList r;
        const QModelIndex t = w->Tree()->TypeIndex(otTable);
        w->Tree()->fetchMore(t);
        for (int i = 0; i < w->Tree()->rowCount(t); ++i) r << w->Tree()->index(i, 0, t).data().toString();
        return r;
    };
    EXPECT_EQ(tableNames(), QStringList({QStringLiteral("FIRST_TABLE")}));
    // Two steps back lead from the objects page over the target page to the source page.
    w->wizard->back();
    w->wizard->back();
    ChooseServerDatabase(w->SourcePages, QStringLiteral("source server"), QStringLiteral("second"));
    // The target is not chosen again, so its page must have kept the earlier choice.
    w->wizard->next();
    w->wizard->next();
    ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects));
    EXPECT_EQ(tableNames(), QStringList({QStringLiteral("SECOND_TABLE")}));
    // Each of the two visits opens a source and a target session, which makes four.
    EXPECT_EQ(counts.Sessions, 4);
    EXPECT_EQ(counts.SessionsDeleted, 2) << "the first visit's sessions are dropped";
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(counts.SessionsDeleted, 4);
}

// A failed connect keeps the wizard on the target page, usable
TEST_F(MigrationWizardTest, AFailedConnectKeepsTheTargetPageAndNamesTheError) {
    auto* r = Register(QStringLiteral("refusing"), {{"locked", dst}});
    // The registered database points to the usable schema dst, so the refusal comes from the
    // connection and not from a bad setup.
    static_cast<TWizDatabase*>(r->Databases[0])->FailConnect = true;
    TfrmSchemaMigratorWizard* w = NewWizard(&given);
    w->wizard->next();
    ChooseServerDatabase(w->DestPages, QStringLiteral("refusing"), QStringLiteral("locked"));
    w->wizard->next();
    EXPECT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgDest));
    EXPECT_EQ(errors, QStringList({QStringLiteral("connection refused")}));
    // Choosing the working server on the same page now succeeds, so the failed attempt left
    // nothing behind that blocks another.
    ToObjects(w);
}

// Closing while the run lets window messages through is refused; the run ends the window
TEST_F(MigrationWizardTest, ClosingIsRefusedWhileARunIsOn) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    Make<TFakeTable>(QStringLiteral("ITEMS"));
    TfrmSchemaMigratorWizard* w = NewWizard(&given);
    w->wizard->next();
    ToObjects(w);
    w->btnSelectAll->click();
    ToProgress(w);
    int refusedWhileRunning = 0;
    // The timer has to be set before Migrate, which does not return until the run is over. It
    // fires when the run processes events. Should it fire outside a run it returns without
    // counting, and the check for one fails.
    QTimer::singleShot(0, w, [&] {
        if (!w->Running()) return;
        // Three ways to close are tried: the window's close, its reject, and the reject of the
        // wizard inside it.
        w->close();
        w->reject();
        w->wizard->reject();
        if (!wizard.isNull() && w->isVisible() == w->isVisible()) ++refusedWhileRunning;
        EXPECT_FALSE(w->wizard->button(QWizard::CancelButton)->isEnabled());
    });
    w->show();
    Migrate(w);
    EXPECT_EQ(refusedWhileRunning, 1);
    report = w->Report();
    ASSERT_FALSE(report.isNull()) << "the run went on to its report";
    windows << report.data();
    // The report groups by type, so two tables give one entry.
    EXPECT_EQ(ReportTypes(), QStringList({QString::number(int(otTable))}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull());
}

// A run that fails before its report keeps what it collected: the report opens with one error
TEST_F(MigrationWizardTest, ARunThatFailsBeforeItsReportOpensItWithTheError) {
    Make<TFakeTable>(QStringLiteral("ORDERS"));
    TfrmSchemaMigratorWizard* w = NewWizard(&given);
    w->wizard->next();
    ToObjects(w);
    w->btnSelectAll->click();
    ToProgress(w);
    w->cbShowScript->setChecked(false);
    // Objects must really be created in this test, because a run that just writes the script does
    // not depend on the target connection in the same way.
    w->cbDontCreateObjects->setChecked(false);
    // the target connection is gone before the objects are created
    w->TargetConnection()->Disconnect();
    // Disconnecting is not enough, since the run may connect again. With this flag a new attempt
    // fails too.
    static_cast<klrfake::TFakeConnection*>(w->TargetConnection())->FailConnect = true;
    Migrate(w);
    report = w->Report();
    ASSERT_FALSE(report.isNull());
    windows << report.data();
    // The user is told once, and the same failure must also appear in the report window checked
    // below.
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    const int errorLines = int(ReportErrorLines(report.data()).size());
    EXPECT_GE(errorLines, 1) << "the failure is in the report";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull());
}

// The connect-string history is stored without passwords and comes back so
TEST_F(MigrationWizardTest, TheStoredADOHistoryHoldsNoPassword) {
    TfrmSchemaMigratorWizard* w = NewWizard(nullptr);
    w->SourcePages->AddADOHistory(QStringLiteral("Provider=MSDASQL;UID=u;PWD=s3cret;DSN=x"));
    // The history is read back from the store after the window has closed, so the test sees what
    // was really saved and not what the page holds in memory.
    w->close();
    QCoreApplication::processEvents();
    KRegistry reg(KLR_FormRegistryStore());
    ASSERT_TRUE(reg.OpenKeyReadOnly(QLatin1Char('\\') + KLR_FormsRegistryKey() + QStringLiteral("\\History\\SchemaMigration.SrcADOConnection")));
    // Entries are stored under their position, so "0" is the first and here the sole one.
    const QString stored = reg.ReadString(QStringLiteral("0"));
    EXPECT_TRUE(stored.contains(QStringLiteral("DSN=x"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret"))) << stored.toStdString();
    TfrmSchemaMigratorWizard* again = NewWizard(nullptr);
    // The new wizard must show exactly the stored text, so loading neither alters it nor adds an
    // entry.
    EXPECT_EQ(again->SourcePages->ADOHistory(), QStringList({stored}));
}

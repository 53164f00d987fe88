// The query builder window on the Firebird 3 test server, through the InterBase schema: the tree
// of tables, views and selectable procedures; drops with their foreign-key links both ways (a
// table whose name holds a dot and a double quote included); the text and the diagram in step; a
// parse error selected at its place; Run, a failing Run, Copy; Cancel and Accept; the dialect
// the module hands out; the first-time tip shown once.
#include <atomic>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrGuiTestSupport.h"
#include "KlrIBSessionSupport.h"
#include "KlrTcpRelay.h"
#include "KRegistry.h"
#include "fEditRoutine.h"
#include "fEditTrigger.h"
#include "fEditView.h"
#include "Tools/uQueryBuilderSeams.h"
#include "fEditSQL.h"
#include "fTipDialog.h"
#include "fVQB.h"
#include "tvSettings.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"
#include "VQBTestSupport.h"
#include "uVQBDiagram.h"
#include "uVQBSyntaxProvider.h"

using klrtest::Env;
using klrtest::Server;

namespace {

// Initialised at namespace scope, so the call is made before the first test connects. It counts
// for its effect; the pointer is not read later.
const auto* const g_fbShutdown = klrfbtest::ShutdownClientAtExit();
// Milliseconds. This is an upper limit: a wait returns as soon as its condition holds, so only a
// failing test takes the full 30 seconds.
constexpr int kWait = 30000;

// Referenced tables come before the tables that refer to them. The procedures end in ^ because
// their bodies contain semicolons. A doubled quote inside a quoted name stands for one, so the odd
// table is stored as ODD.NAME"Q. Of the order totals 100, 40 and 70, two lie above 50, and the Run
// test counts on that.
const char* const kScript = R"SQL(
create table CUSTOMERS (ID integer not null primary key, NAME varchar(40) character set UTF8, CITY varchar(30) character set UTF8);
create table ORDERS (ID integer not null primary key, CUST_ID integer, TOTAL integer,
  constraint FK_ORDERS_CUST foreign key (CUST_ID) references CUSTOMERS (ID));
create table "Order Lines" (ID integer not null primary key, ORDER_ID integer, "Größe" varchar(10) character set UTF8,
  constraint FK_LINES_ORDER foreign key (ORDER_ID) references ORDERS (ID));
create table "ODD.NAME""Q" (ID integer not null primary key, CUST_ID integer,
  constraint FK_ODD_CUST foreign key (CUST_ID) references CUSTOMERS (ID));
create table ODD_REF (ID integer not null primary key, ODD_ID integer,
  constraint FK_ODD_REF foreign key (ODD_ID) references "ODD.NAME""Q" (ID));
create table NAME (ID integer not null primary key);
create view V_BIG (ID, TOTAL) as select ID, TOTAL from ORDERS where TOTAL > 50;
set term ^ ;
create procedure P_SEL returns (N integer) as begin N = 1; suspend; end^
create procedure P_EXEC as begin end^
set term ; ^
insert into CUSTOMERS values (1, 'Anna', 'Oslo');
insert into CUSTOMERS values (2, 'Zoë', 'Zürich');
insert into ORDERS values (10, 1, 100);
insert into ORDERS values (11, 1, 40);
insert into ORDERS values (12, 2, 70);
insert into "Order Lines" values (100, 10, 'groß');
insert into "Order Lines" values (101, 12, 'klein');
insert into "ODD.NAME""Q" values (5, 2);
insert into ODD_REF values (7, 5);
)SQL";

// The InterBase schema's session with a database object over it, as the module's session has
class TVQBSession : public klrfbtest::TIBSchemaSession {
public:
    using TIBSchemaSession::TIBSchemaSession;
    // The connection must already be open, because the server version is read from it. The schema
    // comes back as a plain pointer obtained from the session, so the caller keeps the session for
    // as long as it uses the schema.
    static IKLR_Schema* Open(IPtr<TVQBSession>& session, TKLR_Connection* connection) {
        session = new TVQBSession(connection);
        TIBSDatabase* ib = AsIBSchema(session->GetDefaultSchema());
        ib->SetConnection(connection);
        ib->SetDBVersionString(connection->GetServerVersion());
        return ib;
    }

protected:
    IPtr<IKLR_Database> DoGetDatabase() override { return IPtr<IKLR_Database>(new klrtest::TTestDatabase); }
};

// A factory that hands out the dialect a test chooses, or fails
class TDialectFactory : public klrtest::TTestGUIFactory {
public:
    using TTestGUIFactory::TTestGUIFactory;
    // While this is empty, requests go to the base factory. It is called anew for each dialect
    // request, so a test can replace it between two windows.
    std::function<TObject*()> Make;
    // Only the query builder dialect is intercepted. An exception thrown by Make passes through to
    // whoever asked.
    TObject* GetGUIFunctionality(int category, int identifier) override {
        if (category == GUICategory::Functionality && identifier == GUIFunctionality::QueryBuilderDialect && Make) return Make();
        return TTestGUIFactory::GetGUIFunctionality(category, identifier);
    }
};

// Every test gets its own database file, connection, session and factory. The window is not made
// in SetUp; a test opens it itself, with the text it needs.
class VQBWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns from here with conn, session and factory still null, which is why
        // TearDown tests conn before using it.
        KLR_REQUIRE_SERVER(Server::Firebird);
        // The process id keeps parallel test programs apart and the counter keeps the tests of one
        // program apart: the second test in process 4711 uses vqbwin_4711_2.fdb.
        static std::atomic<int> counter{0};
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("vqbwin_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(++counter));
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        // Firebird fixes the client character set when it attaches, so this must come before
        // connecting. The script holds names and values such as Größe and Zoë as UTF-8.
        conn->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        klrtest::RunScript(conn.get(), QString::fromUtf8(kScript));
        // The session is built over a new attachment, opened after the script has created its
        // tables.
        conn->Disconnect();
        conn->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
        conn->Connect();
        // The session has to be opened before the factory, which is registered under the type of
        // the schema it returns.
        schema = TVQBSession::Open(session, conn.get());
        factory = std::make_unique<TDialectFactory>(schema->GetSchemaType());
        factory->Make = [] { return new TacIBSyntaxProvider; };
    }
    // The order matters: the window works on the session and the session on the connection, so
    // they go in that sequence. The database is dropped last, while its connection is still
    // attached.
    void TearDown() override {
        form.reset();
        factory.reset();
        session = nullptr;
        if (conn && conn->GetConnected()) conn->DropDatabase();
        conn.reset();
    }
    // Can be called repeatedly in a test. The new window is created before reset() destroys the
    // old one. The exposure check is an EXPECT because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    TfrmVQB* Open(const QString& sql = QString()) {
        form.reset(KLR_CreateForm<TfrmVQB>(nullptr, session.get()));
        form->Prepare(sql);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form.get();
    }
    // Refers into the current window's builder, so a reference kept from here ends with that
    // window. Call it again after Open.
    const TVQBSelect& Model() const { return form->acQB->Query().Select(); }
    // Gives one string per root, its caption followed by its children, such as "caption:
    // CUSTOMERS, ORDERS". A root without children ends in a colon and a blank.
    QStringList TreeTexts() const {
        QStringList out;
        for (int i = 0; i < form->tvMetadataObjects->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = form->tvMetadataObjects->topLevelItem(i);
            QStringList children;
            for (int c = 0; c < root->childCount(); ++c) children << root->child(c)->text(0);
            out << root->text(0) + QStringLiteral(": ") + children.join(QStringLiteral(", "));
        }
        return out;
    }
    // Selects the nodes of the tree and drops their payload on the canvas, as a drag does
    void DropFromTree(const QStringList& names, const QPoint& at) {
        // Nodes still selected from earlier would otherwise join the payload and upset the count
        // below.
        form->tvMetadataObjects->clearSelection();
        for (const QString& n : names) {
            // The name must match exactly one node in the whole tree. A failed ASSERT leaves only
            // this helper, not the calling test, so the tests check the model again afterwards.
            const auto found = form->tvMetadataObjects->findItems(n, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1) << n.toStdString();
            found.first()->setSelected(true);
        }
        // The wait compares against this count because the canvas may already hold tables: the
        // second drop of the first test goes from 3 sources to 5.
        const size_t before = Model().Sources.size();
        TMetadataDragObject payload(form->tvMetadataObjects->SelectedObjects());
        ASSERT_EQ(payload.Objects.size(), size_t(names.size()));
        QWidget* canvas = form->acQB->MainPage()->Canvas();
        VQBSendDrop(canvas, payload, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Sources.size() == before + size_t(names.size()); }, kWait));
        // The tree's selection goes once the diagram took the drop
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->tvMetadataObjects->selectedItems().isEmpty(); }, kWait));
    }
    QString Links() const { return VQBLinks(Model()); }

    QString file;
    // Members are destroyed from the bottom up, so window, factory, session and connection would
    // go in the same order as in TearDown.
    std::unique_ptr<TKLR_Connection> conn;
    IPtr<TVQBSession> session;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<TDialectFactory> factory;
    std::unique_ptr<TfrmVQB> form;
};

TEST_F(VQBWindow, TreeDropsAndLinksBothWaysWithAnOddName) {
    klrtest::TStrictPrompter prompter;
    Open();
    const QStringList tree = TreeTexts();
    ASSERT_EQ(tree.size(), 3) << tree.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tree[0].contains(QStringLiteral("CUSTOMERS"))) << tree[0].toStdString();
    EXPECT_TRUE(tree[0].contains(QStringLiteral("ODD.NAME\"Q"))) << tree[0].toStdString();
    // The colon in the expected ending proves that V_BIG is the only child. With a second view
    // before it the string would end in ", V_BIG". The procedure root is checked the same way.
    EXPECT_TRUE(tree[1].endsWith(QStringLiteral(": V_BIG"))) << tree[1].toStdString();
    EXPECT_TRUE(tree[2].endsWith(QStringLiteral(": P_SEL"))) << tree[2].toStdString();  // P_EXEC is not selectable

    // Relations both ways: the table's own key and the keys that refer to it
    TVQBMetadataObject* customers = form->Metadata().Find(QStringLiteral("CUSTOMERS"));
    ASSERT_TRUE(customers);
    QStringList rel;
    // Each relation becomes "referencing(columns)->referenced(columns)". CUSTOMERS has no foreign
    // key of its own, so both expected entries are keys of other tables pointing at it.
    for (const TVQBMetadataRelation& r : form->Provider().GetTableRelations(*customers))
        rel << r.ReferencingObject + QLatin1Char('(') + r.ReferencingColumns.join(QLatin1Char(',')) + QStringLiteral(")->") +
                   r.ReferencedObject + QLatin1Char('(') + r.ReferencedColumns.join(QLatin1Char(',')) + QLatin1Char(')');
    // Makes the comparison independent of the order in which the relations arrive. ODD.NAME"Q
    // sorts before ORDERS because D comes before R.
    rel.sort();
    EXPECT_EQ(rel.join(QStringLiteral("; ")), QStringLiteral("ODD.NAME\"Q(CUST_ID)->CUSTOMERS(ID); ORDERS(CUST_ID)->CUSTOMERS(ID)"));

    // Three tables dropped at once: 20 pixels apart, linked, the tree selection cleared
    DropFromTree({QStringLiteral("CUSTOMERS"), QStringLiteral("ORDERS"), QStringLiteral("Order Lines")}, QPoint(30, 40));
    ASSERT_EQ(Model().Sources.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each table is moved on from the drop point by its index, so the third, with i = 2, lies
        // at (70, 80).
        EXPECT_EQ(Model().Sources[size_t(i)].Position, QPoint(30 + 20 * i, 40 + 20 * i)) << i;
        EXPECT_EQ(Model().Sources[size_t(i)].Position.isNull(), false);
    }
    // The referenced key stands on the left of each link. Names appear here as stored, without SQL
    // quotes; the quoting is checked on the editor's text below.
    EXPECT_EQ(Links(), QStringLiteral("CUSTOMERS.ID=ORDERS.CUST_ID; ORDERS.ID=Order Lines.ORDER_ID"));
    EXPECT_EQ(form->memSQL->text(), form->acQB->SQL());
    EXPECT_TRUE(form->memSQL->text().contains(QStringLiteral("\"Order Lines\""))) << form->memSQL->text().toStdString();

    // The table named with a dot and a quote keeps its links to both sides
    DropFromTree({QStringLiteral("ODD.NAME\"Q"), QStringLiteral("ODD_REF")}, QPoint(300, 40));
    // CUSTOMERS is on the canvas from the first drop and ODD_REF arrives together with the odd
    // table, so this covers a link to an existing source and one within the same drop.
    const QString links = Links();
    EXPECT_TRUE(links.contains(QStringLiteral("CUSTOMERS.ID=ODD.NAME\"Q.CUST_ID"))) << links.toStdString();
    EXPECT_TRUE(links.contains(QStringLiteral("ODD.NAME\"Q.ID=ODD_REF.ODD_ID"))) << links.toStdString();
    // In the SQL the dot stays inside one quoted identifier and the quote is doubled. Splitting
    // the name at the dot would give two identifiers.
    EXPECT_TRUE(form->memSQL->text().contains(QStringLiteral("\"ODD.NAME\"\"Q\""))) << form->memSQL->text().toStdString();
}

TEST_F(VQBWindow, TextAndDiagramInStepAndAParseErrorSelectedAtItsPlace) {
    klrtest::TStrictPrompter prompter;
    Open(QStringLiteral("select c.NAME, o.TOTAL from CUSTOMERS c inner join ORDERS o on o.CUST_ID = c.ID"));
    ASSERT_EQ(Model().Sources.size(), 2u);
    // Typed text goes into the diagram when the editor is left
    form->memSQL->setText(QString::fromUtf8("select l.\"Größe\" from \"Order Lines\" l where l.ID > 1"));
    // Called directly, so the step does not depend on the keyboard focus really moving.
    form->memSQLExit();
    ASSERT_EQ(Model().Sources.size(), 1u);
    // A source name is a list of its parts. The blank does not split this one, so the list has a
    // single entry.
    EXPECT_EQ(Model().Sources[0].Name, QStringList{QStringLiteral("Order Lines")});
    // The editor shows the text as the builder writes it
    EXPECT_EQ(form->memSQL->text(), form->acQB->SQL());
    // The statement was typed in lower case on one line; upper case and a line break show that the
    // builder has rewritten it.
    EXPECT_TRUE(form->memSQL->text().startsWith(QStringLiteral("SELECT\n"))) << form->memSQL->text().toStdString();
    // A text that does not parse: the message, the token selected on line 3, the text kept
    const QString bad = QStringLiteral("select ID\nfrom CUSTOMERS\nwhere ID >= order by ID");
    // The answer is queued first because the message comes up inside memSQLExit, before that call
    // returns.
    prompter.Push(mrOk);
    form->memSQL->setText(bad);
    form->memSQLExit();
    EXPECT_FALSE(form->LastError().isEmpty());
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    form->memSQL->getSelection(&l1, &c1, &l2, &c2);
    // The editor counts lines from 0, so 2 is the third line, where the comparison lacks its
    // right-hand side. The columns are only required to enclose something.
    EXPECT_EQ(l1, 2);
    EXPECT_EQ(l2, 2);
    EXPECT_GT(c2, c1);
    EXPECT_EQ(form->memSQL->text(), bad);
    ASSERT_EQ(Model().Sources.size(), 1u);  // the diagram as it was
}

TEST_F(VQBWindow, RunShowsTheRowsAFailingRunReturnsAndCopy) {
    klrtest::TStrictPrompter prompter;
    Open(QStringLiteral("select ID, TOTAL from ORDERS where TOTAL > 50 order by ID"));
    // The action is a toggle: the first trigger runs the statement and shows the results page, the
    // next one returns to the builder.
    form->btnRun->trigger();
    ASSERT_TRUE(form->btnRun->isChecked()) << form->LastError().toStdString();
    EXPECT_EQ(form->pnlStack->currentWidget(), form->pnlQueryResults);
    KDataSetModel* m = form->dsResults;
    // Orders 10 and 12 have totals 100 and 70; order 11 with 40 is filtered out. The ORDER BY
    // makes the row indexes below dependable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->rowCount() == 2; }, kWait));
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("10"));
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), QStringLiteral("12"));
    form->btnRun->trigger();
    EXPECT_FALSE(form->btnRun->isChecked());
    EXPECT_EQ(form->pnlStack->currentWidget(), form->pnlVQB);
    // A statement the server refuses: back to the builder, one error
    form->memSQL->setText(QStringLiteral("select NOPE from ORDERS"));
    // The handler is called directly so that the exception reaches the test. Started through
    // trigger(), it would have to pass through Qt's signal dispatch.
    EXPECT_THROW(form->btnRunClick(true), std::exception);
    EXPECT_FALSE(form->btnRun->isChecked());
    EXPECT_EQ(form->pnlStack->currentWidget(), form->pnlVQB);
    // Copy
    form->memSQL->setText(QStringLiteral("select 1 from RDB$DATABASE"));
    form->btnCopy->trigger();
    // The lower-case text arrives unchanged: Copy takes what stands in the editor, not the
    // builder's formatted version.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("select 1 from RDB$DATABASE"));
}

TEST_F(VQBWindow, CancelLeavesTheTextAcceptReturnsTheEditorsText) {
    klrtest::TStrictPrompter prompter;
    const QString original = QStringLiteral("select NAME from CUSTOMERS");
    for (const int answer : {int(mrCancel), int(mrOk)}) {
        QString sql = original;
        QString shown;
        // The handler runs while ClassExecute is showing the window and plays the user. It holds
        // references to variables of this loop pass, so it is removed before the pass ends.
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            auto* w = qobject_cast<TfrmVQB*>(r.dialog);
            if (r.kind != KPromptRequest::Dialog || !w) {
                ADD_FAILURE() << "unexpected request " << r.text.toStdString();
                return a;
            }
            EXPECT_EQ(w->acQB->Query().Select().Sources.size(), 1u);
            w->memSQL->setText(QStringLiteral("select ID from ORDERS"));
            shown = w->memSQL->text();
            a.result = answer;
            return a;
        });
        const bool ok = TfrmVQB::ClassExecute(session.get(), sql);
        prompter.SetHandler(nullptr);
        EXPECT_EQ(shown, QStringLiteral("select ID from ORDERS"));
        EXPECT_EQ(ok, answer == mrOk);
        // On Cancel the caller's string must be untouched. On Accept it is the typed text, still
        // in lower case, although the editor was not left first.
        EXPECT_EQ(sql, answer == mrOk ? QStringLiteral("select ID from ORDERS") : original);
    }
}

TEST_F(VQBWindow, TheModulesDialectOrSQL92WhenItFails) {
    Open();
    ASSERT_TRUE(form->Dialect());
    EXPECT_TRUE(dynamic_cast<const TacIBSyntaxProvider*>(form->Dialect()));
    // Compares addresses: the builder works with the very object the window reports, not with a
    // second dialect of the same class.
    EXPECT_EQ(&form->acQB->Syntax(), form->Dialect());
    // The return type is written out because a lambda that only throws would be deduced as
    // returning void, which does not convert to the pointer Make expects.
    factory->Make = []() -> TObject* { throw std::runtime_error("no dialect"); };
    Open();
    EXPECT_FALSE(form->Dialect());
    // A factory that returns nothing must lead to the same state as one that throws.
    factory->Make = []() -> TObject* { return nullptr; };
    Open();
    EXPECT_FALSE(form->Dialect());
}

TEST_F(VQBWindow, TheServerGoneRunReportsOneErrorAndAcceptStillReturnsTheText) {
    // This test cuts its own connection through the relay. The fixture's direct connection stays
    // up, since TearDown needs it to drop the database.
    klrtest::KTcpRelay relay("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
    std::unique_ptr<TKLR_Connection> far = klrfbtest::NewServerConnection(ctInterBase, file);
    far->SetServerName(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    far->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
    far->Connect();
    IPtr<TVQBSession> farSession;
    TVQBSession::Open(farSession, far.get());
    klrtest::TStrictPrompter prompter;
    QString sql = QStringLiteral("select c.NAME from CUSTOMERS c");
    QStringList messages;
    QString typed;
    // One handler serves two nested requests. The window comes first; triggering Run inside it
    // raises the error message, which enters this handler again, fails the cast and is recorded.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        auto* w = qobject_cast<TfrmVQB*>(r.dialog);
        if (!w) {
            messages << r.text;
            return a;
        }
        EXPECT_EQ(w->acQB->Query().Select().Sources.size(), 1u);
        // Cut only after the window has opened and parsed its text, so the failure falls on Run
        // and not on loading the tables.
        relay.Cut();
        w->btnRun->trigger();
        EXPECT_FALSE(w->btnRun->isChecked());
        EXPECT_EQ(w->pnlStack->currentWidget(), w->pnlVQB);
        typed = w->memSQL->text();
        return a;
    });
    EXPECT_TRUE(TfrmVQB::ClassExecute(farSession.get(), sql));
    prompter.SetHandler(nullptr);
    EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sql, typed);
    EXPECT_TRUE(sql.contains(QStringLiteral("CUSTOMERS"))) << sql.toStdString();
    // The session is released before the connection it works over.
    farSession = nullptr;
    try {
        far->Disconnect();
    } catch (const std::exception&) {
        // the attachment went with the relay
    }
    far.reset();
}

TEST_F(VQBWindow, TheEditorsSeamsOpenTheBuilderOnTheirSession) {
    KLR_InstallQueryBuilder();
    klrtest::TStrictPrompter prompter;
    QStringList parsed;
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        auto* w = qobject_cast<TfrmVQB*>(r.dialog);
        EXPECT_TRUE(w) << r.text.toStdString();
        if (!w) return a;
        const TVQBSelect& s = w->acQB->Query().Select();
        // A window without sources still adds an empty entry, so the list also counts how many
        // windows were opened.
        parsed << (s.Sources.empty() ? QString() : s.Sources[0].Name.join(QLatin1Char('.')));
        a.result = mrOk;
        return a;
    });
    // Three of the seams receive only the schema, so the session must be reachable from it. The
    // cast makes both sides the same interface pointer before they are compared.
    ASSERT_EQ(schema->GetSession(), static_cast<IKLR_DatabaseSession*>(session.get()));
    // Wraps the four entry points in one signature so that a single loop can check them.
    const std::vector<std::pair<const char*, std::function<bool(QString&)>>> seams = {
        {"SQL editor", [&](QString& t) { return TfrmEditSQL::Seams().VisualQueryBuilder(schema, t); }},
        {"view editor", [&](QString& t) { return TfrmEditView::Seams().QueryBuilder(schema, t); }},
        {"trigger editor", [&](QString& t) { return TfrmEditTrigger::QueryBuilderSlot()(schema, t); }},
        {"routine editor", [&](QString& t) {
             // This seam takes the session instead of a schema and writes its result to a separate
             // string. The wrapper copies that back, so a result left empty fails the check for
             // ORDERS.
             QString built;
             const bool ok = TfrmEditRoutine::Seams().VisualQueryBuilder(nullptr, session.get(), t, built);
             t = built;
             return ok;
         }},
    };
    for (const auto& [name, open] : seams) {
        QString text = QStringLiteral("select ID from ORDERS");
        EXPECT_TRUE(open(text)) << name;
        EXPECT_TRUE(text.contains(QStringLiteral("ORDERS"))) << name << ": " << text.toStdString();
    }
    // Four equal entries: each seam opened one window, and each window had parsed the text passed
    // to it.
    EXPECT_EQ(parsed, QStringList(4, QStringLiteral("ORDERS")));
    prompter.SetHandler(nullptr);
}

// The program's settings a test changes: the first-time tip and two formatting keys
class VQBWindowSettings : public VQBWindow {
protected:
    void SetUp() override {
        VQBWindow::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // here.
        if (IsSkipped()) return;
        // Kept in memory, so the test does not write to the settings of the user running it.
        registry = KRegistryStore::InMemory();
        settings = std::make_unique<TtvSettings>();
        settings->SetRegistryStore(registry);
        // The tip flag starts as "1", which the tip test relies on. The formatting test switches
        // it off first.
        settings->Declare({SettingKey("Root", 0, 1), SettingValue("VQBFirstTimeExecute", 1, 2, "1"),
                           SettingValue("VQBKeywordCase", 1, 3, "1"), SettingValue("VQBGeneralStartPartsFromNewLines1", 1, 4, "1")});
        SetSettings(settings.get());
    }
    // The window is closed while the settings are still installed. The global pointer is then
    // cleared before the object behind it is destroyed.
    void TearDown() override {
        VQBWindow::TearDown();
        SetSettings(nullptr);
        settings.reset();
    }
    void Set(const char* name, const QString& value) { settings->SettingByName(QLatin1String(name)).SetAsString(value); }
    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvSettings> settings;
};

TEST_F(VQBWindowSettings, FormattingKeysShapeTheText) {
    // Keeps the first-time tip from coming up over the windows opened below.
    Set("VQBFirstTimeExecute", QStringLiteral("0"));
    struct Row {
        const char* Key;
        const char* Value;
        const char* Text;
    };
    // The rows build on one another, as a value set in one stays for the next. The third therefore
    // still has lower-case keywords from the second, and only "from" moves up behind ID. Changing
    // the order changes the expected texts.
    const Row rows[] = {
        {"VQBKeywordCase", "1", "SELECT\n  ID\nFROM\n  ORDERS"},
        {"VQBKeywordCase", "2", "select\n  ID\nfrom\n  ORDERS"},
        {"VQBGeneralStartPartsFromNewLines1", "0", "select\n  ID from\n  ORDERS"},
    };
    for (const Row& r : rows) {
        Set(r.Key, QString::fromUtf8(r.Value));
        Open(QStringLiteral("select ID from ORDERS"));
        EXPECT_EQ(form->memSQL->text(), QString::fromUtf8(r.Text)) << r.Key << "=" << r.Value;
    }
}

TEST_F(VQBWindowSettings, TheTipIsShownOnceAndNotAfterTheWindowClosed) {
    klrtest::TStrictPrompter prompter;
    int tips = 0;
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        auto* tip = qobject_cast<TfrmTipDialog*>(r.dialog);
        EXPECT_TRUE(tip) << r.text.toStdString();
        if (tip) {
            ++tips;
            EXPECT_EQ(tip->HelpContextValue(), 6120);
            EXPECT_EQ(tip->lblHeading->text(), QStringLiteral("Visual Query Builder"));
            // Two blank lines, hence three paragraphs.
            EXPECT_EQ(tip->lblTip->text().count(QStringLiteral("\n\n")), 2);
            EXPECT_TRUE(tip->lblTip->text().startsWith(QStringLiteral("Congratulations! You just opened the \"Visual Query Builder\", ")));
        }
        a.result = mrOk;
        return a;
    });
    // Closed before the wait is over: nothing is shown, the setting stays
    Open();
    form->activateWindow();
    // Makes sure the tip is really pending; otherwise closing the window next would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->TipScheduled(); }, kWait));
    form.reset();
    // Gives the event loop a turn in which a tip left over from the destroyed window could appear.
    QTest::qWait(0);
    EXPECT_EQ(tips, 0);
    EXPECT_TRUE(settings->SettingByName(QStringLiteral("VQBFirstTimeExecute")).AsBoolean());
    // Shown once, then cleared
    Open();
    form->activateWindow();
    // The wait runs the event loop, so the pending tip opens and is answered by the handler during
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips == 1; }, kWait));
    EXPECT_FALSE(settings->SettingByName(QStringLiteral("VQBFirstTimeExecute")).AsBoolean());
    Open();
    form->activateWindow();
    // Scheduling follows activation, so the window must be active before the missing tip means
    // anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_FALSE(form->TipScheduled());
    EXPECT_EQ(tips, 1);
    // The handler refers to the local tip counter, while the window stays open until TearDown,
    // after that variable is gone.
    prompter.SetHandler(nullptr);
}

}  // namespace

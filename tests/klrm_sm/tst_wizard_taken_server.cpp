// The migration wizard into a target that is not empty: the target holds its user's own table
// of a name the migration would create, with rows, keys, an index, a trigger and a description.
// The wizard lists it and asks before anything runs. Answered No, nothing is run and the wizard
// stays; answered Yes, the user's table keeps its exact definition and rows, and the report names
// every object that was skipped with it (its keys, indices, triggers, the view that reads it)
// with the totals. On a Firebird 3 target (its catalogue and isql-fb's extract compared) and on
// a MariaDB target (SHOW CREATE TABLE compared).
#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>

#include "WizardServerFixture.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace {

using wizsrv::WizardServer;

// The questions the wizard asked before a run, answered as the test says
struct TTakenQuestions {
    QStringList Texts;
    int Answer = mrNo;
};

// Installs a prompter handler that answers the wizard's question before a run in a target
// that has objects of the names, and records every other message as an error
void AnswerTakenQuestion(wiztest::WizardSurroundings& s, TTakenQuestions& q) {
    s.prompter.SetHandler([&s, &q](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        if (r.kind == KPromptRequest::Message && r.buttons == mbYesNo && r.text.contains(QLatin1String("Go on with the migration?"))) {
            q.Texts << r.text;
            EXPECT_EQ(r.defaultResult, mrNo) << "No is the question's default";
            a.result = q.Answer;
        } else if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
            s.errors << m->RowsText();
        } else if (r.kind == KPromptRequest::Message) {
            s.errors << r.text;
        }
        return a;
    });
}

// The rows of a migration report's tree that start with `prefix`, sorted
QStringList TakenReportRows(TfrmSchemaMigrationReport* report, const QString& prefix) {
    QStringList out;
    const QAbstractItemModel& m = *report->Model();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int i = 0; i < m.rowCount(parent); ++i) {
            const QModelIndex x = m.index(i, 0, parent);
            if (x.data().toString().startsWith(prefix)) out << x.data().toString();
            walk(x);
        }
    };
    walk(QModelIndex());
    out.sort();
    return out;
}

// Every row of a query, its cells joined by "|" ("<null>" for NULL), sorted
QStringList TakenRows(TKLR_Connection* connection, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(connection, false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(connection));
    q->SetTransaction(tr.get());
    q->GetSQL().SetText(sql);
    q->Open();
    QStringList rows;
    for (; !q->GetEof(); q->Next()) {
        QStringList cells;
        for (int i = 0; i < q->GetFieldCount(); ++i) cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
        rows << cells.join(QLatin1Char('|'));
    }
    q->Close();
    if (tr->GetInTransaction()) tr->Commit();
    rows.sort();
    return rows;
}

// The user's own ORDERS of the Firebird target: columns the migrated indices would take, a key,
// an index and a trigger of its own, a description and two rows
const char* const kFbUserOrders[] = {
    "create table ORDERS (ID integer not null, AMOUNT integer, NOTE varchar(50), PARENT_ID integer, LABEL varchar(20), "
    "constraint PK_MINE primary key (ID))",
    "create index IX_MINE on ORDERS (LABEL)",
    "create trigger TR_MINE for ORDERS active before update position 0 as begin new.LABEL = upper(new.LABEL); end",
    "comment on table ORDERS is 'the user''s orders'",
    "insert into ORDERS (ID, AMOUNT, NOTE, PARENT_ID, LABEL) values (1, 10, 'first', null, 'a')",
    "insert into ORDERS (ID, AMOUNT, NOTE, PARENT_ID, LABEL) values (2, 20, 'second', 1, 'b')",
};

// What the Firebird target says of ORDERS: its catalogue rows (description, columns with their
// types, indices, constraints, triggers), its rows, and the statements of isql-fb's extract
// that name it
QStringList FbOrdersState(TKLR_Connection* c, const QString& file) {
    QStringList state;
    for (const char* sql : {
             "select 'description', rdb$description from rdb$relations where rdb$relation_name = 'ORDERS'",
             "select 'column', trim(rf.rdb$field_name), rf.rdb$field_position, coalesce(rf.rdb$null_flag, 0), f.rdb$field_type, "
             "f.rdb$field_length, rf.rdb$default_source from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
             "where rf.rdb$relation_name = 'ORDERS'",
             "select 'index', trim(rdb$index_name), coalesce(rdb$unique_flag, 0), coalesce(rdb$index_inactive, 0) from rdb$indices "
             "where rdb$relation_name = 'ORDERS'",
             "select 'constraint', trim(rdb$constraint_name), trim(rdb$constraint_type), trim(rdb$index_name) from rdb$relation_constraints "
             "where rdb$relation_name = 'ORDERS'",
             "select 'trigger', trim(rdb$trigger_name), rdb$trigger_type, coalesce(rdb$trigger_inactive, 0), rdb$trigger_source "
             "from rdb$triggers where rdb$relation_name = 'ORDERS'",
             "select 'row', ID, AMOUNT, NOTE, PARENT_ID, LABEL from ORDERS"})
        state << TakenRows(c, QString::fromLatin1(sql));
    if (!klrfbtest::IsqlPath().isEmpty()) {
        static const QRegularExpression kOrders(QStringLiteral("\\borders\\b"), QRegularExpression::CaseInsensitiveOption);
        for (const QString& s : klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file)))
            if (kOrders.match(s).hasMatch()) state << QStringLiteral("extract ") + s;
    }
    return state;
}

}  // namespace

TEST_F(WizardServer, ATargetTableOfTheSameNameIsListedFirstAndKeptWithItsDefinitionAndRows) {
    klrfbtest::RunCatalogueFixture(conn.get());
    // the migrated table's statements carry a description of their own
    Run(QStringLiteral("comment on table ORDERS is 'the source''s orders'"));
    for (const char* sql : kFbUserOrders) RunOn(conn2.get(), QString::fromUtf8(sql));
    const QStringList before = FbOrdersState(conn2.get(), file2);
    ASSERT_GT(before.size(), 10) << Joined(before);
    const QStringList extractBefore = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2));
    conn2->Disconnect();
    TTakenQuestions asked;
    AnswerTakenQuestion(surroundings, asked);
    ToObjects();
    wizard->cbDontCreateObjects->setChecked(false);
    wizard->cbShowScript->setChecked(false);

    // Answered No: nothing runs, the wizard stays where it was
    Migrate();
    EXPECT_EQ(surroundings.errors, QStringList());
    ASSERT_EQ(asked.Texts.size(), 1);
    EXPECT_TRUE(asked.Texts[0].contains(QLatin1String("\n    Table ORDERS\n"))) << asked.Texts[0].toStdString();
    EXPECT_EQ(asked.Texts[0].count(QLatin1String("\n    ")), 1) << "the user's other objects take no name of the run";
    EXPECT_TRUE(report.isNull()) << "no report";
    ASSERT_FALSE(wizard.isNull()) << "the wizard stays";
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    EXPECT_TRUE(wizard->wizard->button(QWizard::FinishButton)->isEnabled());
    KLR_DrainJobQueue();
    EXPECT_EQ(Joined(klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2))), Joined(extractBefore))
        << "nothing changed, nothing created";

    // Migrate! again, answered Yes: the run goes on beside the user's table
    asked.Answer = mrYes;
    Migrate();
    EXPECT_EQ(surroundings.errors, QStringList());
    EXPECT_EQ(asked.Texts.size(), 2);
    ASSERT_FALSE(report.isNull());
    EXPECT_TRUE(wizard.isNull()) << "the run ends the wizard";
    EXPECT_EQ(ReportErrors(), QStringList());
    const QStringList skipped = TakenReportRows(report.data(), QStringLiteral("Skipped "));
    EXPECT_EQ(Joined(skipped),
              Joined({QStringLiteral("Skipped object (FK_ORDERS_CUSTOMER): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (FK_ORDERS_PARENT): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (IX_ORDERS_AMOUNT): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (IX_ORDERS_NOTE): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (ORDERS): the target database has a table of this name (ORDERS), which is left as it is."),
                      QStringLiteral("Skipped object (TR_ORDERS_BI): the table it belongs to (ORDERS) was not created."),
                      QStringLiteral("Skipped object (TR_V_ORDERS_BU): the view it belongs to (V_ORDERS) was not created."),
                      QStringLiteral("Skipped object (V_ORDERS): the table it reads (ORDERS) was not created.")}));
    const TCreateObjectsTotals& totals = report->Model()->Totals();
    ASSERT_TRUE(report->Model()->HasTotals());
    EXPECT_EQ(totals.Skipped, skipped.size());
    EXPECT_EQ(totals.Failed, 0);
    EXPECT_EQ(totals.NotTried, 0);
    EXPECT_EQ(totals.Created, TakenReportRows(report.data(), QStringLiteral("Successfully created object (")).size() -
                                  2 /* the procedures' two passes */);
    EXPECT_TRUE(report->lblTotals->isVisible());
    EXPECT_EQ(report->lblTotals->text(), QStringLiteral("Created: %1, skipped: 8, failed: 0").arg(totals.Created));
    KLR_DrainJobQueue();

    // The user's table as it was; the others made beside it, the view that reads it not
    conn2->Connect();
    EXPECT_EQ(Joined(FbOrdersState(conn2.get(), file2)), Joined(before));
    const QStringList made = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file));
    EXPECT_EQ(Tables(klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2))), Tables(made));
    EXPECT_EQ(TakenRows(conn2.get(), QStringLiteral("select trim(rdb$relation_name) from rdb$relations where "
                                                                "rdb$view_blr is not null and coalesce(rdb$system_flag, 0) = 0")),
              QStringList());
}

#ifdef KLR_TEST_HAVE_KLRSM_MYSQL
namespace {

using wizsrv::ChooseMariaDB;
using wizsrv::RegisterMariaDB;
using wizsrv::WizardMariaDB;

// What the MariaDB target says of `orders`: SHOW CREATE TABLE (columns, keys, indices, engine,
// comment), its constraints and triggers as the catalogue lists them, and its rows
QStringList MyOrdersState(TKLR_Connection* admin, const QString& database) {
    const QString table = mytrip::BackQuoted(database) + QStringLiteral(".`orders`");
    const QString literal = QLatin1Char('\'') + database + QLatin1Char('\'');
    QStringList state;
    state << TakenRows(admin, QStringLiteral("SHOW CREATE TABLE ") + table);
    state << TakenRows(admin, QStringLiteral("SELECT 'constraint', constraint_name, constraint_type FROM information_schema.table_constraints "
                                             "WHERE table_schema = %1 AND table_name = 'orders'").arg(literal));
    state << TakenRows(admin, QStringLiteral("SELECT 'trigger', trigger_name, action_timing, event_manipulation, action_statement "
                                             "FROM information_schema.triggers WHERE event_object_schema = %1 AND event_object_table = 'orders'")
                                  .arg(literal));
    state << TakenRows(admin, QStringLiteral("SELECT 'row', id, amount, note, parent_id, label FROM ") + table);
    return state;
}

}  // namespace

TEST_F(WizardMariaDB, ATargetTableOfTheSameNameIsListedFirstAndKeptWithItsDefinitionAndRows) {
    klrfbtest::RunCatalogueFixture(conn.get());
    conn2->Disconnect();
    TKLR_ServerRegistration* maria = RegisterMariaDB(surroundings.manager.get());
    ASSERT_NE(maria, nullptr) << "the MySQL module makes MySQL registrations";
    const QString db = NewMariaDB(QStringLiteral("taken"));
    const QString q = mytrip::BackQuoted(db);
    for (const QString& sql :
         {QStringLiteral("CREATE TABLE %1.orders (id INT NOT NULL, amount INT, note VARCHAR(50), parent_id INT, label VARCHAR(20), "
                         "PRIMARY KEY (id), KEY ix_mine (label)) ENGINE=InnoDB COMMENT='the user''s orders'"),
          QStringLiteral("CREATE TRIGGER %1.tr_mine BEFORE UPDATE ON %1.orders FOR EACH ROW SET NEW.label = UPPER(NEW.label)"),
          QStringLiteral("INSERT INTO %1.orders VALUES (1, 10, 'first', NULL, 'a'), (2, 20, 'second', 1, 'b')")})
        admin->ExecuteDirect(sql.arg(q));
    const QStringList before = MyOrdersState(admin.get(), db);
    ASSERT_EQ(before.size(), 5) << Joined(before);
    const QString dumpBefore = mytrip::DumpNoData(db);
    TTakenQuestions asked;
    AnswerTakenQuestion(surroundings, asked);

    // Answered No: nothing runs, the wizard stays where it was
    RunWizard([&] { FillPage(wizard->SourcePages, file, klrtest::Env("KLR_TEST_FB_PASSWORD")); },
              [&] { ChooseMariaDB(wizard->DestPages, maria->Alias, db); });
    ASSERT_EQ(asked.Texts.size(), 1);
    EXPECT_TRUE(asked.Texts[0].contains(QLatin1String("\n    Table orders\n"))) << asked.Texts[0].toStdString();
    EXPECT_EQ(asked.Texts[0].count(QLatin1String("\n    ")), 1) << asked.Texts[0].toStdString();
    EXPECT_TRUE(report.isNull()) << "no report";
    ASSERT_FALSE(wizard.isNull()) << "the wizard stays";
    EXPECT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    EXPECT_EQ(mytrip::DumpNoData(db).toStdString(), dumpBefore.toStdString()) << "nothing changed, nothing created";
    EXPECT_EQ(Joined(MyOrdersState(admin.get(), db)), Joined(before));

    // Migrate! again, answered Yes
    asked.Answer = mrYes;
    Migrate();
    KLR_DrainJobQueue();
    EXPECT_EQ(surroundings.errors, QStringList());
    EXPECT_EQ(asked.Texts.size(), 2);
    ASSERT_FALSE(report.isNull());
    EXPECT_TRUE(wizard.isNull()) << "the run ends the wizard";
    const QStringList skipped = TakenReportRows(report.data(), QStringLiteral("Skipped "));
    EXPECT_EQ(Joined(skipped),
              Joined({QStringLiteral("Skipped object (fk_orders_customer): the table it belongs to (orders) was not created."),
                      QStringLiteral("Skipped object (fk_orders_parent): the table it belongs to (orders) was not created."),
                      QStringLiteral("Skipped object (ix_orders_amount): the table it belongs to (orders) was not created."),
                      QStringLiteral("Skipped object (ix_orders_note): the table it belongs to (orders) was not created."),
                      QStringLiteral("Skipped object (orders): the target database has a table of this name (orders), which is left as it is."),
                      QStringLiteral("Skipped object (v_orders): the table it reads (orders) was not created.")}));
    const TCreateObjectsTotals& totals = report->Model()->Totals();
    EXPECT_EQ(totals.Skipped, 6);
    EXPECT_EQ(totals.Failed, 0);
    EXPECT_EQ(totals.Created, TakenReportRows(report.data(), QStringLiteral("Successfully created object (")).size());
    EXPECT_EQ(report->lblTotals->text(), QStringLiteral("Created: %1, skipped: 6, failed: 0").arg(totals.Created));
    // what the MySQL module cannot hold is reported by the migration, as into an empty database;
    // nothing failed in the target
    EXPECT_EQ(Joined(ReportErrors()),
              Joined({QString::fromUtf8("Check of domain \"Dom \"Q\" Ä\" for column \"Wert\" not made: the column is made without "
                                        "its domain.")}));

    // The user's table as it was; the fixture's other tables made beside it
    EXPECT_EQ(Joined(MyOrdersState(admin.get(), db)), Joined(before));
    EXPECT_EQ(Joined(TakenRows(admin.get(), QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                                                           "WHERE table_schema = '%1'")
                                                .arg(db))),
              Joined({QStringLiteral("customer|BASE TABLE"), QString::fromUtf8("größe_\"q\"|BASE TABLE"), QStringLiteral("item_key|BASE TABLE"),
                      QStringLiteral("item_ref|BASE TABLE"), QStringLiteral("my_rdb$table|BASE TABLE"), QStringLiteral("orders|BASE TABLE"),
                      QStringLiteral("rdb$users|BASE TABLE"), QStringLiteral("t_ident|BASE TABLE"), QStringLiteral("tmp_delete|BASE TABLE"),
                      QStringLiteral("tmp_preserve|BASE TABLE")}))
        << "no view: the one there is reads the user's table";
}
#endif

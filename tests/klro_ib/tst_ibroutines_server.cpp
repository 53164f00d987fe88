// Stored procedures, their parameters and exceptions on the Firebird 3 test server over TCP: the
// generated statements run, the catalogue reads back what they did, and the procedures work.
#include <gtest/gtest.h>

#include "IBRoutinesSupport.h"
#include "IBServerSupport.h"
#include "IBTestSupport.h"
#include "uIBSException.h"
#include "uIBSRole.h"
#include "uIBSUDF.h"
#include "uIBSUser.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uRecorder.h"

// Sends the generated statements to a running Firebird server and checks their effect in the
// system tables and in the results of the procedures. The objects are built in memory on the
// schema of the fixture, ExtractDDL() turns them into statements, Run() and RunAll() execute
// these, and Rows(), Value() and RunError() fetch what the server has to say. Statements depend on
// earlier ones: an object is created before it is altered, and a user of an object is dropped
// before the object. The last test instead follows a password through monitor, output events and
// recorder, where it must not appear.
KLR_FB_TEST_PROGRAM();

using namespace ibrout;
using ibtypes::Titles;

namespace {

// Adds to the database fixture a sample procedure and a reader for its parameters as the catalogue
// stores them, so that the generated types can be compared with the server's view.
class IBRoutinesServer : public ibserver::ServerDatabase {
protected:
    // The test procedure: three inputs (NUMERIC, VARCHAR with a character set, BLOB) and two
    // outputs; `body` after AS
    std::unique_ptr<TIBSProcedure> SampleProcedure(const QString& name, const QString& body) {
        auto p = Procedure(schema.get(), name, body);
        // Opens the loading state again so that the parameters count as read from the database and
        // not as edits.
        p->Loading();
        AddParam(p.get(), {"P_AMOUNT", rptIn, dtUnknown, 15, "", 16, 1, 2});
        AddParam(p.get(), {"P_TEXT", rptIn, dtVarChar, 20, "WIN1252"});
        AddParam(p.get(), {"P_NOTE", rptIn, dtBLOB, 80});
        AddParam(p.get(), {"R_TEXT", rptOut, dtVarChar, 30, "UTF8"});
        AddParam(p.get(), {"R_COUNT", rptOut, dtUnknown, 0, "", 8});
        p->Loaded();
        return p;
    }
    QStringList Parameters(const QString& proc) {
        // Builds one line per parameter: name, direction, field type, precision, scale and length
        // in characters. The type sits in rdb$fields and is reached through the field source.
        // coalesce is needed because a single null would turn the whole concatenated text into
        // null. Inputs, direction 0, come before outputs, direction 1.
        return Rows(QStringLiteral("select trim(p.rdb$parameter_name) || ':' || p.rdb$parameter_type || ':' || f.rdb$field_type || ':' || "
                                   "coalesce(f.rdb$field_precision, 0) || ':' || f.rdb$field_scale || ':' || coalesce(f.rdb$character_length, 0) "
                                   "from rdb$procedure_parameters p join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
                                   "where p.rdb$procedure_name = %1 order by p.rdb$parameter_type, p.rdb$parameter_number")
                        .arg(Literal(proc)));
    }
};

TEST_F(IBRoutinesServer, AProcedureIsCreatedAlteredInTwoStepsAndWhole) {
    const QString body = QStringLiteral(
        "BEGIN\r\n  R_TEXT = P_TEXT || '!';\r\n  R_COUNT = 1;\r\n  SUSPEND;\r\n  R_COUNT = 2;\r\n  SUSPEND;\r\nEND");
    // Runs everything twice, once as plain statements with a simple name and once as a script with
    // a name that needs quoting, so both layouts and both ways of naming reach the server.
    for (bool script : {false, true}) {
        SCOPED_TRACE(script ? "script" : "statements");
        const QString name = script ? QStringLiteral("Größe \"x\"") : QStringLiteral("GET_ROWS");
        auto p = SampleProcedure(name, body);
        // The test selects from the procedure further down, which needs an output and a SUSPEND in
        // the body.
        ASSERT_TRUE(p->GetIsSelectable());
        TMetadataExtractOptions options;
        if (script) options = {meoScript};
        TDDLList* create = p->ExtractDDL(options);
        for (int i = 0; i < create->Count(); ++i) {
            QString sql = create->Get(i)->SQL;
            if (sql.startsWith(QLatin1String("SET TERM"))) continue;  // a script tool's command
            // The terminator is followed by a line break in script form, so the text must be
            // trimmed first or the ending ^^ would not be recognised. The server itself knows no
            // terminator and would reject it.
            sql = sql.trimmed();
            if (sql.endsWith(QLatin1String("^^"))) sql.chop(2);
            Run(sql);
        }
        // For example P_AMOUNT: an input, field type 16 for a 64-bit integer, precision 15 and
        // scale -2, since the catalogue stores decimal places as a negative number. 37 is VARCHAR,
        // 261 BLOB and 8 INTEGER.
        const QStringList expected = {"P_AMOUNT:0:16:15:-2:0", "P_TEXT:0:37:0:0:20", "P_NOTE:0:261:0:0:0",
                                      "R_TEXT:1:37:0:0:30", "R_COUNT:1:8:0:0:0"};
        EXPECT_EQ(Parameters(name), expected);
        // A call with three arguments that fit the inputs; the body suspends twice and so returns
        // the rows 1 and 2.
        const QString select = QStringLiteral("select r_count from %1(1.5, 'a', 'note')").arg(p->GetDelimitedName());
        EXPECT_EQ(Rows(select), (QStringList{"1", "2"}));

        // Step one: an empty body that suspends once; step two: the body
        RunAll(p->ExtractDDL({meoModified, meoProcedureHeader}));
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from %1(1.5, 'a', 'note')").arg(p->GetDelimitedName())), QStringList{"1"});
        p->SetSource(QStringLiteral("BEGIN\r\n  R_COUNT = 7;\r\n  SUSPEND;\r\nEND"));
        TDDLList* alter = p->ExtractDDL({meoModified});
        // Without the script option there are no SET TERM items around it, so the single item can
        // be run as it is.
        ASSERT_EQ(alter->Count(), 1);
        Run(alter->Get(0)->SQL);
        EXPECT_EQ(Rows(select), QStringList{"7"});
        // Whole: the body only, then the selectable text's rows
        p->SetSource(body);
        Run(p->ExtractDDL({meoProcedureBody})->Get(0)->SQL);
        // R_TEXT is assigned once, but outputs keep their values between two SUSPENDs, so both
        // rows show a!.
        EXPECT_EQ(Rows(QStringLiteral("select r_text from %1(1.5, 'a', 'note')").arg(p->GetDelimitedName())), (QStringList{"a!", "a!"}));
        // The three ALTER statements repeat the parameter list, so the catalogue must still show
        // the same parameters as after the creation.
        EXPECT_EQ(Parameters(name), expected);
        Run(p->GetDropSQL());
        EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = %1").arg(Literal(name))),
                  QStringLiteral("0"));
    }
}

TEST_F(IBRoutinesServer, AnExceptionIsCreatedAlteredAndRaisedByAProcedure) {
    auto e = ibtest::Loaded<TIBSException>(schema.get(), QStringLiteral("E_DONE"));
    e->SetMessage(QStringLiteral("It's done"));
    RunAll(e->ExtractDDL({meoScript}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = 'E_DONE'")), QStringLiteral("It's done"));
    // The longer text with umlauts, a dash and an apostrophe checks quoting and character set on
    // the way to the server and back.
    e->SetMessage(QString::fromUtf8("Größe überschritten – it's over"));
    RunAll(e->ExtractDDL({meoModified}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = 'E_DONE'")),
              QString::fromUtf8("Größe überschritten – it's over"));

    // The exception must exist by now, because the server resolves its name when the procedure is
    // created.
    auto raise = Procedure(schema.get(), QStringLiteral("RAISE_IT"), QStringLiteral("BEGIN\r\n  EXCEPTION E_DONE;\r\nEND"));
    RunAll(raise->ExtractDDL({}));
    // Runs after the ALTER, so the error has to carry the new message along with the name of the
    // exception.
    const QString error = RunError(QStringLiteral("execute procedure RAISE_IT"));
    EXPECT_TRUE(error.contains(QStringLiteral("E_DONE"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8("Größe überschritten"))) << error.toStdString();

    // The procedure goes first: the server refuses to drop an exception that a procedure still
    // uses.
    Run(raise->GetDropSQL());
    Run(e->GetDropSQL());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$exceptions where rdb$exception_name = 'E_DONE'")), QStringLiteral("0"));
}

TEST_F(IBRoutinesServer, CommentsOnAnExceptionAndAProcedureReadBack) {
    // The form of the description statement depends on this flag. COMMENT ON can be run as it
    // stands, the update for other servers would need its parameter bound first.
    ASSERT_TRUE(schema->ServerIsFirebird);
    auto e = ibtest::Loaded<TIBSException>(schema.get(), QStringLiteral("E'Q"));
    e->SetMessage(QStringLiteral("m"));
    RunAll(e->ExtractDDL({}));
    auto p = Procedure(schema.get(), QStringLiteral("P'Q"), QStringLiteral("BEGIN\r\n  EXIT;\r\nEND"));
    RunAll(p->ExtractDDL({}));
    const QString text = QString::fromUtf8("Grüße, it's \"quoted\"");
    // The descriptions are set after the objects were created, so what is read back can only come
    // from the COMMENT ON statements.
    e->SetDescription(text);
    p->SetDescription(text);
    Run(e->GetDescriptionSQL({}));
    Run(p->GetDescriptionSQL({}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$exceptions where rdb$exception_name = 'E''Q'")), text);
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$procedures where rdb$procedure_name = 'P''Q'")), text);
}

TEST_F(IBRoutinesServer, AnExternalFunctionDeclarationRuns) {
    // Declaration only: the server runs no external code (UdfAccess = None)
    for (const QString& module : {QStringLiteral("ib_udf"), QStringLiteral("o'brien_udf")}) {
        SCOPED_TRACE(module.toStdString());
        TIBSUDF f;
        f.SetSchema(schema.get());
        f.Loading();
        f.SetName(QStringLiteral("F_SUBSTR"));
        f.SetEntryPoint(QStringLiteral("IB_UDF_substr"));
        f.SetModuleName(module);
        f.SetReturnArgumentPosition(0);  // RETURNS <type>: the server keeps it at position 0
        // Creates an argument from type, mechanism, position and length and hands it to the
        // function, which is why the pointer is not freed here.
        auto arg = [&](TKLR_Datatype t, int mechanism, int position, int length) {
            auto* a = new TIBSUDFArgument(&f, mechanism);
            a->SetArgumentType(t);
            a->SetArgumentLength(length);
            a->Position = position;
            f.AddArgument(a);
        };
        arg(dtCString, 1, 1, 255);
        arg(dtInt16, 1, 2, 0);
        arg(dtInt16, 1, 3, 0);
        // Position 0 matches the return position set above, so this is the result, although it is
        // added last. The negative mechanism stands for FREE_IT, the 1 of the others for passing
        // by reference.
        arg(dtCString, -1, 0, 255);
        f.Loaded();
        RunAll(f.ExtractDDL({meoScript}));
        EXPECT_EQ(Value(QStringLiteral("select trim(rdb$module_name) || '|' || trim(rdb$entrypoint) || '|' || rdb$return_argument "
                                       "from rdb$functions where rdb$function_name = 'F_SUBSTR'")),
                  module + QStringLiteral("|IB_UDF_substr|0"));
        // Reads position:mechanism:type, sorted by position, so the result comes first: 40 is
        // CSTRING and 7 SMALLINT.
        EXPECT_EQ(Rows(QStringLiteral("select rdb$argument_position || ':' || rdb$mechanism || ':' || rdb$field_type "
                                      "from rdb$function_arguments where rdb$function_name = 'F_SUBSTR' order by rdb$argument_position")),
                  (QStringList{"0:-1:40", "1:1:40", "2:1:7", "3:1:7"}));
        // The next round declares the same function name again, so it has to be gone by then.
        Run(f.GetDropSQL());
    }
}

TEST_F(IBRoutinesServer, RolesAreCreatedGrantedAndRevoked) {
    auto role = ibtest::Loaded<TIBSRole>(schema.get(), QString::fromUtf8("Verkauf \"Süd\""));
    RunAll(role->ExtractDDL({}));
    IPtr<IKLR_RoleMember> joe(new TIBSRoleMember(QStringLiteral("JOE")));
    IPtr<IKLR_RoleMember> ann(new TIBSRoleMember(QStringLiteral("o'neil")));
    role->AddMember(joe.get());
    role->AddMember(ann.get());
    // The role exists already, so the change consists of the grants for the two members added
    // since.
    RunAll(role->ExtractDDL({meoModified}));
    // Membership is stored as privilege M, with the name of the role in the column that otherwise
    // names a table.
    const QString members = QStringLiteral("select trim(rdb$user) from rdb$user_privileges where rdb$privilege = 'M' and "
                                           "rdb$relation_name = %1 order by 1")
                                .arg(Literal(role->GetName()));
    EXPECT_EQ(Rows(members), (QStringList{"JOE", "o'neil"}));

    // A role loaded afresh reads its members from the catalogue
    auto again = ibtest::Loaded<TIBSRole>(schema.get(), role->GetName());
    ASSERT_EQ(again->GetMembers()->Count(), 2);
    // Which of the two members goes does not matter, as the test later counts just the one that is
    // left.
    again->RemoveMember(Supports<IKLR_RoleMember>(again->GetMembers()->Get(0)));
    TDDLList* change = again->ExtractDDL({meoModified});
    // The remaining member is granted the role again beside the revoke for the removed one; the
    // repeated grant adds no second row, as the count below shows.
    EXPECT_EQ(Titles(change), (QStringList{"Grant to Role", "Revoke from Role"}));
    RunAll(change);
    EXPECT_EQ(Rows(members).size(), 1);

    // PUBLIC is never created; the server's own system role cannot be
    auto pub = ibtest::Loaded<TIBSRole>(schema.get(), QStringLiteral("PUBLIC"));
    pub->SetSystemRole(true);
    EXPECT_EQ(Titles(pub->ExtractDDL({})), QStringList{});
    EXPECT_TRUE(RunError(QStringLiteral("CREATE ROLE RDB$ADMIN")).contains(QStringLiteral("RDB$ADMIN")));
    Run(again->GetDropSQL());
}

// Collects the texts of server output events and ignores other kinds. It is not reference counted,
// so it can live on the stack, but it must be unregistered before it goes out of scope.
struct OutputListener : TNonCountedObject, IKLR_ConnectionListener {
    IInterface* QueryInterfaceObject(const TGUID&) override { return nullptr; }
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        if (e->GetEventType() == cetServerOutput) Lines << e->GetEventText();
    }
    QStringList Lines;
};

TEST_F(IBRoutinesServer, UserStatementsReachMonitorOutputAndRecordingMasked) {
    // The apostrophe is doubled in SQL, so the later search uses just the part behind it, which
    // would look the same in raw and in quoted form.
    const QString password = QStringLiteral("Top'Secret9");
    TIBSDBUser created;
    created.SetSchema(schema.get());
    created.New();
    created.SetName(QStringLiteral("JOE"));
    created.SetPassword(password);
    created.SetFirstName(QStringLiteral("Joe"));
    auto loaded = std::make_unique<TIBSDBUser>();
    loaded->SetSchema(schema.get());
    loaded->Loading();
    loaded->SetName(QStringLiteral("JOE"));
    loaded->Loaded();
    // A user that counts as loaded is copied and the copy gets the password, which leads to ALTER
    // USER; the user made with New() leads to CREATE USER.
    IKLR_BaseInterface* copyIntf = loaded->Copy();
    auto* copy = dynamic_cast<TIBSDBUser*>(copyIntf->GetImplementor());
    ASSERT_NE(copy, nullptr);
    copy->SetPassword(password);

    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    ASSERT_NE(monitor, nullptr);
    QStringList items;
    // The callback writes into a local list, so the monitor is released before the items are
    // evaluated.
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    OutputListener listener;
    conn->RegisterListener(&listener);
    TStatementRecorder recorder(nullptr, ctInterBase);
    recorder.StartRecording(rtRegular, QString());
    QStringList displayed;
    for (TDDLList* list : {created.ExtractDDL({}), copy->ExtractDDL({meoModified})}) {
        ASSERT_EQ(list->Count(), 1);
        TDDLItem* item = list->Get(0);
        // Makes sure that the password really is in the statement sent; without it, the check for
        // its absence at the end would prove nothing.
        ASSERT_TRUE(item->SQL.contains(QStringLiteral("'Top''Secret9'")));  // only the SQL holds it
        displayed << item->DisplaySQL;
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        std::unique_ptr<TKLR_Statement> st(conn->NewStatement(QStringLiteral("Tester")));
        st->SetTransaction(tr.get());
        // Sends the output to the listeners of the connection, which is how it reaches the
        // listener registered above.
        st->SetServerOutputToConnection(true);
        st->GetSQL().SetText(item->SQL);
        tr->StartTransaction();
        EXPECT_THROW(st->Execute(), Exception);  // Firebird 3 speaks another CREATE and ALTER USER
        // A failed statement can leave the transaction open, and it must be ended before the next
        // round.
        if (tr->GetInTransaction()) tr->Rollback();
        // Recorded even though the execution failed, since the recorder has to mask the password
        // whatever the server answers.
        recorder.RecordStatement(item->SQL, stDDL);
    }
    conn->UnregisterListener(&listener);
    monitor.reset();
    ASSERT_FALSE(items.isEmpty());
    // Joins all four channels, monitor, listener, recorder and displayed text, so a password in
    // any one of them fails the test.
    const QString all = items.join(u'\n') + listener.Lines.join(u'\n') + recorder.Statements().Text() + displayed.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("Secret9"))) << all.toStdString();
    // The masked statements must still be present, so empty channels cannot pass for masked ones.
    EXPECT_TRUE(all.contains(QStringLiteral("CREATE USER JOE SET PASSWORD"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ALTER USER JOE SET PASSWORD"))) << all.toStdString();
    FreeObject(copy);
}

}  // namespace

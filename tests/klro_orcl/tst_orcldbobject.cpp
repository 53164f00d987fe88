// The dictionary object base of the Oracle module on replayed servers: the validity read from
// the object status, the two dependency lists, the object's own cursor, and the PL/SQL syntax
// checker with its warning switches, the compile and the compiler's messages.
#include <gtest/gtest.h>

#include "KlrReplay.h"
#include "OrclBaseSupport.h"
#include "OrclTestSupport.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

using namespace klrorcl;
using orcltest::Fixture;
using orcltest::LoadedObject;
using orcltest::TReplayedServer;

namespace {

// "name|kind" per entry
QStringList EntriesOf(TKLR_InterfaceList* list) {
    // The loop tests the pointer before it calls Count, so a null list gives no entries and shows
    // up as a difference between lists, not as a crash.
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) {
        // An entry that is no TOrclDependency, or that has a null owner, gets the suffix "|no
        // owner". Entry() never writes that suffix, so each comparison of a dependency list checks
        // the owners as well.
        auto* d = dynamic_cast<TOrclDependency*>(list->Get(i)->GetImplementor());
        out << list->Get(i)->GetName() + QLatin1Char('|') + QString::number(list->Get(i)->GetObjectType()) +
                   (d && d->Owner() ? QString() : QStringLiteral("|no owner"));
    }
    return out;
}

// Must give the same text as EntriesOf, with the kind as the number of its enumerator. The name is
// read as UTF-8 because some names hold umlauts.
QString Entry(const char* name, TKLR_ObjectType kind) { return QString::fromUtf8(name) + QLatin1Char('|') + QString::number(kind); }

// A checker of a source given by the test
class TTestSyntaxChecker : public TOrclSyntaxChecker {
public:
    // The schema is kept as a plain pointer and not freed here, so it has to outlive the checker.
    // The tests declare it first, which makes it go last.
    TTestSyntaxChecker(IKLR_Schema* schema, QString source, QString type, QString owner, QString name)
        : m_schema(schema), m_source(std::move(source)), m_type(std::move(type)), m_owner(std::move(owner)), m_name(std::move(name)) {}

protected:
    // These five overrides give the check its input: the source goes out as a statement of its
    // own, and the type, owner and name end up in the where clause of the query on all_errors.
    QString GetSourceCode() override { return m_source; }
    IKLR_Schema* GetSchema() override { return m_schema; }
    QString GetType() override { return m_type; }
    QString GetOwner() override { return m_owner; }
    QString GetName() override { return m_name; }

private:
    IKLR_Schema* m_schema;
    QString m_source, m_type, m_owner, m_name;
};

// "line:column:level:text" per message
QStringList MessagesOf(IKLR_SyntaxChecker& checker) {
    QStringList out;
    for (int i = 0; i < checker.GetMessageCount(); ++i) {
        const TSourceInfo* info = checker.GetSourceInfo(i);
        // The level picks its letter by position, 0 for M, 1 for W and 2 for E, so this line
        // depends on the numeric order of the level enumerators. The message text is filled in
        // last, so a percent sign followed by a digit in it is not taken for a place marker.
        out << QStringLiteral("%1:%2:%3:%4").arg(info->Line).arg(info->Column).arg(QLatin1Char("MWE"[info->MaxLevel])).arg(checker.GetMessage(i));
    }
    return out;
}

// Both texts are taken from the checker class, so the tests pin down when the switches are sent
// and leave their wording to the class.
const QString kWarningsOn = QLatin1String(TOrclSyntaxChecker::WarningsOn);
const QString kWarningsOff = QLatin1String(TOrclSyntaxChecker::WarningsOff);

}  // namespace

TEST(OrclDBObjectReplayed, TheValidityOfViewsFromTheObjectStatus) {
    TReplayedServer server(Fixture("validity.replay"));
    // The expected statement depends on the schema: SCOTT, in either case, is looked up in
    // user_objects without an owner, O'BRIEN in all_objects with one. A single quote is doubled
    // inside the literal, so O'BRIEN becomes 'O''BRIEN', while double quotes stay as they are.
    const struct {
        const char* schema;
        const char* name;
        bool valid;
        const char* sql;
    } cases[] = {
        {"SCOTT", "V1", true, "select status from user_objects where object_name = 'V1'"},
        {"scott", "Übersicht \"alt\"", false, "select status from user_objects where object_name = 'Übersicht \"alt\"'"},
        {"O'BRIEN", "V1", false, "select status from all_objects where owner = 'O''BRIEN' and object_name = 'V1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // The log is emptied for each case, because the whole list of statements is compared
        // below.
        server.replay->ClearLog();
        auto schema = server.Schema(QString::fromUtf8(c.schema));
        auto view = LoadedObject(schema.get(), QString::fromUtf8(c.name));
        // The object starts with the opposite of the expected value, so a CheckValidness that left
        // the flag alone would fail in every case.
        view->SetValid(!c.valid);
        view->CheckValidness();
        EXPECT_EQ(view->GetValid(), c.valid);
        EXPECT_EQ(server.replay->Statements(), QStringList{QString::fromUtf8(c.sql)});
        EXPECT_FALSE(view->Getq()->GetActive());
    }
    // dropped meanwhile: the second read of V1 finds nothing
    auto schema = server.Schema();
    // The first case has already used up one answer to this same statement. The missing row has to
    // raise an error that names the object, not count as invalid.
    auto view = LoadedObject(schema.get(), QStringLiteral("V1"));
    EXPECT_EQ(orcltest::RaisedText([&] { view->CheckValidness(); }), QStringLiteral("Object \"V1\" not found?"));
    EXPECT_FALSE(view->Getq()->GetActive());

    // tables and sequences are not asked about
    server.replay->ClearLog();
    // For these kinds CheckValidness sends no statement, and the object remains valid.
    for (TKLR_ObjectType kind : {otTable, otSequence}) {
        auto other = LoadedObject(schema.get(), QStringLiteral("X"), kind);
        other->CheckValidness();
        EXPECT_TRUE(other->GetValid());
    }
    EXPECT_EQ(server.replay->Statements(), QStringList());
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclDBObjectReplayed, TheObjectsCursorIsNamedByItsClass) {
    // The braces matter: with round brackets, TReplayedServer server(QString()) would declare a
    // function and not an object.
    TReplayedServer server{QString()};
    auto schema = server.Schema(QStringLiteral("HR"));
    auto view = LoadedObject(schema.get(), QStringLiteral("V"));
    EXPECT_EQ(view->GetCursorName(), QStringLiteral("TTestDBObject"));
    EXPECT_EQ(view->Getq()->GetCallerInfo(), QStringLiteral("TTestDBObject"));
    // The cursor runs in the object's own transaction, which is why later tests can look at
    // GetTrans() to see whether a read has ended it.
    EXPECT_EQ(view->Getq()->GetTransaction(), view->GetTrans());
    // Repeated calls give the same cursor, so the GetActive checks in these tests look at the
    // cursor that did the reading.
    EXPECT_EQ(view->Getq(), view->Getq());
    // Copy returns an interface, and the object behind it is reached through GetImplementor. The
    // copy's cursor name gets " IsCopy" added, which tells its statements from those of the
    // original.
    IKLR_BaseInterface* copied = view->Copy();
    auto* copy = dynamic_cast<orcltest::TTestDBObject*>(copied->GetImplementor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCursorName(), QStringLiteral("TTestDBObject IsCopy"));
    EXPECT_EQ(copy->Getq()->GetCallerInfo(), QStringLiteral("TTestDBObject IsCopy"));
    // The copy is held by a raw pointer only, so the test has to free it.
    FreeObject(copy);
}

TEST(OrclDBObjectReplayed, DependenciesAndDependsOn) {
    TReplayedServer server(Fixture("dependencies.replay"));
    auto schema = server.Schema(QStringLiteral("HR"));
    auto emp = LoadedObject(schema.get(), QStringLiteral("EMP"), otTable);
    // one entry per name (the package's body after its header is left out); kinds the lists
    // do not show (Java classes, object types) are left out
    const QStringList dependencies{
        Entry("EMP_V", otView),           Entry("PKG_EMP", otStoredModuleHeader), Entry("TRG_EMP", otTrigger),
        Entry("RAISE_SALARY", otStoredProcedure), Entry("NET_PAY", otStoredFunction), Entry("EMP_SEQ", otSequence),
        Entry("STAFF", otAlias),          Entry("EMP_COPY", otTable),             Entry("Übersicht \"alt\"", otView)};
    EXPECT_EQ(EntriesOf(emp->GetDependencies()), dependencies);
    // kept: asked once
    EXPECT_EQ(emp->GetDependencies(), emp->GetDependencies());
    auto* first = dynamic_cast<TOrclDependency*>(emp->GetDependencies()->Get(0)->GetImplementor());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner(), emp.get());
    // A dependency refuses this call with an error that names its class and the method.
    EXPECT_EQ(orcltest::RaisedText([&] { first->GetCurrentSchema(); }), QStringLiteral("TOrclDependency does not support calls to GetCurrentSchema"));

    auto view = LoadedObject(schema.get(), QStringLiteral("EMP_V"));
    // This is the opposite direction: the view is now the dependent object, so the query filters
    // on name and reads the referenced_ columns.
    EXPECT_EQ(EntriesOf(view->GetDependsOn()), (QStringList{Entry("EMP", otTable), Entry("DEPT", otTable), Entry("NET_PAY", otStoredFunction)}));
    // Kept in a variable because the same text is counted again after the list has been cleared.
    const QString dependenciesSQL = QStringLiteral(
        "select /*+ RULE*/ name, type from all_dependencies where owner = 'HR' and referenced_owner = 'HR' and referenced_name = 'EMP'");
    // Only two statements for all the calls above, which shows that the repeated GetDependencies
    // calls were answered from the kept list.
    EXPECT_EQ(server.replay->Statements(),
              (QStringList{dependenciesSQL, "select referenced_name, referenced_type from all_dependencies where owner = 'HR' and "
                                            "referenced_owner = 'HR' and name = 'EMP_V'"}));
    // each read closed and its transaction ended
    EXPECT_FALSE(emp->Getq()->GetActive());
    EXPECT_FALSE(emp->GetTrans()->GetInTransaction());

    // cleared: read again
    emp->ClearDependencies();
    EXPECT_EQ(EntriesOf(emp->GetDependencies()), dependencies);
    // The log is not emptied in this test, so the count covers both reads: one before
    // ClearDependencies and one after it.
    EXPECT_EQ(server.replay->Count(dependenciesSQL), 2);
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclDBObjectReplayed, ADependencyReadBrokenOffLeavesNoList) {
    TReplayedServer server(Fixture("dependencies_broken.replay"));
    auto schema = server.Schema(QStringLiteral("HR"));
    auto table = LoadedObject(schema.get(), QStringLiteral("O'BRIEN_T"), otTable);
    // The transaction is opened before the log is emptied, so the calls examined below are those
    // of the failing read alone.
    table->GetTrans()->StartTransaction();
    server.replay->ClearLog();
    // The server's error reaches the caller unchanged, although the cursor is closed and the
    // transaction ended on the way out.
    EXPECT_EQ(orcltest::RaisedText([&] { table->GetDependencies(); }), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // closed and committed, not rolled back
    EXPECT_FALSE(table->Getq()->GetActive());
    const QStringList calls = server.replay->CallLines();
    EXPECT_FALSE(calls.filter(QStringLiteral("commit")).isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(calls.filter(QStringLiteral("rollback")).isEmpty());
    // the next request reads it whole
    EXPECT_EQ(EntriesOf(table->GetDependencies()), (QStringList{Entry("V_OBRIEN", otView), Entry("P_OBRIEN", otStoredProcedure)}));
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclDBObject, TheKindsThatHaveDependencies) {
    // No replayed server is needed, as the answers depend on the kind alone.
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    // The two answers are independent of each other. A trigger depends on other objects but has no
    // dependents, a sequence or an external function is the reverse, and a constraint or a package
    // body has neither.
    const struct {
        TKLR_ObjectType kind;
        bool dependencies, dependsOn;
    } cases[] = {
        {otTable, true, true},          {otView, true, true},          {otTrigger, false, true},
        {otStoredProcedure, true, true}, {otStoredFunction, true, true}, {otSequence, true, false},
        {otExternalFunction, true, false}, {otStoredModule, true, true}, {otConstraint, false, false},
        {otStoredModuleBody, false, false},
    };
    for (const auto& c : cases) {
        auto o = LoadedObject(schema.get(), QStringLiteral("X"), c.kind);
        EXPECT_EQ(o->GetCanHaveDependencies(), c.dependencies) << c.kind;
        EXPECT_EQ(o->GetCanHaveDependsOn(), c.dependsOn) << c.kind;
    }
    // The type word is matched without regard to case. A word with no matching kind gives
    // otUnknown rather than an error.
    EXPECT_EQ(OrclDependencyType(QStringLiteral("package body")), otStoredModuleBody);
    EXPECT_EQ(OrclDependencyType(QStringLiteral("JAVA CLASS")), otUnknown);
}

TEST(OrclSyntaxCheckerReplayed, ATriggerCompiledAndItsMessages) {
    TReplayedServer server(Fixture("syntax.replay"));
    auto schema = server.Schema(QStringLiteral("HR"));
    // The line breaks matter, because the messages point into this text. The warning "3:11" is the
    // fourth line, "  RETURN; NULL;", where column 11, counted from 1, is the N of the unreachable
    // NULL.
    const QString source = QStringLiteral(
        "CREATE OR REPLACE TRIGGER HR.TRG_EMP BEFORE INSERT ON HR.EMP FOR EACH ROW\nBEGIN\n  :NEW.ID := :OLD.IDX;\n  RETURN; NULL;\nEND;");
    IPtr<TTestSyntaxChecker> checker(new TTestSyntaxChecker(schema.get(), source, QStringLiteral("TRIGGER"), QStringLiteral("HR"),
                                                            QStringLiteral("TRG_EMP")));
    checker->PerformSyntaxCheck();
    // the line of the record is 0-based
    EXPECT_EQ(MessagesOf(*checker), (QStringList{"2:5:E:PLS-00049: bad bind variable 'OLD.IDX'", "3:11:W:PLW-06002: Unreachable code"}));
    // GetHasMessages takes a set of levels and is asked for one level at a time here. The run gave
    // one error and one warning, so mlMessage finds nothing.
    EXPECT_TRUE(checker->GetHasMessages(TMessageLevels{mlWarning}));
    EXPECT_TRUE(checker->GetHasMessages(TMessageLevels{mlError}));
    EXPECT_FALSE(checker->GetHasMessages(TMessageLevels{mlMessage}));
    const QString errors = QStringLiteral(
        "select * from all_errors \nwhere owner = 'HR'\n and name = 'TRG_EMP'\n and type = 'TRIGGER'\n order by line");
    const QStringList statements = server.replay->Statements();
    // An assertion, since the lines below index the list up to 3 and must not run on a shorter
    // one.
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], kWarningsOn);
    // the correlation names are sent as written, as no parameters
    EXPECT_EQ(statements[1], source);
    // Both texts go through Normalized, so the line breaks in the expected query need not match
    // those sent.
    EXPECT_EQ(klrreplay::KReplay::Normalized(statements[2]), klrreplay::KReplay::Normalized(errors));
    EXPECT_EQ(statements[3], kWarningsOff);
    for (const klrreplay::Call& call : server.replay->Log()) EXPECT_TRUE(call.Params.isEmpty()) << call.Sql.toStdString();

    // a second run starts afresh
    checker->PerformSyntaxCheck();
    // Two and not four: the messages of the first run are dropped before those of the second are
    // added.
    EXPECT_EQ(checker->GetMessageCount(), 2);
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclSyntaxCheckerReplayed, AnEmptySourceAndACompileRefused) {
    TReplayedServer server(Fixture("syntax_refused.replay"));
    auto schema = server.Schema(QStringLiteral("HR"));
    // nothing to compile: the switches only
    IPtr<TTestSyntaxChecker> empty(
        new TTestSyntaxChecker(schema.get(), QStringLiteral(" \r\n "), QStringLiteral("PROCEDURE"), QStringLiteral("HR"), QStringLiteral("P")));
    empty->PerformSyntaxCheck();
    EXPECT_EQ(empty->GetMessageCount(), 0);
    EXPECT_EQ(server.replay->Statements(), (QStringList{kWarningsOn, kWarningsOff}));

    // refused: the error goes on once the warnings are off again
    server.replay->ClearLog();
    const QString source = QStringLiteral("CREATE OR REPLACE PROCEDURE \"O'BRIEN\".\"Zählen\" IS BEGIN NULL; END;");
    IPtr<TTestSyntaxChecker> refused(
        new TTestSyntaxChecker(schema.get(), source, QStringLiteral("PROCEDURE"), QStringLiteral("O'BRIEN"), QStringLiteral("Zählen")));
    EXPECT_EQ(orcltest::RaisedText([&] { refused->PerformSyntaxCheck(); }), QStringLiteral("ORA-01031: insufficient privileges"));
    // After a refused compile all_errors is not read, but the closing switch is still sent.
    // Without it the session would keep the warnings on after the error.
    EXPECT_EQ(server.replay->Statements(), (QStringList{kWarningsOn, source, kWarningsOff}));
    // The refusal reaches the caller as an exception and is not listed as a message as well.
    EXPECT_EQ(refused->GetMessageCount(), 0);
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

TEST(OrclSyntaxCheckerReplayed, WarningSwitchesRefusedAndNoAttributeColumn) {
    TReplayedServer server(Fixture("syntax_oldserver.replay"));
    const QString errors = QStringLiteral("select * from all_errors where owner = 'SCOTT' and name = 'F' and type = 'FUNCTION' order by line");
    klrreplay::ResultSet rows;
    // The reply has LINE, POSITION and TEXT but no ATTRIBUTE, the column that the reading of the
    // level has to do without here.
    rows.Columns = {{QStringLiteral("LINE"), ftFMTBcd, 22}, {QStringLiteral("POSITION"), ftFMTBcd, 22}, {QStringLiteral("TEXT"), ftString, 4000}};
    rows.Rows = {{1, 49, QStringLiteral("PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\r\n\n   ; <an identifier>\n")}};
    // The answer has to be registered before the check runs, because the check sends this query
    // itself.
    server.replay->OnSql(errors, rows);
    auto schema = server.Schema();
    const QString source = QStringLiteral("CREATE OR REPLACE FUNCTION SCOTT.F RETURN NUMBER IS BEGIN RETURN 'x' END;");
    IPtr<TTestSyntaxChecker> checker(new TTestSyntaxChecker(schema.get(), source, QStringLiteral("FUNCTION"), QStringLiteral("SCOTT"), QStringLiteral("F")));
    // Refused warning switches must not stop the check: the source is still compiled and its
    // errors are still read.
    EXPECT_NO_THROW(checker->PerformSyntaxCheck());
    // line breaks taken out; an error without the ATTRIBUTE column
    EXPECT_EQ(MessagesOf(*checker),
              (QStringList{"0:49:E:PLS-00103: Encountered the symbol \"END\" when expecting one of the following:   ; <an identifier>"}));
    // Without the column the message counts as an error, so asking for warnings finds none.
    EXPECT_FALSE(checker->GetHasMessages(TMessageLevels{mlWarning}));
    const QStringList statements = server.replay->Statements();
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], kWarningsOn);
    EXPECT_EQ(statements[1], source);
    EXPECT_EQ(statements[3], kWarningsOff);
    EXPECT_EQ(server.replay->Unused(), QStringList());
}

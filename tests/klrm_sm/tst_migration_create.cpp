// Creating migrated objects in a target: the order of the passes, the extraction options, one
// transaction per object, the messages through the map, a failing statement, extraction or
// commit, a connection lost mid-run, an empty list; a target that holds objects of the names
// (nothing of them runs, what belongs to them is skipped) and the run's totals; and the
// background release of a run's objects, session and connection. The target is an in-process
// connectivity double that logs what it runs.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include "FakeModule.h"
#include "KlrFakeConnectivity.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBExceptions.h"
#include "uSchemaMigrationGeneral.h"

using namespace fake;

namespace {

// What the target ran, in order
QStringList& Log() {
    static QStringList log;
    return log;
}
bool g_failNextCommit = false;

// Runs a statement unless its text holds FAIL (refused) or LOSE (the connection goes)
class TLoggingStatement : public klrfake::TFakeStatement {
public:
    void SetParamCheck(bool) override {}
    void Execute() override {
        const QString sql = GetSQL().Lines().join(QLatin1Char('\n'));
        Log() << QStringLiteral("exec ") + sql;
        if (sql.contains(QLatin1String("LOSE"))) {
            GetConnection()->Disconnect();
            throw Exception(QStringLiteral("connection lost"));
        }
        if (sql.contains(QLatin1String("FAIL"))) throw Exception(QStringLiteral("refused"));
        klrfake::TFakeStatement::Execute();
    }
};

class TLoggingTransaction : public klrfake::TFakeTransaction {
public:
    void StartTransaction() override {
        Log() << QStringLiteral("start");
        klrfake::TFakeTransaction::StartTransaction();
    }
    void Commit() override {
        if (std::exchange(g_failNextCommit, false)) throw Exception(QStringLiteral("commit refused"));
        Log() << QStringLiteral("commit");
        klrfake::TFakeTransaction::Commit();
    }
    void Rollback() override {
        Log() << QStringLiteral("rollback");
        klrfake::TFakeTransaction::Rollback();
    }
};

constexpr TKLR_ConnectionType kType = ctADO;

struct CreateFixture : ::testing::Test {
    const int aliveBefore = Alive();
    int doublesBefore = 0;
    std::unique_ptr<TKLR_Connection> connection;
    TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
    TMigrationMessageList messages;
    TObjIndexToMessageMap map;
    QStringList progress;

    CreateFixture() {
        TKLR_ConnectivityDLLEntryPoints ep = klrfake::FakeEntryPoints<kType>();
        ep.CreateStatement = []() -> TKLR_Statement* { return new TLoggingStatement; };
        ep.CreateTransaction = []() -> TKLR_Transaction* { return new TLoggingTransaction; };
        ConnectivityFactory()->RegisterInProcess(ep);
        connection.reset(KLR_GetConnection(kType));
        connection->Connect();
        doublesBefore = klrfake::LiveObjects();
        Log().clear();
        g_failNextCommit = false;
    }
    ~CreateFixture() override {
        DestroyListAndItems(results);
        EXPECT_EQ(klrfake::LiveObjects(), doublesBefore) << "statement and transaction freed";
        connection.reset();
        ConnectivityFactory()->ResetSlot(kType);
        EXPECT_EQ(Alive(), aliveBefore);
    }
    // A result entry of a kind with its statements, reporting to message index `index`
    template <class T>
    T* Add(const QString& name, const QStringList& ddl, int index = -1) {
        auto* o = new T;
        o->SetName(name);
        o->DDL = ddl;
        results->Add(o);
        map.push_back(index < 0 ? int(map.size()) : index);
        if (messages.size() < size_t(map.back() + 1)) messages.resize(size_t(map.back() + 1));
        return o;
    }
    TCreateObjectsTotals Create(const TTargetNamesTaken& taken = {}) {
        return CreateObjects(results, messages, connection.get(), map,
                             [this](TCustomSchemaMigrator* sender, const QString& msg, int current, int max) {
                                 EXPECT_EQ(sender, nullptr);
                                 progress << QStringLiteral("%1/%2 %3").arg(current).arg(max).arg(msg);
                             },
                             taken);
    }
    // A part (index, constraint, trigger) of a result relation: by the relation itself, or by
    // its name only (as a part whose relation is not among the results)
    template <class T>
    T* AddPart(const QString& name, const QStringList& ddl, IKLR_Relation* relation, const QString& relationName, int index = -1) {
        T* o = Add<T>(name, ddl, index);
        o->SetRelation(relation);
        o->SetRelationName(relationName);
        return o;
    }
    QStringList Messages(int index) const {
        QStringList out;
        if (size_t(index) >= messages.size() || !messages[size_t(index)]) return out;
        for (int i = 0; i < messages[size_t(index)]->Count(); ++i)
            out << QString::number(int(messages[size_t(index)]->Level(i))) + QLatin1Char(' ') + messages[size_t(index)]->Strings(i);
        return out;
    }
};

std::string LogText(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

std::string TotalsText(const TCreateObjectsTotals& t) {
    return QStringLiteral("created %1, skipped %2, failed %3, not tried %4").arg(t.Created).arg(t.Skipped).arg(t.Failed).arg(t.NotTried).toStdString();
}

}  // namespace

TEST_F(CreateFixture, KindsAreCreatedPassByPassWithProcedureHeadersFirstAndBodiesLast) {
    auto* p = Add<TFakeProcedure>("P", {"P body"});
    p->HeaderDDL = {"P header"};
    Add<TFakeTrigger>("TRG", {"TRG"});
    Add<TFakeView>("VW", {"VW"});
    Add<TFakeIndex>("IX", {"IX"});
    Add<TFakeCheck>("CK", {"CK"});
    auto* t = Add<TFakeTable>("TAB", {"TAB"});
    Add<TFakeDomain>("DOM", {"DOM"});
    Add<TFakeFunction>("FUN", {"FUN"});
    Add<TFakeException>("EXC", {"EXC"});
    Add<TFakeSequence>("SEQ", {"SEQ"});
    Add<TFakeRule>("RUL", {"RUL"});
    Add<TFakeDefault>("DEF", {"DEF"});
    Add<TFakeExternalFunction>("EXT", {"EXT"});
    Add<TFakeRole>("ROLE", {"ROLE"});
    auto* alias = Add<TFakeAlias>("AL", {"AL"});
    auto* module = Add<TFakeStoredModule>("MOD", {"MOD"});
    const TCreateObjectsTotals totals = Create();
    QStringList expected;
    for (const char* sql : {"EXT", "DEF", "RUL", "SEQ", "EXC", "P header", "FUN", "DOM", "TAB", "CK", "IX", "VW", "TRG",
                            "ROLE", "P body"})
        expected << QStringLiteral("start") << QStringLiteral("exec ") + QLatin1String(sql) << QStringLiteral("commit");
    EXPECT_EQ(LogText(Log()), LogText(expected));
    ASSERT_EQ(p->ExtractCalls.size(), 2u);
    const TMetadataExtractOptions common{meoObjectDescription, meoPrimaryKeyConstraint, meoVolatile};
    EXPECT_EQ(p->ExtractCalls[0], common + meoProcedureHeader);
    EXPECT_EQ(p->ExtractCalls[1], common + meoProcedureBody);
    ASSERT_EQ(t->ExtractCalls.size(), 1u);
    EXPECT_EQ(t->ExtractCalls[0], common + meoProcedureBody);
    EXPECT_TRUE(alias->ExtractCalls.empty());
    EXPECT_TRUE(module->ExtractCalls.empty());
    EXPECT_EQ(LogText(Messages(0)),
              "0 Successfully created object (P) in target database.\n0 Successfully created object (P) in target database.");
    EXPECT_EQ(TotalsText(totals), "created 14, skipped 0, failed 0, not tried 0") << "a procedure counts once";
    EXPECT_EQ(LogText(Messages(5)), "0 Successfully created object (TAB) in target database.");
    EXPECT_EQ(LogText(Messages(14)), "") << "aliases are left out";
    EXPECT_EQ(LogText(Messages(15)), "") << "stored modules are left out";
    ASSERT_EQ(progress.size(), 15);
    EXPECT_EQ(progress.first().toStdString(), "1/16 Successfully created object \"EXT\"...");
    EXPECT_EQ(progress.last().toStdString(), "15/16 Successfully created object \"P\"...");
}

// Views are created after the views they read, whatever their place in the list; views that
// read no other view keep the list's order, and two that read each other end the search. A
// name inside a longer word is no reference.
TEST_F(CreateFixture, ViewsAreCreatedAfterTheViewsTheyRead) {
    auto view = [&](const char* name, const char* source) {
        KStringList text;
        text.SetText(QString::fromLatin1(source));
        Add<TFakeView>(QString::fromLatin1(name), {QString::fromLatin1(name)})->SetViewSource(text);
    };
    view("A_TOP", "select x from b_middle\njoin \"C_Base\" on 1 = 1");
    view("B_MIDDLE", "select x from c_base where y in (select y from T_C_BASE_X)");
    view("C_BASE", "select x from t");
    view("D_ALONE", "select x from c_base_old");
    view("E_LOOP", "select x from F_LOOP");
    view("F_LOOP", "select x from E_LOOP");
    Add<TFakeTable>("B_MIDDLE_T", {"TAB"});
    Create();
    QStringList expected;
    for (const char* sql : {"TAB", "C_BASE", "B_MIDDLE", "A_TOP", "D_ALONE", "F_LOOP", "E_LOOP"})
        expected << QStringLiteral("start") << QStringLiteral("exec ") + QLatin1String(sql) << QStringLiteral("commit");
    EXPECT_EQ(LogText(Log()), LogText(expected));
    EXPECT_EQ(LogText(Messages(0)), "0 Successfully created object (A_TOP) in target database.");
    EXPECT_EQ(progress.size(), 7);
}

// The statements of one object share a transaction: a failing one is reported with its text,
// the others are committed, and the object gets no success message
TEST_F(CreateFixture, AFailingStatementIsReportedAndTheObjectsOtherStatementsAreCommitted) {
    Add<TFakeTable>("T", {"create A", "FAIL b", "create C"});
    auto* ck = Add<TFakeCheck>("CK", {"FAIL check"}, 0);
    Add<TFakeTable>("EMPTY", {});
    Add<TFakeIndex>("X", {"unused"})->FailDDL = QStringLiteral("broken");
    const TCreateObjectsTotals totals = Create();
    EXPECT_EQ(TotalsText(totals), "created 0, skipped 0, failed 3, not tried 0") << "an empty list is not counted";
    EXPECT_EQ(LogText(Log()),
              "start\nexec create A\nexec FAIL b\nexec create C\ncommit\n"
              "start\nexec FAIL check\ncommit");
    EXPECT_EQ(LogText(Messages(0)),
              "2 Error while trying to create object (T)|FAIL b\n\rrefused\n"
              "2 Error while trying to create object (CK)|FAIL check\n\rrefused")
        << "the check reports under its table";
    EXPECT_EQ(LogText(Messages(2)), "") << "an empty statement list runs and records nothing";
    EXPECT_EQ(LogText(Messages(3)), "2 Error while getting DDL for object (X)|FAIL check\n\rbroken")
        << "the detail carries the statement run last";
    EXPECT_EQ(ck->ExtractCalls.size(), 1u);
    EXPECT_EQ(LogText(progress),
              "1/4 Error while creating object \"T\"...\n"
              "3/4 Error while creating object \"CK\"...\n"
              "4/4 Error while getting DDL for object \"X\"...");
}

TEST_F(CreateFixture, AFailedCommitIsRolledBackAndReported) {
    Add<TFakeTable>("T", {"create T"});
    Add<TFakeTable>("U", {"create U"});
    g_failNextCommit = true;
    Create();
    EXPECT_EQ(LogText(Log()), "start\nexec create T\nrollback\nstart\nexec create U\ncommit");
    EXPECT_EQ(LogText(Messages(0)), "2 Error while trying to create object (T)|create T\n\rcommit refused");
    EXPECT_EQ(LogText(Messages(1)), "0 Successfully created object (U) in target database.");
}

// A lost connection ends the run: one error on the object being created, nothing for the rest
TEST_F(CreateFixture, ALostConnectionEndsTheRunWithOneError) {
    Add<TFakeTable>("T1", {"create T1"});
    Add<TFakeTable>("T2", {"create T2", "LOSE", "create T2b"});
    Add<TFakeTable>("T3", {"create T3"});
    Add<TFakeIndex>("IX", {"create IX"});
    const TCreateObjectsTotals totals = Create();
    EXPECT_EQ(LogText(Log()), "start\nexec create T1\ncommit\nstart\nexec create T2\nexec LOSE\nrollback");
    EXPECT_EQ(TotalsText(totals), "created 1, skipped 0, failed 1, not tried 2");
    EXPECT_EQ(LogText(Messages(0)), "0 Successfully created object (T1) in target database.");
    EXPECT_EQ(LogText(Messages(1)), "2 Connection to the target database lost.|LOSE\n\rconnection lost");
    EXPECT_EQ(LogText(Messages(2)), "");
    EXPECT_EQ(LogText(Messages(3)), "");
    EXPECT_EQ(progress.last().toStdString(), "2/4 Error while creating object \"T2\"...");
}

TEST_F(CreateFixture, AnEmptyListRunsNothing) {
    Create();
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CreateFixture, AMessageIndexOutsideTheArrayRaisesAndFreesTheStatement) {
    Add<TFakeTable>("T", {"FAIL"});
    messages.clear();
    EXPECT_THROW(Create(), EListError);
    TMigrationMessageList list(1);
    AddMessage(list, 0, mlWarning, "text", "detail");
    AddMessage(list, 0, mlError, "plain");
    EXPECT_EQ(list[0]->Strings(0), QStringLiteral("text|detail"));
    EXPECT_EQ(list[0]->Level(1), mlError);
    EXPECT_THROW(AddMessage(list, -1, mlError, "x"), EListError);
}

// A table whose name the target has already: nothing of it runs, and neither does what belongs
// to it (its index, found by the relation or by its name only, its keys, its trigger), a key of
// another table that refers to it, a view that reads it and that view's trigger; each says why.
// The other table and what belongs to it are made.
TEST_F(CreateFixture, ATakenTableRunsNothingAndTakesWhatBelongsToItAlong) {
    auto* orders = Add<TFakeTable>("ORDERS", {"create ORDERS", "comment ORDERS"});
    auto* customer = Add<TFakeTable>("CUSTOMER", {"create CUSTOMER"});
    AddPart<TFakeIndex>("IX_AMOUNT", {"create IX_AMOUNT"}, orders, "ORDERS", 0);
    AddPart<TFakeUnique>("UQ_NOTE", {"create UQ_NOTE"}, nullptr, "Orders", 0);
    AddPart<TFakeForeignKey>("FK_CUST", {"create FK_CUST"}, orders, "ORDERS", 0)->SetRefRelationName("CUSTOMER");
    AddPart<TFakeForeignKey>("FK_LAST", {"create FK_LAST"}, customer, "CUSTOMER", 1)->SetRefRelationName("ORDERS");
    AddPart<TFakeTrigger>("TR_BI", {"create TR_BI"}, orders, "ORDERS", 0);
    AddPart<TFakeIndex>("IX_CUST", {"create IX_CUST"}, customer, "CUSTOMER", 1);
    auto view = [&](const char* name, const char* source) {
        KStringList text;
        text.SetText(QString::fromLatin1(source));
        auto* v = Add<TFakeView>(QString::fromLatin1(name), {QStringLiteral("create ") + QLatin1String(name)});
        v->SetViewSource(text);
        return v;
    };
    auto* readsOrders = view("V_ORDERS", "select o.id from orders o join customer c on c.id = o.cust_id");
    view("V_CUST", "select id from customer where name <> 'orders_x'");
    AddPart<TFakeTrigger>("TR_V", {"create TR_V"}, readsOrders, "V_ORDERS");
    const TCreateObjectsTotals totals = Create({{0, otTable, QStringLiteral("ORDERS")}});
    EXPECT_EQ(LogText(Log()), "start\nexec create CUSTOMER\ncommit\nstart\nexec create IX_CUST\ncommit\n"
                              "start\nexec create V_CUST\ncommit");
    EXPECT_EQ(LogText(Messages(0)),
              "1 Skipped object (ORDERS): the target database has a table of this name (ORDERS), which is left as it is.\n"
              "1 Skipped object (UQ_NOTE): the table it belongs to (ORDERS) was not created.\n"
              "1 Skipped object (FK_CUST): the table it belongs to (ORDERS) was not created.\n"
              "1 Skipped object (IX_AMOUNT): the table it belongs to (ORDERS) was not created.\n"
              "1 Skipped object (TR_BI): the table it belongs to (ORDERS) was not created.");
    EXPECT_EQ(LogText(Messages(1)),
              "0 Successfully created object (CUSTOMER) in target database.\n"
              "1 Skipped object (FK_LAST): the table it refers to (ORDERS) was not created.\n"
              "0 Successfully created object (IX_CUST) in target database.");
    EXPECT_EQ(LogText(Messages(8)), "1 Skipped object (V_ORDERS): the table it reads (ORDERS) was not created.");
    EXPECT_EQ(LogText(Messages(10)), "1 Skipped object (TR_V): the view it belongs to (V_ORDERS) was not created.");
    EXPECT_EQ(TotalsText(totals), "created 3, skipped 8, failed 0, not tried 0");
    EXPECT_EQ(progress.size(), 11) << "every object is counted in the progress";
    EXPECT_EQ(progress.first().toStdString(), "1/11 Skipped object \"ORDERS\"...");
}

// An object whose first statement (its CREATE) fails runs nothing more, and what belongs to it is
// skipped; one whose later statement fails is there and keeps its parts. A procedure whose
// header failed gets no body; one whose name is taken is reported once.
TEST_F(CreateFixture, AFailedCreateRunsNothingMoreAndItsPartsAndProcedureBodiesAreSkipped) {
    auto* gone = Add<TFakeTable>("GONE", {"FAIL create GONE", "comment GONE"});
    auto* half = Add<TFakeTable>("HALF", {"create HALF", "FAIL comment HALF"});
    AddPart<TFakeIndex>("IX_GONE", {"create IX_GONE"}, gone, "GONE", 0);
    AddPart<TFakeIndex>("IX_HALF", {"create IX_HALF"}, half, "HALF", 1);
    auto* p = Add<TFakeProcedure>("P", {"alter P"});
    p->HeaderDDL = {"FAIL create P"};
    auto* q = Add<TFakeProcedure>("Q", {"alter Q"});
    q->HeaderDDL = {"create Q"};
    const TCreateObjectsTotals totals = Create({{5, otStoredProcedure, QStringLiteral("Q")}});
    EXPECT_EQ(LogText(Log()), "start\nexec FAIL create P\ncommit\n"
                              "start\nexec FAIL create GONE\ncommit\n"
                              "start\nexec create HALF\nexec FAIL comment HALF\ncommit\n"
                              "start\nexec create IX_HALF\ncommit");
    EXPECT_EQ(LogText(Messages(0)),
              "2 Error while trying to create object (GONE)|FAIL create GONE\n\rrefused\n"
              "1 Skipped object (IX_GONE): the table it belongs to (GONE) was not created.");
    EXPECT_EQ(LogText(Messages(1)),
              "2 Error while trying to create object (HALF)|FAIL comment HALF\n\rrefused\n"
              "0 Successfully created object (IX_HALF) in target database.");
    EXPECT_EQ(LogText(Messages(4)),
              "2 Error while trying to create object (P)|FAIL create P\n\rrefused\n"
              "1 Skipped the body of object (P): its header was not created.");
    EXPECT_EQ(LogText(Messages(5)),
              "1 Skipped object (Q): the target database has a procedure of this name (Q), which is left as it is.");
    EXPECT_EQ(TotalsText(totals), "created 1, skipped 2, failed 3, not tried 0");
}

// The names taken are looked up in the target schema's lists: tables and views share theirs,
// kinds the run does not create and constraints the server names are left out
TEST_F(CreateFixture, TheNamesTakenAreFoundInTheTargetsListsWithTablesAndViewsSharingTheirNames) {
    auto* target = new TFakeSchema;
    target->Catalog.tables = {{QStringLiteral("ORDERS")}, {QStringLiteral("ITEMS")}};
    target->Catalog.views = {QStringLiteral("V_SHOWN")};
    target->Catalog.indices = {{QStringLiteral("IX_A"), QStringLiteral("ITEMS")}};
    target->Catalog.sequences = {QStringLiteral("G_ID")};
    Add<TFakeTable>("ORDERS", {});
    Add<TFakeTable>("NEW_TABLE", {});
    Add<TFakeTable>("V_SHOWN", {});
    Add<TFakeView>("ITEMS", {});
    Add<TFakeIndex>("IX_A", {});
    Add<TFakeSequence>("G_ID", {});
    Add<TFakeCheck>("", {});
    Add<TFakeAlias>("ORDERS", {});
    QStringList found;
    for (const TTargetNameTaken& t : FindTargetNamesTaken(results, target))
        found << QStringLiteral("%1 %2 %3").arg(t.ResultIndex).arg(QLatin1String(OBJECT_TYPE_NAMES[t.Kind].Singular), t.Name);
    EXPECT_EQ(LogText(found), "0 Table ORDERS\n2 View V_SHOWN\n3 Table ITEMS\n4 Index IX_A\n5 Sequence G_ID");
    EXPECT_TRUE(FindTargetNamesTaken(results, nullptr).empty());
    EXPECT_TRUE(Log().isEmpty()) << "nothing runs";
    FreeObject(target);
}

namespace {

QThread* g_listFreedOn = nullptr;
QThread* g_sessionDeletedOn = nullptr;
QThread* g_objectFreedOn = nullptr;

class TNotingTable : public TFakeTable {
public:
    ~TNotingTable() override { g_listFreedOn = QThread::currentThread(); }
};
class TNotingSession : public TFakeSession {
public:
    void DeleteSession() override {
        g_sessionDeletedOn = QThread::currentThread();
        ++Deleted;
    }
    int Deleted = 0;
};
class TNotingObject : public TObject {
public:
    ~TNotingObject() override { g_objectFreedOn = QThread::currentThread(); }
};

}  // namespace

// The list goes on the worker; the session and the connection on the main thread, since
// sessions tell the navigator about themselves
TEST(DestroySessionTask, FreesTheListOnTheWorkerAndTheSessionAndConnectionOnTheMainThread) {
    const int aliveBefore = Alive();
    EXPECT_EQ(TDestroySessionTask::DEFAULT_WAIT_MS, 5000);
    TNotingSession session;
    {
        auto* list = new TKLR_InterfaceList(otTable);
        list->Add(new TNotingTable);
        KLR_QueueTask<TDestroySessionTask>(list, &session, std::make_unique<TNotingObject>(), 0);
        KLR_DrainJobQueue();
    }
    QThread* main = QCoreApplication::instance()->thread();
    EXPECT_NE(g_listFreedOn, nullptr);
    EXPECT_NE(g_listFreedOn, main);
    EXPECT_EQ(g_sessionDeletedOn, main);
    EXPECT_EQ(g_objectFreedOn, main);
    EXPECT_EQ(session.Deleted, 1);
    EXPECT_EQ(Alive(), aliveBefore);
    // A task dropped without running lets go of everything
    g_objectFreedOn = nullptr;
    {
        auto* list = new TKLR_InterfaceList(otTable);
        list->Add(new TNotingTable);
        TDestroySessionTask task(list, &session, std::make_unique<TNotingObject>());
    }
    EXPECT_EQ(session.Deleted, 2);
    EXPECT_EQ(g_objectFreedOn, main);
    EXPECT_EQ(Alive(), aliveBefore);
}

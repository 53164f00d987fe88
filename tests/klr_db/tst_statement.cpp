// Statements, cursors and datasets: events, field lookup, display texts, binding, cancelling
#include <functional>
#include <mutex>
#include <thread>

#include "KlrConnectivityTestSupport.h"
#include "uKLR_BrowseServerNamesThread.h"
#include "uKLR_DataSet.h"

using namespace klrtest;
using klrfake::TFakeColumn;

namespace {
// Overrides no operation, so whatever it answers is the default of the base class.
class TBareCursor : public TKLR_Cursor {
public:
    // FireDestroy is called in the most derived destructor because virtual calls from a base
    // destructor no longer reach the derived class.
    ~TBareCursor() override { FireDestroy(); }
};
}  // namespace

TEST_F(ConnectivityTest, FieldIndexPrefersExactNameThenCaseBlindFirst) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Cursor> cur(c->NewCursor());
    // The cast is not checked at run time. It holds because the connections of this fixture create
    // the fake classes.
    auto* fake = static_cast<klrfake::TFakeCursor*>(cur.get());
    fake->Columns = {{QStringLiteral("Name"), ftString}, {QStringLiteral("NAME"), ftString}, {QStringLiteral("id"), ftInteger}};
    // "NAME" finds index 1 although index 0 matches without regard to case, as an exact match
    // wins. "name" has no exact match and takes the first case-blind one, 0. "ID" finds "id" at 2
    // in the same way.
    const std::pair<const char*, int> cases[] = {{"NAME", 1}, {"Name", 0}, {"name", 0}, {"ID", 2}, {"id", 2}};
    for (auto [name, index] : cases) EXPECT_EQ(cur->GetFieldIndex(QLatin1String(name)), index) << name;
    try {
        cur->GetFieldIndex(QStringLiteral("missing"));
        // Reached only if the lookup returned instead of throwing.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fieldname \"missing\" not found."));
    }
}

namespace {
// Answers by index only, each value naming its field and its kind
class TByIndexCursor : public TKLR_Cursor {
public:
    ~TByIndexCursor() override { FireDestroy(); }
    // The first two names differ only in case, so a by-name call that skips the exact match would
    // land on the wrong field.
    QStringList Names{QStringLiteral("Name"), QStringLiteral("NAME"), QStringLiteral("id")};
    int GetFieldCount() override { return int(Names.size()); }
    QString GetFieldName(int i) override { return Names.at(i); }
    // True for index 2 only, as the boolean below is true for index 1 only. The other getters give
    // a different value for each index, so a wrong field shows up at once.
    bool FieldIsNull(int i) override { return i == 2; }
    QString GetFieldAsString(int i) override { return QStringLiteral("s%1").arg(i); }
    QString GetFieldAsWideString(int i) override { return QStringLiteral("w%1").arg(i); }
    int32_t GetFieldAsInteger(int i) override { return 10 + i; }
    // 2 to the power of 40 does not fit into 32 bits, so a by-name call that went through the
    // 32-bit getter would give a different number.
    int64_t GetFieldAsInt64(int i) override { return (int64_t(1) << 40) + i; }
    double GetFieldAsFloat(int i) override { return 0.5 + i; }
    bool GetFieldAsBoolean(int i) override { return i == 1; }
    QVariant GetFieldAsVariant(int i) override { return QVariant(QStringLiteral("v%1").arg(i)); }
    // Days start at 1, so index 0 gives January 1 and index 2 gives January 3; a day of 0 would
    // make an invalid date.
    QDateTime GetFieldAsDateTime(int i) override { return QDateTime(QDate(2020, 1, 1 + i), QTime(0, 0)); }
};
}  // namespace

// A library that answers by index gets every by-name operation from the base, through the
// field GetFieldIndex finds (exact name first, then case-blind)
TEST(CursorByName, EveryByNameOperationAnswersTheFieldGetFieldIndexFinds) {
    // Created without any connection, because the by-name operations need only the cursor's own
    // by-index answers.
    TByIndexCursor c;
    const std::pair<const char*, int> names[] = {{"Name", 0}, {"NAME", 1}, {"name", 0}, {"ID", 2}};
    for (auto [name, i] : names) {
        SCOPED_TRACE(name);
        const QString n = QLatin1String(name);
        EXPECT_EQ(c.FieldIsNullByName(n), c.FieldIsNull(i));
        EXPECT_EQ(c.GetFieldAsStringByName(n), c.GetFieldAsString(i));
        EXPECT_EQ(c.GetFieldAsWideStringByName(n), c.GetFieldAsWideString(i));
        EXPECT_EQ(c.GetFieldAsIntegerByName(n), c.GetFieldAsInteger(i));
        EXPECT_EQ(c.GetFieldAsInt64ByName(n), c.GetFieldAsInt64(i));
        EXPECT_EQ(c.GetFieldAsFloatByName(n), c.GetFieldAsFloat(i));
        EXPECT_EQ(c.GetFieldAsBooleanByName(n), c.GetFieldAsBoolean(i));
        EXPECT_EQ(c.GetFieldAsVariantByName(n), c.GetFieldAsVariant(i));
        EXPECT_EQ(c.GetFieldAsDateTimeByName(n), c.GetFieldAsDateTime(i));
    }
    // One call for each by-name operation compared above. An operation added there needs an entry
    // here too, or its missing-field case goes unchecked.
    const std::function<void()> missing[] = {
        [&] { c.FieldIsNullByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsStringByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsWideStringByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsIntegerByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsInt64ByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsFloatByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsBooleanByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsVariantByName(QStringLiteral("missing")); },
        [&] { c.GetFieldAsDateTimeByName(QStringLiteral("missing")); },
    };
    for (const auto& call : missing) {
        try {
            call();
            // ADD_FAILURE records the failure without throwing or returning, so the remaining
            // calls are still tried.
            ADD_FAILURE() << "a missing field was answered";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Fieldname \"missing\" not found."));
        }
    }
    // A library without the by-index operation still answers the abstract call
    TBareCursor bare;
    EXPECT_THROW(bare.GetFieldAsStringByName(QStringLiteral("x")), EAbstractError);
}

TEST_F(ConnectivityTest, FixedLengthMatchesExactNamesAndTheLastDuplicateDecides) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Cursor> cur(c->NewCursor());
    auto* fake = static_cast<klrfake::TFakeCursor*>(cur.get());
    fake->Columns = {{QStringLiteral("A"), ftFixedChar}, {QStringLiteral("A"), ftString},
                     {QStringLiteral("B"), ftString},    {QStringLiteral("B"), ftBytes},
                     {QStringLiteral("C"), ftFixedChar}, {QStringLiteral("D"), ftVarBytes}};
    // "A" is ftFixedChar and then ftString, so the last one makes it false; "B" is ftString and
    // then ftBytes, so true. "c" does not match "C", unlike in GetFieldIndex. Variable-length
    // bytes are not fixed, and an unknown name answers false instead of throwing.
    const std::pair<const char*, bool> cases[] = {{"A", false}, {"B", true}, {"C", true}, {"c", false},
                                                  {"D", false}, {"none", false}};
    for (auto [name, fixed] : cases) EXPECT_EQ(cur->FieldIsFixedLength(QLatin1String(name)), fixed) << name;
}

TEST(CursorDisplayText, NullFirstThenOnlyTheGenericBlobType) {
    struct Case {
        bool IsNull;
        TFieldType Type;
        const char* Expected;
    };
    // Null is decided before the type, so a null ftBlob shows "<null>" and not "(BLOB)". Memo,
    // graphic and Oracle blob fields keep their own text.
    const Case cases[] = {
        {true, ftString, "<null>"},  {true, ftBlob, "<null>"},    {true, ftInteger, "<null>"},
        {false, ftBlob, "(BLOB)"},   {false, ftMemo, "own"},      {false, ftGraphic, "own"},
        {false, ftOraBlob, "own"},   {false, ftString, "own"},
    };
    for (const Case& k : cases) {
        // The text goes in with the field's own value and is replaced only if one of the two rules
        // applies.
        QString text = QStringLiteral("own");
        TKLR_Cursor::OnGetText(k.IsNull, k.Type, text);
        EXPECT_EQ(text, QLatin1String(k.Expected)) << int(k.Type) << " null=" << k.IsNull;
    }
}

TEST(CursorDisplayText, HookOnTheFieldsOfADataSet) {
    KDataSet ds;
    ds.AddField(KFieldDef(QStringLiteral("ID"), ftInteger));
    ds.AddField(KFieldDef(QStringLiteral("PIC"), ftBlob));
    ds.AddField(KFieldDef(QStringLiteral("NOTE"), ftMemo));
    ds.Open();
    // The ID field is left unset in this row, so it is null and shows "<null>" below.
    ds.Append();
    // The length is given explicitly, so the bytes are taken as data and not as a zero-terminated
    // string.
    ds.Field(1)->SetAsBytes(QByteArray("\x01\x02", 2));
    ds.Field(2)->SetAsString(QStringLiteral("memo text"));
    ds.Post();
    TKLR_Cursor::AttachOnGetText(ds);
    EXPECT_EQ(ds.Field(0)->DisplayText(), QStringLiteral("<null>"));
    EXPECT_EQ(ds.Field(1)->DisplayText(), QStringLiteral("(BLOB)"));
    EXPECT_EQ(ds.Field(1)->Text(), QStringLiteral("(BLOB)"));
    EXPECT_EQ(ds.Field(2)->DisplayText(), QStringLiteral("memo text"));
    EXPECT_EQ(ds.Field(1)->AsBytes(), QByteArray("\x01\x02", 2));  // the value itself is untouched
}

// Runs once each for a plain statement, a cursor and a dataset. Both listeners write to one log,
// which makes the order between statement events and connection events visible.
TEST_F(ConnectivityTest, FreeingFiresSetDestroyForCursorsThenLeavesTheConnection) {
    auto c = NewConnection();
    QStringList log;
    TRecordingConnectionListener cl;
    cl.OnEvent = [&](IKLR_ConnectionEvent* e) {
        // Only the removal is logged; other connection events would disturb the comparison of the
        // order.
        if (e->GetEventType() == cetRemoveStatement) log << QStringLiteral("remove");
    };
    c->RegisterListener(&cl);
    for (int kind = 0; kind < 3; ++kind) {
        log.clear();
        cl.Events.clear();
        TRecordingStatementListener sl;
        sl.Log = &log;
        // All three kinds are held as TKLR_Statement, so the delete below also shows that freeing
        // through the base pointer runs the derived destructors.
        TKLR_Statement* s = kind == 0 ? KLR_GetStatement(c.get())
                          : kind == 1 ? static_cast<TKLR_Statement*>(KLR_GetCursor(c.get()))
                                      : static_cast<TKLR_Statement*>(KLR_GetDataset(c.get()));
        s->RegisterListener(&sl);
        // Creating the statement already raised events on the connection. They are dropped so that
        // exactly one event, the removal, is left to count.
        cl.Events.clear();
        delete s;
        // A plain statement announces only its removal. Cursors and datasets first fire setDestroy
        // to their own listeners and leave the connection after that.
        const QStringList expected = kind == 0 ? QStringList{QStringLiteral("remove")}
                                               : QStringList{QStringLiteral("statement:%1").arg(int(setDestroy)),
                                                             QStringLiteral("remove")};
        EXPECT_EQ(log, expected) << kind;
        ASSERT_EQ(cl.Events.size(), 1u);
        EXPECT_EQ(cl.Events[0].Data, s);
        EXPECT_EQ(c->GetStatementCount(), 0);
    }
    c->UnregisterListener(&cl);
}

TEST_F(ConnectivityTest, ServerOutputReachesTheConnectionOnlyWhenAsked) {
    auto c = NewConnection();
    TRecordingConnectionListener l;
    c->RegisterListener(&l);
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    // The line break matters: output is sent line by line, so this text must arrive as two events
    // and not as one.
    s->GetSQL().SetText(QStringLiteral("update t\r\nset a = 1"));
    s->Execute();
    EXPECT_EQ(l.Count(cetServerOutput), 0);
    // The first Execute ran with forwarding off and reached nobody. The same statement now sends
    // each SQL line with "> " in front, followed by the result line with "< ".
    s->SetServerOutputToConnection(true);
    s->Execute();
    EXPECT_EQ(l.Texts(cetServerOutput), (QStringList{QStringLiteral("> update t"), QStringLiteral("> set a = 1"),
                                                     QStringLiteral("< 1 rows affected")}));
    c->UnregisterListener(&l);
}

TEST_F(ConnectivityTest, OnlySuccessfulWorkIsAnnounced) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Dataset> ds(c->NewDataset());
    auto* fake = static_cast<klrfake::TFakeDataset*>(ds.get());
    TRecordingStatementListener l;
    ds->RegisterListener(&l);
    // Registering twice must still deliver each event once; otherwise every entry in the list
    // below would appear doubled.
    ds->RegisterListener(&l);
    // A failing Execute has to throw before anything is announced, so listeners never hear of work
    // that did not happen.
    fake->FailExecute = true;
    EXPECT_THROW(ds->Execute(), Exception);
    EXPECT_TRUE(l.Types.empty());
    fake->FailExecute = false;
    ds->Execute();
    fake->Rows = {{1}, {2}};
    ds->Open();
    EXPECT_FALSE(fake->LastOpenFetchAll);
    // Opens again without closing first. That announces setOpen a second time and no setClose in
    // between.
    ds->Open(true);
    EXPECT_TRUE(fake->LastOpenFetchAll);
    ds->Last();
    ds->Close();
    // Execute gives setExecute, the two Open calls give setOpen twice, Last gives the scroll pair,
    // and Close gives setClose. The failed Execute left no entry.
    EXPECT_EQ(l.Types, (std::vector<TKLR_StatementEventType>{setExecute, setOpen, setOpen, setBeforeScroll,
                                                             setAfterScroll, setClose}));
    for (TKLR_Statement* sender : l.Senders) EXPECT_EQ(sender, ds.get());
    ds->UnregisterListener(&l);
}

TEST_F(ConnectivityTest, ScrollHooksOfTheLibraryDataSetReachTheListeners) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Dataset> ds(c->NewDataset());
    KDataSet rows;
    rows.AddField(KFieldDef(QStringLiteral("ID"), ftInteger));
    rows.Open();
    // The rows are filled before the hooks are attached and the listener is registered, so only
    // First() below can be recorded.
    for (int i = 0; i < 3; ++i) {
        rows.Append();
        rows.Field(0)->SetAsInteger(i);
        rows.Post();
    }
    ds->AttachScrollEvents(rows);
    TRecordingStatementListener l;
    ds->RegisterListener(&l);
    rows.First();
    EXPECT_EQ(l.Types, (std::vector<TKLR_StatementEventType>{setBeforeScroll, setAfterScroll}));
    ds->UnregisterListener(&l);
    ds.reset();  // the hooks must not outlive the dataset they call
    // The hooks still lead to the freed dataset until they are cleared, so rows must not be
    // scrolled between the reset and these two lines.
    rows.BeforeScroll = nullptr;
    rows.AfterScroll = nullptr;
}

TEST_F(ConnectivityTest, BlobEditingSettersFireAndStore) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Dataset> ds(c->NewDataset());
    TRecordingStatementListener l;
    ds->RegisterListener(&l);
    // Both setters announce the same event type, so one call to each gives setBLOBEditable twice.
    ds->SetBLOBEditingEnabled(true);
    ds->SetBLOBEditingName(QStringLiteral("SQL Editor"));
    EXPECT_TRUE(ds->GetBLOBEditingEnabled());
    EXPECT_EQ(ds->GetBLOBEditingName(), QStringLiteral("SQL Editor"));
    EXPECT_EQ(l.Types, (std::vector<TKLR_StatementEventType>{setBLOBEditable, setBLOBEditable}));
    ds->UnregisterListener(&l);
}

TEST_F(ConnectivityTest, StateGetterAndDefaults) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Dataset> ds(c->NewDataset());
    auto* fake = static_cast<klrfake::TFakeDataset*>(ds.get());
    // Despite its name GetBof answers the dataset's state, not a flag for the first row:
    // dsInactive before opening, dsEdit once that state is set.
    EXPECT_EQ(ds->GetBof(), dsInactive);
    ds->Open();
    fake->SetStateForTest(dsEdit);
    EXPECT_EQ(ds->GetBof(), dsEdit);
    // Pins the numeric value of dsEdit, so reordering the enum would fail here.
    EXPECT_EQ(int(ds->GetState()), 2);
    EXPECT_TRUE(ds->GetHasResultset());
    EXPECT_NO_THROW(ds->NextDataset());
    EXPECT_TRUE(ds->Statistics().isEmpty());
    ds->SetLibraryOption(true);
    EXPECT_TRUE(ds->GetLibraryOption());
    EXPECT_FALSE(ds->GetServerOutputToConnection());

    // With nothing overridden, cancelling answers false, while the field count, the SQL text and
    // blob parameters throw EAbstractError.
    TBareCursor bare;
    EXPECT_FALSE(bare.CancelStatement());
    EXPECT_FALSE(bare.CanCancel());
    EXPECT_THROW(bare.GetFieldCount(), EAbstractError);
    EXPECT_THROW(bare.GetSQL(), EAbstractError);
    EXPECT_THROW(bare.SetParamBlobData(QStringLiteral("p"), QByteArray("x")), EAbstractError);
}

TEST_F(ConnectivityTest, BlobParametersPassBytesUnchanged) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    // The zero byte would end a C string after "a", and 0xFF could change in a text conversion.
    // Only a copy by length keeps all four bytes.
    const char raw[] = {'a', '\0', '\xff', 'b'};
    s->SetParamBlobData(QStringLiteral("klr_idesc"), raw, 4);
    auto* fake = static_cast<klrfake::TFakeStatement*>(s.get());
    ASSERT_EQ(fake->Blobs.size(), 1u);
    EXPECT_EQ(fake->Blobs[0].second, QByteArray(raw, 4));
}

TEST_F(ConnectivityTest, RebindingMovesTheStatementBetweenConnections) {
    auto first = NewConnection();
    auto second = NewConnection();
    TRecordingConnectionListener l1, l2;
    first->RegisterListener(&l1);
    second->RegisterListener(&l2);
    std::unique_ptr<TKLR_Statement> s(first->NewStatement());
    // Rebinding takes the statement off the first connection's list and adds it to the second.
    // Each connection tells its own listeners about its half of the move.
    s->SetConnection(second.get());
    EXPECT_EQ(first->GetStatementCount(), 0);
    ASSERT_EQ(second->GetStatementCount(), 1);
    EXPECT_EQ(s->GetConnection(), second.get());
    EXPECT_EQ(l1.Count(cetRemoveStatement), 1);
    EXPECT_EQ(l2.Count(cetAddStatement), 1);
    // Null does not unbind: the statement stays with the second connection.
    s->SetConnection(nullptr);  // nothing
    EXPECT_EQ(s->GetConnection(), second.get());
    first->UnregisterListener(&l1);
    // If the first connection still knew the statement it would touch it here, and the second
    // connection's count would no longer add up after the reset below.
    first.reset();  // must not touch the statement
    s.reset();
    EXPECT_EQ(second->GetStatementCount(), 0);
    EXPECT_EQ(l2.Count(cetRemoveStatement), 1);
    second->UnregisterListener(&l2);
}

TEST_F(ConnectivityTest, CancelFromAnotherThreadStopsARunningExecute) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_Statement> s(c->NewStatement());
    auto* fake = static_cast<klrfake::TFakeStatement*>(s.get());
    // Makes the fake's Execute wait until it is cancelled, so the cancel call is sure to meet a
    // running statement.
    fake->BlockUntilCancelled = true;
    // A plain bool is enough because the worker writes it and this thread reads it only after the
    // join.
    bool raised = false;
    // The exception has to be caught inside the thread; one that leaves a thread function ends the
    // program through std::terminate.
    std::thread worker([&] {
        try {
            s->Execute();
        } catch (const Exception&) {
            raised = true;
        }
    });
    while (!fake->Running) std::this_thread::yield();
    // The loop above waits for Execute to be under way; a cancel sent earlier could find nothing
    // to stop.
    EXPECT_TRUE(s->CanCancel());
    EXPECT_TRUE(s->CancelStatement());
    worker.join();
    EXPECT_TRUE(raised);
}

TEST_F(ConnectivityTest, ProceduresScriptsMonitorsAndServerNameThreads) {
    auto c = NewConnection();
    std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(c.get()));
    // The function name and the procedure name are one value, so setting the first changes what
    // both getters return.
    p->SetFuncName(QStringLiteral("GET_TOTAL"));
    EXPECT_EQ(p->GetProcedureName(), QStringLiteral("GET_TOTAL"));
    EXPECT_EQ(p->GetFuncName(), QStringLiteral("GET_TOTAL"));
    EXPECT_FALSE(p->GetHasResultset());
    EXPECT_THROW(p->Execute(), EAbstractError);

    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c.get()));
    // Each line is one statement here. The four cover the cases of running, being skipped, failing
    // and being rewritten.
    script->GetScript().SetText(QStringLiteral("one\r\nskip\r\nFAIL x\r\nthree"));
    QStringList seen;
    // Called before each statement runs. It can change the text through the reference or set skip,
    // and it sees the original text, so "three" is recorded before it becomes "THREE".
    script->OnStatement = [&](TKLR_Script* sender, QString& statement, bool& skip) {
        EXPECT_EQ(sender, script.get());
        seen << statement;
        skip = statement == QLatin1String("skip");
        if (statement == QLatin1String("three")) statement = QStringLiteral("THREE");
    };
    script->OnError = [&](TKLR_Script* sender, int code, int, const KStringList& messages, const KStringList& sql,
                          bool& raise) {
        EXPECT_EQ(sender, script.get());
        EXPECT_EQ(code, 1);
        EXPECT_EQ(sql.At(0), QStringLiteral("FAIL x"));
        EXPECT_EQ(messages.Count(), 1);
        // Clearing the flag swallows the error, and the script goes on to "three" instead of
        // ending at "FAIL x".
        raise = false;
    };
    TRecordingConnectionListener l;
    c->RegisterListener(&l);
    script->Execute();
    EXPECT_EQ(l.Count(cetServerOutput), 0);
    script->SetServerOutputToConnection(true);
    script->Execute();
    // "skip" was not run and "FAIL x" failed, so neither is in the output. The last statement
    // appears in its rewritten form.
    EXPECT_EQ(l.Texts(cetServerOutput), (QStringList{QStringLiteral("> one"), QStringLiteral("> THREE")}));
    // Two runs of four statements make 8, because the hook also sees the ones that are skipped or
    // fail.
    EXPECT_EQ(seen.size(), 8);
    c->UnregisterListener(&l);

    // The monitor is made for a connection type and needs no open connection; DoOnStatement hands
    // the text straight to the hook.
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctFirebird));
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor* sender, const QString& item) {
        EXPECT_EQ(sender, monitor.get());
        items << item;
    };
    monitor->DoOnStatement(QStringLiteral("select 1"));
    EXPECT_EQ(items, QStringList{QStringLiteral("select 1")});

    std::unique_ptr<TKLR_BrowseServerNamesThread> thread(KLR_GetServerNamesThread(ctFirebird));
    EXPECT_FALSE(thread->isRunning());
    KStringList names;
    KStringList params;
    params.SetValue(QStringLiteral("PROTOCOL"), QStringLiteral("TCP"));
    thread->SetParameters(params);
    // Clearing the caller's list before the start shows that the thread keeps its own copy: the
    // result below still contains "TCP".
    params.Clear();
    // The thread writes its result through this pointer, so the list must stay alive until the
    // thread has finished.
    thread->ServerNames = &names;
    thread->start();
    // Waits up to 10 seconds, as wait() takes milliseconds. ASSERT stops the test on a timeout, so
    // an unfinished result is not read.
    ASSERT_TRUE(thread->wait(10000));
    const std::lock_guard<std::mutex> lock(klrfake::TFakeServerNamesThread::NamesLock());
    EXPECT_EQ(names.Lines(), QStringList{QStringLiteral("TCP:srv1")});
}

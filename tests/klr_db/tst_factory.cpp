// The connectivity factory: library loading, creators, live list, listeners, current connection
#include <dlfcn.h>

#include <QtCore/QCoreApplication>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrConnectivityTestSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_PluginLoader.h"

using namespace klrtest;
using klrfake::TFakeConnection;

namespace {

// Points KELDARA_PLUGIN_DIR somewhere else while it lives
class PluginDirOverride {
public:
    // The old value is saved in the initialiser, before the body overwrites the variable, and the
    // destructor puts it back even when an assertion leaves the test early.
    explicit PluginDirOverride(const QString& dir) : m_old(qgetenv("KELDARA_PLUGIN_DIR")) {
        qputenv("KELDARA_PLUGIN_DIR", dir.toUtf8());
    }
    ~PluginDirOverride() { qputenv("KELDARA_PLUGIN_DIR", m_old); }

private:
    QByteArray m_old;
};

// Returns the message of a failed request, or an empty string if the library loads after all. In
// that case the unwanted connection is deleted at once.
QString LoadError(TKLR_ConnectionType t) {
    try {
        delete KLR_GetConnection(t);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

TEST(ConnectivityTypes, ConvertersMapEveryTypeAndRejectUndefined) {
    const std::pair<TKLR_SchemaType, TKLR_ConnectionType> pairs[] = {
        {stODBC, ctODBC},         {stInterBase, ctInterBase}, {stADO, ctADO},
        {stFirebird, ctFirebird}, {stMSSQL, ctMSSQL},         {stMimerSQL, ctMimerSQL},
        {stMySQL, ctMySQL},       {stOracle, ctOracle},       {stNexusDB, ctNexusDB}};
    for (auto [st, ct] : pairs) {
        EXPECT_EQ(KLR_SchemaTypeToConnectionType(st), ct) << int(st);
        EXPECT_EQ(KLR_ConnectionTypeToSchemaType(ct), st) << int(ct);
    }
    // The two directions treat unknown values differently: this one answers ctUndefined, while the
    // reverse raises an exception with a fixed text.
    EXPECT_EQ(KLR_SchemaTypeToConnectionType(TKLR_SchemaType(9)), ctUndefined);
    for (TKLR_ConnectionType bad : {ctUndefined, TKLR_ConnectionType(10), TKLR_ConnectionType(200)}) {
        try {
            KLR_ConnectionTypeToSchemaType(bad);
            ADD_FAILURE() << "no exception for " << int(bad);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown connection type in KLR_ConnectionTypeToSchemaType"));
        }
    }
}

// The arrays are indexed by the numeric value of the connection type, so their order is part of
// the check. ODBC at 0 and ADO at 3 share one library file, and index 1 has a placeholder in place
// of a file name.
TEST(ConnectivityTypes, TablesByConnectionType) {
    const char* files[] = {"klrc_gen.so",   "[[undefined]]", "klrc_ib.so",    "klrc_gen.so",  "klrc_fb.so",
                           "klrc_mssql.so", "klrc_mim.so",   "klrc_mysql.so", "klrc_orcl.so", "klrc_nxdb.so"};
    const char* names[] = {"ODBC",      "ASTA",  "Borland InterBase", "ADO",    "Firebird", "Microsoft SQL Server",
                           "Mimer SQL", "MySQL", "Oracle Database",   "NexusDB"};
    for (int t = 0; t < KLR_CONNECTION_TYPE_COUNT; ++t) {
        EXPECT_EQ(ConnectivityFactory()->GetLibraryFile(TKLR_ConnectionType(t)), QLatin1String(files[t])) << t;
        EXPECT_STREQ(SERVER_TYPE_STRINGS[t], names[t]);
    }
    EXPECT_EQ(NULL_TEXT, QStringLiteral("<null>"));
    for (int t = 0; t <= int(stRollbackTrans); ++t) {
        const auto st = TKLR_StatementType(t);
        // The set must hold exactly these five types; the loop also checks that the other
        // statement types up to stRollbackTrans are absent.
        const bool dml = st == stSelect || st == stInsert || st == stUpdate || st == stDelete || st == stExecProcedure;
        EXPECT_EQ(DML_STATEMENT_TYPES.Contains(st), dml) << t;
    }
}

// Covers the whole life of a connection as the factory sees it: created by the library, appended
// to the live list, announced to the factory's listeners in their order, and taken off the list
// again on destruction.
TEST_F(ConnectivityTest, NewConnectionIsListedAnnouncedInOrderAndUnconnected) {
    QStringList order;
    TRecordingConnectionListener a(QStringLiteral("a"), &order), b(QStringLiteral("b"), &order);
    auto* f = ConnectivityFactory();
    f->RegisterConnectionListener(&a);
    f->RegisterConnectionListener(&b);
    // Other connections may be alive, so the test counts from here. A new connection is appended,
    // which makes this number its index as well.
    const int before = f->GetConnectionCount();
    {
        auto c = NewConnection(ctFirebird);
        EXPECT_EQ(c->GetConnectionType(), ctFirebird);
        EXPECT_FALSE(c->GetConnected());
        EXPECT_EQ(c->GetSession(), nullptr);
        EXPECT_EQ(c->GetStatementCount(), 0);
        EXPECT_EQ(c->GetRefCount(), 0);
        ASSERT_EQ(f->GetConnectionCount(), before + 1);
        EXPECT_EQ(f->GetConnectionFromList(before), c.get());
        EXPECT_EQ(order, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        ASSERT_EQ(a.Events.size(), 1u);
        EXPECT_EQ(a.Events[0].Type, cetCreate);
        EXPECT_EQ(a.Events[0].Sender, c.get());
        // The announcement comes before the connection belongs to any session, so listeners must
        // accept a null Session here.
        EXPECT_EQ(a.Events[0].Session, nullptr);
        EXPECT_TRUE(a.Events[0].Text.isEmpty());
        EXPECT_EQ(a.Events[0].Data, nullptr);
    }
    // Factory listeners hear only of creation
    EXPECT_EQ(a.Events.size(), 1u);
    EXPECT_EQ(f->GetConnectionCount(), before);
    f->UnregisterConnectionListener(&a);
    f->UnregisterConnectionListener(&b);
}

// The same repeated registration has a different effect in each place. The factory turns a, b into
// b, a, whereas a connection ignores the second call and keeps a, b. Neither of them ends up with
// a duplicate.
TEST_F(ConnectivityTest, FactoryMovesARegisteredListenerToTheEndAConnectionKeepsItInPlace) {
    QStringList order;
    TRecordingConnectionListener a(QStringLiteral("a"), &order), b(QStringLiteral("b"), &order);
    auto* f = ConnectivityFactory();
    f->RegisterConnectionListener(&a);
    f->RegisterConnectionListener(&b);
    f->RegisterConnectionListener(&a);  // moves a behind b
    EXPECT_EQ(f->GetConnectionListenerCount(), 2);
    auto c = NewConnection();
    EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // Both listeners leave the factory before they are registered with the connection, so the
    // second half records the connection's order alone.
    f->UnregisterConnectionListener(&a);
    f->UnregisterConnectionListener(&b);

    order.clear();
    c->RegisterListener(&a);
    c->RegisterListener(&b);
    c->RegisterListener(&a);  // stays first
    c->DoServerOutput(QStringLiteral("x"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    c->UnregisterListener(&a);
    c->UnregisterListener(&b);
}

// Destroying some other connection must leave the current one alone; only the destruction of the
// current one itself resets it to null.
TEST_F(ConnectivityTest, DestroyingTheCurrentConnectionEmptiesIt) {
    auto c1 = NewConnection();
    auto c2 = NewConnection();
    KLR_SetCurrentConnection(c1.get());
    c2.reset();
    EXPECT_EQ(KLR_CurrentConnection(), c1.get());
    // Kept for comparing addresses only. It dangles after the reset below and must not be
    // dereferenced.
    TKLR_Connection* raw = c1.get();
    c1.reset();
    EXPECT_EQ(KLR_CurrentConnection(), nullptr);
    for (int i = 0; i < ConnectivityFactory()->GetConnectionCount(); ++i)
        EXPECT_NE(ConnectivityFactory()->GetConnectionFromList(i), raw);
}

TEST_F(ConnectivityTest, CloneCopiesSettingsInOrderAndIsMarked) {
    auto c = NewConnection(ctMSSQL);
    c->SetPassword(QStringLiteral("pw"));
    c->SetUserName(QStringLiteral("sa"));
    c->SetDatabaseName(QStringLiteral("sales"));
    c->SetProtocol(QStringLiteral("1"));
    c->SetServerName(QStringLiteral("db1"));
    c->SetSQLDialect(1);
    c->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
    c->GetParams().SetValue(QStringLiteral("SQLROLE"), QStringLiteral("ADMIN"));

    std::unique_ptr<TKLR_Connection> clone(KLR_CloneConnection(c.get(), false));
    // This cast relies on the in-process creators making TFakeConnection objects. The fake logs
    // its setters, which is how the order of copying becomes visible.
    auto* fake = static_cast<TFakeConnection*>(clone.get());
    // The whole log is compared, so the order in which the clone's settings are assigned is part
    // of the contract, and an additional logged setter would fail as well.
    EXPECT_EQ(fake->Log, (QStringList{QStringLiteral("Password"), QStringLiteral("UserName"),
                                      QStringLiteral("DatabaseName"), QStringLiteral("Protocol"),
                                      QStringLiteral("ServerName"), QStringLiteral("SQLDialect")}));
    EXPECT_EQ(clone->GetConnectionType(), ctMSSQL);
    EXPECT_EQ(clone->GetPassword(), QStringLiteral("pw"));
    EXPECT_EQ(clone->GetServerName(), QStringLiteral("db1"));
    EXPECT_EQ(clone->GetSQLDialect(), 1);
    EXPECT_EQ(clone->GetParams(), c->GetParams());
    // Only the copy carries the mark, so code can tell a clone from the connection it was made
    // from.
    EXPECT_TRUE(clone->GetIsClone());
    EXPECT_FALSE(c->GetIsClone());
    EXPECT_FALSE(clone->GetConnected());

    // With true as second argument the clone is connected before it is returned, although its
    // source is not connected.
    std::unique_ptr<TKLR_Connection> connected(KLR_CloneConnection(c.get(), true));
    EXPECT_TRUE(connected->GetConnected());
}

TEST_F(ConnectivityTest, CloneThatFailsToConnectIsFreed) {
    auto c = NewConnection();
    // Static, because the creator below is a lambda without captures and can only reach variables
    // of static lifetime.
    static bool s_fail = false;
    auto ep = klrfake::FakeEntryPoints<ctFirebird>();
    ep.CreateConnection = []() -> TKLR_Connection* {
        auto* fc = new TFakeConnection(ctFirebird);
        fc->FailConnect = s_fail;
        return fc;
    };
    // Takes the place of the creators for Firebird. c already exists and is unaffected; the next
    // clone of it is made by the new function.
    ConnectivityFactory()->RegisterInProcess(ep);
    s_fail = true;
    const int before = ConnectivityFactory()->GetConnectionCount();
    // The delete matters only if no exception comes, so that a returned clone would not leak.
    EXPECT_THROW(delete KLR_CloneConnection(c.get(), true), Exception);
    // The half-made clone had been created and listed before its connect failed. An unchanged
    // count shows that it was destroyed on the way out.
    EXPECT_EQ(ConnectivityFactory()->GetConnectionCount(), before);
    // The replaced creator reads this flag on each call, so clearing it makes later connections
    // from it work again.
    s_fail = false;
}

// A library may leave creators out. Asking for such an object raises an error that names the
// server type and the object, and only scripts are optional: there the caller gets null and has to
// test for it.
TEST_F(ConnectivityTest, EmptyCreatorsRaiseNamingTypeAndObjectExceptScript) {
    auto c = NewConnection(ctFirebird);
    TKLR_ConnectivityDLLEntryPoints empty;
    empty.ConnectionType = ctFirebird;
    // Only the connection creator is filled in, so each request below reaches an empty entry of an
    // otherwise registered library.
    empty.CreateConnection = klrfake::FakeEntryPoints<ctFirebird>().CreateConnection;
    ConnectivityFactory()->RegisterInProcess(empty);

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"transaction", [&] { delete KLR_GetTransaction(c.get(), false); }},
        {"statement", [&] { delete KLR_GetStatement(c.get()); }},
        {"cursor", [&] { delete KLR_GetCursor(c.get()); }},
        {"dataset", [&] { delete KLR_GetDataset(c.get()); }},
        {"stored procedure", [&] { delete KLR_GetStoredProcedure(c.get()); }},
        {"SQL monitor", [&] { delete KLR_GetSQLMonitor(ctFirebird); }},
        {"server names thread", [&] { delete KLR_GetServerNamesThread(ctFirebird); }},
    };
    for (const auto& [object, call] : cases) {
        try {
            // Called within its own try block, so the loop goes on to the next kind of object
            // after each exception.
            call();
            ADD_FAILURE() << "no exception for " << object;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The connectivity library for Firebird does not create %1 objects")
                                       .arg(QLatin1String(object)));
        }
    }
    EXPECT_EQ(KLR_GetScript(c.get()), nullptr);
    // A creator that exists but returns null is treated like a missing one, without an exception.
    empty.CreateScript = []() -> TKLR_Script* { return nullptr; };
    ConnectivityFactory()->RegisterInProcess(empty);
    EXPECT_EQ(KLR_GetScript(c.get()), nullptr);

    empty.CreateConnection = nullptr;
    ConnectivityFactory()->RegisterInProcess(empty);
    try {
        delete KLR_GetConnection(ctFirebird);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The connectivity library for Firebird does not create connection objects"));
    }
}

// Objects made through the factory functions or the connection's own methods end up alike: bound
// to the connection, labelled with the caller's text where one is given, and entered in its lists
// in order of creation.
TEST_F(ConnectivityTest, CreatorFunctionsBindAndLabelWhatTheyMake) {
    auto c = NewConnection();
    TRecordingConnectionListener l;
    c->RegisterListener(&l);
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get(), QStringLiteral("Table Editor")));
    std::unique_ptr<TKLR_Cursor> cur(c->NewCursor(QStringLiteral("schema")));
    std::unique_ptr<TKLR_Dataset> ds(c->NewDataset());
    EXPECT_EQ(s->GetCallerInfo(), QStringLiteral("Table Editor"));
    EXPECT_EQ(cur->GetCallerInfo(), QStringLiteral("schema"));
    EXPECT_EQ(s->GetConnection(), c.get());
    // Cursors and datasets are kept in the same list as statements, hence 3. The check stops the
    // test on failure because the lines below index into the list.
    ASSERT_EQ(c->GetStatementCount(), 3);
    EXPECT_EQ(c->GetStatement(0), s.get());
    // Cast to the type in which the list returns its entries, so that both sides compare the same
    // base class pointer.
    EXPECT_EQ(c->GetStatement(2), static_cast<TKLR_Statement*>(ds.get()));
    ASSERT_EQ(l.Count(cetAddStatement), 3);
    EXPECT_EQ(l.Events[0].Data, s.get());

    // The flag marks a transaction of its own; NewTransaction without arguments makes a shared
    // one. Both kinds appear in the connection's transaction list.
    std::unique_ptr<TKLR_Transaction> separate(KLR_GetTransaction(c.get(), true));
    std::unique_ptr<TKLR_Transaction> shared(c->NewTransaction());
    EXPECT_TRUE(separate->GetSeparateTransaction());
    EXPECT_FALSE(shared->GetSeparateTransaction());
    EXPECT_EQ(shared->GetConnection(), c.get());
    ASSERT_EQ(c->GetTransactionCount(), 2);
    EXPECT_EQ(c->GetTransaction(1), shared.get());

    std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(c.get()));
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c.get()));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(p->GetConnection(), c.get());
    EXPECT_EQ(script->GetConnection(), c.get());
    c->UnregisterListener(&l);
}

// A null connection must be caught before it is used to look up the creators. It raises an
// ordinary Exception, also for scripts, where a missing creator would merely give null.
TEST_F(ConnectivityTest, NullConnectionArgumentsRaise) {
    EXPECT_THROW(KLR_GetStatement(nullptr), Exception);
    EXPECT_THROW(KLR_GetTransaction(nullptr, false), Exception);
    EXPECT_THROW(KLR_CloneConnection(nullptr, false), Exception);
    EXPECT_THROW(KLR_GetScript(nullptr), Exception);
}

// ---------------------------------------------------------------------------------------------
// Loading libraries from files

TEST_F(ConnectivityTest, OneLibraryServesTwoTypes) {
    auto* f = ConnectivityFactory();
    f->SetLibraryFile(ctADO, QStringLiteral("klrc_test_two.so"));
    f->SetLibraryFile(ctODBC, QStringLiteral("klrc_test_two.so"));
    auto ado = NewConnection(ctADO);
    EXPECT_TRUE(f->IsLoaded(ctADO));
    EXPECT_FALSE(f->IsLoaded(ctODBC));  // registered, loaded again on its first request
    // This second request goes through loading for ODBC although the same file already serves ADO;
    // the loaded state is kept per connection type, not per file.
    auto odbc = NewConnection(ctODBC);
    EXPECT_TRUE(f->IsLoaded(ctODBC));
    EXPECT_EQ(ado->GetConnectionType(), ctADO);
    EXPECT_EQ(odbc->GetConnectionType(), ctODBC);
    for (TKLR_Connection* c : {ado.get(), odbc.get()}) {
        TRecordingConnectionListener l;
        c->RegisterListener(&l);
        std::unique_ptr<TKLR_Statement> s(c->NewStatement());
        // Without this setting the statement's output would not be passed on to the connection,
        // where l is listening.
        s->SetServerOutputToConnection(true);
        s->GetSQL().SetText(QStringLiteral("select 1"));
        s->Execute();
        // value(0) gives an empty string if no event came, so the comparison fails cleanly instead
        // of reading past the end of the list.
        EXPECT_EQ(l.Texts(cetServerOutput).value(0), QStringLiteral("> select 1"));
        s.reset();
        // l lives for one pass of the loop while the connection goes on, so it must be off the
        // list before the pass ends.
        c->UnregisterListener(&l);
    }
}

// A failed load is not remembered: each request looks for the file again, so a library that is put
// in place later works without a restart and without naming it anew.
TEST_F(ConnectivityTest, MissingLibraryFailsEachTimeUntilTheFileIsThere) {
    TempDir dir;
    // Worked out while KELDARA_PLUGIN_DIR still has its original value; the next line points it to
    // the empty temporary folder.
    const QString built = QDir(TestPluginDir()).filePath(QStringLiteral("klrc_test_two.so"));
    PluginDirOverride over(dir.Path());
    auto* f = ConnectivityFactory();
    f->SetLibraryFile(ctADO, QStringLiteral("klrc_x.so"));
    // Two attempts show that the first failure leaves nothing behind that would change the second
    // answer.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(LoadError(ctADO), QStringLiteral("Error loading \"klrc_x.so\""));
        EXPECT_FALSE(f->IsLoaded(ctADO));
    }
    QFile source(built);
    // The library is copied under the name that has just failed twice, so the following request
    // differs only in the file being there.
    ASSERT_TRUE(source.copy(dir.File(QStringLiteral("klrc_x.so")))) << built.toStdString() << ": " << source.errorString().toStdString();
    auto c = NewConnection(ctADO);
    EXPECT_EQ(c->GetConnectionType(), ctADO);
}

TEST_F(ConnectivityTest, LibrariesThatRegisterNothingUsableFailToLoadAndKeepNoHandle) {
    // klrc_test_noexport depends on a library that exports the registration function: a lookup
    // through the handle finds that one, which must not count as the file's own.
    const std::pair<const char*, TKLR_ConnectionType> cases[] = {
        {"klrc_test_noexport.so", ctNexusDB},
        {"klrc_test_nothing.so", ctMySQL},
        {"klrc_test_two.so", ctOracle},  // registers other types only
    };
    auto* f = ConnectivityFactory();
    for (auto [file, type] : cases) {
        f->SetLibraryFile(type, QLatin1String(file));
        // The second attempt must fail with the same message. A library wrongly counted as loaded
        // after the first one would behave differently here.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(LoadError(type), QStringLiteral("Error loading \"%1\"").arg(QLatin1String(file)));
            EXPECT_FALSE(f->IsLoaded(type)) << file;
        }
    }
    // ctUndefined has no library, and the placeholder from the file table turns up in the message
    // in place of a file name.
    EXPECT_EQ(LoadError(ctUndefined), QStringLiteral("Error loading \"[[undefined]]\""));
}

// The one loader every factory uses: its folder, and what it answers for each kind of file
TEST(PluginLoader, FindsOnlyTheFilesOwnEntryPointAndSaysWhyNot) {
    {
        // no folder named: the program's own
        const QByteArray named = qgetenv("KELDARA_PLUGIN_DIR");
        // The variable is removed altogether, since that is the case in which the folder of the
        // program is used. The saved value is set again right after the check.
        qunsetenv("KELDARA_PLUGIN_DIR");
        EXPECT_EQ(KLR_PluginFolder(), QCoreApplication::applicationDirPath());
        qputenv("KELDARA_PLUGIN_DIR", named);
    }
    {
        PluginDirOverride over(QStringLiteral("/some/where"));
        EXPECT_EQ(KLR_PluginFolder(), QStringLiteral("/some/where"));
        EXPECT_EQ(TKLR_ConnectivityFactory::PluginFolder(), QStringLiteral("/some/where"));
        EXPECT_EQ(KLR_PluginPath(QStringLiteral("klrc_x.so")), QStringLiteral("/some/where/klrc_x.so"));
        // An absolute path is taken as it is; only a bare file name is joined to the plug-in
        // folder.
        EXPECT_EQ(KLR_PluginPath(QStringLiteral("/abs/klrc_x.so")), QStringLiteral("/abs/klrc_x.so"));
    }
    const char* entry = "KLR_RegisterConnectivityEntryPoints";
    const QString folder = klrtest::TestPluginDir();
    // One file with the way to treat a missing entry point and the expected outcome. miss decides
    // whether a library without the entry point is closed or stays mapped.
    struct Case {
        const char* file;
        TKLR_PluginMiss miss;
        bool found;
        const char* reason;  // the start of the reason; nil: any loader text naming the file
    };
    const Case cases[] = {
        {"klrc_test_two.so", TKLR_PluginMiss::Close, true, ""},
        // its dependency exports the entry point; that one is not the file's own
        {"klrc_test_noexport.so", TKLR_PluginMiss::Close, false, "no KLR_RegisterConnectivityEntryPoints export"},
        {"klrc_test_noexport.so", TKLR_PluginMiss::KeepOpen, false, "no KLR_RegisterConnectivityEntryPoints export"},
        {"klrc_test_absent.so", TKLR_PluginMiss::Close, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QDir(folder).filePath(QLatin1String(c.file));
        // Starts as a non-null dummy that is never used as a handle. On failure the test expects
        // null, so the loader must write the variable itself and not leave it untouched.
        void* handle = reinterpret_cast<void*>(1);
        QString reason;
        void* symbol = KLR_LoadPluginEntry(path, entry, c.miss, &handle, &reason);
        EXPECT_EQ(symbol != nullptr, c.found);
        // Symbol and handle succeed or fail together: without an entry point the caller gets no
        // handle, even if the library is left open.
        EXPECT_EQ(handle != nullptr, c.found);
        // A given reason is compared in full, and the empty one belongs to the successful load.
        // For the absent file the wording comes from the system's loader, so only the file name is
        // looked for.
        if (c.reason)
            EXPECT_EQ(reason, QLatin1String(c.reason));
        else
            EXPECT_TRUE(reason.contains(QLatin1String(c.file))) << reason.toStdString();
        if (c.miss == TKLR_PluginMiss::KeepOpen) {
            // left mapped: opening it again without loading finds it
            void* again = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
            // RTLD_NOLOAD yields a handle only for a library that is already mapped, so a non-null
            // result proves that KeepOpen did not unload it.
            EXPECT_NE(again, nullptr);
            // A successful dlopen adds a reference even with RTLD_NOLOAD, and this call gives that
            // one back.
            if (again) dlclose(again);
        }
    }
}

// Searches the program's global symbol scope. If the test program exposed the callback under this
// plain name, a lookup from a plug-in could bind to it instead of the plug-in's own function.
TEST(ConnectivityExports, LayerCallbackIsNotACExport) {
    // A plug-in's dependency lookup must never find the layer's own callback by the C name
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "KLR_RegisterConnectivityEntryPoints"), nullptr);
}

// Opening a registered database from the Enterprise Manager against real servers: embedded
// Firebird with a role, the Firebird test server with a wrong password, a navigator that fails
// after the connect (no attachment stays, as MON$ATTACHMENTS shows) and a missing file.
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "EMFakes.h"
#include "KlrFirebirdConnectionSupport.h"
#include "fMessage.h"
#include "uKLR_DB.h"

KLR_FB_TEST_PROGRAM();

using namespace emtest;
using klrtest::Env;
using klrtest::Server;

namespace {

// Runs one statement in a transaction of its own and commits it. The role test depends on that:
// the grant is a second call and needs the role that the first call has committed.
void RunSql(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

// Answers the first column of the first row as trimmed text, so the query must return a row.
// Numbers come back as text too, hence the comparisons with "0" and "1". The cursor is closed
// before its transaction commits.
QString Value(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
    cur->SetTransaction(t.get());
    t->StartTransaction();
    cur->GetSQL().SetText(sql);
    cur->Open();
    const QString v = cur->GetFieldAsString(0).trimmed();
    cur->Close();
    t->Commit();
    return v;
}

// Other user attachments to the database than the asking one
QString OtherAttachments(TKLR_Connection* c) {
    // Firebird keeps the monitoring tables stable within a transaction. Value starts a new one for
    // each call, so repeated calls see the attachments of the moment. The asking connection is
    // left out by its id, system attachments by their flag.
    return Value(c, QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                                   "and mon$system_flag = 0"));
}

class OpenDatabaseTest : public EMTest {
protected:
    void SetUp() override {
        EMTest::SetUp();
        RestorePluginDir();
        MakeMain();
        em = KLR_CreateForm<TfrmEnterpriseManager>(main.get());
        registration = std::make_unique<TEMTestRegistration>();
        registration->Alias = QStringLiteral("test server");
        registration->Attributes.SetValue(QStringLiteral("DATABASES"), QStringLiteral("db"));
        // Borrowed: the registration hands out the pointer, and TearDown resets the registration.
        // The DATABASES attribute must be set before this line for the list to have a first
        // element.
        database = registration->Databases().front();
        // Collects the rows of the message windows and gives a default answer to any request, so
        // an unexpected error appears in "shown" instead of stopping the test.
        prompter.SetHandler([this](const KPromptRequest& r) {
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown << m->RowsText();
            return KPromptAnswer{};
        });
        navigatorFails = false;
        withSchema = true;
        // Reads navigatorFails and withSchema at the time of the call, so a test can switch them
        // between two OpenDatabase calls without installing another creator.
        TfrmNavigator::Creator() = [this](QWidget* owner, TKLR_AvailableDatabaseConnection*, TKLR_Connection* c) -> TfrmNavigator* {
            // As the program's navigator does: the connection is its own also when it raises
            if (navigatorFails) {
                if (c->GetConnected()) c->Disconnect();
                delete c;
                throw Exception(QStringLiteral("The navigator could not be made."));
            }
            auto* n = new TOwningNavigator(owner, c, withSchema);
            navigator = n;
            return n;
        };
    }
    // The navigator goes before the registration, which its schema refers to as the server. Where
    // the test has already deleted the navigator, the QPointer is null and the delete does
    // nothing.
    void TearDown() override {
        delete navigator.data();
        registration.reset();
        EMTest::TearDown();
    }

    TfrmEnterpriseManager* em = nullptr;
    std::unique_ptr<TEMTestRegistration> registration;
    TEMTestDatabase* database = nullptr;
    QStringList shown;
    bool navigatorFails = false;
    bool withSchema = true;
    QPointer<TOwningNavigator> navigator;
};

// Returns a connected connection to a new database file. The "create database" text goes in as the
// parameters and is taken out again before Connect, so it is not handed over as connect
// parameters. The path stands between single quotes and must not contain one.
std::unique_ptr<TKLR_Connection> CreateEmbedded(const QString& file) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    c->SetUserName(QStringLiteral("SYSDBA"));
    c->SetDatabaseName(file);
    KStringList params;
    params.Add(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file));
    c->SetParams(params);
    c->CreateDatabase();
    c->SetParams(KStringList());
    c->Connect();
    return c;
}

}  // namespace

TEST_F(OpenDatabaseTest, EmbeddedFirebirdConnectsWithTheRoleInSQLROLE) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("em_role.fdb"));
    {
        // The inner block ends the administrator's connection before OpenDatabase opens the same
        // file; role and grant are committed by then.
        std::unique_ptr<TKLR_Connection> admin = CreateEmbedded(file);
        RunSql(admin.get(), QStringLiteral("create role KLR_READER"));
        RunSql(admin.get(), QStringLiteral("grant KLR_READER to SYSDBA"));
        admin->Disconnect();
    }
    // Sets nothing but the type and the file name. User and role must therefore come from the
    // OpenDatabase arguments, which the SQLROLE check below relies on.
    Script().Connection = [file](const QString&) {
        TKLR_Connection* c = KLR_GetConnection(ctFirebird);
        c->SetDatabaseName(file);
        return c;
    };
    em->OpenDatabase(registration.get(), database, QStringLiteral("SYSDBA"), QString(), QStringLiteral("KLR_READER"));
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(QLatin1Char('\n')));
    ASSERT_FALSE(navigator.isNull());
    TKLR_Connection* c = navigator->GetConnection();
    ASSERT_TRUE(c->GetConnected());
    EXPECT_EQ(c->GetParams().Values(QStringLiteral("SQLROLE")), QLatin1String("KLR_READER"));
    // Asks the server which role is in force; the parameter checked above says only what the
    // client passed on.
    EXPECT_EQ(Value(c, QStringLiteral("select current_role from rdb$database")), QLatin1String("KLR_READER"));
    EXPECT_EQ(navigator->Schema().Server, static_cast<IKLR_Server*>(registration.get()));
    // Docked left, as NavStartDocked says by default
    EXPECT_EQ(main->FindHostDockPanel(navigator), main->dockLeft);
    // The navigator owns its connection. It must be gone before the drop, as Firebird refuses to
    // drop a database that others are attached to.
    delete navigator.data();
    std::unique_ptr<TKLR_Connection> drop(KLR_GetConnection(ctFirebird));
    drop->SetUserName(QStringLiteral("SYSDBA"));
    drop->SetDatabaseName(file);
    drop->Connect();
    drop->DropDatabase();
}

TEST_F(OpenDatabaseTest, AMissingDatabaseFileShowsTheServersMessageAndNoNavigator) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("not here.fdb"));
    Script().Connection = [file](const QString&) {
        TKLR_Connection* c = KLR_GetConnection(ctFirebird);
        c->SetDatabaseName(file);
        return c;
    };
    em->OpenDatabase(registration.get(), database, QStringLiteral("SYSDBA"), QString(), QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("not here.fdb"))) << qPrintable(shown[0]);
    EXPECT_TRUE(navigator.isNull());
    EXPECT_EQ(TOwningNavigator::Alive(), 0);
    // A failed open must not leave a new file behind at that path.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(OpenDatabaseTest, AWrongPasswordOnTheTestServerShowsTheErrorAndLeavesNoNavigator) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // The process id in the name keeps test programs running at the same time apart; the remove
    // below takes away a leftover with the same name.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("em_pw_%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> admin = klrfbtest::NewServerConnection(ctFirebird, file);
    klrfbtest::CreateDatabaseAndConnect(admin.get(), file);
    Script().Connection = [file](const QString&) { return klrfbtest::NewServerConnection(ctFirebird, file).release(); };
    em->OpenDatabase(registration.get(), database, Env("KLR_TEST_FB_USER"), QStringLiteral("not the p'word \u00e9"), QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("password"), Qt::CaseInsensitive)) << qPrintable(shown[0]);
    // The server's message may mention the password as such, but the text that was typed must not
    // show up in it.
    EXPECT_FALSE(shown[0].contains(QStringLiteral("p'word")));
    EXPECT_TRUE(navigator.isNull());
    EXPECT_EQ(TOwningNavigator::Alive(), 0);
    // The administrator's connection is the one asking and is not counted, so "0" means that the
    // refused login left no attachment.
    EXPECT_EQ(OtherAttachments(admin.get()), QLatin1String("0"));
    admin->DropDatabase();
}

// Two ways for an open to end without a navigator: the creator raises, which gives one message, or
// the navigator finds no default schema, which passes without any. In both cases the connection
// that was already open must be closed.
TEST_F(OpenDatabaseTest, ANavigatorThatFailsOrHasNoSchemaLeavesNoAttachment) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("em_nav_%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> admin = klrfbtest::NewServerConnection(ctFirebird, file);
    klrfbtest::CreateDatabaseAndConnect(admin.get(), file);
    int handedOut = 0;
    Script().Connection = [file, &handedOut](const QString&) {
        ++handedOut;
        return klrfbtest::NewServerConnection(ctFirebird, file).release();
    };
    const struct {
        const char* name;
        bool fails;
        bool schema;
        int messages;
    } cases[] = {{"the creator raises", true, true, 1}, {"no default schema", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        navigatorFails = c.fails;
        withSchema = c.schema;
        em->OpenDatabase(registration.get(), database, QString(), QString(), QString());
        EXPECT_EQ(shown.size(), c.messages);
        if (c.fails) EXPECT_EQ(shown.value(0), QLatin1String("The navigator could not be made."));
        EXPECT_TRUE(navigator.isNull());
        EXPECT_EQ(TOwningNavigator::Alive(), 0);
        EXPECT_EQ(OtherAttachments(admin.get()), QLatin1String("0"));
    }
    // One connection for each of the two cases. It shows that the zero attachments above were
    // counted after a connection had been handed out, not because none was asked for.
    EXPECT_EQ(handedOut, 2);
    // And a navigator that takes it keeps exactly one attachment open
    navigatorFails = false;
    withSchema = true;
    em->OpenDatabase(registration.get(), database, QString(), QString(), QString());
    ASSERT_FALSE(navigator.isNull());
    EXPECT_EQ(OtherAttachments(admin.get()), QLatin1String("1"));
    // Deleting the navigator ends its attachment: the count falls from 1 to 0 while the
    // administrator stays connected.
    delete navigator.data();
    EXPECT_EQ(OtherAttachments(admin.get()), QLatin1String("0"));
    admin->DropDatabase();
}

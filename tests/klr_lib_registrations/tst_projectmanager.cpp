/*
 * Tests of TServerProjectManager, which keeps server registrations in a registry tree and their
 * passwords in a secret store. A test usually seeds registry keys, builds a manager (its
 * constructor moves keys of older layouts), lets it load on a thread while the main thread
 * processes events, and then compares the list, the registry and the secret store. The secret
 * store, the plugin directory and the GUI factories are global to the process, so the fixture
 * installs them before each test and takes them back afterwards. Managers are locals of the tests
 * and must be gone before the fixture counts the registrations left alive.
 */
#include <map>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "KlrTestSupport.h"
#include "RegTestSupport.h"
#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"
#include "uMangle.h"
#include "uServerProjectManager.h"
#include "uSettings.h"

using namespace regtest;

namespace {

// The tests need the server types to be registered, not a working schema, so the creator function
// gives back null.
IKLR_Schema* NoSchema() { return nullptr; }

using Values = std::map<QString, QString>;

// EMKey("Servers281") gives "\", the registry root, "\EnterpriseManager\Servers281". Callers
// append the ID and the names of nested keys themselves.
QString EMKey(const QString& sub) {
    return QStringLiteral("\\") + KLR_REGISTRY_ROOT + QStringLiteral("\\EnterpriseManager\\") + sub;
}

// A test that later compares the scrambled text itself must keep the result in a variable; the
// others compare what DecodePassword gives, because one password can have several scrambled texts.
QString Scrambled(const QString& password) { return QString::fromLatin1(EncodePassword(password.toLatin1())); }
// Scrambled with a chosen key: one password, two different texts
QString ScrambledWithKey(const QString& password, quint32 key) {
    // The lambda ignores the number it is offered and returns the fixed key, so the same password
    // and key give the same text again.
    return QString::fromLatin1(EncodePassword(password.toLatin1(), [key](quint32) { return key; }));
}

// A secret store whose writes fail from the given call on, by raising
class TFailingSecretStore : public TMemorySecretStore {
public:
    // The number of the first write that raises, counted from the creation of the store. The
    // default is far above what a test reaches. Tests set it relative to Writes: with 2 writes
    // done, Writes + 2 is 4, so write 3 passes and write 4 and the later ones raise until the
    // value is reset.
    int FailFrom = 1 << 30;
    // Counts attempts, not successes: failed writes and writes to an unavailable store count as
    // well.
    int Writes = 0;
    TSecretAnswer Write(const QString& key, const QString& secret) override {
        // Raised before the base class sees the secret, so a failed write leaves the stored value
        // as it was. This differs from SetAvailable(false), where the write goes on to the base
        // class, which answers for itself.
        if (++Writes >= FailFrom) throw Exception(QStringLiteral("keyring went away"));
        return TMemorySecretStore::Write(key, secret);
    }
};

// Fixture for one test: an empty registry, an empty secret store, and a plugin directory in which
// just two object modules exist.
class ProjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment belongs to the whole process, so the old value is kept for TearDown to
        // put back.
        m_oldPluginDir = qgetenv("KELDARA_PLUGIN_DIR");
        qputenv("KELDARA_PLUGIN_DIR", m_plugins.Path().toUtf8());
        // Firebird and InterBase are installed; no other object module is
        for (const char* file : {"klro_fb.so", "klro_ib.so"}) {
            // Opening for writing creates an empty file, so for these tests the presence of a
            // module under its name is enough. Server type 7 has no file here, and several tests
            // rely on that.
            QFile f(m_plugins.File(QLatin1String(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        RegisterSchemaClass(stFirebird, &NoSchema);
        RegisterSchemaClass(stInterBase, &NoSchema);
        KLR_RegisterGUIFactory(stFirebird, &m_factory);
        KLR_RegisterGUIFactory(stInterBase, &m_factory);
        // The fixture keeps its own pointer besides the global one, so a test can switch the store
        // off or make it fail while a manager uses it.
        secrets = std::make_shared<TFailingSecretStore>();
        SetSecretStore(secrets);
        store = KRegistryStore::InMemory();
    }
    void TearDown() override {
        // The factory is a member of the fixture and was registered by address, so it has to be
        // taken out before the fixture is destroyed.
        KLR_UnregisterGUIFactory(stFirebird, &m_factory);
        KLR_UnregisterGUIFactory(stInterBase, &m_factory);
        SetSecretStore(nullptr);
        qputenv("KELDARA_PLUGIN_DIR", m_oldPluginDir);
        // Runs after the test body, when its local managers are already destroyed. A count above
        // zero means that a registration was not freed.
        EXPECT_EQ(TTestRegistration::Alive(), 0);
    }

    // Creates the key if needed and writes all values as strings, ServerType included, which is
    // also the form the manager stores. An ASSERT that fails here leaves only this helper; the
    // calling test goes on.
    void WriteKey(const QString& path, const Values& values) {
        KRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey(path, true));
        for (const auto& [name, value] : values) reg.WriteString(name, value);
        reg.CloseKey();
    }
    // A missing key, a missing value and an empty value give three different results. A check
    // against QString() therefore proves that the value exists and is empty, not merely that it is
    // gone.
    QString Read(const QString& path, const QString& name) {
        KRegistry reg(store);
        if (!reg.OpenKeyReadOnly(path)) return QStringLiteral("<no key>");
        if (!reg.ValueExists(name)) return QStringLiteral("<no value>");
        return reg.ReadString(name);
    }
    bool KeyExists(const QString& path) {
        KRegistry reg(store);
        return reg.KeyExists(path);
    }
    // A missing key and a key without subkeys both give an empty list; use KeyExists where the
    // difference matters.
    QStringList SubKeys(const QString& path) {
        KRegistry reg(store);
        if (!reg.OpenKeyReadOnly(path)) return {};
        return reg.GetKeyNames();
    }
    // Drops the status of the answer, so an absent secret is not told apart from an empty one
    // here.
    QString Secret(const QString& key) { return secrets->Read(key).Secret; }

    // The loading thread hands its results to the main thread through events, so a plain blocking
    // wait would not see the end. Processing events in short slices lets them arrive, and the
    // limit of 20 seconds turns a hang into a failure.
    static void WaitLoaded(TServerProjectManager& m) {
        QElapsedTimer t;
        t.start();
        while (m.IsLoading() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(m.IsLoading()) << "loading did not end";
    }
    // A manager on the same registry that loaded every registration
    std::unique_ptr<TServerProjectManager> Reloaded() {
        // The constructor has done any migration before StartLoading reads the keys. Callers end
        // their earlier manager first, since the living manager is also the one
        // ServerProjectManager() returns.
        auto m = std::make_unique<TServerProjectManager>(store);
        m->StartLoading();
        WaitLoaded(*m);
        return m;
    }

    std::shared_ptr<TFailingSecretStore> secrets;
    std::shared_ptr<KRegistryStore> store;
    // Takes the place of the user: tests push answers in advance or set a handler, and then look
    // at the recorded requests.
    KScriptedPrompter prompter;

private:
    klrtest::TempDir m_plugins;
    QByteArray m_oldPluginDir;
    TTestGUIFactory m_factory;
};

// The IDs ascend, so lists of subkeys and loaded projects can be compared in the order kG1, kG2,
// kG3.
const QString kG1 = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
const QString kG2 = QStringLiteral("{22222222-2222-2222-2222-222222222222}");
const QString kG3 = QStringLiteral("{33333333-3333-3333-3333-333333333333}");

}  // namespace

TEST_F(ProjectManagerTest, Servers27MovesToServers281UnderItsIDsWithPasswordsInTheSecretStore) {
    WriteKey(EMKey(QStringLiteral("Servers27\\") + kG1),
             {{"Alias", "fb"}, {"Host", "fbhost"}, {"Username", "SYSDBA"}, {"Password", Scrambled("pw-one")},
              {"ServerType", "4"}});
    // The SYSDBA password sits one key deeper than the login password and must be moved from there
    // too. PROTOCOL is the control: it is no password and has to stay readable in the registry.
    WriteKey(EMKey(QStringLiteral("Servers27\\") + kG1 + QStringLiteral("\\Attributes")),
             {{"SYSDBAPASSWORD", Scrambled("masterkey")}, {"PROTOCOL", "0"}});
    // A MySQL registration: its module is not installed here, its password moves all the same
    WriteKey(EMKey(QStringLiteral("Servers27\\") + kG2),
             {{"Alias", "my"}, {"Host", "myhost"}, {"Password", Scrambled("pw-two")}, {"ServerType", "7"}});
    {
        // No StartLoading here: constructing the manager is enough to migrate. The manager is also
        // the global one for exactly as long as it lives, hence the block.
        TServerProjectManager m(store);
        EXPECT_EQ(ServerProjectManager(), &m);
    }
    EXPECT_EQ(ServerProjectManager(), nullptr);
    EXPECT_FALSE(KeyExists(EMKey(QStringLiteral("Servers27"))));
    EXPECT_EQ(SubKeys(EMKey(QStringLiteral("Servers281"))), (QStringList{kG1, kG2}));
    const QString k1 = EMKey(QStringLiteral("Servers281\\") + kG1);
    EXPECT_EQ(Read(k1, QStringLiteral("Alias")), QLatin1String("fb"));
    EXPECT_EQ(Read(k1, QStringLiteral("Password")), QString());
    EXPECT_EQ(Read(k1 + QStringLiteral("\\Attributes"), QStringLiteral("SYSDBAPASSWORD")), QString());
    EXPECT_EQ(Read(k1 + QStringLiteral("\\Attributes"), QStringLiteral("PROTOCOL")), QLatin1String("0"));
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(kG1)), QLatin1String("pw-one"));
    EXPECT_EQ(Secret(TServerProjectManager::SysdbaSecretKey(kG1)), QLatin1String("masterkey"));
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(kG2)), QLatin1String("pw-two"));

    // Loaded: the password from the secret store, the SYSDBA password encoded in memory
    auto m = Reloaded();
    // Two keys were migrated but one is loaded, because the plugin directory has no module for
    // type 7.
    ASSERT_EQ(m->GetProjectCount(), 1);
    TKLR_ServerRegistration* r = m->GetProject(0);
    EXPECT_EQ(r->ID, kG1);
    EXPECT_EQ(r->Password, QLatin1String("pw-one"));
    EXPECT_EQ(DecodePassword(r->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")).toLatin1()), QByteArray("masterkey"));
}

TEST_F(ProjectManagerTest, WithoutAKeyringMigratedPasswordsStayScrambledInHexadecimalAndStillLoad) {
    secrets->SetAvailable(false);
    // Kept in a variable because the check below wants this very text in hexadecimal: the
    // migration carries the scrambled text over rather than scrambling the password anew.
    const QString encoded = Scrambled("pw-one");
    WriteKey(EMKey(QStringLiteral("Servers27\\") + kG1),
             {{"Alias", "fb"}, {"Host", "fbhost"}, {"Password", encoded}, {"ServerType", "4"}});
    WriteKey(EMKey(QStringLiteral("Servers27\\") + kG1 + QStringLiteral("\\Attributes")),
             {{"SYSDBAPASSWORD", Scrambled("masterkey")}});
    auto m = Reloaded();
    const QString k1 = EMKey(QStringLiteral("Servers281\\") + kG1);
    EXPECT_EQ(Read(k1, QStringLiteral("Password")), StringToHex(encoded.toLatin1()));
    ASSERT_EQ(m->GetProjectCount(), 1);
    EXPECT_EQ(m->GetProject(0)->Password, QLatin1String("pw-one"));
    EXPECT_EQ(DecodePassword(m->GetProject(0)->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")).toLatin1()),
              QByteArray("masterkey"));
    // Saving without a keyring loses nothing; with one, the passwords move there
    m->Save();
    // With the store still off and the password unchanged, Save leaves the same text in place
    // instead of emptying the only copy.
    EXPECT_EQ(Read(k1, QStringLiteral("Password")), StringToHex(encoded.toLatin1()));
    // The same manager goes on with the passwords it holds in memory. Once the store accepts them,
    // the values in the registry are emptied.
    secrets->SetAvailable(true);
    m->Save();
    EXPECT_EQ(Read(k1, QStringLiteral("Password")), QString());
    EXPECT_EQ(Read(k1 + QStringLiteral("\\Attributes"), QStringLiteral("SYSDBAPASSWORD")), QString());
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(kG1)), QLatin1String("pw-one"));
    EXPECT_EQ(Secret(TServerProjectManager::SysdbaSecretKey(kG1)), QLatin1String("masterkey"));
}

TEST_F(ProjectManagerTest, Servers20IsMigratedOnlyWithoutServers27AndIsDeletedEitherWay) {
    // Servers20 alone: moved through Servers27 under fresh IDs
    WriteKey(EMKey(QStringLiteral("Servers20\\old fb")),
             {{"Alias", "old"}, {"Host", "h20"}, {"ServerType", "4"}, {"Password", Scrambled("p20")}});
    WriteKey(EMKey(QStringLiteral("Servers20\\old fb\\TreeAttributes")), {{"Expanded", "1"}});
    {
        TServerProjectManager m(store);
    }
    EXPECT_FALSE(KeyExists(EMKey(QStringLiteral("Servers20"))));
    EXPECT_FALSE(KeyExists(EMKey(QStringLiteral("Servers27"))));
    const QStringList ids = SubKeys(EMKey(QStringLiteral("Servers281")));
    ASSERT_EQ(ids.size(), 1);
    // A generated ID has 38 characters: 32 hexadecimal digits, 4 hyphens and 2 braces. The old key
    // was named "old fb", so its name is not taken over as the ID.
    EXPECT_TRUE(ids[0].startsWith(QLatin1Char('{')) && ids[0].size() == 38) << qPrintable(ids[0]);
    const QString key = EMKey(QStringLiteral("Servers281\\") + ids[0]);
    EXPECT_EQ(Read(key, QStringLiteral("Host")), QLatin1String("h20"));
    // Nested keys move along with their registration, not just the values directly under it.
    EXPECT_EQ(Read(key + QStringLiteral("\\TreeAttributes"), QStringLiteral("Expanded")), QLatin1String("1"));
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(ids[0])), QLatin1String("p20"));

    // Both present (and no Servers281 yet): Servers20 is dropped, Servers27 migrated
    store = KRegistryStore::InMemory();
    WriteKey(EMKey(QStringLiteral("Servers20\\stale")), {{"Alias", "stale"}, {"ServerType", "4"}});
    WriteKey(EMKey(QStringLiteral("Servers27\\") + kG1), {{"Alias", "current"}, {"ServerType", "4"}});
    {
        TServerProjectManager m(store);
    }
    EXPECT_FALSE(KeyExists(EMKey(QStringLiteral("Servers20"))));
    // Only the Servers27 entry arrives; nothing of "stale" is merged into the new key.
    EXPECT_EQ(SubKeys(EMKey(QStringLiteral("Servers281"))), QStringList{kG1});
}

TEST_F(ProjectManagerTest, DuplicateRegistrationsAreRefusedAndNothingIsWritten) {
    TServerProjectManager m(store);
    KStringList port1, port2;
    port1.SetValue(QStringLiteral("PORT"), QStringLiteral("3050"));
    port2.SetValue(QStringLiteral("PORT"), QStringLiteral("3051"));
    // The host is kept as typed but compared without regard to case: "DbHost" and "dbhost" below
    // are one host, and only ports 3050 and 3051 make them two servers.
    TKLR_ServerRegistration* first =
        m.CreateNewServerProject(QStringLiteral("DbHost"), QStringLiteral("main"), QStringLiteral("u"), QString(),
                                 ctFirebird, port1);
    // The generic form asks the module's Equals: another port is another server
    m.CreateNewServerProject(QStringLiteral("dbhost"), QStringLiteral("second"), QStringLiteral("u"), QString(), ctFirebird,
                             port2);
    ASSERT_EQ(m.GetProjectCount(), 2);
    try {
        // Same host, user and port 3051 as "second", so the message must name that alias and not
        // "main", which has port 3050. The host in the message is spelled as in the refused call.
        m.CreateNewServerProject(QStringLiteral("DBHOST"), QStringLiteral("third"), QStringLiteral("u"),
                                 QStringLiteral("secret"), ctFirebird, port2);
        ADD_FAILURE() << "no duplicate error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Server with hostname \"DBHOST\", type \"Firebird\" is already registered with alias \"second\"."));
    }
    // Another user on the host is another server
    m.CreateNewServerProject(QStringLiteral("dbhost"), QStringLiteral("other user"), QStringLiteral("v"), QString(), ctFirebird,
                             port2);
    ASSERT_EQ(m.GetProjectCount(), 3);
    // The InterBase form asks the same rule: the same host, port and user is refused
    try {
        // This first call must succeed. It passes no PORT, so it does not match "other user",
        // which has the same host and user but port 3051. The message below names "ib", which
        // proves that the second call was the one refused.
        m.CreateNewServerProject(QStringLiteral(" dbHOST "), QStringLiteral("ib"), QStringLiteral("v"), QStringLiteral("x"),
                                 QStringLiteral("masterkey"), QStringLiteral("/isc4.gdb"), false, 1, ibaClassicServer, ctFirebird);
        m.CreateNewServerProject(QStringLiteral("DBhost"), QStringLiteral("ib again"), QStringLiteral("v"),
                                 QStringLiteral("x"), QStringLiteral("masterkey"), QStringLiteral("/isc4.gdb"), false, 1,
                                 ibaClassicServer, ctFirebird);
        ADD_FAILURE() << "no duplicate error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Server with hostname \"DBhost\", type \"Firebird\" is already registered with alias \"ib\"."));
    }
    EXPECT_EQ(m.GetProjectCount(), 4);
    // Four keys for four projects: the two refused calls left nothing in the registry.
    EXPECT_EQ(SubKeys(EMKey(QStringLiteral("Servers281"))).size(), 4);
    // Later additions and refusals neither move nor replace a registration, so a pointer to it
    // stays usable.
    EXPECT_EQ(m.GetProject(0), first);
    // The same host under another type is no duplicate
    m.CreateNewServerProject(QStringLiteral("dbhost"), QStringLiteral("ib"), QStringLiteral("SYSDBA"), QString(),
                             QStringLiteral("masterkey"), QString(), false, 1, ibaSuperServer, ctInterBase);
    EXPECT_EQ(m.GetProjectCount(), 5);
}

TEST_F(ProjectManagerTest, InterBaseRegistrationKeepsItsAttributesAndSecrets) {
    TServerProjectManager m(store);
    std::vector<QString> registered;
    // The handler may read the registration at once: its alias is already set and trimmed when the
    // event comes.
    m.OnServerRegistered = [&](TServerProjectManager* sender, TKLR_ServerRegistration* r) {
        EXPECT_EQ(sender, &m);
        registered.push_back(r->Alias);
    };
    TKLR_ServerRegistration* r =
        m.CreateNewServerProject(QStringLiteral(" fbhost "), QStringLiteral(" local "), QStringLiteral("SYSDBA"),
                                 QStringLiteral("login-pw"), QStringLiteral("sysdba-pw"), QStringLiteral("/isc4.gdb"),
                                 true, 2, ibaClassicServer, ctFirebird);
    // One event for one creation. The blanks around " local " and " fbhost " are cut before the
    // values are stored or announced.
    EXPECT_EQ(registered, std::vector<QString>{QStringLiteral("local")});
    EXPECT_EQ(r->Host, QLatin1String("fbhost"));
    EXPECT_EQ(r->ServerType, ctFirebird);
    // The numeric and enumerated arguments become text attributes: protocol 2 is "2" and
    // ibaClassicServer is "CLASSIC".
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("PROTOCOL")), QLatin1String("2"));
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("ISC4")), QLatin1String("/isc4.gdb"));
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("ARCHITECTURE")), QLatin1String("CLASSIC"));
    EXPECT_EQ(DecodePassword(r->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")).toLatin1()), QByteArray("sysdba-pw"));
    const QString key = EMKey(QStringLiteral("Servers281\\") + r->ID);
    EXPECT_EQ(Read(key, QStringLiteral("Host")), QLatin1String("fbhost"));
    EXPECT_EQ(Read(key, QStringLiteral("ServerType")), QLatin1String("4"));
    EXPECT_EQ(Read(key, QStringLiteral("Password")), QString());
    EXPECT_EQ(Read(key + QStringLiteral("\\Attributes"), QStringLiteral("ARCHITECTURE")), QLatin1String("CLASSIC"));
    // The object in memory holds the encoded SYSDBA password, yet the registry value is empty,
    // since writing puts it in the secret store instead.
    EXPECT_EQ(Read(key + QStringLiteral("\\Attributes"), QStringLiteral("SYSDBAPASSWORD")), QString());
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(r->ID)), QLatin1String("login-pw"));
    EXPECT_EQ(Secret(TServerProjectManager::SysdbaSecretKey(r->ID)), QLatin1String("sysdba-pw"));
    m.CreateNewServerProject(QStringLiteral("other"), QStringLiteral("o"), QString(), QString(), QString(), QString(),
                             false, 0, ibaSuperServer, ctFirebird);
    EXPECT_EQ(m.GetProject(1)->Attributes.Values(QStringLiteral("ARCHITECTURE")), QLatin1String("SUPER"));
}

TEST_F(ProjectManagerTest, SaveAndReloadGiveTheSameRegistrationsWithoutPasswordsInTheRegistryFile) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("registry.kreg"));
    // File-backed, unlike the fixture's store, because the test looks at the raw bytes on disk.
    store = KRegistryStore::OpenFile(file);
    {
        TServerProjectManager m(store);
        KStringList attributes;
        attributes.SetValue(QStringLiteral("PORT"), QStringLiteral("3306"));
        TKLR_ServerRegistration* a = m.CreateNewServerProject(QStringLiteral("gen"), QStringLiteral("generic"),
                                                              QStringLiteral("root"), QStringLiteral("Pw-Generic-1"),
                                                              ctInterBase, attributes);
        TKLR_ServerRegistration* b = m.CreateNewServerProject(
            QStringLiteral("fb"), QStringLiteral("firebird"), QStringLiteral("SYSDBA"), QStringLiteral("Pw-Login-2"),
            QStringLiteral("Pw-Sysdba-3"), QStringLiteral("/sec.fdb"), false, 0, ibaSuperServer, ctFirebird);
        // These changes are made directly on the objects after creation, so it is Save that has to
        // carry them to the file.
        a->TreeAttributes.SetValue(QStringLiteral("Expanded"), QStringLiteral("1"));
        b->TreeAttributes.SetValue(QStringLiteral("Databases"), QStringLiteral("0"));
        b->Attributes.SetValue(QStringLiteral("PROTOCOL"), QStringLiteral("1"));
        b->Password = QStringLiteral("Pw-Changed-4");
        m.Save();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Each password is searched for both as plain text and in hexadecimal. "Pw-Login-2" is
    // included although it was replaced, as it had been in use when the registration was created.
    for (const char* secret : {"Pw-Generic-1", "Pw-Login-2", "Pw-Sysdba-3", "Pw-Changed-4"}) {
        EXPECT_FALSE(text.contains(secret)) << secret;
        EXPECT_FALSE(text.contains(StringToHex(QByteArray(secret)).toLatin1())) << secret;
    }
    store = KRegistryStore::OpenFile(file);
    auto m = Reloaded();
    ASSERT_EQ(m->GetProjectCount(), 2);
    // Found although it was registered as "fb": the lookup by host ignores case.
    TKLR_ServerRegistration* fb = m->ServerByHostAndType(ctFirebird, QStringLiteral("FB"));
    TKLR_ServerRegistration* gen = m->ServerByHostAndType(ctInterBase, QStringLiteral("gen"));
    ASSERT_TRUE(fb && gen);
    EXPECT_EQ(gen->Alias, QLatin1String("generic"));
    EXPECT_EQ(gen->UserName, QLatin1String("root"));
    EXPECT_EQ(gen->Password, QLatin1String("Pw-Generic-1"));
    EXPECT_EQ(gen->Attributes.Values(QStringLiteral("PORT")), QLatin1String("3306"));
    EXPECT_EQ(gen->TreeAttributes.Values(QStringLiteral("Expanded")), QLatin1String("1"));
    EXPECT_EQ(fb->Password, QLatin1String("Pw-Changed-4"));
    EXPECT_EQ(fb->Attributes.Values(QStringLiteral("PROTOCOL")), QLatin1String("1"));
    EXPECT_EQ(fb->Attributes.Values(QStringLiteral("ISC4")), QLatin1String("/sec.fdb"));
    EXPECT_EQ(DecodePassword(fb->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")).toLatin1()), QByteArray("Pw-Sysdba-3"));
    EXPECT_EQ(fb->TreeAttributes.Values(QStringLiteral("Databases")), QLatin1String("0"));
    EXPECT_EQ(m->ServerByID(fb->ID), fb);
    // The lookup by ID compares exactly, in contrast to the lookup by host.
    EXPECT_EQ(m->ServerByID(fb->ID.toLower()), nullptr);
}

TEST_F(ProjectManagerTest, AFailureDuringSaveLeavesEveryRegistrationWhole) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("registry.kreg"));
    store = KRegistryStore::OpenFile(file);
    {
        TServerProjectManager m(store);
        KStringList attributes;
        attributes.SetValue(QStringLiteral("PORT"), QStringLiteral("1"));
        m.CreateNewServerProject(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("u"), QStringLiteral("pa"),
                                 ctFirebird, attributes);
        m.CreateNewServerProject(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("u"), QStringLiteral("pb"),
                                 ctFirebird, attributes);
        m.GetProject(0)->Alias = QStringLiteral("A2");
        m.GetProject(1)->Alias = QStringLiteral("B2");
        // With n writes done so far, the limit is n + 2: write n + 1, for the first registration,
        // passes and write n + 2 raises.
        secrets->FailFrom = secrets->Writes + 2;  // the second registration's password fails
        // The exception from the store reaches the caller of Save; it is not swallowed.
        EXPECT_THROW(m.Save(), Exception);
        secrets->FailFrom = 1 << 30;
    }
    store = KRegistryStore::OpenFile(file);
    auto m = Reloaded();
    ASSERT_EQ(m->GetProjectCount(), 2);
    // Which alias each registration has afterwards is left open, old or new. What must hold is
    // that no key was left half written: port, type and password are all still there.
    for (int i = 0; i < 2; ++i) {
        TKLR_ServerRegistration* r = m->GetProject(i);
        EXPECT_EQ(r->Attributes.Values(QStringLiteral("PORT")), QLatin1String("1")) << qPrintable(r->Alias);
        EXPECT_EQ(r->ServerType, ctFirebird);
        EXPECT_FALSE(r->Password.isEmpty()) << qPrintable(r->Alias);
    }
    EXPECT_TRUE(m->ServerByHostAndType(ctFirebird, QStringLiteral("b")) != nullptr);
}

TEST_F(ProjectManagerTest, UnregisterAsksAndOnlyYesRemovesKeyAndSecrets) {
    TServerProjectManager m(store);
    TKLR_ServerRegistration* r = m.CreateNewServerProject(
        QStringLiteral("fb"), QStringLiteral("prod"), QStringLiteral("SYSDBA"), QStringLiteral("pw"),
        QStringLiteral("sysdba"), QString(), false, 0, ibaSuperServer, ctFirebird);
    const QString id = r->ID;
    // One secret for the login password and one for the SYSDBA password; both have to go with the
    // registration.
    ASSERT_EQ(secrets->Count(), 2);
    QStringList events;
    // Copies the registration's own log at the moment of the event. "BeforeUnregister" in that
    // copy shows that the registration was told before the manager's event fired. It must be
    // copied here, as the object is gone once UnregisterServer returns.
    m.OnServerUnregister = [&](TServerProjectManager*, TKLR_ServerRegistration* s) {
        events << QStringLiteral("OnServerUnregister ") + s->Alias;
        events << static_cast<TTestRegistration*>(s)->Log;
    };
    // After No or Cancel the registration must be untouched, and the pointer r is used again in
    // the next round.
    for (int answer : {int(mrNo), int(mrCancel)}) {
        prompter.Push(answer);
        m.UnregisterServer(r);
        EXPECT_EQ(m.GetProjectCount(), 1);
        EXPECT_TRUE(KeyExists(EMKey(QStringLiteral("Servers281\\") + id)));
        EXPECT_EQ(secrets->Count(), 2);
    }
    // Drops the two requests recorded so far, so that the count below covers the Yes round alone.
    prompter.Clear();
    prompter.Push(mrYes);
    m.UnregisterServer(r);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QLatin1String("Are you sure you want to unregister server \"prod\"?"));
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
    EXPECT_EQ(events, (QStringList{QStringLiteral("OnServerUnregister prod"), QStringLiteral("BeforeUnregister")}));
    EXPECT_EQ(m.GetProjectCount(), 0);
    EXPECT_FALSE(KeyExists(EMKey(QStringLiteral("Servers281\\") + id)));
    EXPECT_EQ(secrets->Count(), 0);
    // Null is accepted and does nothing; no answer is queued for it.
    m.UnregisterServer(nullptr);
}

TEST_F(ProjectManagerTest, TheLastRegistrationMarkedCurrentIsTheCurrentServer) {
    TServerProjectManager m(store);
    for (const char* host : {"a", "b", "c"})
        m.CreateNewServerProject(QLatin1String(host), QLatin1String(host), QString(), QString(), ctFirebird, {});
    EXPECT_EQ(m.GetCurrentServer(), nullptr);
    // The flags are set directly here, so two registrations are marked at once. Of positions 0 and
    // 1 the later one wins.
    m.GetProject(0)->IsCurrent = true;
    m.GetProject(1)->IsCurrent = true;
    EXPECT_EQ(m.GetCurrentServer(), m.GetProject(1));
    // Goes through the manager, which also clears the flag on the others, so just one stays
    // marked.
    m.SetAsCurrentServer(m.GetProject(2));
    EXPECT_EQ(m.GetCurrentServer(), m.GetProject(2));
    EXPECT_FALSE(m.GetProject(0)->IsCurrent || m.GetProject(1)->IsCurrent);
}

TEST_F(ProjectManagerTest, ServerByHostAndTypeWalksFromAPosition) {
    TServerProjectManager m(store);
    KStringList p1, p2;
    p1.SetValue(QStringLiteral("PORT"), QStringLiteral("1"));
    p2.SetValue(QStringLiteral("PORT"), QStringLiteral("2"));
    m.CreateNewServerProject(QStringLiteral("h"), QStringLiteral("one"), QString(), QString(), ctFirebird, p1);
    m.CreateNewServerProject(QStringLiteral("other"), QStringLiteral("x"), QString(), QString(), ctFirebird, p1);
    m.CreateNewServerProject(QStringLiteral("H"), QStringLiteral("two"), QString(), QString(), ctFirebird, p2);
    m.CreateNewServerProject(QStringLiteral("h"), QStringLiteral("ib"), QString(), QString(), ctInterBase, p1);
    QStringList found;
    // A negative position starts at the front. The list is one, x, two, ib: the first call finds
    // index 0 and sets the position to 1, the second finds index 2 and sets 3, and the third meets
    // only the InterBase entry, returns null and sets -1.
    int position = -5;
    while (TKLR_ServerRegistration* r = m.ServerByHostAndType(ctFirebird, QStringLiteral("h"), position)) {
        found << r->Alias;
        EXPECT_EQ(m.GetProject(position - 1), r);
    }
    EXPECT_EQ(found, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(position, -1);
    // The form without a position gives the first match.
    EXPECT_EQ(m.ServerByHostAndType(ctInterBase, QStringLiteral("H"))->Alias, QLatin1String("ib"));
    EXPECT_EQ(m.ServerByHostAndType(ctMySQL, QStringLiteral("h")), nullptr);
}

TEST_F(ProjectManagerTest, LoadingSkipsMissingModulesAndReportsDamagedKeysWhileTheOthersLoad) {
    const QString root = EMKey(QStringLiteral("Servers281\\"));
    WriteKey(root + kG1, {{"Alias", "first"}, {"Host", "h1"}, {"ServerType", "4"}});
    // "four" is not a number, so this key cannot be loaded and counts as damaged.
    WriteKey(root + kG2, {{"Alias", "damaged"}, {"Host", "h2"}, {"ServerType", "four"}});
    WriteKey(root + kG3, {{"Alias", "third"}, {"Host", "h3"}, {"ServerType", "2"}});
    const QString mysql = QStringLiteral("{44444444-4444-4444-4444-444444444444}");
    // The key is well formed but type 7 has no module here, so it is passed over without an error.
    WriteKey(root + mysql, {{"Alias", "mysql"}, {"Host", "h4"}, {"ServerType", "7"}, {"Password", ""}});
    TServerProjectManager m(store);
    int done = 0;
    m.OnLoadingDone = [&](TServerProjectManager*, TKLR_ServerRegistration*) { ++done; };
    m.StartLoading();
    // Still true even if the thread were already finished: the end is announced by an event, and
    // none has been processed since the start.
    EXPECT_TRUE(m.IsLoading());
    WaitLoaded(m);
    // The end is announced once, even though one key failed.
    EXPECT_EQ(done, 1);
    ASSERT_EQ(m.GetProjectCount(), 2);
    EXPECT_EQ(m.GetProject(0)->Alias, QLatin1String("first"));
    EXPECT_EQ(m.GetProject(1)->Alias, QLatin1String("third"));
    EXPECT_EQ(m.GetProject(1)->ServerType, ctInterBase);
    // One error for three readable keys and one damaged one: the absent module is not reported.
    // The message carries the ID so that the key can be found.
    ASSERT_EQ(m.LoadingErrors().size(), 1);
    EXPECT_TRUE(m.LoadingErrors()[0].contains(kG2)) << qPrintable(m.LoadingErrors()[0]);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    EXPECT_TRUE(prompter.Requests()[0].text.contains(kG2));
    // Neither the damaged nor the uninstalled registration is lost by a save
    m.Save();
    EXPECT_EQ(Read(root + mysql, QStringLiteral("Alias")), QLatin1String("mysql"));
    EXPECT_EQ(Read(root + kG2, QStringLiteral("ServerType")), QLatin1String("four"));
}

TEST_F(ProjectManagerTest, LoadingBuildsOnItsThreadAndHandsOverToTheBusyMainThread) {
    const QString root = EMKey(QStringLiteral("Servers281\\"));
    WriteKey(root + kG1, {{"Alias", "one"}, {"Host", "h1"}, {"ServerType", "4"}});
    // A damaged scrambled password: the message is shown on the main thread, the password is empty
    WriteKey(root + kG2, {{"Alias", "two"}, {"Host", "h2"}, {"ServerType", "4"}, {"Password", "ZZ"}});
    TServerProjectManager m(store);
    QThread* mainThread = QThread::currentThread();
    QStringList added;
    // The object is built on the loading thread, but it is added to the list and announced on the
    // main thread, so handlers may touch the user interface.
    m.OnServerAdded = [&](TServerProjectManager*, TKLR_ServerRegistration* r) {
        EXPECT_EQ(QThread::currentThread(), mainThread);
        EXPECT_NE(static_cast<TTestRegistration*>(r)->CreatedOn, mainThread);
        added << r->Alias;
    };
    QThread* promptThread = nullptr;
    prompter.SetHandler([&](const KPromptRequest& request) {
        promptThread = QThread::currentThread();
        KPromptAnswer a;
        a.result = mrOk;
        EXPECT_EQ(request.text,
                  QLatin1String("Error while decoding password for server named \"h2(two)\" - check the registration properties."));
        return a;
    });
    // The first registration is built only once the main thread ran an event posted after the
    // start: the main thread keeps processing events while the loading runs
    std::atomic<bool> mainRan{false};
    std::atomic<bool> sawMainRun{false};
    // Runs on the loading thread for each registration built. The first waits here until the main
    // thread has run the posted call; the second passes at once. The wait of 10 seconds is shorter
    // than the 20 of WaitLoaded, so a blocked main thread shows up as a failed check on
    // sawMainRun.
    TTestRegistration::OnCreate() = [&] {
        QElapsedTimer t;
        t.start();
        while (!mainRan && t.elapsed() < 10000) QThread::msleep(1);
        sawMainRun = mainRan.load();
    };
    m.StartLoading();
    // Queued, so it cannot run before WaitLoaded processes events.
    QMetaObject::invokeMethod(qApp, [&] { mainRan = true; }, Qt::QueuedConnection);
    WaitLoaded(m);
    // The hook is static and refers to locals of this test, so it must be cleared before they go
    // out of scope.
    TTestRegistration::OnCreate() = nullptr;
    EXPECT_TRUE(sawMainRun);
    EXPECT_EQ(added, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(promptThread, mainThread);
    EXPECT_EQ(m.GetProject(1)->Password, QString());
}

TEST_F(ProjectManagerTest, DestroyingTheManagerWhileLoadingFreesEverything) {
    const QString root = EMKey(QStringLiteral("Servers281\\"));
    // The number is padded to eight digits, from 00000000 to 00000019, which gives twenty distinct
    // IDs and enough work for the loading to be interrupted.
    for (int i = 0; i < 20; ++i)
        WriteKey(root + QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(i, 8, 10, QLatin1Char('0')),
                 {{"Alias", QStringLiteral("s%1").arg(i)}, {"Host", QStringLiteral("h%1").arg(i)}, {"ServerType", "4"}});
    auto m = std::make_unique<TServerProjectManager>(store);
    int done = 0;
    m->OnLoadingDone = [&](TServerProjectManager*, TKLR_ServerRegistration*) { ++done; };
    m->StartLoading();
    // No events were processed since the start, so nothing has been handed over yet. The
    // destructor has to deal with the running thread and with registrations that did not reach the
    // list.
    m.reset();
    // Delivers whatever is still queued; none of it may reach the destroyed manager.
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 0);
    // TearDown checks that no registration is left alive
}

TEST_F(ProjectManagerTest, DecodePasswordOfAWellFormedText) {
    // The input is scrambled text as EncodePassword gives it. A text that decodes gives the
    // password back without a prompt.
    EXPECT_EQ(TServerProjectManager::DoDecodePassword(EncodePassword("abc"), false, QStringLiteral("db")),
              QLatin1String("abc"));
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(ProjectManagerTest, ARegistrationThatCannotBeWrittenLeavesNoKeyBehind) {
    TServerProjectManager m(store);
    // The very next write raises, in the middle of creating the registration.
    secrets->FailFrom = secrets->Writes + 1;
    EXPECT_THROW(m.CreateNewServerProject(QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("u"),
                                          QStringLiteral("pw"), ctFirebird, {}),
                 Exception);
    secrets->FailFrom = 1 << 30;
    EXPECT_EQ(m.GetProjectCount(), 0);
    // The creation is undone as a whole: neither the list nor the registry keeps a part of it.
    EXPECT_TRUE(SubKeys(EMKey(QStringLiteral("Servers281"))).isEmpty());
}

TEST_F(ProjectManagerTest, WithoutAKeyringAnOldScrambledValueStaysOnlyWhileItStillHoldsThePassword) {
    struct Case {
        const char* name;
        std::function<void(TKLR_ServerRegistration*)> change;
        // Whether the old scrambled text is still in the registry after a Save without a keyring.
        bool passwordKept;
        bool sysdbaKept;
    };
    // The old text stays only while it decodes to the password now held. After a change or a
    // clearing it would bring back a wrong password at the next start, so it is emptied, and the
    // new password is not written in its place. The two passwords are judged separately.
    const std::vector<Case> cases = {
        {"unchanged", [](TKLR_ServerRegistration*) {}, true, true},
        {"password changed", [](TKLR_ServerRegistration* r) { r->Password = QStringLiteral("pw-new"); }, false, true},
        {"password cleared", [](TKLR_ServerRegistration* r) { r->Password.clear(); }, false, true},
        {"sysdba scrambled anew, unchanged",
         [](TKLR_ServerRegistration* r) {
             // The seeded text uses key 0 and this one key 1: different text, same password.
             // Comparing the texts would take it for a change, so the passwords have to be
             // compared.
             r->Attributes.SetValue(QStringLiteral("SYSDBAPASSWORD"), ScrambledWithKey(QStringLiteral("sysdba-old"), 1));
         },
         true, true},
        {"sysdba changed",
         [](TKLR_ServerRegistration* r) {
             r->Attributes.SetValue(QStringLiteral("SYSDBAPASSWORD"), Scrambled(QStringLiteral("sysdba-new")));
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = KRegistryStore::InMemory();
        secrets->SetAvailable(false);
        const QString key = EMKey(QStringLiteral("Servers281\\") + kG1);
        const QString password = StringToHex(Scrambled(QStringLiteral("pw-old")).toLatin1());
        const QString sysdba = StringToHex(ScrambledWithKey(QStringLiteral("sysdba-old"), 0).toLatin1());
        WriteKey(key, {{"Alias", "fb"}, {"Host", "h"}, {"ServerType", "4"}, {"Password", password}});
        WriteKey(key + QStringLiteral("\\Attributes"), {{"SYSDBAPASSWORD", sysdba}});
        {
            auto m = Reloaded();
            ASSERT_EQ(m->GetProjectCount(), 1);
            c.change(m->GetProject(0));
            m->Save();
        }
        // Kept means the very same text. Even where the SYSDBA password was scrambled anew, the
        // registry still holds the seeded text.
        EXPECT_EQ(Read(key, QStringLiteral("Password")), c.passwordKept ? password : QString());
        EXPECT_EQ(Read(key + QStringLiteral("\\Attributes"), QStringLiteral("SYSDBAPASSWORD")),
                  c.sysdbaKept ? sysdba : QString());
        // The next start never brings back an old password
        auto m = Reloaded();
        ASSERT_EQ(m->GetProjectCount(), 1);
        TKLR_ServerRegistration* r = m->GetProject(0);
        EXPECT_TRUE(r->Password == (c.passwordKept ? QStringLiteral("pw-old") : QString()));
        const QByteArray sysdbaNow = DecodePassword(r->Attributes.Values(QStringLiteral("SYSDBAPASSWORD")).toLatin1());
        EXPECT_TRUE(sysdbaNow == (c.sysdbaKept ? QByteArray("sysdba-old") : QByteArray()));
    }
    // The store was off in all cases, so no password may have slipped into it.
    EXPECT_EQ(secrets->Count(), 0);
}

TEST_F(ProjectManagerTest, ADamagedOldKeyDoesNotStopTheMigrationOfTheOthers) {
    {
        KRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey(EMKey(QStringLiteral("Servers27\\") + kG1), true));
        reg.WriteString(QStringLiteral("Alias"), QStringLiteral("damaged"));
        reg.WriteString(QStringLiteral("ServerType"), QStringLiteral("4"));
        // Reading this value as a string fails, which makes moving this one key go wrong halfway.
        reg.WriteInteger(QStringLiteral("Password"), 7);  // not a string
        reg.CloseKey();
    }
    WriteKey(EMKey(QStringLiteral("Servers27\\") + kG2),
             {{"Alias", "fine"}, {"Host", "h2"}, {"ServerType", "4"}, {"Password", Scrambled("pw-two")}});
    std::unique_ptr<TServerProjectManager> m;
    // The migration runs in the constructor, so an error in one key would otherwise keep the
    // manager from being created at all.
    ASSERT_NO_THROW(m = std::make_unique<TServerProjectManager>(store));
    EXPECT_FALSE(KeyExists(EMKey(QStringLiteral("Servers27"))));
    // The damaged key is carried over as well, under its ID, although its password could not be
    // moved.
    EXPECT_EQ(SubKeys(EMKey(QStringLiteral("Servers281"))), (QStringList{kG1, kG2}));
    EXPECT_EQ(Read(EMKey(QStringLiteral("Servers281\\") + kG2), QStringLiteral("Password")), QString());
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(kG2)), QLatin1String("pw-two"));
}

TEST_F(ProjectManagerTest, AnAddedHandlerThatRaisesIsReportedAndTheLoadingGoesOn) {
    const QString root = EMKey(QStringLiteral("Servers281\\"));
    WriteKey(root + kG1, {{"Alias", "one"}, {"Host", "h1"}, {"ServerType", "4"}});
    WriteKey(root + kG2, {{"Alias", "two"}, {"Host", "h2"}, {"ServerType", "4"}});
    TServerProjectManager m(store);
    QStringList added;
    m.OnServerAdded = [&](TServerProjectManager*, TKLR_ServerRegistration* r) {
        added << r->Alias;
        // The alias is noted before the throw, so the list below shows both calls.
        if (r->Alias == QLatin1String("one")) throw Exception(QStringLiteral("no node for it"));
    };
    int done = 0;
    m.OnLoadingDone = [&](TServerProjectManager*, TKLR_ServerRegistration*) { ++done; };
    m.StartLoading();
    WaitLoaded(m);
    EXPECT_EQ(added, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // A handler that raises does not undo the loading: "one" stays in the list.
    EXPECT_EQ(m.GetProjectCount(), 2);
    EXPECT_EQ(done, 1);
    ASSERT_EQ(m.LoadingErrors().size(), 1);
    // The report joins the ID of the registration with the handler's own message.
    EXPECT_TRUE(m.LoadingErrors()[0].contains(kG1) && m.LoadingErrors()[0].contains(QLatin1String("no node for it")))
        << qPrintable(m.LoadingErrors()[0]);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
}

TEST_F(ProjectManagerTest, UnregisteringARegistrationOutsideTheListDoesNotFreeIt) {
    TServerProjectManager m(store);
    m.CreateNewServerProject(QStringLiteral("h"), QStringLiteral("listed"), QString(), QString(), ctFirebird, {});
    auto foreign = std::make_unique<TTestRegistration>();
    foreign->New();
    foreign->Alias = QStringLiteral("foreign");
    // Counted with both the listed and the foreign registration alive, so an unchanged number
    // means that neither was freed.
    const int alive = TTestRegistration::Alive();
    // The answer is Yes, so the removal really goes ahead; it is the absence from the list that
    // keeps the object alive, and its unique_ptr remains the owner.
    prompter.Push(mrYes);
    m.UnregisterServer(foreign.get());
    EXPECT_EQ(TTestRegistration::Alive(), alive);
    EXPECT_EQ(m.GetProjectCount(), 1);
    // The registration is still told, even though the manager does not hold it.
    EXPECT_EQ(foreign->Log, QStringList{QStringLiteral("BeforeUnregister")});
}

TEST_F(ProjectManagerTest, DestroyingTheManagerAfterTheLoadingThreadEndedButBeforeItWasToldRaisesNothing) {
    // A damaged key, so that the end of the loading would also show its report
    WriteKey(EMKey(QStringLiteral("Servers281\\") + kG1), {{"Alias", "damaged"}, {"ServerType", "x"}});
    auto m = std::make_unique<TServerProjectManager>(store);
    int done = 0;
    m->OnLoadingDone = [&](TServerProjectManager*, TKLR_ServerRegistration*) { ++done; };
    m->StartLoading();
    // The thread ends on its own; its end is queued to the main thread, which does not run it
    m->WaitForLoadingThread();
    m.reset();
    // Gives the queued notice its chance: it must neither call OnLoadingDone nor show the report
    // on the damaged key.
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(ProjectManagerTest, SecretsTheStoreDidNotGiveAtLoadingAreNotLostBySavingLater) {
    struct Case {
        const char* name;
        std::function<void(TKLR_ServerRegistration*)> change;
        const char* password;  // in the store after the save
        const char* sysdba;
    };
    const std::vector<Case> cases = {
        {"nothing set", [](TKLR_ServerRegistration*) {}, "pw-stored", "sysdba-stored"},
        {"both set anew",
         [](TKLR_ServerRegistration* r) {
             r->Password = QStringLiteral("pw-new");
             r->Attributes.SetValue(QStringLiteral("SYSDBAPASSWORD"), Scrambled(QStringLiteral("sysdba-new")));
         },
         "pw-new", "sysdba-new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = KRegistryStore::InMemory();
        secrets->SetAvailable(true);
        // Written straight to the store, while the registry key below gets no Password value, so
        // the store is the one place that has the passwords.
        secrets->Write(TServerProjectManager::PasswordSecretKey(kG1), QStringLiteral("pw-stored"));
        secrets->Write(TServerProjectManager::SysdbaSecretKey(kG1), QStringLiteral("sysdba-stored"));
        WriteKey(EMKey(QStringLiteral("Servers281\\") + kG1), {{"Alias", "fb"}, {"Host", "h"}, {"ServerType", "4"}});
        // The keyring does not answer while loading (locked, slow), and does by the save
        secrets->SetAvailable(false);
        {
            auto m = Reloaded();
            ASSERT_EQ(m->GetProjectCount(), 1);
            // Empty here means "not known", not "cleared by the user". The manager has to remember
            // the difference, or the Save below would replace the stored password with nothing.
            EXPECT_TRUE(m->GetProject(0)->Password.isEmpty());
            // Must come after the loading and before Save: the store is then writable while the
            // object still holds the empty password.
            secrets->SetAvailable(true);
            c.change(m->GetProject(0));
            m->Save();
        }
        // An untouched password stays as stored, and one set after loading replaces it, even
        // though the old one was not read.
        EXPECT_TRUE(Secret(TServerProjectManager::PasswordSecretKey(kG1)) == QLatin1String(c.password));
        EXPECT_TRUE(Secret(TServerProjectManager::SysdbaSecretKey(kG1)) == QLatin1String(c.sysdba));
        auto m = Reloaded();
        ASSERT_EQ(m->GetProjectCount(), 1);
        EXPECT_TRUE(m->GetProject(0)->Password == QLatin1String(c.password));
    }
}

// The InterBase registrations on the Firebird 3 test server and its in-process engine: the
// server version by the shipped table, and the family's cases (KlrIBFamilyRegistrationServer.h):
// the server users (security service and the Classic path), connections with role and character
// set, data and shadow files, dropping a database by its node action, and the sample's default
// action attaching in-process.
#include "IBRegistrationSupport.h"
#include "KlrIBFamilyRegistrationServer.h"
#include "uIBSFile.h"
#include "uIBSUser.h"
#include "uIBVersion.h"

KLR_FB_TEST_PROGRAM();

using namespace ibreg;

namespace {

struct TIBServerModule : TIBModule {
    using User = TIBSUser;
    static constexpr const char* ScratchPrefix = "ib";
};

class IBRegistrationServer : public klrtest::TFamilyRegistrationServerTest<TIBServerModule> {
protected:
    void SetUp() override {
        IBVersionTesting::UseFile(QString());
        TFamilyRegistrationServerTest::SetUp();
    }
};

}  // namespace

TEST_F(IBRegistrationServer, TheServerVersionComesFromTheShippedTableAndFailuresGiveVersion5) {
    TIBServerRegistration* s = TestServer();
    EXPECT_EQ(s->GetServerVersion(), v75);
    EXPECT_TRUE(s->GetServerVersionText().startsWith(QLatin1String("LI-V3."))) << s->GetServerVersionText().toStdString();
    // "(local)": the in-process service manager, asked without a server name
    auto* local = dynamic_cast<TIBServerRegistration*>(manager->CreateNewServerProject(
        QStringLiteral("(local)"), QStringLiteral("Local"), QStringLiteral("SYSDBA"), QString(), QString(), QString(), false, 0,
        ibaSuperServer, ctInterBase));
    EXPECT_EQ(local->GetServerVersion(), v75) << "as root the in-process engine answers";
    EXPECT_TRUE(local->GetServerVersionText().contains(QLatin1String("Firebird 3")));
    // A host where nothing listens
    auto* dead = dynamic_cast<TIBServerRegistration*>(manager->CreateNewServerProject(
        QStringLiteral("127.0.0.1/1"), QStringLiteral("Dead"), QStringLiteral("SYSDBA"), QStringLiteral("x"), QString(), QString(),
        false, 2, ibaSuperServer, ctInterBase));
    EXPECT_EQ(dead->GetServerVersion(), v5);
    EXPECT_EQ(dead->GetServerVersionText(), QString());
}

TEST_F(IBRegistrationServer, UsersComeThroughTheSecurityServiceAndTheClassicPath) { UsersCase(); }

TEST_F(IBRegistrationServer, GetConnectionConnectsWithRoleAndUTF8Text) { ConnectionCase(); }

TEST_F(IBRegistrationServer, DataAndShadowFilesOfADatabaseWithASecondaryFileAndAShadow) { FilesCase(); }

TEST_F(IBRegistrationServer, DropByTheNodeActionRemovesTheFileAndTheRegistration) { DropCase(); }

TEST_F(IBRegistrationServer, TheSamplesDefaultActionAttachesInProcess) { SampleCase(); }

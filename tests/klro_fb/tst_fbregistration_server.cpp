// The Firebird registrations on the Firebird 3 test server and its in-process engine: the
// family's cases (KlrIBFamilyRegistrationServer.h: the server users through the security service
// and the Classic path, connections with role and character set, data and shadow files, dropping
// a database by its node action, the sample's default action attaching in-process), and the
// server gone during the users fetch.
#include "FBRegistrationSupport.h"
#include "KlrIBFamilyRegistrationServer.h"
#include "KlrTcpRelay.h"
#include "uFBFile.h"
#include "uFBUser.h"

KLR_FB_TEST_PROGRAM();

using namespace fbreg;

namespace {

struct TFBServerModule : TFBModule {
    using User = TFBUser;
    static constexpr const char* ScratchPrefix = "fb";
};

using FBRegistrationServer = klrtest::TFamilyRegistrationServerTest<TFBServerModule>;

}  // namespace

TEST_F(FBRegistrationServer, UsersComeThroughTheSecurityServiceAndTheClassicPath) { UsersCase(); }

// The server gone while the users are fetched: one error for the caller, no question, no list
TEST_F(FBRegistrationServer, AServerGoneDuringTheUsersFetchGivesOneError) {
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    TFBServerRegistration* cut = dynamic_cast<TFBServerRegistration*>(manager->CreateNewServerProject(
        QStringLiteral("127.0.0.1/%1").arg(relay.Port()), QStringLiteral("Relay"), klrtest::Env("KLR_TEST_FB_USER"),
        klrtest::Env("KLR_TEST_FB_PASSWORD"), QString(), QString(), false, 2, ibaSuperServer, ctFirebird));
    ASSERT_NE(cut, nullptr);
    prompter.Clear();
    relay.Cut();
    int errors = 0;
    try {
        cut->GetServerUsers();
    } catch (const Exception&) {
        ++errors;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(prompter.Count(), 0) << "no retry: the message is no login refusal";
    EXPECT_EQ(cut->ServerUsersList(), nullptr) << "the next request reads again";
}

TEST_F(FBRegistrationServer, GetConnectionConnectsWithRoleAndUTF8Text) { ConnectionCase(); }

TEST_F(FBRegistrationServer, DataAndShadowFilesOfADatabaseWithASecondaryFileAndAShadow) { FilesCase(); }

TEST_F(FBRegistrationServer, DropByTheNodeActionRemovesTheFileAndTheRegistration) { DropCase(); }

TEST_F(FBRegistrationServer, TheSamplesDefaultActionAttachesInProcess) { SampleCase(); }

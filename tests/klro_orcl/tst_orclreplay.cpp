// The Oracle schema on replayed servers: the XML access probe (once, only from Oracle 9, a
// refusal taken silently as "no XML") and whose schema is the connected user's own.
#include <gtest/gtest.h>

#include "OrclTestSupport.h"
#include "uKLR_StringList.h"

using namespace klrorcl;
using orcltest::Scenario;
using orcltest::TReplayedServer;

namespace {

const QString kProbe = QLatin1String(TOrclModule::XMLAccessProbe);

// Every answer that depends on the XML access, asked twice
void AskEverythingXML(TOrclSchema& schema) {
    for (int round = 0; round < 2; ++round) {
        schema.SupportsObjectType(otXMLSchemaCollection);
        schema.SupportsDatatype(dtXML);
        schema.GetDatatypeList(TKLR_DatatypeListOptions{dloColumnTypes});
        schema.GetDatatypeList(TKLR_DatatypeListOptions{dloRoutineParamTypes});
        schema.HasXMLAccess();
    }
}

}  // namespace

TEST(OrclReplayedServers, TheXMLProbeRunsOnceWhereTheServerHasXMLSchemas) {
    const struct {
        const char* file;
        TVersion version;
        int probes;
        bool access;
    } cases[] = {
        {"orcl10.replay", vOrcl10, 1, true},
        // refused: no XML, and nothing raised
        {"orcl10_noxml.replay", vOrcl10, 1, false},
        // Oracle 8 has none: nothing asked (the scenario holds no probe; strict replies would fail)
        {"orcl8.replay", vOrcl8, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TReplayedServer server(Scenario(c.file));
        auto schema = server.Schema();
        EXPECT_EQ(schema->GetVersion(), c.version);
        EXPECT_EQ(schema->XMLAccess(), bUnknown);
        EXPECT_EQ(server.replay->Statements(), QStringList());
        EXPECT_NO_THROW(AskEverythingXML(*schema));
        EXPECT_EQ(server.replay->Count(kProbe), c.probes);
        EXPECT_EQ(server.replay->Statements(), c.probes ? QStringList{kProbe} : QStringList());
        EXPECT_EQ(schema->HasXMLAccess(), c.access);
        EXPECT_EQ(schema->SupportsObjectType(otXMLSchemaCollection), c.access);
        EXPECT_EQ(schema->SupportsDatatype(dtXML), c.access);
        EXPECT_EQ(schema->GetDatatypeList(TKLR_DatatypeListOptions{dloColumnTypes})->IndexOf(QStringLiteral("XMLType")) >= 0, c.access);
        EXPECT_EQ(schema->XMLAccess(), c.version >= vOrcl9 ? (c.access ? bTrue : bFalse) : bUnknown);
        // the answer is kept for the schema's life, across Clear
        schema->Clear();
        EXPECT_EQ(schema->HasXMLAccess(), c.access);
        EXPECT_EQ(server.replay->Count(kProbe), c.probes);
        EXPECT_EQ(server.replay->Unused(), QStringList());
    }
}

TEST(OrclReplayedServers, AFreshSchemaProbesAgain) {
    TReplayedServer server(Scenario("orcl10.replay"));
    server.Schema()->HasXMLAccess();
    server.Schema()->HasXMLAccess();
    EXPECT_EQ(server.replay->Count(kProbe), 2);
}

TEST(OrclReplayedServers, TheUsersOwnSchemaIsKnownInAnyCase) {
    const struct {
        const char* user;
        const char* schema;
        bool mine;
    } cases[] = {
        {"scott", "SCOTT", true}, {"SCOTT", "SCOTT", true}, {"Scott", "scott", true},
        {"HR", "SCOTT", false},   {"SCOTT", "SCOTT2", false}, {"SCOTT", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.schema);
        TReplayedServer server(Scenario("orcl10.replay"), QLatin1String(c.user));
        auto schema = orcltest::LooseSchema();
        schema->SetName(QLatin1String(c.schema));
        schema->SetConnection(server.connection.get());
        EXPECT_EQ(IsMySchema(schema.get()), c.mine);
        // nothing asked of the server for it
        EXPECT_EQ(server.replay->Statements(), QStringList());
    }
    // no schema, no connection: not the user's
    EXPECT_FALSE(IsMySchema(nullptr));
    EXPECT_FALSE(IsMySchema(orcltest::LooseSchema(QStringLiteral("SCOTT")).get()));
}

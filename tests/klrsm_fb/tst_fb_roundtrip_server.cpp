// The Firebird plug-in between two databases of the test's own on the Firebird test server: the
// Firebird catalogue fixture with rows, read through the Firebird object module (klro_fb.so from
// the program folder), migrated by the registry's migrator (klrsm_fb.so) into an empty database,
// its rows pumped across, then both catalogues compared with the plug-in's comparer, extracted
// by the server, and their rows compared: BOOLEAN columns and the identity column stay. Then the
// target connection cut part way.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QtCore/QFileInfo>

#include "KlrFBCatalogueFixture.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIsqlSupport.h"
#include "KlrSmCutSupport.h"
#include "KlrSmRegistries.h"
#include "KlrSmRoundTrip.h"
#include "KlrTcpRelay.h"
#include "SmServerSupport.h"
#include "uKLR_DBSession.h"
#include "uKLR_SchemaFactory.h"
#include "uSchemaCompareFactory.h"

KLR_FB_TEST_PROGRAM();

namespace {

using smtest::Joined;

const std::initializer_list<TKLR_ObjectType> kKinds = {otDomain,   otTable,     otView,       otIndex,
                                                       otTrigger,  otStoredProcedure, otSequence, otException,
                                                       otConstraint, otExternalFunction, otRole};
const TMigrationOptions kOptions{moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers, moSequenceCopyValue};

QString Umlaut() { return klrfbtest::FixtureUmlautTable(); }

// The tables of the fixture that hold rows, parents first
QStringList RowTables() {
    return {QStringLiteral("T_PARENT"), QStringLiteral("Child O'Hara"), Umlaut(), QStringLiteral("T_IDENT"),
            QStringLiteral("T_RULES"), klrfbtest::Fixture31Ascii()};
}


QString FileOf(IKLR_BaseInterface* object) {
    Dl_info info{};
    void* vtable = *reinterpret_cast<void**>(object->GetImplementor());
    return dladdr(vtable, &info) && info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() : QString();
}

class FBRoundTrip : public smtest::TwoServerDatabases {
protected:
    FBRoundTrip() : TwoServerDatabases("_fbsm") {}
    void SetUp() override {
        TwoServerDatabases::SetUp();
        if (IsSkipped()) return;
        klrsmtest::ResetSmRegistries();
    }
    void TearDown() override {
        trip.reset();
        moduleSessions.clear();
        TwoServerDatabases::TearDown();
    }
    IKLR_Schema* OpenModule(TKLR_Connection* c) { return klrsmtest::TModuleSession::Open(moduleSessions, c, stFirebird); }
    // The fixture with rows: NULLs, BOOLEANs, text beyond ASCII with quotes, identity values
    void MakeSource() {
        for (const QString& sql : klrfbtest::FBCatalogueFixtureStatements()) {
            SCOPED_TRACE(sql.toStdString());
            klrfbtest::Execute(conn.get(), sql);
        }
        const QString umlaut = klrfbtest::Delimited(Umlaut());
        const QString column = klrfbtest::Delimited(klrfbtest::FixtureUmlautColumn());
        for (const QString& sql : {
                 QStringLiteral("insert into T_PARENT (ID, CODE, NAME) values (1, 'A', 'M\u00fcller \"K\" O''Hara')"),
                 QStringLiteral("insert into T_PARENT (ID, CODE, NAME) values (2147483647, 'B', '\u65e5\u672c')"),
                 QStringLiteral("insert into \"Child O'Hara\" (ID, PARENT_CODE, FLAG, AMOUNT, NOTE, PRICE) values (1, 'A', true, "
                                "12.5, 'a note \u20ac', 1.25)"),
                 QStringLiteral("insert into \"Child O'Hara\" (ID, PARENT_CODE, FLAG, AMOUNT, NOTE, PRICE) values (2, null, null, "
                                "null, null, null)"),
                 QStringLiteral("insert into \"Child O'Hara\" (ID, PARENT_CODE, FLAG) values (3, 'B', false)"),
                 QStringLiteral("insert into %1 (%2) values ('\u00c4 \"x\"')").arg(umlaut, column),
                 QStringLiteral("insert into T_IDENT default values"),
                 QStringLiteral("insert into T_IDENT default values"),
                 QStringLiteral("insert into T_IDENT (ID) values (40)"),
                 QStringLiteral("insert into T_RULES (ID, P1, P2) values (1, 1, null)"),
                 QStringLiteral("insert into %1 (X) values (-2147483648)").arg(klrfbtest::Fixture31Ascii()),
             }) {
            SCOPED_TRACE(sql.toStdString());
            klrfbtest::Execute(conn.get(), sql);
        }
    }
    QStringList Rows(TKLR_Connection* c, const QString& table) {
        QStringList columns;
        for (const QString& name : klrsmtest::ColumnNames(source, table)) columns << source->GetObjectDelimitedName(name, false);
        return klrsmtest::SortedRows(
            c, QStringLiteral("select %1 from %2").arg(columns.join(QStringLiteral(", ")), source->GetObjectDelimitedName(table, false)));
    }

    IKLR_Schema* source = nullptr;
    IKLR_Schema* target = nullptr;
    std::vector<IPtr<klrsmtest::TModuleSession>> moduleSessions;
    std::unique_ptr<klrsmtest::TRoundTrip> trip = std::make_unique<klrsmtest::TRoundTrip>();
};

}  // namespace

TEST_F(FBRoundTrip, TheFixtureWithItsRowsComesAcrossAlikeWithItsBooleansAndItsIdentityColumn) {
    MakeSource();
    source = OpenModule(conn.get());
    target = OpenModule(conn2.get());
    // The module's object classes are in its library, which the plug-in links
    ASSERT_EQ(FileOf(source), QStringLiteral("libklro_fb_core.so"));
    trip->Migrate(source, target, kKinds, kOptions);
    ASSERT_GT(trip->Results->Count(), 0);
    EXPECT_EQ(FileOf(trip->Results->Get(0)), QStringLiteral("libklro_fb_core.so"));
    EXPECT_EQ(trip->Migrator->MapDatatype(-1, dtWord32, QString(), false), dtInt64) << "klrsm_fb.so served the pair";
    const QStringList warnings = trip->MessagesAt({mlWarning, mlError});
    for (const QString& w : warnings) EXPECT_TRUE(w.endsWith(QLatin1String("has become a delimited identifier."))) << w.toStdString();
    EXPECT_EQ(warnings.size(), 6) << Joined(warnings);
    trip->Create(conn2.get());
    // Every object is made: the foreign key the source server named is named by the target
    // server, the view on a view follows the view it reads
    QStringList errors;
    for (const QString& e : trip->MessagesAt({mlError})) errors << e.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(Joined(errors), "");

    // BOOLEAN and the identity column as the target's catalogue has them
    EXPECT_EQ(Joined(klrsmtest::SortedRows(
                  conn2.get(), QStringLiteral("select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) || ' ' || "
                                              "f.rdb$field_type || ' ' || coalesce(rf.rdb$identity_type, -1) from "
                                              "rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                              "where rf.rdb$relation_name in ('T_IDENT', 'Child O''Hara') and "
                                              "rf.rdb$field_name in ('ID', 'FLAG')"))),
              Joined({QStringLiteral("Child O'Hara.FLAG 23 -1"), QStringLiteral("Child O'Hara.ID 8 -1"),
                      QStringLiteral("T_IDENT.ID 8 1")}));

    QStringList log;
    const QString fatal = klrsmtest::PumpTables(conn.get(), conn2.get(), source, RowTables(), &log);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << Joined(log);
    for (const QString& table : RowTables()) {
        SCOPED_TRACE(table.toStdString());
        const QStringList want = Rows(conn.get(), table);
        EXPECT_FALSE(want.isEmpty());
        EXPECT_EQ(Joined(Rows(conn2.get(), table)), Joined(want)) << Joined(log);
    }

    // The catalogues as the plug-in's comparer sees them: nothing differs
    {
        IKLR_Schema* a = OpenModule(conn.get());
        IKLR_Schema* b = OpenModule(conn2.get());
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(a, b);
        TCompareStateList states;
        CompareAll(*comparer, a, b,
                   {coUseDatatypeMapping, coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints}, states);
        const QStringList differences = DifferencesOf(states);
        FreeCompareResults(states);
        comparer.reset();
        // The keys the servers named themselves pair by what they constrain
        EXPECT_EQ(Joined(differences), "");
    }

    // The server's extracts of both
    const QStringList want = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file));
    const QStringList got = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2));
    ASSERT_GT(want.size(), 30);
    // What the source holds that the migration does not carry, or carries in another form
    smtest::ExpectExactly(
        smtest::Missing(want, got),
        {{"create table \"child o'hara\" (id integer not null, parent_code varchar(10), flag d_flag, amount d_money,",
          "comes back with the domains' defaults on its columns (below)"},
         {"create table t_parent (id integer not null, code varchar(10) not null, name d_name,", "the same"},
         {"create or alter function f_psql", "functions of PSQL are unknown to the module"},
         {"alter function f_psql", "the same"},
         {"create or alter procedure p_callee (a integer = 5", "comes back with DEFAULT for = (below)"},
         {"alter procedure p_callee (a integer = 5", "the same"},
         {"create package pk1", "packages are unknown to the module"},
         {"create package body pk1", "the same"},
         {"create trigger t_connect", "database triggers are unknown to the module"},
         {"create role r_reader", "roles are not migrated"},
         {"grant ", "grants are not migrated"}},
        "source only");
    smtest::ExpectExactly(
        smtest::Missing(got, want),
        {{"create table \"child o'hara\" (id integer not null, parent_code varchar(10), flag d_flag default false, amount "
          "d_money default 0,",
          "the module reads a domain's default as the column's own"},
         {"create table t_parent (id integer not null, code varchar(10) not null, name d_name default 'o''brien' not null "
          "collate unicode_ci,",
          "the same, with the domain's NOT NULL and collation"},
         {"create or alter procedure p_callee (a integer default 5", "the module writes DEFAULT for ="},
         {"alter procedure p_callee (a integer default 5", "the same"}},
        "target only");
}

// The target's connection cut after the tenth object: one error, the run ended there, the
// messages of the migration kept
TEST_F(FBRoundTrip, ATargetConnectionCutDuringCreationEndsTheRunWithOneError) {
    MakeSource();
    source = OpenModule(conn.get());
    target = OpenModule(conn2.get());
    trip->Migrate(source, target, kKinds, kOptions);
    ASSERT_GT(trip->Results->Count(), 15);
    klrsmtest::ExpectCutWhileCreating(*trip, file2, 10);
}

// The InterBase plug-in from a MariaDB source on the test servers: a table with a TIMESTAMP that
// MariaDB defaults and updates with current_timestamp(), an ENUM, a TINYTEXT and a DECIMAL(38,20),
// read through the MySQL object module, migrated by klrsm_ib.so into an empty database on the
// Firebird server and created there; the server then fills the timestamp by the triggers, keeps
// the enumeration's check and holds the clamped numeric.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBSessionSupport.h"
#include "KlrSmRegistries.h"
#include "KlrSmRoundTrip.h"
#include "MyServerDatabases.h"
#include "tvSettings.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

class IBFromMariaDB : public KMyServerDatabases {
protected:
    // The name templates of new triggers and checks, and the naming of new keys, come from the
    // settings
    IBFromMariaDB() : KMyServerDatabases("klrtest_klrsmib", {QString()}) {
        store.Declare(ObjectTemplateSettings(1000));
        store.Declare({SettingValue("AutomaticPKNaming", 0, 5000, "0")});
        SetSettings(&store);
    }
    ~IBFromMariaDB() override { SetSettings(nullptr); }
    void SetUp() override {
        KMyServerDatabases::SetUp();
        if (IsSkipped()) return;
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        klrsmtest::ResetSmRegistries();
        file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("klrsm_ib_my_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(++s_files));
        QFile::remove(file);
        fb = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
    }
    void TearDown() override {
        trip.reset();
        session = nullptr;
        if (fb) {
            try {
                if (!fb->GetConnected()) fb->Connect();
                fb->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "the Firebird test database stays behind: " << e.Message().toStdString();
            }
        }
        KMyServerDatabases::TearDown();
    }
    void FbRun(const QString& sql) { klrfbtest::Execute(fb.get(), sql); }

    TtvSettings store;
    QString file;
    std::unique_ptr<TKLR_Connection> fb;
    IPtr<klrfbtest::TIBSchemaSession> session;
    std::unique_ptr<klrsmtest::TRoundTrip> trip = std::make_unique<klrsmtest::TRoundTrip>();
    static inline int s_files = 0;
};

}  // namespace

TEST_F(IBFromMariaDB, ATimestampTableComesWithItsTriggersItsCheckAndItsDefaults) {
    Exec(QStringLiteral("CREATE TABLE LOG_ENTRY (ID INT NOT NULL PRIMARY KEY, "
                        "CHANGED TIMESTAMP NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(), "
                        "KIND ENUM('a', 'it''s') NULL, NOTE TINYTEXT, AMOUNT DECIMAL(38,20))"));
    IKLR_Schema* source = NewSchema();
    IKLR_Table* table = Table(QStringLiteral("LOG_ENTRY"));
    ASSERT_NE(table, nullptr);
    IKLR_Schema* target = klrfbtest::TIBSchemaSession::Open(session, fb.get());
    TKLR_InterfaceList list(otUnknown);
    list.Add(table);
    trip->Migrator = SchemaMigratorFactory().GetSchemaMigrator(source, target);
    trip->Migrator->MigrateSchema(source, target, &list, trip->Results, {moTableCopyConstraints}, nullptr, nullptr, trip->Map,
                                  trip->Messages);
    const QStringList warnings = trip->MessagesAt({mlWarning});
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QLatin1String("mapped to DATETIME, triggers for updating created.")))
        << smtest::Joined(warnings);
    trip->Create(fb.get());
    EXPECT_EQ(trip->MessagesAt({mlError}), QStringList{}) << smtest::Joined(trip->MessagesAt({mlError}));

    // The triggers set the column on insert and on update
    FbRun(QStringLiteral("insert into LOG_ENTRY (ID, CHANGED, KIND, NOTE, AMOUNT) values (1, null, 'a', 'n', 1.5)"));
    const QStringList rows = klrsmtest::SortedRows(fb.get(), QStringLiteral("select ID, CHANGED is not null, KIND from LOG_ENTRY"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QLatin1String("1|"))) << rows[0].toStdString();
    EXPECT_FALSE(rows[0].contains(QLatin1String("<null>"))) << rows[0].toStdString();
    FbRun(QStringLiteral("update LOG_ENTRY set CHANGED = null, KIND = 'it''s'"));
    EXPECT_EQ(klrsmtest::SortedRows(fb.get(), QStringLiteral("select count(*) from LOG_ENTRY where CHANGED is not null")),
              QStringList{QStringLiteral("1")});
    // The enumeration's check refuses another value, and takes NULL
    EXPECT_THROW(FbRun(QStringLiteral("insert into LOG_ENTRY (ID, KIND) values (2, 'c')")), Exception);
    FbRun(QStringLiteral("insert into LOG_ENTRY (ID, KIND) values (3, null)"));
    // The default the server refused as current_timestamp() came as CURRENT_TIMESTAMP; the
    // numeric is NUMERIC(18,18), the TINYTEXT a VARCHAR(255)
    EXPECT_EQ(klrsmtest::SortedRows(fb.get(), QStringLiteral("select trim(r.RDB$DEFAULT_SOURCE) from RDB$RELATION_FIELDS r "
                                                             "where r.RDB$RELATION_NAME = 'LOG_ENTRY' and r.RDB$FIELD_NAME = 'CHANGED'")),
              QStringList{QStringLiteral("DEFAULT CURRENT_TIMESTAMP")});
    EXPECT_EQ(smtest::Joined(klrsmtest::SortedRows(fb.get(), QStringLiteral("select f.RDB$FIELD_PRECISION, -f.RDB$FIELD_SCALE, f.RDB$FIELD_TYPE, "
                                                             "f.RDB$CHARACTER_LENGTH, trim(r.RDB$FIELD_NAME) from RDB$RELATION_FIELDS r join RDB$FIELDS f on "
                                                             "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = "
                                                             "'LOG_ENTRY' and r.RDB$FIELD_NAME in ('AMOUNT', 'NOTE')"))),
              "18|18|16|<null>|AMOUNT\n<null>|0|37|255|NOTE");
}

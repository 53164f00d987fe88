// The Firebird plug-in from a MariaDB source on the test servers: tables with a TIMESTAMP that
// MariaDB updates itself, a DATETIME defaulting to current_timestamp(), ENUMs that take NULL and
// that do not, unsigned integers, TEXT, BOOL and DECIMAL(30,4), and names with a backquote and of
// 64 characters, read through the MySQL object module, migrated by klrsm_fb.so into an empty
// database read through the Firebird module, created there, and their rows pumped across: the
// server then fills the timestamp by the trigger, keeps the enumerations' checks and holds the
// columns and rows the tables below list.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrSmRegistries.h"
#include "KlrSmRoundTrip.h"
#include "MyServerDatabases.h"
#include "SmServerSupport.h"
#include "tvSettings.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

using smtest::Joined;

class FBFromMariaDB : public KMyServerDatabases {
protected:
    // The name templates of new triggers and checks, and the naming of new keys, come from the
    // settings
    FBFromMariaDB() : KMyServerDatabases("klrtest_klrsmfb", {QString()}) {
        store.Declare(ObjectTemplateSettings(1000));
        store.Declare({SettingValue("AutomaticPKNaming", 0, 5000, "0")});
        SetSettings(&store);
    }
    ~FBFromMariaDB() override { SetSettings(nullptr); }
    void SetUp() override {
        KMyServerDatabases::SetUp();
        if (IsSkipped()) return;
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        klrsmtest::ResetSmRegistries();
        file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("klrsm_fb_my_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(++s_files));
        QFile::remove(file);
        fb = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
    }
    void TearDown() override {
        trip.reset();
        sessions.clear();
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
    QStringList FbRows(const QString& sql) { return klrsmtest::SortedRows(fb.get(), sql); }

    TtvSettings store;
    QString file;
    std::unique_ptr<TKLR_Connection> fb;
    std::vector<IPtr<klrsmtest::TModuleSession>> sessions;
    std::unique_ptr<klrsmtest::TRoundTrip> trip = std::make_unique<klrsmtest::TRoundTrip>();
    static inline int s_files = 0;
};

}  // namespace

TEST_F(FBFromMariaDB, TablesComeWithTheirTriggerChecksDefaultsTypesNamesAndRows) {
    const QString longName = QStringLiteral("T_%1").arg(QString(62, QLatin1Char('L')));
    ASSERT_EQ(longName.size(), 64);
    Exec(QStringLiteral("CREATE TABLE KLR_TYPES (ID INT UNSIGNED NOT NULL PRIMARY KEY, "
                        "CHANGED TIMESTAMP NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(), "
                        "MADE DATETIME DEFAULT current_timestamp(), KIND ENUM('a', 'it''s') NULL, "
                        "SIZE ENUM('s', 'm') NOT NULL DEFAULT 's', SMALL SMALLINT UNSIGNED, TINY TINYINT UNSIGNED, "
                        "MEDIUM MEDIUMINT UNSIGNED, NOTE TEXT, FLAG BOOL, AMOUNT DECIMAL(30,4))"));
    Exec(QStringLiteral("INSERT INTO KLR_TYPES VALUES (4294967295, '2026-01-02 03:04:05', '2026-02-03 04:05:06', 'it''s', "
                        "'m', 65535, 255, 16777215, 'M\u00fcller \"K\" \u20ac', 1, 12345678901234.5678)"));
    Exec(QStringLiteral("INSERT INTO KLR_TYPES VALUES (1, '2026-01-02 03:04:05', NULL, NULL, 's', NULL, NULL, NULL, NULL, "
                        "NULL, NULL)"));
    Exec(QStringLiteral("CREATE TABLE `we``ird name` (`col``q` INT)"));
    Exec(QStringLiteral("CREATE TABLE %1 (A INT)").arg(longName));
    IKLR_Schema* source = NewSchema();
    TKLR_InterfaceList list(otUnknown);
    for (const QString& name : {QStringLiteral("KLR_TYPES"), QStringLiteral("we`ird name"), longName}) {
        IKLR_Table* table = Table(name);
        ASSERT_NE(table, nullptr) << name.toStdString();
        list.Add(table);
    }
    IKLR_Schema* target = klrsmtest::TModuleSession::Open(sessions, fb.get(), stFirebird);
    trip->Migrator = SchemaMigratorFactory().GetSchemaMigrator(source, target);
    trip->Migrator->MigrateSchema(source, target, &list, trip->Results, {moTableCopyConstraints, moNormalizeName,
                                  moReplaceSpaceWithUnderScore}, nullptr, nullptr, trip->Map, trip->Messages);
    const QString cut = QStringLiteral("1 Changed name \"%1\" to \"%2\"");
    EXPECT_EQ(Joined(trip->MessagesAt({mlWarning})),
              Joined({cut.arg(QStringLiteral("KLR_TYPES.PRIMARY"), QStringLiteral("KLR_TYPESPRIMARY")),
                      QStringLiteral("1 Datatype \"DWord\" mapped to BIGINT."),
                      QStringLiteral("1 Datatype \"Timestamp\" mapped to DATETIME, trigger(s) for updating created."),
                      QStringLiteral("1 Datatype \"Enum\" for column \"KIND\" will be mapped to VARCHAR and a CHECK CONSTRAINT will be created."),
                      QStringLiteral("1 Datatype \"Enum\" for column \"SIZE\" will be mapped to VARCHAR and a CHECK CONSTRAINT will be created."),
                      QStringLiteral("1 Datatype \"Word\" mapped to INTEGER."), QStringLiteral("1 Datatype \"TinyInt\" mapped to SMALLINT."),
                      QStringLiteral("1 Datatype \"MediumInt\" mapped to INTEGER."), QStringLiteral("1 Datatype \"Text\" mapped to BLOB."),
                      QStringLiteral("1 Datatype \"TinyInt\" mapped to SMALLINT."),
                      QStringLiteral("1 Length for column \"AMOUNT\" has changed."),
                      QStringLiteral("1 Precision for column \"AMOUNT\" has changed."),
                      cut.arg(QStringLiteral("we`ird name"), QStringLiteral("we`ird_name")),
                      QStringLiteral("1 Name for column \"col`q\" has become a delimited identifier."),
                      QStringLiteral("1 Name for table \"we`ird_name\" has become a delimited identifier."),
                      cut.arg(longName, longName.left(31))}));
    trip->Create(fb.get());
    // A name beyond the server's 31 characters was cut by the normalisation (warned above): every
    // table is made
    const QStringList errors = trip->MessagesAt({mlError});
    EXPECT_EQ(Joined(errors), "");
    EXPECT_EQ(Joined(FbRows(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME "
                                           "starting with 'T_L'"))),
              longName.left(31).toStdString());

    // The columns as the server has them: relation.column, type, subtype, precision, scale,
    // character length, NOT NULL, default
    EXPECT_EQ(Joined(FbRows(QStringLiteral(
                  "select trim(r.RDB$RELATION_NAME) || '.' || trim(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
                  "f.RDB$FIELD_PRECISION, -f.RDB$FIELD_SCALE, f.RDB$CHARACTER_LENGTH, r.RDB$NULL_FLAG, trim(r.RDB$DEFAULT_SOURCE) "
                  "from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where "
                  "coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"))),
              Joined({QStringLiteral("KLR_TYPES.AMOUNT|16|2|18|4|<null>|<null>|<null>"),
                      QStringLiteral("KLR_TYPES.CHANGED|35|<null>|<null>|0|<null>|1|DEFAULT CURRENT_TIMESTAMP"),
                      QStringLiteral("KLR_TYPES.FLAG|7|0|0|0|<null>|<null>|<null>"),
                      QStringLiteral("KLR_TYPES.ID|16|0|0|0|<null>|1|<null>"),
                      QStringLiteral("KLR_TYPES.KIND|37|0|<null>|0|4|<null>|<null>"),
                      QStringLiteral("KLR_TYPES.MADE|35|<null>|<null>|0|<null>|<null>|DEFAULT CURRENT_TIMESTAMP"),
                      QStringLiteral("KLR_TYPES.MEDIUM|8|0|0|0|<null>|<null>|<null>"),
                      QStringLiteral("KLR_TYPES.NOTE|261|1|<null>|0|<null>|<null>|<null>"),
                      QStringLiteral("KLR_TYPES.SIZE|37|0|<null>|0|1|1|DEFAULT 's'"),
                      QStringLiteral("KLR_TYPES.SMALL|8|0|0|0|<null>|<null>|<null>"),
                      QStringLiteral("KLR_TYPES.TINY|7|0|0|0|<null>|<null>|<null>"),
longName.left(31) + QStringLiteral(".A|8|0|0|0|<null>|<null>|<null>"),
                                            QStringLiteral("we`ird_name.col`q|8|0|0|0|<null>|<null>|<null>")}));
    // One trigger before insert or update (type 17) where the server has multi-action triggers
    EXPECT_EQ(FbRows(QStringLiteral("select trim(RDB$TRIGGER_NAME), RDB$TRIGGER_TYPE from RDB$TRIGGERS where "
                                    "coalesce(RDB$SYSTEM_FLAG, 0) = 0")),
              QStringList{QStringLiteral("KLR_TYPES_TS|17")});

    // The rows: the unsigned bounds, the clamped numeric, text beyond ASCII; the timestamp is the
    // trigger's
    QStringList log;
    const QString fatal = klrsmtest::PumpTables(connection.get(), fb.get(), source, {QStringLiteral("KLR_TYPES")}, &log,
                                                dtNone, dtDoubleQuotes);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << Joined(log);
    const QString columns = QStringLiteral("ID, MADE, KIND, SIZE, SMALL, TINY, MEDIUM, NOTE, FLAG, AMOUNT");
    EXPECT_EQ(Joined(FbRows(QStringLiteral("select %1 from KLR_TYPES").arg(columns))),
              Joined({QStringLiteral("1|<null>|<null>|s|<null>|<null>|<null>|<null>|<null>|<null>"),
                      QStringLiteral("4294967295|2026-02-03 04:05:06.000|it's|m|65535|255|16777215|M\u00fcller \"K\" \u20ac|1|"
                                     "12345678901234.5678")}))
        << Joined(log);
    EXPECT_EQ(FbRows(QStringLiteral("select count(*) from KLR_TYPES where CHANGED >= current_timestamp - 1")),
              QStringList{QStringLiteral("2")});
    // The trigger sets the column on update too
    FbRun(QStringLiteral("update KLR_TYPES set CHANGED = null where ID = 1"));
    EXPECT_EQ(FbRows(QStringLiteral("select count(*) from KLR_TYPES where CHANGED is null")), QStringList{QStringLiteral("0")});
    // The enumerations' checks refuse another value; the nullable one takes NULL, the other not
    EXPECT_THROW(FbRun(QStringLiteral("insert into KLR_TYPES (ID, KIND, SIZE) values (2, 'b', 's')")), Exception);
    EXPECT_THROW(FbRun(QStringLiteral("insert into KLR_TYPES (ID, KIND, SIZE) values (2, 'a', 'x')")), Exception);
    EXPECT_THROW(FbRun(QStringLiteral("insert into KLR_TYPES (ID, KIND, SIZE) values (2, 'a', null)")), Exception);
    FbRun(QStringLiteral("insert into KLR_TYPES (ID, KIND, SIZE) values (3, null, 'm')"));
}

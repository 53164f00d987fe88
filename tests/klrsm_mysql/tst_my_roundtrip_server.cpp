// The MySQL plug-in on the test servers: the catalogue fixture of a Firebird 3 database with rows
// and a table of the types the plug-in maps, read through the InterBase object module, migrated
// by the registry's migrator (klrsm_mysql.so from the program folder) into a database on the
// MariaDB server, its rows pumped across; then back from there into an empty Firebird database by
// klrsm_ib.so, and compared with the first.
#include <gtest/gtest.h>

#include "KlrIBCatalogueFixture.h"
#include "MyServerTrip.h"
#include "uKLR_MyInterfaces.h"
#include "uSchemaCompareFactory.h"

KLR_FB_TEST_PROGRAM();

namespace {

using mytrip::BackQuoted;
using smtest::Joined;

// The kinds the MariaDB target makes; domains, sequences, exceptions and roles it has none of
const std::initializer_list<TKLR_ObjectType> kKinds = {otTable, otView, otIndex, otConstraint, otTrigger, otStoredProcedure};
const TMigrationOptions kOptions{moTableCopyConstraints, moTableCopyIndices};

// The fixture's tables that hold rows, parents first, and the table of the mapped types
const QStringList& RowTables() {
    static const QStringList tables{QStringLiteral("CUSTOMER"), QStringLiteral("ORDERS"), QStringLiteral("ITEM_KEY"),
                                    QStringLiteral("ITEM_REF"), klrfbtest::FixtureUmlautTable(), QStringLiteral("MY_RDB$TABLE"),
                                    QStringLiteral("KLR_MY_TYPES")};
    return tables;
}

class MySQLRoundTrip : public mytrip::FirebirdAndMariaDB {
protected:
    void MakeSource() {
        klrfbtest::RunCatalogueFixture(conn.get());
        for (const char* sql : {
                 "insert into CUSTOMER (ID, REGION, NAME) values (1, 'DE', 'M\u00fcller \"K\" O''Hara')",
                 "insert into CUSTOMER (ID, REGION, NAME) values (2147483647, 'FR', null)",
                 "insert into CUSTOMER (ID, REGION, NAME) values (2, 'JP', '\u65e5\u672c')",
                 "insert into ORDERS (ID, CUST_ID, CUST_REGION, AMOUNT, NOTE, PARENT_ID) values (-2147483648, 1, 'DE', "
                 "2147483647, '\u00e9\u20ac', null)",
                 "insert into ORDERS (ID, CUST_ID, CUST_REGION, AMOUNT, NOTE, PARENT_ID) values (7, null, null, null, null, "
                 "-2147483648)",
                 "insert into ITEM_KEY (K1, K2, K3) values (1, 2, 3)",
                 "insert into ITEM_REF (ID, R1, R2, R3) values (1, 1, 2, 3)",
                 "insert into ITEM_REF (ID, R1, R2, R3) values (2, null, null, null)",
                 "insert into \"Gr\u00f6\u00dfe \"\"Q\"\"\" (\"N\u00e4me\", \"Wert\") values ('\u00c4 \"x\"', '\u00df''s')",
                 "insert into MY_RDB$TABLE (A) values (null)",
                 // The types the plug-in maps: BIGINT, BOOLEAN, a text BLOB, a date default, a long
                 // VARCHAR beside a key one
                 "create table KLR_MY_TYPES (ID bigint not null, FLAG boolean, MEMO blob sub_type text, "
                 "CREATED timestamp default current_timestamp, LONGTEXT varchar(300), SMALL smallint, "
                 "constraint PK_KLR_MY_TYPES primary key (ID))",
                 "insert into KLR_MY_TYPES (ID, FLAG, MEMO, CREATED, LONGTEXT, SMALL) values (9223372036854775807, true, "
                 "'Z\u00fcrich \"q\" it''s', '2024-02-29 13:14:15.123', 'x', -32768)",
                 "insert into KLR_MY_TYPES (ID, FLAG, MEMO, CREATED, LONGTEXT, SMALL) values (-9223372036854775808, false, "
                 "null, null, null, 32767)",
                 // A key of 300 characters, which MariaDB takes as VARCHAR, and one of 1000, which
                 // it refuses as too long a key
                 "create table KLR_MY_LONGKEY (K varchar(300) not null, constraint PK_KLR_MY_LONGKEY primary key (K))",
                 "create table KLR_MY_TOOLONG (K varchar(1000) character set ascii not null, constraint PK_KLR_MY_TOOLONG primary key (K))",
             })
            Run(QString::fromUtf8(sql));
    }
    // Every row of a table on the Firebird side and on the MariaDB side
    QStringList FbRows(TKLR_Connection* c, IKLR_Schema* schema, const QString& table) {
        return Rows(c, schema, table, klrsmtest::ColumnNames(schema, table));
    }

    IKLR_Schema* source = nullptr;
    IKLR_Schema* target = nullptr;
};

}  // namespace

TEST_F(MySQLRoundTrip, FirebirdToMariaDBWithRowsAndBackIntoFirebird) {
    MakeSource();
    source = OpenModule(conn.get(), stInterBase);
    target = OpenModule(my, stMySQL, {QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=1")});
    trip->Migrate(source, target, kKinds, kOptions);
    EXPECT_EQ(trip->Migrator->MapDatatype(-1, dtWord8, QString(), false), dtInt8) << "klrsm_mysql.so served the pair";
    trip->Create(my);

    // What the migration says: the mapped types, the text BLOB (the built-in default is kept)
    const QStringList warnings = trip->MessagesAt({mlWarning});
    EXPECT_EQ(trip->MessagesContaining(QStringLiteral("Default \"")).size(), 0u) << Joined(warnings);
    for (const char* expected : {"Datatype \"Boolean\" mapped to TINYINT.", "mapped to LONGTEXT.",
                                 "CHAR or VARCHAR columns cannot be longer than 255 characters, datatype for \"LONGTEXT\" mapped to TEXT.",
                                 "Column \"K\" is part of the primary key and longer than 255 characters, datatype mapped to VARCHAR(300)."})
        EXPECT_TRUE(Joined(warnings).find(expected) != std::string::npos) << expected << "\n" << Joined(warnings);
    // Tables, keys, indices and views are made; procedure and trigger bodies are Firebird's
    // dialect, and the key of 1000 characters is too long: each fails with the server's text.
    // The check and the unique constraint are made (MariaDB keeps the unique key as a unique
    // index); the check of the domain a column goes without is named as an error.
    const QStringList errors = trip->MessagesAt({mlError});
    QStringList failed;
    static const QRegularExpression kFailed(QStringLiteral("^2 Error while trying to create object \\(([^)]*)\\)"));
    for (const QString& e : errors)
        if (const QRegularExpressionMatch m = kFailed.match(e); m.hasMatch()) failed << m.captured(1);
    failed.sort();
    EXPECT_EQ(Joined(failed), Joined({QStringLiteral("KLR_MY_TOOLONG"), QStringLiteral("P_FIVE"), QStringLiteral("TR_ORDERS_BI"),
                                      QStringLiteral("TR_V_ORDERS_BU")}))
        << Joined(errors);
    EXPECT_EQ(errors.filter(QStringLiteral("CK_CUSTOMER_ID")).size(), 0) << Joined(errors);
    EXPECT_EQ(errors.filter(QStringLiteral("UQ_CUSTOMER_NAME")).size(), 0) << Joined(errors);
    EXPECT_EQ(errors.filter(QString::fromUtf8("Check of domain \"Dom \"Q\" Ä\" for column \"Wert\" not made")).size(), 1)
        << Joined(errors);
    EXPECT_EQ(errors.size(), failed.size() + 1) << Joined(errors);
    EXPECT_EQ(trip->MessagesContaining(QStringLiteral("max key length is 3072 bytes")).size(), 1) << Joined(errors);
    EXPECT_EQ(trip->MessagesContaining(QStringLiteral("You have an error in your SQL syntax")).size(), 3) << Joined(errors);
    // Empty bodies are alike in both dialects
    for (const QString& made : {QStringLiteral("P_NONE"), QString::fromUtf8("TR Größe"), QStringLiteral("V_ORDERS")})
        EXPECT_EQ(trip->MessagesContaining(QStringLiteral("Successfully created object (%1)").arg(made)).size(), 1) << made.toStdString();

    // The server's dump holds every table, key, index and foreign key, all InnoDB
    const QString dump = mytrip::FirebirdAndMariaDB::Dump(myDatabases[0]);
    for (const QString& part : {QStringLiteral("CREATE TABLE `CUSTOMER`"), QStringLiteral("PRIMARY KEY (`ID`,`REGION`)"),
                                QStringLiteral("CREATE TABLE `ORDERS`"),
                                QStringLiteral("KEY `IX_ORDERS_AMOUNT` (`AMOUNT`)"), QStringLiteral("UNIQUE KEY `IX_ORDERS_NOTE` (`NOTE`)"),
                                QStringLiteral("CONSTRAINT `FK_ORDERS_CUSTOMER` FOREIGN KEY (`CUST_ID`, `CUST_REGION`) REFERENCES "
                                               "`CUSTOMER` (`ID`, `REGION`) ON DELETE CASCADE"),
                                QStringLiteral("CONSTRAINT `FK_ORDERS_PARENT` FOREIGN KEY (`PARENT_ID`) REFERENCES `ORDERS` (`ID`)"),
                                QStringLiteral("CREATE TABLE `ITEM_KEY`"), QStringLiteral("PRIMARY KEY (`K1`,`K2`,`K3`)"),
                                QStringLiteral("CONSTRAINT `FK_ITEM_REF` FOREIGN KEY (`R1`, `R2`, `R3`) REFERENCES `ITEM_KEY` (`K1`, "
                                               "`K2`, `K3`) ON DELETE NO ACTION ON UPDATE CASCADE"),
                                QString::fromUtf8("CREATE TABLE `Größe \"Q\"`"), QString::fromUtf8("KEY `IX Größe \"Q\"` (`Wert`)"),
                                QStringLiteral("CREATE TABLE `MY_RDB$TABLE`"),
                                QStringLiteral("`FLAG` tinyint(4) DEFAULT NULL"), QStringLiteral("`MEMO` longtext"), QStringLiteral("`CREATED` datetime(4) DEFAULT current_timestamp(4)"),
                                QStringLiteral("`ID` decimal(19,0) NOT NULL"), QStringLiteral("`K` varchar(300) NOT NULL"),
                                QStringLiteral("VIEW `V_ORDERS` AS select")})
        EXPECT_TRUE(dump.contains(part)) << part.toStdString() << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("MyISAM"))) << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("KLR_MY_TOOLONG"))) << dump.toStdString();

    // Read back through the MySQL module
    IKLR_Schema* readBack = OpenModule(my, stMySQL);
    auto column = [&](const char* table, const char* name) {
        auto* t = Supports<IKLR_Table>(readBack->ObjectByName(otTable, QLatin1String(table)));
        IKLR_BaseInterface* c = t ? t->GetColumns()->ByName(QLatin1String(name), QString(), false) : nullptr;
        return c ? Supports<IKLR_Column>(c) : nullptr;
    };
    ASSERT_NE(column("KLR_MY_TYPES", "FLAG"), nullptr);
    EXPECT_EQ(column("KLR_MY_TYPES", "FLAG")->GetDatatype(), dtInt8);
    EXPECT_EQ(column("KLR_MY_TYPES", "MEMO")->GetDatatype(), dtLongText);
    EXPECT_TRUE(column("KLR_MY_TYPES", "CREATED")->GetDefault().startsWith(QLatin1String("current_timestamp"), Qt::CaseInsensitive))
        << column("KLR_MY_TYPES", "CREATED")->GetDefault().toStdString();
    EXPECT_EQ(column("KLR_MY_TYPES", "LONGTEXT")->GetDatatype(), dtText);
    EXPECT_EQ(column("KLR_MY_LONGKEY", "K")->GetDatatype(), dtVarChar);
    auto* orders = Supports<IKLR_MyTable>(readBack->ObjectByName(otTable, QStringLiteral("ORDERS")));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetMyTableType(), ttInnoDB);

    // Rows, one transfer per table, on a connection of their own (the schemas' reading
    // transaction is read-only); names in double quotes, which the session takes as names
    std::unique_ptr<TKLR_Connection> pump = klrmytest::NewServerConnection(myDatabases[0]);
    pump->Connect();
    pump->ExecuteDirect(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')"));
    QStringList log;
    const QString fatal = klrsmtest::PumpTables(conn.get(), pump.get(), source, RowTables(), &log);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << Joined(log);
    for (const QString& table : RowTables()) {
        SCOPED_TRACE(table.toStdString());
        const QStringList columns = klrsmtest::ColumnNames(source, table);
        const QStringList want = Rows(conn.get(), source, table, columns);
        QStringList got = Rows(my, readBack, table, columns);
        if (table == QLatin1String("KLR_MY_TYPES")) {
            // Firebird writes its Booleans as words and three places of a timestamp's fraction,
            // MariaDB the four of DATETIME(4)
            got.replaceInStrings(QRegularExpression(QStringLiteral("(:\\d\\d\\.\\d\\d\\d)\\d\\|")), QStringLiteral("\\1|"));
            got.replaceInStrings(QRegularExpression(QStringLiteral("^(-?\\d+)\\|1\\|")), QStringLiteral("\\1|TRUE|"));
            got.replaceInStrings(QRegularExpression(QStringLiteral("^(-?\\d+)\\|0\\|")), QStringLiteral("\\1|FALSE|"));
        }
        EXPECT_FALSE(want.isEmpty());
        EXPECT_EQ(Joined(got), Joined(want)) << Joined(log);
    }

    // Back into the empty second Firebird database, by the InterBase plug-in
    IKLR_Schema* fromMy = OpenModule(my, stMySQL);
    IKLR_Schema* fb2 = OpenModule(conn2.get(), stInterBase);
    back->Migrate(fromMy, fb2, {otTable, otView, otIndex, otConstraint}, kOptions);
    back->Create(conn2.get());
    // Every object is made, the view too: its select is in MariaDB's words, its backquoted names in
    // Firebird's; the indices MariaDB made for the foreign keys stay behind (Firebird makes its own
    // under the keys' names)
    QStringList backFailed;
    for (const QString& e : back->MessagesAt({mlError}))
        if (const QRegularExpressionMatch m = kFailed.match(e); m.hasMatch()) backFailed << m.captured(1);
    EXPECT_EQ(Joined(backFailed), "") << Joined(back->MessagesAt({mlError}));
    EXPECT_EQ(Joined(back->MessagesAt({mlError})).find("already exists"), std::string::npos);
    // Compared with the first under the datatype mapping: only what the rules make differs
    IKLR_Schema* a = OpenModule(conn.get(), stInterBase);
    IKLR_Schema* b = OpenModule(conn2.get(), stInterBase);
    std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(a, b);
    TCompareStateList states;
    TKLR_InterfaceList list(otUnknown);
    for (TKLR_ObjectType kind : {otTable, otView, otIndex}) {
        IInterfaceList all = a->GetSession()->GetAllObjects(kind);
        for (int i = 0; i < all->Count(); ++i) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
    }
    comparer->Compare(a, b, &list, {coUseDatatypeMapping, coTableIncludeIndices, coTableIncludeConstraints}, nullptr,
                      TCustomSchemaComparer::HandledObjectTypes(), states);
    const QStringList differences = DifferencesOf(states);
    FreeCompareResults(states);
    comparer.reset();
    const char* const kPrimary = "MariaDB names every primary key PRIMARY";
    const char* const kDomain = "MariaDB has no domains: the column keeps the type, the domain is gone";
    smtest::ExpectExactly(
        differences,
        {// What the rules make
         {"  20 FLAG 3 | Datatype is different. (0)", "BOOLEAN to TINYINT, back as SMALLINT"},
         {"  20 CREATED 3 | DEFAULT clause is different. (0)", "the CURRENT_TIMESTAMP default as MariaDB writes it, on the way back"},
         {"  20 LONGTEXT 3 | Datatype is different. (0) | Length is different. (0)", "VARCHAR(300) to TEXT, back as a text BLOB"},
         {"2 KLR_MY_TYPES 3 | Primary Key Name is different. (0) | Column differences: 3.", kPrimary},
         // What MariaDB or the MySQL module cannot hold
         {"2 KLR_MY_TOOLONG 0 | Table not found in destination.", "its key is too long for MariaDB"},
         {"2 CUSTOMER 3 | Primary Key Name is different. (0) | Index differences: 1. (0) | Constraint differences: 1.", kPrimary},
         {"  14 UQ_CUSTOMER_NAME 0 | Constraint not found in destination.", "MariaDB keeps a unique key as a unique index"},
         {"  5 UQ_CUSTOMER_NAME 1 | Index not found in source.", "which comes back as a unique index"},
         {"  5 IX_INACTIVE 3 | Active attribute is different.", "MariaDB has no inactive indices"},
         {"5 IX_INACTIVE 3 | Active attribute is different.", "the same, the index on its own"},
         {"2 Größe \"Q\" 3 | Primary Key Name is different.", kPrimary},
         {"  20 Wert 3 | Domain names are different", kDomain},
         {"2 ITEM_KEY 3 | Primary Key Name is different.", kPrimary},
         {"  20 VALS 3 | Domain names are different (source: D_ARRAY, destination: ). (0) | Array definition is different.",
          "MariaDB has no arrays"},
         {"2 ITEM_REF 3 | Primary Key Name is different.", kPrimary},
         {"2 KLR_MY_LONGKEY 3 | Primary Key Name is different.", kPrimary},
         {"2 ORDERS 3 | Primary Key Name is different.", kPrimary},
         {"  20 AMOUNT 3 | Domain names are different (source: D_DEFAULT, destination: ). (0)", kDomain},
         {"  20 NOTE 3 | Domain names are different (source: D_PLAIN, destination: ).", kDomain},
         {"2 T_IDENT 3 | Primary Key Name is different.", kPrimary},
         {"2 TMP_DELETE 3 | \"Temporary\" attribute is different.", "MariaDB has no global temporary tables"},
         {"2 TMP_PRESERVE 3 | \"Temporary\" attribute is different.", "the same"},
         {"3 V_ORDERS 3 | View source is different. (1) | There are 1 column differences. (0)",
          "MariaDB writes the view's select in its own words"}},
        "Firebird against Firebird by way of MariaDB");
}

// The same source read through the Firebird module (klro_fb.so): the tables, keys and rows come
// across as through the InterBase module
TEST_F(MySQLRoundTrip, TheFixtureReadThroughTheFirebirdModuleComesAcrossWithItsRows) {
    MakeSource();
    source = OpenModule(conn.get(), stFirebird);
    target = OpenModule(my, stMySQL, {QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=1")});
    trip->Migrate(source, target, {otTable, otView, otIndex, otConstraint}, kOptions);
    trip->Create(my);
    QStringList failed;
    static const QRegularExpression kFailed(QStringLiteral("^2 Error while trying to create object \\(([^)]*)\\)"));
    for (const QString& e : trip->MessagesAt({mlError}))
        if (const QRegularExpressionMatch m = kFailed.match(e); m.hasMatch()) failed << m.captured(1);
    EXPECT_EQ(Joined(failed), "KLR_MY_TOOLONG") << Joined(trip->MessagesAt({mlError}));
    const QString dump = mytrip::FirebirdAndMariaDB::Dump(myDatabases[0]);
    for (const QString& part : {QStringLiteral("`FLAG` tinyint(4) DEFAULT NULL"), QStringLiteral("`MEMO` longtext"),
                                QStringLiteral("`K` varchar(300) NOT NULL"),
                                QStringLiteral("CONSTRAINT `FK_ORDERS_PARENT` FOREIGN KEY (`PARENT_ID`) REFERENCES `ORDERS` (`ID`)")})
        EXPECT_TRUE(dump.contains(part)) << part.toStdString() << "\n" << dump.toStdString();
    std::unique_ptr<TKLR_Connection> pump = klrmytest::NewServerConnection(myDatabases[0]);
    pump->Connect();
    pump->ExecuteDirect(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')"));
    QStringList log;
    const QString fatal = klrsmtest::PumpTables(conn.get(), pump.get(), source, RowTables(), &log);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << Joined(log);
    IKLR_Schema* readBack = OpenModule(my, stMySQL);
    for (const QString& table : RowTables()) {
        SCOPED_TRACE(table.toStdString());
        const QStringList columns = klrsmtest::ColumnNames(source, table);
        const QStringList want = Rows(conn.get(), source, table, columns);
        QStringList got = Rows(my, readBack, table, columns);
        if (table == QLatin1String("KLR_MY_TYPES")) {
            got.replaceInStrings(QRegularExpression(QStringLiteral("(:\\d\\d\\.\\d\\d\\d)\\d\\|")), QStringLiteral("\\1|"));
            got.replaceInStrings(QRegularExpression(QStringLiteral("^(-?\\d+)\\|1\\|")), QStringLiteral("\\1|TRUE|"));
            got.replaceInStrings(QRegularExpression(QStringLiteral("^(-?\\d+)\\|0\\|")), QStringLiteral("\\1|FALSE|"));
        }
        EXPECT_EQ(Joined(got), Joined(want)) << Joined(log);
    }
}

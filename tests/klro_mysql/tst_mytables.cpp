// MySQL tables, views and columns: the type parse of the server's column types, the column
// definition texts, CREATE and ALTER TABLE from edited copies, the view statements, and the
// catalogue read of tables and views on a replayed MariaDB server.
#include <gtest/gtest.h>

#include <memory>

#include "KlrReplay.h"
#include "MyReplayedCatalogue.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MessageList.h"
#include "uMySQLColumn.h"
#include "uMySQLSchema.h"
#include "uMySQLTable.h"
#include "uMySQLView.h"

using namespace klrmy;

namespace {

// Lets a unique_ptr own a TObject descendant: the object is released through FreeObject and not
// through a plain delete, so tables, schemas and copies held this way are freed on each way out of
// a test, a failed ASSERT included.
struct FreeObj {
    void operator()(TObject* o) const { FreeObject(o); }
};

// A schema without a connection, of the version given, and a new table of it
struct Fixture {
    // Declared before the table on purpose. Members are destroyed in reverse order, so the table
    // goes first and the schema it was given by SetSchema outlives it. Swapping the two would
    // leave the table pointing to a freed schema during its own release.
    std::unique_ptr<TMySQLSchema, FreeObj> schema{new TMySQLSchema};
    std::unique_ptr<TMySQLTable, FreeObj> table{new TMySQLTable};

    // The version and the explicit-defaults flag are set on the schema before the table is tied to
    // it, since the texts written later depend on them: v40x gives TYPE= where v50x gives ENGINE=,
    // and a NOT NULL timestamp gets a written default or none. MyISAM is the engine unless a test
    // sets another, which is why expected texts end in ENGINE=MyISAM.
    explicit Fixture(TMyVersion version = v50x, bool explicitDefaults = false) {
        schema->Version = version;
        schema->ExplicitDefaultsForTimestamp = explicitDefaults;
        table->New();
        table->SetSchema(schema.get());
        table->SetName(QStringLiteral("t"));
        table->SetMyTableType(ttMyISAM);
    }
    // A new column of the table from a server type text
    TMySQLColumn* Add(const QString& name, const QString& type) {
        auto* c = new TMySQLColumn;
        c->New();
        c->SetRelation(table.get());
        c->SetName(name);
        c->ParseTypeText(type);
        table->GetColumns()->Add(static_cast<IKLR_Column*>(c));
        return c;
    }
};

// Splits at CRLF, the line end of the statements compared here. Blanks at the end of a line stay,
// so expected lines must carry them too, as in "  name VarChar(50), ". A text that ends in CRLF
// would give one more, empty, entry.
QStringList Lines(const QString& sql) { return sql.split(QStringLiteral("\r\n")); }

// Goes from the interface that Copy() returns to the implementing object and gives null if that is
// no MySQL table. The callers put the result into a unique_ptr with FreeObj, which makes them the
// owner of the copy.
TMySQLTable* TableOf(IKLR_BaseInterface* copy) { return dynamic_cast<TMySQLTable*>(copy->GetImplementor()); }

// A table as read from a 5.x server (clean, columns loaded), columns given as
// (name, type text, not null, default, primary key)
struct ServerColumn {
    const char* name;
    const char* type;
    bool notNull;
    // Null means that SetDefault is not called at all, which is not the same as passing an empty
    // text.
    const char* def;
    bool key;
};
// Fills the table between Loading() and Loaded(), with the same pair around each column, so that
// the setters count as data read and not as edits. A table filled this way reports IsClean(), and
// a copy of it can then tell kept, changed, added and dropped columns apart. Without the pairs the
// ALTER texts would have no server state to compare with.
void LoadAsFromServer(Fixture& f, std::initializer_list<ServerColumn> cols) {
    f.table->Loading();
    for (const ServerColumn& sc : cols) {
        auto* c = new TMySQLColumn;
        c->Loading();
        c->SetRelation(f.table.get());
        c->SetName(QString::fromUtf8(sc.name));
        c->ParseTypeText(QString::fromUtf8(sc.type));
        c->SetNotNULL(sc.notNull);
        if (sc.def) c->SetDefault(QString::fromUtf8(sc.def));
        c->SetPrimaryKey(sc.key);
        c->Loaded();
        f.table->GetColumns()->Add(static_cast<IKLR_Column*>(c));
    }
    // Closes the load after the last column was added. Adding columns after this call would no
    // longer belong to the load.
    f.table->Loaded();
}

}  // namespace

// Parses each type text into a column of its own fixture and checks the parts separately:
// datatype, length, scale and the three flags. Then the type is written back. For example
// "decimal(10,2)" gives dtDecimal with length "10" and scale "2" and is written as "Decimal(10,
// 2)".
TEST(MySQLColumns, TypeTextsAreParsedAndWrittenBack) {
    struct Case {
        const char* type;
        TKLR_Datatype datatype;
        const char* length;
        const char* scale;
        bool isUnsigned, zeroFill, binary;
        // The text of GetDatatypeStringFull(), which holds neither the flags nor the values of an
        // ENUM or SET. "int(10) unsigned zerofill" is "Integer(10)" here with both flags true;
        // GetCreateSQL() is what adds UNSIGNED ZEROFILL and the value list. For an unmapped type
        // it is the server's text with its length inside, so length and scale stay empty.
        const char* written;
    };
    const Case cases[] = {
        {"tinyint(4)", dtInt8, "4", "", false, false, false, "TinyInt(4)"},
        {"smallint(6)", dtInt16, "6", "", false, false, false, "SmallInt(6)"},
        {"mediumint(9)", dtInt24, "9", "", false, false, false, "MediumInt(9)"},
        {"int(11)", dtInt32, "11", "", false, false, false, "Integer(11)"},
        {"integer", dtInt32, "", "", false, false, false, "Integer"},
        {"int(10) unsigned zerofill", dtInt32, "10", "", true, true, false, "Integer(10)"},
        {"bigint(20) unsigned", dtInt64, "20", "", true, false, false, "BigInt(20)"},
        {"float", dtFloat32, "", "", false, false, false, "Float"},
        {"double", dtDouble, "", "", false, false, false, "Double"},
        {"double unsigned", dtDouble, "", "", true, false, false, "Double"},
        {"real", dtDouble, "", "", false, false, false, "Double"},
        {"decimal(10,2)", dtDecimal, "10", "2", false, false, false, "Decimal(10, 2)"},
        {"numeric(8,3)", dtNumeric, "8", "3", false, false, false, "Numeric(8, 3)"},
        {"date", dtDate, "", "", false, false, false, "Date"},
        {"time", dtTime, "", "", false, false, false, "Time"},
        {"datetime", dtDateTime, "", "", false, false, false, "DateTime"},
        {"timestamp", dtTimeStamp, "", "", false, false, false, "Timestamp"},
        {"year(4)", dtYear, "4", "", false, false, false, "Year"},
        {"char(10)", dtChar, "10", "", false, false, false, "Char(10)"},
        {"varchar(20)", dtVarChar, "20", "", false, false, false, "VarChar(20)"},
        {"tinyblob", dtTinyBLOB, "", "", false, false, false, "TinyBLOB"},
        {"blob", dtBLOB, "", "", false, false, false, "BLOB"},
        {"mediumblob", dtMediumBLOB, "", "", false, false, false, "MediumBLOB"},
        {"longblob", dtLongBLOB, "", "", false, false, false, "LongBLOB"},
        {"tinytext", dtTinyText, "", "", false, false, false, "TinyText"},
        {"text", dtText, "", "", false, false, false, "Text"},
        {"mediumtext", dtMediumText, "", "", false, false, false, "MediumText"},
        {"longtext", dtLongText, "", "", false, false, false, "LongText"},
        {"enum('a','b')", dtEnum, "", "", false, false, false, "Enum"},
        {"set('x','y')", dtSet, "", "", false, false, false, "Set"},
        {"bit(3)", dtBit, "3", "", false, false, false, "Bit(3)"},
        {"binary(16)", dtBinary, "16", "", false, false, true, "Binary"},
        // Types the module does not map keep the server's text
        {"varbinary(10)", dtUnknown, "", "", false, false, false, "varbinary(10)"},
        {"uuid", dtUnknown, "", "", false, false, false, "uuid"},
        {"inet6", dtUnknown, "", "", false, false, false, "inet6"},
        {"geometry", dtUnknown, "", "", false, false, false, "geometry"},
    };
    // A new fixture for each case keeps one column from influencing the next. The trace names the
    // type text, as the expectations themselves don't show which row failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Fixture f;
        TMySQLColumn* col = f.Add(QStringLiteral("c"), QString::fromLatin1(c.type));
        EXPECT_EQ(col->GetDatatype(), c.datatype);
        EXPECT_EQ(col->GetPrecision(), QString::fromLatin1(c.length));
        EXPECT_EQ(col->GetScale(), QString::fromLatin1(c.scale));
        EXPECT_EQ(col->GetUnsigned(), c.isUnsigned);
        EXPECT_EQ(col->GetZeroFill(), c.zeroFill);
        EXPECT_EQ(col->GetBinary(), c.binary);
        EXPECT_EQ(col->GetDatatypeStringFull(), QString::fromLatin1(c.written));
    }
    Fixture f;
    // The values are kept unescaped and escaped again when written: 'it''s' is stored as it's and
    // comes out as 'it''s'. Blanks and upper case inside a value, as in "B c", must survive both
    // ways.
    TMySQLColumn* e = f.Add(QStringLiteral("e"), QStringLiteral("enum('a','B c','it''s')"));
    EXPECT_EQ(e->GetEnumValues()->Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("B c"), QStringLiteral("it's")}));
    EXPECT_EQ(e->GetCreateSQL(), QStringLiteral("e Enum('a', 'B c', 'it''s')"));
    TMySQLColumn* z = f.Add(QStringLiteral("z"), QStringLiteral("int(10) unsigned zerofill"));
    EXPECT_EQ(z->GetCreateSQL(), QStringLiteral("z Integer(10) UNSIGNED ZEROFILL"));
    TMySQLColumn* vb = f.Add(QStringLiteral("vb"), QStringLiteral("varbinary(10)"));
    // An unmapped type still takes the other column attributes: NOT NULL is appended to the kept
    // text like to a known type.
    vb->SetNotNULL(true);
    EXPECT_EQ(vb->GetCreateSQL(), QStringLiteral("vb varbinary(10) NOT NULL"));
    // A type the module does not map is no missing type
    ASSERT_NE(vb->SaveMessages(), nullptr);
    EXPECT_EQ(vb->SaveMessages()->Count(), 0);
}

// Sets type, NOT NULL and default and compares the whole column definition. The rows show which
// defaults are quoted: plain text is, while numbers for an integer column, NULL, a bit literal
// such as b'101' and the current_timestamp forms are written as they stand. A default that already
// comes in quotes must not get a second pair, so abc and 'abc' both give DEFAULT 'abc'.
TEST(MySQLColumns, DefinitionTextsOfEachCase) {
    struct Case {
        const char* type;
        bool notNull;
        // Must not be null in this table: it is joined into a std::string for the trace and handed
        // to SetDefault in each case. An empty text stands for no default given.
        const char* def;
        // Version and flag decide together what a NOT NULL timestamp without a default is given.
        // With v50x and the flag off, DEFAULT CURRENT_TIMESTAMP is written; with v40x, or with
        // v51x and the flag on, the definition ends after NOT NULL.
        TMyVersion version;
        bool explicitDefaults;
        const char* expected;
    };
    const Case cases[] = {
        {"int(11)", false, "5", v50x, false, "c Integer(11) DEFAULT 5"},
        {"varchar(10)", false, "abc", v50x, false, "c VarChar(10) DEFAULT 'abc'"},
        {"varchar(10)", false, "'abc'", v50x, false, "c VarChar(10) DEFAULT 'abc'"},
        {"varchar(10)", false, "NULL", v50x, false, "c VarChar(10) DEFAULT NULL"},
        // A quote inside the default is escaped, not closing the literal
        {"varchar(10)", false, "ab'c", v50x, false, "c VarChar(10) DEFAULT 'ab''c'"},
        {"varchar(10)", false, "a\\b", v50x, false, "c VarChar(10) DEFAULT 'a\\\\b'"},
        {"bit(3)", false, "b'101'", v50x, false, "c Bit(3) DEFAULT b'101'"},
        {"timestamp(3)", true, "current_timestamp(3)", v51x, true, "c Timestamp NOT NULL DEFAULT current_timestamp(3)"},
        {"datetime", false, "current_timestamp()", v51x, true, "c DateTime DEFAULT current_timestamp()"},
        {"datetime", false, "2020-01-02 03:04:05", v51x, true, "c DateTime DEFAULT '2020-01-02 03:04:05'"},
        {"timestamp", true, "", v50x, false, "c Timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP"},
        {"timestamp", true, "", v40x, false, "c Timestamp NOT NULL"},
        // With explicit_defaults_for_timestamp on the server gives none: none is written
        {"timestamp", true, "", v51x, true, "c Timestamp NOT NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.def);
        Fixture f(c.version, c.explicitDefaults);
        TMySQLColumn* col = f.Add(QStringLiteral("c"), QString::fromLatin1(c.type));
        col->SetNotNULL(c.notNull);
        col->SetDefault(QString::fromLatin1(c.def));
        EXPECT_EQ(col->GetCreateSQL(), QString::fromLatin1(c.expected));
    }
    // The "on update" clause stays on the column
    Fixture f(v51x, true);
    TMySQLColumn* ts = f.Add(QStringLiteral("ts"), QStringLiteral("timestamp"));
    ts->SetNotNULL(true);
    ts->SetDefault(QStringLiteral("current_timestamp()"));
    // The clause is passed whole, with its ON UPDATE keywords, and is written unchanged behind the
    // default. The default alone would not bring it back, so losing it would silently turn the
    // automatic update off in a rebuilt table.
    ts->SetOnUpdate(QStringLiteral("ON UPDATE CURRENT_TIMESTAMP()"));
    EXPECT_EQ(ts->GetCreateSQL(), QStringLiteral("ts Timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE CURRENT_TIMESTAMP()"));
}

// Follows how character set, collation and flags of a column act on each other. The setters have
// side effects, so the order of the steps matters and each expectation describes the state left by
// all the calls before it.
TEST(MySQLColumns, CharacterSetsCollationsAndFlags) {
    Fixture f(v50x);
    TMySQLColumn* n = f.Add(QStringLiteral("n"), QStringLiteral("varchar(20)"));
    n->SetDatatype(dtNVarChar);
    // Character set first, then collation: setting a character set drops a collation that doesn't
    // belong to it. For NVarChar the utf8 set is implied by the type, so the definition holds
    // COLLATE only and no CHARACTER SET.
    n->SetCharacterSet(QStringLiteral("utf8"));
    n->SetCollation(QStringLiteral("utf8_general_ci"));
    EXPECT_EQ(n->GetCreateSQL(), QStringLiteral("n NVarChar(20) COLLATE utf8_general_ci"));
    TMySQLColumn* b = f.Add(QStringLiteral("b"), QStringLiteral("varchar(5) binary"));
    EXPECT_TRUE(b->GetBinary());
    EXPECT_EQ(b->GetCreateSQL(), QStringLiteral("b VarChar(5) BINARY"));
    // With a collation BINARY is left out: the server refuses it after COLLATE
    b->SetCharacterSet(QStringLiteral("latin1"));
    b->SetCollation(QStringLiteral("latin1_bin"));
    EXPECT_EQ(b->GetCreateSQL(), QStringLiteral("b VarChar(5) CHARACTER SET latin1 COLLATE latin1_bin"));
    // A character set the collation does not belong to clears it
    n->SetCharacterSet(QStringLiteral("latin1"));
    EXPECT_EQ(n->GetCollation(), QString());
    // Auto increment on a new column makes it key and NOT NULL; key off takes auto increment off
    TMySQLColumn* id = f.Add(QStringLiteral("id"), QStringLiteral("int"));
    // MySQL demands that an AUTO_INCREMENT column is a key, so the flags are kept in step in both
    // directions: switching it on sets key and NOT NULL, and taking the key away switches it off.
    id->SetAutoInc(true);
    EXPECT_TRUE(id->GetPrimaryKey());
    EXPECT_TRUE(id->GetNotNULL());
    id->SetPrimaryKey(false);
    EXPECT_FALSE(id->GetAutoInc());
    // The defaults the server gives NOT NULL columns
    struct Def {
        const char* type;
        const char* expected;
    };
    // The expected texts are finished SQL, quotes included. An ENUM takes its first value, here
    // 'x', while a SET takes the empty string; a BLOB gets no default at all. CURRENT_TIMESTAMP
    // for the timestamp goes with the v50x schema of this fixture. The columns share the name "d",
    // which does no harm as the table itself is neither checked nor written here.
    for (const Def& d : {Def{"varchar(3)", "''"}, Def{"set('a')", "''"}, Def{"int", "0"}, Def{"enum('x','y')", "'x'"},
                         Def{"date", "'0000-00-00'"}, Def{"time", "'00:00:00'"}, Def{"datetime", "'0000-00-00 00:00:00'"},
                         Def{"timestamp", "CURRENT_TIMESTAMP"}, Def{"year", "'0000'"}, Def{"blob", ""}}) {
        EXPECT_EQ(f.Add(QStringLiteral("d"), QString::fromLatin1(d.type))->GetDefaultDefaultValue(), QString::fromLatin1(d.expected)) << d.type;
    }
}

TEST(MySQLColumns, SaveMessagesOfEachCheck) {
    struct Case {
        const char* type;
        // Null keeps the length from the type text. A text replaces it afterwards, which is how
        // the invalid length "x" gets in: lengths are held as text and are judged in
        // SaveMessages().
        const char* length;
        TMyVersion version;
        TMessageLevel level;
        const char* message;
    };
    const Case cases[] = {
        {"varchar(300)", nullptr, v41x, mlWarning, "Column \"c\" has a length longer than 255 and will be converted to TEXT."},
        {"varchar(300)", nullptr, v40x, mlError, "Column \"c\" cannot be longer than 255."},
        {"varchar(3)", "x", v50x, mlError, "Column \"c\" has no (valid) length specified."},
        {"bit(65)", nullptr, v50x, mlError, "Column \"c\" of type BIT cannot have a longer length than 64."},
        {"enum('a','A')", nullptr, v50x, mlWarning, "Column \"c\" has duplicate \"possible values\" for datatype SET/ENUM."},
        {"set", nullptr, v50x, mlError, "Column \"c\" of type SET/ENUM has no \"possible values\" entered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Fixture f(c.version);
        TMySQLColumn* col = f.Add(QStringLiteral("c"), QString::fromLatin1(c.type));
        if (c.length) col->SetLength(QString::fromLatin1(c.length));
        TMessageList* m = col->SaveMessages();
        // Stops before index 0 is read from an empty list. ASSERT leaves the whole test function,
        // so the cases after a failing one don't run.
        ASSERT_EQ(m->Count(), 1);
        EXPECT_EQ(m->Level(0), c.level);
        EXPECT_EQ(m->Strings(0), QString::fromLatin1(c.message));
    }
}

// Checks the statement line by line for a server with ENGINE= and one with TYPE=. The argument of
// GetCreateTableSQL decides whether the primary key is part of the statement; the options line
// closes it either way.
TEST(MySQLTables, CreateTableStatements) {
    for (TMyVersion version : {v50x, v40x}) {
        Fixture f(version);
        TMySQLColumn* id = f.Add(QStringLiteral("id"), QStringLiteral("int"));
        // Auto increment also makes the new column key and NOT NULL, which is where NOT NULL and
        // the PRIMARY KEY block of the expected text come from; neither is set here directly.
        id->SetAutoInc(true);
        f.Add(QStringLiteral("name"), QStringLiteral("varchar(50)"));
        const QString engine = version == v50x ? QStringLiteral("ENGINE=MyISAM") : QStringLiteral("TYPE=MyISAM");
        // Names are padded to the longest one so that the types line up: "name" has four
        // characters, so "id" is followed by two blanks of padding and the separating one. The
        // blank after the comma of the last column belongs to the text as well.
        EXPECT_EQ(Lines(f.table->GetCreateTableSQL(true)),
                  (QStringList{QStringLiteral("CREATE TABLE t ("), QStringLiteral("  id   Integer NOT NULL AUTO_INCREMENT,"),
                               QStringLiteral("  name VarChar(50), "), QStringLiteral("  PRIMARY KEY ("), QStringLiteral("      id"),
                               QStringLiteral("  )"), QStringLiteral(") ") + engine}));
        EXPECT_EQ(Lines(f.table->GetCreateTableSQL(false)).last(), QStringLiteral(") ") + engine);
        // A script writes the key as its own statement unless asked for it
        TDDLList* ddl = f.table->ExtractDDL({meoScript});
        ASSERT_EQ(ddl->Count(), 1);
        EXPECT_EQ(ddl->Get(0)->Title, QStringLiteral("Create Table"));
        EXPECT_EQ(ddl->Get(0)->SQL, f.table->GetCreateTableSQL(false) + QStringLiteral(";\r\n"));
    }
    // Every option, and a merge table's sources
    Fixture f(v51x);
    // Sets the options one by one and expects them in the fixed order in which they are written.
    // The switches appear as =1, the row format in lower case.
    f.Add(QStringLiteral("a"), QStringLiteral("int"));
    f.table->SetChecksum(true);
    f.table->SetMinRows(2);
    f.table->SetMaxRows(100);
    f.table->SetPackKeys(true);
    f.table->SetDelayKeyWrite(true);
    f.table->SetRowFormat(rfFixed);
    f.table->SetDefaultCharacterSet(QStringLiteral("latin1"));
    f.table->SetDefaultCollation(QStringLiteral("latin1_bin"));
    EXPECT_EQ(f.table->GetTableOptions(), QStringLiteral("ENGINE=MyISAM CHECKSUM=1 MIN_ROWS=2 MAX_ROWS=100 PACK_KEYS=1 DELAY_KEY_WRITE=1 "
                                                         "ROW_FORMAT=fixed DEFAULT CHARACTER SET latin1 COLLATE latin1_bin"));
    // As with columns, a new character set clears a collation of another one: latin1_bin cannot
    // stay with utf8.
    f.table->SetDefaultCharacterSet(QStringLiteral("utf8"));
    EXPECT_EQ(f.table->GetDefaultCollation(), QString());
    Fixture m(v50x);
    m.table->SetMyTableType(ttMerge);
    m.table->SetMergeInsertMethod(misLast);
    // Source names are held without quotes and delimited on writing only where the name needs it:
    // t1 stays bare, while a`b is put in backticks with its own backtick doubled, giving `a``b`.
    m.table->SetMergeTables(KStringList(QStringList{QStringLiteral("t1"), QStringLiteral("a`b")}));
    EXPECT_EQ(m.table->GetTableOptions(), QStringLiteral("ENGINE=MERGE\r\n  UNION=(t1, `a``b`) INSERT_METHOD=LAST"));
}

// Walks through the editing cycle: load a table, copy it, edit the copy, write the ALTER TABLE
// from the copy, then take the copy over into the original. The copy remembers what it came from,
// so the statement holds the differences and not the whole table.
TEST(MySQLTables, AlterTableFromAnEditedCopy) {
    Fixture f(v51x, true);
    // Set before the load, so that Loaded() leaves the table clean. Changing the engine after it
    // would count as an edit and the IsClean() check would fail.
    f.table->SetMyTableType(ttInnoDB);
    LoadAsFromServer(f, {{"id", "int(11)", true, nullptr, true}, {"a", "varchar(10)", false, "x", false}, {"gone", "int(11)", false, nullptr, false}});
    ASSERT_TRUE(f.table->IsClean());
    // No change at all: the options alone
    {
        // An unedited copy still gives a statement and not an empty text, because the options line
        // is written in any case. Whoever needs to know whether something changed cannot tell it
        // from an empty result.
        std::unique_ptr<TMySQLTable, FreeObj> copy(TableOf(f.table->Copy()));
        EXPECT_EQ(Lines(copy->GetAlterSQL()), (QStringList{QStringLiteral("ALTER TABLE t"), QStringLiteral("  ENGINE=InnoDB")}));
    }
    // Rename a to b with a new default, drop gone, add c: drops, changes, additions; the
    // server's key stays as it is
    std::unique_ptr<TMySQLTable, FreeObj> copy(TableOf(f.table->Copy()));
    TMySQLColumn* a = copy->ColumnByName(QStringLiteral("a"));
    // The column keeps its old name beside the new one, which is what makes CHANGE a b possible.
    // Were the rename treated as a drop and an add, the data of the column would be lost.
    a->SetName(QStringLiteral("b"));
    a->SetDefault(QStringLiteral("it's"));
    // The copy has to remember the removed column, as it is no longer in the list when the DROP
    // line is written; DeletedColumnCount() shows that it does.
    copy->RemoveColumn(copy->ColumnByName(QStringLiteral("gone")));
    auto* c = new TMySQLColumn;
    // Marks the column as one the server doesn't have, so that it is written with ADD and not with
    // CHANGE.
    c->New();
    c->SetRelation(copy.get());
    c->SetName(QStringLiteral("c"));
    c->ParseTypeText(QStringLiteral("date"));
    copy->AddColumn(c);
    EXPECT_EQ(copy->DeletedColumnCount(), 1);
    // The drops come first, then changes, additions and options. id is untouched and not
    // mentioned, nor is its key. New names are padded to the longest name left in the copy, which
    // is "id" now that "gone" is removed: "b" and "c" get one blank of padding before the
    // separating one.
    EXPECT_EQ(Lines(copy->GetAlterSQL()),
              (QStringList{QStringLiteral("ALTER TABLE t"), QStringLiteral("  DROP `gone`,"),
                           QStringLiteral("  CHANGE a b  VarChar(10) DEFAULT 'it''s',"), QStringLiteral("  ADD c  Date,"),
                           QStringLiteral("  ENGINE=InnoDB")}));
    TDDLList* ddl = copy->ExtractDDL({meoModified});
    ASSERT_EQ(ddl->Count(), 1);
    EXPECT_EQ(ddl->Get(0)->Title, QStringLiteral("Alter Table"));
    // Taking the copy over: b and c arrive, a and gone go; after the load nothing is left to drop
    f.table->ModifyFromChangedCopy(copy.get());
    QStringList names;
    for (int i = 0; i < f.table->GetColumns()->Count(); ++i) names << f.table->GetColumns()->Get(i)->GetName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("id"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(f.table->ColumnByName(QStringLiteral("b"))->GetOldName(), QStringLiteral("b"));
    EXPECT_EQ(f.table->DeletedColumnCount(), 0);

    // A table of the server without a key gets one when a column is flagged
    Fixture k(v51x, true);
    LoadAsFromServer(k, {{"x", "int(11)", true, nullptr, false}});
    std::unique_ptr<TMySQLTable, FreeObj> kc(TableOf(k.table->Copy()));
    kc->ColumnByName(QStringLiteral("x"))->SetPrimaryKey(true);
    EXPECT_EQ(Lines(kc->GetAlterSQL()), (QStringList{QStringLiteral("ALTER TABLE t"), QStringLiteral("  CHANGE x x Integer(11) NOT NULL,"),
                                                     QStringLiteral("  ADD PRIMARY KEY  (x),"), QStringLiteral("  ENGINE=MyISAM")}));
}

// Checks of the table itself, apart from those of its columns. The single valid column and the
// InnoDB row, which expects no message, show that the messages in the other rows come from the
// table type alone.
TEST(MySQLTables, TableChecksAndTypes) {
    Fixture f;
    f.Add(QStringLiteral("a"), QStringLiteral("int"));
    struct Case {
        TMyTableType type;
        int count;
        const char* message;
    };
    for (const Case& c : {Case{ttUnknown, 1, "Table has no \"table type\" assigned."},
                          Case{ttISAM, 1, "The \"ISAM\" table type will probably disappear in MySQL 4.1 - consider using the \"MyISAM\" type."},
                          Case{ttMerge, 1, "Tables of type \"Merge\" need to have merge sources assigned."}, Case{ttInnoDB, 0, ""}}) {
        // The same table runs through all the types, so SaveMessages() has to start afresh on each
        // call. If messages piled up, the second case would already count two.
        f.table->SetMyTableType(c.type);
        TMessageList* m = f.table->SaveMessages();
        ASSERT_EQ(m->Count(), c.count) << int(c.type);
        if (c.count) EXPECT_EQ(m->Strings(0), QString::fromLatin1(c.message));
    }
    // The temporary kind cannot be chosen through this setter: it raises an exception, so callers
    // that offer table kinds must be ready for it.
    EXPECT_THROW(f.table->SetTableType(tabGlobalTemporary), EAttributeCannotBeModified);
    EXPECT_EQ(f.table->GetDropSQL(), QStringLiteral("DROP TABLE t"));
    // A name that is a reserved word, one in lower case where the server lowers names
    f.table->SetName(QStringLiteral("select"));
    // A type without a message of its own, so that the error at index 0 can only concern the name
    // "select". The name is still delimited correctly; the error is raised although the quoted
    // form would be usable.
    f.table->SetMyTableType(ttInnoDB);
    EXPECT_EQ(f.table->GetDelimitedName(), QStringLiteral("`select`"));
    EXPECT_EQ(f.table->SaveMessages()->Level(0), mlError);
    f.table->SetName(QStringLiteral("Upper"));
    // Switched on after the name was set, so SetName cannot have lowered it. SaveMessages() is
    // then called for its effect on the name and its result is not used: "Upper" has become
    // "upper" afterwards.
    f.schema->LowerCaseTableNames = true;
    f.table->SaveMessages();
    EXPECT_EQ(f.table->GetName(), QStringLiteral("upper"));
}

// Feeds the parsers directly with texts as a server reports them. The tables are bare objects
// without schema or New(), so neither parser may rely on a connection or on a schema.
TEST(MySQLTables, CreateOptionsAndMergeDetails) {
    // The options may be separated by blanks or by commas, and both forms must give the same
    // values. If the comma were not taken as a separator, "min_rows=2,max_rows=100" would not
    // split into two options.
    for (const char* options : {"min_rows=2 max_rows=100 pack_keys=1 checksum=1 delay_key_write=1 row_format=FIXED",
                                "min_rows=2,max_rows=100,pack_keys=1,checksum=1,delay_key_write=1"}) {
        SCOPED_TRACE(options);
        TMySQLTable t;
        MySQLApplyCreateOptions(t, QString::fromLatin1(options));
        EXPECT_EQ(t.GetMinRows(), 2);
        EXPECT_EQ(t.GetMaxRows(), 100);
        EXPECT_TRUE(t.GetPackKeys());
        EXPECT_TRUE(t.GetChecksum());
        EXPECT_TRUE(t.GetDelayKeyWrite());
    }
    struct Case {
        const char* ddl;
        TMyMergeInsertMethod method;
        QStringList sources;
    };
    // INSERT_METHOD may stand before or after UNION or be left out, which gives misNo. Source
    // names may be bare or in backticks; the quotes are removed and a doubled backtick becomes
    // one, so `a``b` is stored as a`b. A blank within quotes, as in `x y`, doesn't end the name.
    const Case cases[] = {
        {"CREATE TABLE `m` (\n  `a` int(11)\n) ENGINE=MRG_MyISAM DEFAULT CHARSET=latin1 INSERT_METHOD=LAST UNION=(`t1`,`a``b`)", misLast,
         {QStringLiteral("t1"), QStringLiteral("a`b")}},
        {"CREATE TABLE m (a int) ENGINE=MERGE UNION=(t1,t2)", misNo, {QStringLiteral("t1"), QStringLiteral("t2")}},
        {"CREATE TABLE m (a int) ENGINE=MERGE INSERT_METHOD=FIRST UNION=(`x y`)", misFirst, {QStringLiteral("x y")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ddl);
        TMySQLTable t;
        MySQLApplyMergeDetails(t, QString::fromLatin1(c.ddl));
        EXPECT_EQ(t.GetMergeInsertMethod(), c.method);
        EXPECT_EQ(t.GetMergeTables()->Lines(), c.sources);
    }
    TMySQLTable t;
    // An unknown method must not fall back to misNo unnoticed. The exception is caught by hand so
    // that its text can be compared; ADD_FAILURE is reached only if nothing was thrown.
    try {
        MySQLApplyMergeDetails(t, QStringLiteral("CREATE TABLE m (a int) ENGINE=MERGE INSERT_METHOD=MIDDLE UNION=(t1)"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled merge insert method: MIDDLE"));
    }
    // The text is read twice by the server, first as a string literal and then as a LIKE pattern,
    // so it is escaped for both. "_" becomes two backslashes and "_": the literal reduces them to
    // one and LIKE then takes "_" as a plain character. A single backslash needs four for the same
    // reason, and a quote is doubled.
    EXPECT_EQ(MySQLLikeLiteral(QStringLiteral("m_%'\\")), QStringLiteral("'m\\\\_\\\\%''\\\\\\\\'"));
}

TEST(MySQLViews, StatementsSourcesAndSearch) {
    // On the stack and declared before the view, so it is destroyed after the view that refers to
    // it.
    TMySQLSchema schema;
    schema.Version = v50x;
    TMySQLView v;
    v.New();
    v.SetSchema(&schema);
    v.SetName(QStringLiteral("v"));
    v.SetViewSource(KStringList(QStringList{QStringLiteral("SELECT a, b"), QStringLiteral("FROM t")}));
    // Without columns there is no list in parentheses and AS follows the name on a line of its
    // own. Once columns are added, the same call writes their names, delimited where needed, as `b
    // c` shows.
    EXPECT_EQ(Lines(v.GetCreateSQL()), (QStringList{QStringLiteral("CREATE VIEW v"), QStringLiteral(" AS"), QStringLiteral("SELECT a, b"),
                                                    QStringLiteral("FROM t")}));
    for (const char* name : {"a", "b c"}) {
        auto* c = new TMySQLColumn;
        c->SetName(QString::fromLatin1(name));
        v.GetColumns()->Add(static_cast<IKLR_Column*>(c));
    }
    EXPECT_EQ(Lines(v.GetCreateSQL()), (QStringList{QStringLiteral("CREATE VIEW v"), QStringLiteral("("), QStringLiteral(" a,"),
                                                    QStringLiteral(" `b c`"), QStringLiteral(") AS"), QStringLiteral("SELECT a, b"),
                                                    QStringLiteral("FROM t")}));
    // The two options act together: meoModified turns CREATE into ALTER VIEW, and the text ends in
    // a semicolon and a line break so that it can stand in a script.
    TDDLList* ddl = v.ExtractDDL({meoModified, meoScript});
    ASSERT_EQ(ddl->Count(), 1);
    EXPECT_EQ(ddl->Get(0)->Title, QStringLiteral("Alter View"));
    EXPECT_TRUE(ddl->Get(0)->SQL.startsWith(QStringLiteral("ALTER VIEW v\r\n")));
    EXPECT_TRUE(ddl->Get(0)->SQL.endsWith(QStringLiteral("FROM t;\r\n")));
    // Blanks around the text change nothing
    v.Loading();
    v.Loaded();
    v.SetViewSource(KStringList(QStringList{QString(), QStringLiteral("SELECT a, b"), QStringLiteral("FROM t  ")}));
    EXPECT_FALSE(v.IsChanged());
    // The search finds FROM by "from", so without options it doesn't regard case.
    TSearchResults* found = v.Search(QStringLiteral("from"), {});
    ASSERT_EQ(found->Count(), 1);
    EXPECT_EQ(found->Get(0)->Position, 2);
    EXPECT_EQ(v.GetDropSQL(), QStringLiteral("DROP VIEW v"));
    // The source follows the view's name, whatever "AS " the name holds
    EXPECT_EQ(MySQLViewSourceFromCreate(QStringLiteral("CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`%` SQL SECURITY DEFINER VIEW `HAS VIEW` AS "
                                                       "select 1 AS `x`"),
                                        QStringLiteral("`HAS VIEW`")),
              QStringLiteral("select 1 AS `x`"));
    EXPECT_EQ(MySQLViewSourceFromCreate(QStringLiteral("CREATE VIEW `w` AS select 2"), QStringLiteral("w")), QStringLiteral("select 2"));
}


// A column the view page adds has a name only: the view saves, where a table column without a type
// is refused
TEST(MySQLViews, ANameOnlyColumnBlocksATableButNotAView) {
    TMySQLSchema schema;
    schema.Version = v50x;
    TMySQLView v;
    v.New();
    v.SetSchema(&schema);
    v.SetName(QStringLiteral("v"));
    v.SetViewSource(KStringList(QStringList{QStringLiteral("SELECT a FROM t")}));
    auto* viewColumn = new TMySQLColumn;
    viewColumn->SetName(QStringLiteral("a"));
    // The relation is what tells the two cases apart. Both columns have the name "a" and no type,
    // but one belongs to a view, whose column types follow from its SELECT, and the other to a
    // table, which cannot be created without them.
    viewColumn->SetRelation(&v);
    v.AddColumn(viewColumn);
    TMessageList* viewMessages = v.SaveMessages();
    // The text after << is evaluated only if the check fails, and then the list is neither null
    // nor empty, so reading its first message is valid.
    EXPECT_TRUE(!viewMessages || viewMessages->Count() == 0) << viewMessages->Strings(0).toStdString();

    TMySQLTable t;
    t.New();
    t.SetSchema(&schema);
    t.SetName(QStringLiteral("t"));
    auto* tableColumn = new TMySQLColumn;
    tableColumn->SetName(QStringLiteral("a"));
    tableColumn->SetRelation(&t);
    t.AddColumn(tableColumn);
    TMessageList* tableMessages = t.SaveMessages();
    ASSERT_NE(tableMessages, nullptr);
    bool refused = false;
    // Looks through the whole list instead of at index 0, since the table may report other
    // messages beside this one. Level and text must match in the same entry.
    for (int i = 0; i < tableMessages->Count(); ++i)
        refused |= tableMessages->Level(i) == mlError &&
                   tableMessages->Strings(i) == QStringLiteral("Column \"a\" has no datatype specified.");
    EXPECT_TRUE(refused);
}

TEST(MySQLReplayedCatalogue, TablesAndViewsOfTheStatusRows) {
    // The replay script pairs each statement, after ">", with its columns and rows; a block
    // without rows is an empty result. The four status rows cover a table with options, an engine
    // that is not shown, a merge table and a view, which has NULL in place of an engine. The merge
    // table and the view also need their SHOW CREATE answers.
    const QString status = QStringLiteral(
        "> show table status\n"
        "columns: Name string(64), Engine string(64), Row_format string(10), Create_options string(255), Collation string(64)\n"
        "row: 'opts', 'MyISAM', 'Fixed', 'min_rows=2,max_rows=100,pack_keys=1,checksum=1', 'latin1_swedish_ci'\n"
        "row: 'fed', 'FEDERATED', 'Dynamic', '', 'latin1_swedish_ci'\n"
        "row: 'mrg', 'MRG_MyISAM', 'Fixed', '', 'utf8_general_ci'\n"
        "row: 'HAS VIEW', NULL, NULL, NULL, NULL\n"
        "> SHOW CREATE TABLE mrg\ncolumns: Table string(64), \"Create Table\" memo\n"
        "row: 'mrg', 'CREATE TABLE `mrg` (`a` int(11)) ENGINE=MRG_MyISAM INSERT_METHOD=FIRST UNION=(`opts`,`a``b`)'\n"
        "> SHOW CREATE VIEW `HAS VIEW`\ncolumns: View string(64), \"Create View\" memo\n"
        "row: 'HAS VIEW', 'CREATE ALGORITHM=UNDEFINED VIEW `HAS VIEW` AS select 1 AS `x`'\n"
        "> show index from mrg\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
        "> show index from opts\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n");
    ReplayedCatalogue server(QStringLiteral("5.0.45"), status);
    TMySQLSchema* s = server.schema.get();
    // Of the four rows, opts and mrg become tables. The FEDERATED one is left out and the one
    // without an engine goes to the views, which is why GetRelations() counts three at the end.
    ASSERT_EQ(s->GetTables()->Count(), 2);
    TMySQLTable* opts = server.Table("opts");
    ASSERT_NE(opts, nullptr);
    EXPECT_TRUE(opts->IsClean());
    EXPECT_EQ(opts->GetMyTableType(), ttMyISAM);
    EXPECT_EQ(opts->GetRowFormat(), rfFixed);
    EXPECT_EQ(opts->GetMinRows(), 2);
    EXPECT_EQ(opts->GetMaxRows(), 100);
    EXPECT_TRUE(opts->GetPackKeys());
    EXPECT_TRUE(opts->GetChecksum());
    // delay_key_write does not occur in the options of this row, so an option not reported stays
    // off.
    EXPECT_FALSE(opts->GetDelayKeyWrite());
    // The status row has no character set of its own. It is derived from the collation:
    // latin1_swedish_ci gives latin1, and utf8_general_ci gives utf8 for mrg.
    EXPECT_EQ(opts->GetDefaultCharacterSet(), QStringLiteral("latin1"));
    EXPECT_EQ(opts->GetDefaultCollation(), QStringLiteral("latin1_swedish_ci"));
    TMySQLTable* mrg = server.Table("mrg");
    ASSERT_NE(mrg, nullptr);
    // These come from the SHOW CREATE TABLE answer, as the status row doesn't hold the sources or
    // the insert method.
    EXPECT_EQ(mrg->GetMergeTables()->Lines(), (QStringList{QStringLiteral("opts"), QStringLiteral("a`b")}));
    EXPECT_EQ(mrg->GetMergeInsertMethod(), misFirst);
    EXPECT_EQ(mrg->GetDefaultCharacterSet(), QStringLiteral("utf8"));
    ASSERT_EQ(s->GetViews()->Count(), 1);
    auto* view = dynamic_cast<TMySQLView*>(s->GetViews()->Get(0)->GetImplementor());
    EXPECT_EQ(view->GetViewSource()->Text().trimmed(), QStringLiteral("select 1 AS `x`"));
    EXPECT_EQ(s->GetRelations()->Count(), 3);
    // The engine column of 4.0 servers is "Type"
    ReplayedCatalogue old(QStringLiteral("4.0.27"),
                          QStringLiteral("> show table status\ncolumns: Name string(64), Type string(64), Row_format string(10), "
                                         "Create_options string(255)\nrow: 'old_t', 'ISAM', 'Dynamic', 'max_rows=5'\n"
                                         "> show index from old_t\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"));
    ASSERT_NE(old.Table("old_t"), nullptr);
    EXPECT_EQ(old.Table("old_t")->GetMyTableType(), ttISAM);
    EXPECT_EQ(old.Table("old_t")->GetMaxRows(), 5);
    EXPECT_EQ(old.Table("old_t")->GetTableOptions(), QStringLiteral("TYPE=ISAM MAX_ROWS=5 ROW_FORMAT=dynamic"));
}

TEST(MySQLReplayedCatalogue, LoadingOneTableMatchesItsNameOnly) {
    const QString columns = QStringLiteral("columns: Name string(64), Engine string(64), Row_format string(10), "
                                           "Create_options string(255), Collation string(64)\n");
    // Inside the script a quote in a value is doubled, so the table is called m_'s. The name holds
    // a pattern character and a quote on purpose: one has to be escaped for LIKE, the other for
    // each string literal.
    const QString row = QStringLiteral("row: 'm_''s', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
                                       "> show index from `m_'s`\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n");
    // From 5.0 on by its name, a value that every sql_mode reads alike; 4.1 knows LIKE only (and
    // no NO_BACKSLASH_ESCAPES), its "_" escaped
    const struct {
        const char* version;
        QString select;
    } cases[] = {
        {"5.0.45", QStringLiteral("show table status WHERE Name = 'm_''s'")},
        {"4.1.22", QStringLiteral("show table status LIKE 'm\\\\_''s'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The first, general status answer has no rows, so the schema starts empty. The row is
        // given only to the narrowed statement, so the table can appear only if the schema sends
        // exactly that text.
        ReplayedCatalogue server(QLatin1String(c.version), QStringLiteral("> show table status\n") + columns + QStringLiteral("> ") + c.select +
                                                               QLatin1Char('\n') + columns + row);
        ASSERT_EQ(server.schema->GetTables()->Count(), 0);
        server.schema->LoadSchemaObject(QStringLiteral("m_'s"), otTable);
        ASSERT_NE(server.Table("m_'s"), nullptr);
        EXPECT_EQ(server.Table("m_'s")->GetMyTableType(), ttInnoDB);
        EXPECT_TRUE(server.replay->Statements().contains(c.select));
    }
}

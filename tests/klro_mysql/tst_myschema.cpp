// The MySQL schema without a server: version classes and what each class answers, quoting and
// the checks of new names, the comment-aware search, parameter texts, the factory's messages,
// the names of object kinds and the database object.
#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QSet>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uMySQLDatabase.h"
#include "uMySQLSchema.h"
#include "uMySQLUtil.h"

using namespace klrmy;

namespace {

// Ends a schema through FreeObject instead of a plain delete. As the deleter is part of SchemaPtr,
// a test that leaves early at a failed ASSERT still frees its schema.
struct FreeSchema {
    void operator()(TMySQLSchema* s) const { FreeObject(s); }
};
using SchemaPtr = std::unique_ptr<TMySQLSchema, FreeSchema>;

// The version is written straight into the field and no connection is set, so what the tests ask
// must be answered from the schema's own fields. Server facts other than the version, such as
// table types or the lowercase setting, have to be filled in by the test itself.
SchemaPtr NewSchema(TMyVersion version = v51x) {
    SchemaPtr s(new TMySQLSchema);
    s->Version = version;
    return s;
}

// Runs the callable and turns a library Exception into its message, so that a test can compare the
// whole text. The marker at the end keeps "nothing was raised" apart from an exception with an
// empty message. Exceptions of other types are not caught here and reach the test framework.
template <class F>
QString Raised(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

// Compares whole lines with case: "Bit" matches neither "bit" nor a longer name that contains it.
// A type spelled differently in the list therefore counts as absent.
bool Holds(const KStringList& list, const char* name) { return list.Lines().contains(QString::fromLatin1(name)); }

// A schema object of a given kind, as the object classes of the later issues are
class TTestObject : public TMySQLSchemaObject {
public:
    // Kind may be changed after construction, but a test sets it before New or Loaded, because the
    // name rules differ by kind: "Orders" brings a warning as a view and none as an index.
    KLR_DECLARE_NEW_INSTANCE(TTestObject)
    TKLR_ObjectType Kind = otTable;
    TKLR_ObjectType GetObjectType() override { return Kind; }
};

// The smallest constraint that can be created: it belongs to no relation, and the setters drop
// what they are given. It serves to show that the name rules treat a constraint unlike other
// schema objects.
class TTestConstraint : public TMySQLSchemaObject, public virtual IKLR_Constraint {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestConstraint)
    TKLR_ObjectType GetObjectType() override { return otConstraint; }
    IKLR_Relation* GetRelation() override { return nullptr; }
    void SetRelation(IKLR_Relation*) override {}
    QString GetRelationName() override { return QString(); }
    void SetRelationName(const QString&) override {}
    TKLR_ConstraintType GetConstraintType() override { return ctPrimaryKeyConstraint; }
};

// Derives from TMySQLObject and not from TMySQLSchemaObject, and reports no schema. The name
// checks run on it must therefore work with a null schema.
class TTestColumn : public TMySQLObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestColumn)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    TKLR_ObjectType GetObjectType() override { return otColumn; }
};

// The messages as "E|text", "W|text", "M|text"
QStringList MessagesOf(TMessageList* messages) {
    // The message level is used as an index into "MWE", so 0 gives M, 1 gives W and 2 gives E; a
    // level 1 message "x" becomes "W|x". Levels have to stay within 0 to 2.
    QStringList out;
    // The null test sits in the loop condition, so a missing message list and an empty one both
    // come out as an empty result. Order is kept, which makes the comparisons in the tests
    // sensitive to the order of messages.
    for (int i = 0; messages && i < messages->Count(); ++i)
        out << QString(QLatin1Char("MWE"[messages->Level(i)])) + QLatin1Char('|') + messages->Strings(i);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Versions and what each class answers

TEST(MySQLVersions, EachVersionTextGivesItsClassAndAnswers) {
    struct Case {
        const char* text;
        TMyVersion version;
        bool newer;
    };
    // The newest class is v51x, and later servers share it; the flag tells them apart. So "5.1.30"
    // gives v51x with false, while "5.5.8" gives v51x with true. MariaDB is covered with and
    // without the "5.5.5-" prefix it may put before its own version. Text that is too old or empty
    // gives vUnknown and no flag.
    const Case cases[] = {
        {"4.0.27", v40x, false},
        {"4.1.22-log", v41x, false},
        {"5.0.45-community-nt", v50x, false},
        {"5.1.30", v51x, false},
        {"5.5.8", v51x, true},
        {"5.5.5-10.11.19-MariaDB", v51x, true},
        {"10.11.19-MariaDB-0+deb12u1", v51x, true},
        {"8.0.36", v51x, true},
        {"11.4.2-MariaDB", v51x, true},
        {"3.23.58", vUnknown, false},
        {"", vUnknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TMyVersionInfo info = GetMyVersionInfo(QString::fromLatin1(c.text));
        EXPECT_EQ(info.Version, c.version);
        EXPECT_EQ(info.NewerThan51, c.newer);
        EXPECT_EQ(GetVersionFromVersionString(QString::fromLatin1(c.text)), c.version);

        SchemaPtr s = NewSchema(info.Version);
        // These comparisons need the enumerators to stand in order of age, with vUnknown below
        // v41x. For "4.1.22-log" from41 is true and from50 false; for "3.23.58" both are false, so
        // an unknown server is expected to offer no more than 4.0 does.
        const bool from41 = c.version >= v41x, from50 = c.version >= v50x;
        EXPECT_EQ(s->SupportsFeature(1), from41);
        EXPECT_EQ(s->SupportsFeature(2), from41);
        EXPECT_EQ(s->SupportsFeature(9), from50);
        // These four kinds came with server 5.0, so they share one flag. The next two loops hold
        // the kinds whose answer is the same for each version in the table, whether yes or no.
        for (TKLR_ObjectType t : {otView, otTrigger, otStoredProcedure, otStoredFunction}) EXPECT_EQ(s->SupportsObjectType(t), from50) << t;
        for (TKLR_ObjectType t : {otTable, otIndex, otConstraint, otExternalFunction}) EXPECT_TRUE(s->SupportsObjectType(t)) << t;
        for (TKLR_ObjectType t : {otDomain, otSequence, otRole, otUser, otException}) EXPECT_FALSE(s->SupportsObjectType(t)) << t;
        EXPECT_EQ(s->SupportsDatatype(dtNChar), from41);
        EXPECT_EQ(s->SupportsDatatype(dtNVarChar), from41);
        EXPECT_EQ(s->SupportsDatatype(dtBit), from50);
        EXPECT_TRUE(s->SupportsDatatype(dtEnum));
        EXPECT_FALSE(s->SupportsDatatype(dtBoolean));

        const auto columns = s->GetDatatypeList({dloColumnTypes});
        const auto params = s->GetDatatypeList({dloRoutineParamTypes});
        EXPECT_EQ(Holds(*columns, "NChar"), from41);
        EXPECT_EQ(Holds(*columns, "NVarChar"), from41);
        EXPECT_EQ(Holds(*columns, "Bit"), from50);
        EXPECT_TRUE(Holds(*columns, "Enum"));
        EXPECT_TRUE(Holds(*columns, "Set"));
        EXPECT_FALSE(Holds(*params, "Enum"));
        EXPECT_FALSE(Holds(*params, "Set"));
        EXPECT_EQ(Holds(*params, "Bit"), from50);
        // Together with the checks above this pins the difference between the two lists: Enum and
        // Set are the two types a column may have and a routine parameter may not. A type added to
        // one list alone breaks the count.
        EXPECT_EQ(columns->Count(), params->Count() + 2);
        EXPECT_TRUE(Holds(*columns, "VarChar"));
        EXPECT_TRUE(Holds(*columns, "LongText"));

        // Execute depends on the version because it belongs to stored routines. The other
        // privileges asked for here are expected alike in every row, vUnknown included.
        const TPrivileges privileges = s->GetSupportedPrivileges();
        EXPECT_EQ(privileges.Contains(prExecute), from50);
        for (TPrivilege p : {prSelect, prInsert, prUpdate, prDelete, prCreate, prDrop, prAlter, prIndex}) EXPECT_TRUE(privileges.Contains(p)) << p;
        EXPECT_FALSE(privileges.Contains(prReference));
        EXPECT_FALSE(privileges.Contains(prGrant));
    }
}

TEST(MySQLVersions, DatatypeListIsSortedWithoutDuplicates) {
    SchemaPtr s = NewSchema(v51x);
    const auto list = s->GetDatatypeList({dloColumnTypes});
    QStringList sorted = list->Lines();
    // The list is compared with a copy sorted without regard to case, so it must already come in
    // that order. Putting the lines into a set then shows duplicates: a type listed twice makes
    // the set one smaller than the list.
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(list->Lines(), sorted);
    EXPECT_EQ(QSet<QString>(sorted.begin(), sorted.end()).size(), sorted.size());
    EXPECT_EQ(s->GetDefaultList({dfloColumnDefaults})->Lines(), QStringList{QStringLiteral("NULL")});
}

TEST(MySQLVersions, FeaturesFollowTheServerFacts) {
    SchemaPtr s = NewSchema(v51x);
    // The engines are set by hand in place of what a server would report. With these three,
    // features 3 and 7 are there, while 4, 5 and 8 are not.
    s->AvailableTableTypes = TMyTableTypes{ttMyISAM, ttInnoDB, ttCSV};
    EXPECT_TRUE(s->SupportsFeature(3));
    EXPECT_FALSE(s->SupportsFeature(4));
    EXPECT_FALSE(s->SupportsFeature(5));
    EXPECT_TRUE(s->SupportsFeature(7));
    EXPECT_FALSE(s->SupportsFeature(8));
    EXPECT_FALSE(s->SupportsFeature(6));
    // Feature 6 is asked before and after the field changes, on the same schema. The answer must
    // be worked out at the call; one kept from the first call would fail here.
    s->LowerCaseTableNames = true;
    EXPECT_TRUE(s->SupportsFeature(6));
    // 0 and 10 lie just outside the feature numbers 1 to 9 asked for in these tests. A number
    // without a meaning must answer no and not raise.
    EXPECT_FALSE(s->SupportsFeature(0));
    EXPECT_FALSE(s->SupportsFeature(10));

    EXPECT_TRUE(s->SupportsGeneralFeature(feFullTextIndices));
    EXPECT_FALSE(s->SupportsGeneralFeature(feRenameObject));
    // Renaming is refused as a general feature but granted for tables, so a caller has to ask with
    // the object kind to get the useful answer.
    EXPECT_TRUE(s->SupportsGeneralFeatureForObjectType(otTable, feRenameObject));
    EXPECT_FALSE(s->SupportsGeneralFeatureForObjectType(otView, feRenameObject));
    EXPECT_TRUE(s->SupportsConstraintType(ctForeignKeyConstraint));
    EXPECT_FALSE(s->SupportsConstraintType(ctCheckConstraint));
    EXPECT_EQ(s->GetOption(QStringLiteral("SO_OBJ_DELIMITER")), QStringLiteral("`"));
    EXPECT_EQ(s->GetMaxIdentifierLength(otColumn), 64);
    // Reading and writing type names are not mirror images. "REAL" is read as dtDouble, yet
    // dtDouble is written as "DOUBLE". "varchar" is not recognised here although the datatype list
    // offers "VarChar", so a name from that list can't be assumed to convert.
    EXPECT_EQ(s->StringToDatatype(QStringLiteral("REAL")), dtDouble);
    EXPECT_EQ(s->StringToDatatype(QStringLiteral("Int")), dtInt32);
    EXPECT_EQ(s->StringToDatatype(QStringLiteral("varchar")), dtUnknown);
    EXPECT_EQ(s->DatatypeSQL(dtDouble), QStringLiteral("DOUBLE"));
    EXPECT_EQ(s->DatatypeString(dtInt32), QString());
    EXPECT_EQ(s->GetSchemaType(), stMySQL);
    // The schema is cast to the interface before the comparison because, with several base
    // classes, the address of a base part can differ from that of the whole object.
    EXPECT_EQ(s->GetSchemaOptions(), static_cast<IKLR_SchemaOptions*>(s.get()));
    EXPECT_EQ(s->GetSchemaObjectFactory()->GetSchema(), static_cast<IKLR_Schema*>(s.get()));
}

TEST(MySQLVersions, EngineNamesMapToTableTypes) {
    // Engine names match without regard to case, as "isam" and "csv" show, and several names may
    // lead to one type: HEAP and MEMORY, BDB and BerkeleyDB. An engine outside the known ones, or
    // no name, falls back to ttUnknown.
    const std::pair<const char*, TMyTableType> cases[] = {
        {"MyISAM", ttMyISAM}, {"isam", ttISAM},     {"HEAP", ttHeap},         {"MEMORY", ttHeap},     {"MRG_MyISAM", ttMerge},
        {"InnoDB", ttInnoDB}, {"csv", ttCSV},       {"ARCHIVE", ttArchive},   {"BDB", ttBerkeleyDB}, {"BerkeleyDB", ttBerkeleyDB},
        {"Aria", ttUnknown},  {"FEDERATED", ttUnknown}, {"", ttUnknown}};
    for (const auto& [engine, type] : cases) EXPECT_EQ(MyTableTypeFromEngine(QString::fromLatin1(engine)), type) << engine;
}

// ---------------------------------------------------------------------------------------------
// Quoting and name checks

// A name stands bare only where the server reads it alike in every mode: "#" would start a
// comment, "--" may, "@x" names a variable
TEST(MySQLNames, DelimitedNamesQuoteWhatIsNotAPlainName) {
    // 64 characters is the longest identifier the schema reports, so this is the upper edge: a
    // plain name of that length still stands bare.
    const QString name64(64, QLatin1Char('n'));
    // Keywords are recognised in either case but keep their spelling. "$" is accepted inside a
    // name and not at its start. A backquote within the name is doubled before the outer pair is
    // added, so a single backquote becomes four. An empty name stays empty and does not become an
    // empty pair of quotes.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("order_items"), QStringLiteral("order_items")},
        {QStringLiteral("select"), QStringLiteral("`select`")},
        {QStringLiteral("SELECT"), QStringLiteral("`SELECT`")},
        {QStringLiteral("2nd"), QStringLiteral("`2nd`")},
        {QStringLiteral("my table"), QStringLiteral("`my table`")},
        {QStringLiteral("a-b"), QStringLiteral("`a-b`")},
        {QStringLiteral("--dash"), QStringLiteral("`--dash`")},
        {QStringLiteral("_tmp"), QStringLiteral("_tmp")},
        {QStringLiteral("#t"), QStringLiteral("`#t`")},
        {QStringLiteral("#orders"), QStringLiteral("`#orders`")},
        {QStringLiteral("a#b"), QStringLiteral("`a#b`")},
        {QStringLiteral("@x"), QStringLiteral("`@x`")},
        {QStringLiteral("a@b"), QStringLiteral("`a@b`")},
        {QStringLiteral("a$1"), QStringLiteral("a$1")},
        {QStringLiteral("$a"), QStringLiteral("`$a`")},
        {QString(), QString()},
        {QStringLiteral("a`b"), QStringLiteral("`a``b`")},
        {QStringLiteral("q`uote"), QStringLiteral("`q``uote`")},
        {QStringLiteral("`"), QStringLiteral("````")},
        {QStringLiteral("Zürich"), QStringLiteral("`Zürich`")},
        {QStringLiteral("Größe"), QStringLiteral("`Größe`")},
        {QStringLiteral("x.y"), QStringLiteral("`x.y`")},
        {name64, name64},
    };
    SchemaPtr s = NewSchema();
    for (const auto& [name, expected] : cases) {
        // The schema's method and the free function are held to the same table, so a change to the
        // quoting rule has to reach both.
        EXPECT_EQ(s->GetObjectDelimitedName(name, false), expected) << name.toStdString();
        EXPECT_EQ(MySQLDelimitedName(name), expected) << name.toStdString();
    }
}

TEST(MySQLNames, StringLiteralsDoubleQuoteAndBackslash) {
    EXPECT_EQ(MySQLStringLiteral(QStringLiteral("plain")), QStringLiteral("'plain'"));
    // A doubled quote ends no literal under NO_BACKSLASH_ESCAPES, as a backslash before it would
    EXPECT_EQ(MySQLStringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    // In the C++ source each backslash is itself written twice: the input is a\b, three
    // characters, and the result holds two backslashes between the quotes.
    EXPECT_EQ(MySQLStringLiteral(QStringLiteral("a\\b")), QStringLiteral("'a\\\\b'"));
    // Both rules at once. The backslash becomes two, the quote becomes two, and the closing quote
    // follows, which explains the three quotes at the end. A null string gives an empty literal
    // and not the word NULL.
    EXPECT_EQ(MySQLStringLiteral(QStringLiteral("\\'")), QStringLiteral("'\\\\'''"));
    EXPECT_EQ(MySQLStringLiteral(QString()), QStringLiteral("''"));
}

// The values of catalogue statements hold no backslash escape, so that every sql_mode reads them
// alike (the server reads them back under both modes in MySQLServerSchemaModes)
TEST(MySQLNames, CatalogueStringsReadAlikeInEverySqlMode) {
    // Without a backslash the text is one literal with its quotes doubled, and % and _ pass
    // unchanged. With one, the text is cut at the backslashes, each becomes char(92 using utf8),
    // and concat joins the pieces. No empty piece is written beside a backslash, so a lone one
    // gives concat with a single argument.
    const struct {
        QString text, expected;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("'plain'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("klrtest_o'q"), QStringLiteral("'klrtest_o''q'")},
        {QStringLiteral("a%_b"), QStringLiteral("'a%_b'")},
        {QStringLiteral("o'q\\z"), QStringLiteral("concat('o''q', char(92 using utf8), 'z')")},
        {QStringLiteral("\\"), QStringLiteral("concat(char(92 using utf8))")},
        {QStringLiteral("\\a\\\\'"), QStringLiteral("concat(char(92 using utf8), 'a', char(92 using utf8), char(92 using utf8), '''')")},
    };
    for (const auto& c : cases) EXPECT_EQ(MySQLCatalogueString(c.text), c.expected) << c.text.toStdString();
}

TEST(MySQLNames, CharacterTestsOfNames) {
    // An empty name counts as starting with a special character, so callers must deal with
    // emptiness first if they want another answer.
    EXPECT_TRUE(StartsWithNonDelimitedSpecial(QString()));
    EXPECT_TRUE(StartsWithNonDelimitedSpecial(QStringLiteral("#a")));
    EXPECT_FALSE(StartsWithNonDelimitedSpecial(QStringLiteral("$a")));
    // This character set is wider than the one for bare names: "#", "$" and "@" are ordinary here,
    // yet MySQLDelimitedName quotes "#orders" and "a@b". The two tests can't stand in for each
    // other.
    EXPECT_FALSE(MySQLHasExtraOrdinaryCharacters(QStringLiteral("#$09@AZaz_")));
    for (const char* name : {"a b", "a-b", "a.b", "a`b", "a\"b"})
        EXPECT_TRUE(MySQLHasExtraOrdinaryCharacters(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(MySQLHasExtraOrdinaryCharacters(QStringLiteral("ä")));
}

TEST(MySQLNames, NewObjectsGetTheirNameMessages) {
    const QString keyword = QStringLiteral("Name \"%1\" is a reserved keyword. You must use another name.");
    const QString sql92 = QStringLiteral("Name \"%1\" is an SQL92/99 keyword. Consider using another name.");
    const QString alpha = QStringLiteral(
        "Name \"%1\" doesn't start with an alphabetic character - this will result in a delimited identifier. Consider using another "
        "name.");
    const QString special =
        QStringLiteral("Name \"%1\" contains special characters - this will result in a delimited identifier. Consider using another name.");
    const QString caseWarning = QStringLiteral("Name \"%1\" will result in a case sensitive table name on some platforms.");
    struct Case {
        QString name;
        TKLR_ObjectType kind;
        QStringList messages;
    };
    // One finding can hide another. "1st-x" also holds a special character but gets the warning
    // about its first character alone, while "My Orders" gets two, the case warning first. "#tmp"
    // brings no message although it would be quoted in SQL, and a name of 64 characters draws no
    // complaint.
    const Case cases[] = {
        {QStringLiteral("orders"), otTable, {}},
        {QStringLiteral("select"), otIndex, {QStringLiteral("E|") + keyword.arg(QStringLiteral("select"))}},
        {QStringLiteral("domain"), otIndex, {QStringLiteral("W|") + sql92.arg(QStringLiteral("domain"))}},
        {QStringLiteral("1st-x"), otIndex, {QStringLiteral("W|") + alpha.arg(QStringLiteral("1st-x"))}},
        {QStringLiteral("my idx"), otIndex, {QStringLiteral("W|") + special.arg(QStringLiteral("my idx"))}},
        {QStringLiteral("zürich"), otTable, {QStringLiteral("W|") + special.arg(QStringLiteral("zürich"))}},
        {QStringLiteral("a`b"), otIndex, {QStringLiteral("W|") + special.arg(QStringLiteral("a`b"))}},
        {QStringLiteral("#tmp"), otIndex, {}},
        {QString(64, QLatin1Char('t')), otTable, {}},
        // Only tables and views get the case rule
        {QStringLiteral("Orders"), otIndex, {}},
        {QStringLiteral("Orders"), otView, {QStringLiteral("W|") + caseWarning.arg(QStringLiteral("Orders"))}},
        {QStringLiteral("My Orders"), otTable,
         {QStringLiteral("W|") + caseWarning.arg(QStringLiteral("My Orders")), QStringLiteral("W|") + special.arg(QStringLiteral("My Orders"))}},
    };
    SchemaPtr s = NewSchema();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TTestObject o;
        o.Kind = c.kind;
        o.SetSchema(s.get());
        o.SetName(c.name);
        // New marks the object as one being created, after kind, schema and name are in place. The
        // counterpart below calls Loaded instead, and then even "select" brings no message.
        o.New();
        EXPECT_EQ(MessagesOf(o.SaveMessages()), c.messages);
        // An object being altered is not checked again
        TTestObject stored;
        stored.Kind = c.kind;
        stored.SetSchema(s.get());
        stored.SetName(c.name);
        stored.Loaded();
        EXPECT_EQ(MessagesOf(stored.SaveMessages()), QStringList());
    }
}

TEST(MySQLNames, TableNamesAreLoweredWhereTheServerSaysSo) {
    SchemaPtr s = NewSchema();
    // The setting decides which of two messages comes. When it is off, the name stays and a
    // warning is given; when on, the name is changed, an M message tells so, and the case warning
    // no longer applies.
    for (bool lower : {false, true}) {
        SCOPED_TRACE(lower);
        s->LowerCaseTableNames = lower;
        TTestObject o;
        o.SetSchema(s.get());
        o.SetName(QStringLiteral("Orders"));
        o.New();
        const QStringList messages = MessagesOf(o.SaveMessages());
        if (lower) {
            EXPECT_EQ(messages, QStringList{QStringLiteral("M|Name \"orders\" changed to lowercase according to server settings.")});
            // The name is read after SaveMessages has run, so the test doesn't depend on which of
            // the earlier calls did the lowering.
            EXPECT_EQ(o.GetName(), QStringLiteral("orders"));
        } else {
            EXPECT_EQ(messages,
                      QStringList{QStringLiteral("W|Name \"Orders\" will result in a case sensitive table name on some platforms.")});
            EXPECT_EQ(o.GetName(), QStringLiteral("Orders"));
        }
    }
}

TEST(MySQLNames, ConstraintsAndColumnsFollowTheirOwnRules) {
    SchemaPtr s = NewSchema();
    TTestConstraint key;
    key.SetSchema(s.get());
    // The same word brings an error for an index in the table above; a constraint may carry it
    // without any message.
    key.SetName(QStringLiteral("select"));
    key.New();
    EXPECT_EQ(MessagesOf(key.SaveMessages()), QStringList());

    // Columns: no case rule; a name not starting with a letter gets that warning alone
    TTestColumn column;
    column.SetName(QStringLiteral("1st col"));
    column.New();
    EXPECT_EQ(MessagesOf(column.SaveMessages()),
              QStringList{QStringLiteral("W|Name \"1st col\" doesn't start with an alphabetic character - this will result in a delimited "
                                         "identifier. Consider using another name.")});
    // The same column is renamed twice. Messages must describe the present name: the warning for
    // "1st col" may not linger once the name is "Total".
    column.SetName(QStringLiteral("Total"));
    EXPECT_EQ(MessagesOf(column.SaveMessages()), QStringList());
    column.SetName(QStringLiteral("from"));
    EXPECT_EQ(MessagesOf(column.SaveMessages()),
              QStringList{QStringLiteral("E|Name \"from\" is a reserved keyword. You must use another name.")});

    // With neither name nor schema set, the missing name is the one finding. The other name checks
    // must not add messages about an empty text, nor fail for want of a schema.
    TTestObject unnamed;
    unnamed.New();
    EXPECT_EQ(MessagesOf(unnamed.SaveMessages()), QStringList{QStringLiteral("E|No name assigned to object.")});
}

// ---------------------------------------------------------------------------------------------
// Comment-aware search

TEST(MySQLText, FindsAWordOutsideCommentsAndLiterals) {
    struct Case {
        const char* text;
        int occurrence;  // MySQL dialect
        int word;
        int standard;  // the standard dialect, for comparison
    };
    // Positions count from 1, and -1 means not found. In "XBEGIN BEGIN " the plain search stops at
    // 2, inside the longer word, while the word search goes on to 8. "BEGIN" at the very end of
    // the text isn't found, as a character has to follow it. Backquoted names are not skipped: the
    // last row answers 2 in each column.
    const Case cases[] = {
        {"-- BEGIN\nBEGIN x", 10, 10, 10},
        {"# BEGIN\nBEGIN x", 9, 9, 3},
        {"'BEGIN ' BEGIN x", 10, 10, 10},
        {"'it\\'s BEGIN ' BEGIN x", 16, 16, 8},
        {"\"a\\\" BEGIN \" BEGIN(", 14, 14, 6},
        {"/* BEGIN */ BEGIN\t", 13, 13, 13},
        {"XBEGIN BEGIN ", 2, 8, 2},
        {"BEGIN", -1, -1, -1},
        {"# only BEGIN here", -1, -1, 8},
        {"`BEGIN ` x", 2, 2, 2},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // The lower-case search word shows that case doesn't matter. Where the standard search
        // differs, it reads "#" as ordinary text or ends a literal at a quote that follows a
        // backslash: in the fourth row it answers 8, still inside the literal, and MySQL's search
        // 16.
        EXPECT_EQ(MyFindFirstNonCommentOccurence(text, QStringLiteral("begin")), c.occurrence) << c.text;
        EXPECT_EQ(MyFindFirstNonCommentWord(text, QStringLiteral("BEGIN")), c.word) << c.text;
        EXPECT_EQ(FindFirstNonCommentOccurence(text, QStringLiteral("BEGIN")), c.standard) << c.text;
    }
}

// ---------------------------------------------------------------------------------------------
// Parameter texts, routine attributes, factory, names of kinds, database

TEST(MySQLSchema, ParameterTextsSplitAtTopLevelCommas) {
    struct Case {
        const char* text;
        QStringList items;
    };
    // A comma within parentheses belongs to the type, so DECIMAL(10,2) stays whole. The blank
    // after a separating comma is kept in the next item. An empty item between two commas is kept,
    // while a blank remainder at the end is dropped. An unclosed parenthesis loses no text.
    const Case cases[] = {
        {"IN a INT, OUT b DECIMAL(10,2)", {QStringLiteral("IN a INT"), QStringLiteral(" OUT b DECIMAL(10,2)")}},
        {"", {}},
        {"   ", {}},
        {"x ENUM('a','b'), y SET('c')", {QStringLiteral("x ENUM('a','b')"), QStringLiteral(" y SET('c')")}},
        {"a INT, ", {QStringLiteral("a INT")}},
        {"a INT,,b INT", {QStringLiteral("a INT"), QString(), QStringLiteral("b INT")}},
        {"p DECIMAL(5", {QStringLiteral("p DECIMAL(5")}},
    };
    for (const Case& c : cases) {
        TParamStringList list;
        // The earlier entry shows that SetParamsString replaces the contents and doesn't append,
        // also when the new text is empty.
        list.Add(QStringLiteral("left over"));
        list.SetParamsString(QString::fromLatin1(c.text));
        EXPECT_EQ(list.Lines(), c.items) << c.text;
    }
}

TEST(MySQLSchema, RoutineAttributesMapBothWays) {
    EXPECT_EQ(GetSQLDataAccess(QStringLiteral("contains_sql")), rsqlContainsSQL);
    EXPECT_EQ(GetSQLDataAccess(QStringLiteral("READS_SQL_DATA")), rsqlReadsSQL);
    EXPECT_EQ(GetSQLDataAccess(QStringLiteral("MODIFIES_SQL_DATA")), rsqlWritesSQL);
    EXPECT_EQ(GetSQLDataAccess(QStringLiteral("NO_SQL")), rsqlNoSQL);
    // Without a text the security falls back to the definer. The matching ignores case, as the
    // lower-case words here and above show.
    EXPECT_EQ(GetSQLSecurity(QString()), rsecDefiner);
    EXPECT_EQ(GetSQLSecurity(QStringLiteral("invoker")), rsecInvoker);
    EXPECT_EQ(GetSQLSecurity(QStringLiteral("DEFINER")), rsecDefiner);
    // The arrays are indexed by the enumerators, so their order has to follow the enum. They hold
    // SQL text with spaces, whereas the words read above carry underscores, so one can't be fed
    // back as the other.
    EXPECT_STREQ(SQLINDICATOR_STR[rsqlWritesSQL], "MODIFIES SQL DATA");
    EXPECT_STREQ(SQLINDICATOR_STR[rsqlNoSQL], "NO SQL");
    EXPECT_STREQ(SQLSECURITY_STR[rsecDefault], "SQL SECURITY DEFINER");
    EXPECT_STREQ(SQLSECURITY_STR[rsecInvoker], "SQL SECURITY INVOKER");
}

TEST(MySQLSchema, FactoryRaisesForKindsWithoutClasses) {
    SchemaPtr s = NewSchema();
    EXPECT_EQ(Raised([&] { s->CreateSchemaObject(otDomain); }),
              QStringLiteral("TMySQLSchema.CreateSchemaObject not implemented for this object type."));
    // SupportsObjectType says yes to otTable, yet CreateObject refuses it: support for a kind
    // doesn't mean that each factory method makes it.
    EXPECT_EQ(Raised([&] { s->CreateObject(otTable); }), QStringLiteral("TMySQLSchema.CreateObject not implemented for this object type."));
    for (TKLR_ConstraintType t : {ctUnknown})
        EXPECT_EQ(Raised([&] { s->CreateConstraintObject(t); }), QStringLiteral("Not supported for MySQL datasources.")) << t;
    // The list made for the call lives until the end of the full expression, so the reference
    // stays valid while the call runs. The number in the message is that of the object kind.
    EXPECT_EQ(Raised([&] { s->GetObjectNames(otDomain, *std::make_unique<KStringList>()); }),
              QStringLiteral("Unhandled object type in TMySQLSchema.GetObjectNames (6)"));
}

TEST(MySQLSchema, ObjectKindNames) {
    struct Case {
        TKLR_ObjectType kind;
        const char* singular;
        const char* plural;
    };
    // An empty text is a valid answer for kinds without a name here, and otSchema has a singular
    // but no plural. Callers that show the text must expect that; otUnknown alone answers
    // "UNKNOWN".
    const Case cases[] = {
        {otUnknown, "UNKNOWN", "UNKNOWN"},
        {otTable, "Table", "Tables"},
        {otView, "View", "Views"},
        {otRelation, "Relation", "Relations"},
        {otIndex, "Index", "Indices"},
        {otTrigger, "Trigger", "Triggers"},
        {otStoredProcedure, "Stored Procedure", "Stored Procedures"},
        {otStoredFunction, "Stored Function", "Stored Functions"},
        {otUser, "User", "Users"},
        {otConstraint, "Constraint", "Constraints"},
        {otExternalFunction, "User Definable Function", "User Definable Functions"},
        {otColumn, "Column", "Columns"},
        {otRoutineParameter, "Parameter", "Parameters"},
        {otServerUser, "Login", "Logins"},
        {otSchema, "Schema", ""},
        {otAlias, "", ""},
        {otSequence, "", ""},
        {otGroup, "", ""},
        {otDependency, "", ""},
        {otStoredModule, "", ""},
        {otRole, "Role", "Roles"},
        {otDataFile, "Data File", "Data Files"},
    };
    SchemaPtr s = NewSchema();
    for (const Case& c : cases) {
        EXPECT_EQ(s->ObjectTypeToString(c.kind, false), QString::fromLatin1(c.singular)) << c.kind;
        EXPECT_EQ(s->ObjectTypeToString(c.kind, true), QString::fromLatin1(c.plural)) << c.kind;
        EXPECT_EQ(ObjectTypeToString(c.kind, s.get(), true), QString::fromLatin1(c.plural)) << c.kind;
    }
}

TEST(MySQLSchema, CollationsAreFoundByTheirCharacterSetExactly) {
    SchemaPtr s = NewSchema(v40x);  // no server statements for the lists
    // The pointer leads to the schema's own list, which the test then fills directly. It must not
    // be freed here.
    TKLR_InterfaceList* all = s->GetCollations();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Count(), 0);
    const std::pair<const char*, const char*> rows[] = {{"utf8mb4_general_ci", "utf8mb4"}, {"latin1_swedish_ci", "latin1"}, {"utf8mb4_bin", "utf8mb4"}};
    for (const auto& [name, charset] : rows) {
        auto* c = new TMySQLCollation;
        c->SetSchema(s.get());
        c->SetName(QString::fromLatin1(name));
        c->SetCharacterSet(QString::fromLatin1(charset));
        c->Loaded();
        all->Add(c);
    }
    // The filtered list belongs to the caller, hence the unique_ptr, and keeps the order of the
    // source: the first and third rows come back as 0 and 1.
    std::unique_ptr<TKLR_InterfaceList> found(s->CollationsByCharacterSet(QStringLiteral("utf8mb4")));
    ASSERT_EQ(found->Count(), 2);
    EXPECT_EQ(found->Get(0)->GetName(), QStringLiteral("utf8mb4_general_ci"));
    EXPECT_EQ(found->Get(1)->GetName(), QStringLiteral("utf8mb4_bin"));
    // The character set is compared with its case, so the upper-case name matches nothing. The
    // result is then an empty list and not null.
    std::unique_ptr<TKLR_InterfaceList> none(s->CollationsByCharacterSet(QStringLiteral("UTF8MB4")));
    EXPECT_EQ(none->Count(), 0);
    // The collations stay the schema's
    found.reset();
    EXPECT_EQ(s->GetCollations()->Count(), 3);
    EXPECT_EQ(s->GetCharactersets()->Count(), 0);
}

TEST(MySQLSchema, ObsoleteObjectsLiveUntilTheSchemaEnds) {
    SchemaPtr s = NewSchema();
    // The schema takes over the object, so the test keeps no pointer to free. Clear must leave
    // such objects alone, which the count of 2 after it shows.
    s->KeepObsoleteObject(new TTestObject);
    s->KeepObsoleteObject(new TTestObject);
    s->Clear();
    EXPECT_EQ(s->ObsoleteObjectCount(), 2);
    s.reset();  // freed with the schema (the leak checker watches)
}

TEST(MySQLSchema, TheDatabaseHasNoObjectsOfItsOwn) {
    IPtr<TMySQLDatabase> db(new TMySQLDatabase);
    // The database refuses even otTable, which the schema supports. Creating an object through it
    // raises instead of returning null.
    for (TKLR_ObjectType t : {otTable, otDataFile, otDatabaseTrigger}) EXPECT_FALSE(db->SupportsObjectType(t)) << t;
    EXPECT_EQ(Raised([&] { db->CreateDatabaseObject(otDataFile); }),
              QStringLiteral("Object type not handled in TMySQLDatabase.CreateDatabaseObject"));
}

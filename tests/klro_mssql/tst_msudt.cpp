// SQL Server user-defined data types: their statements on both families of servers, the
// checks, the refused changes, copies; the catalogue reader per version; columns of a type.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_InterfaceList.h"
#include "uMSSQLColumn.h"
#include "uMSSQLUserDefinedDatatype.h"

using mscols::ItemsOf;
using mscols::MessagesOf;
using mscols::TNamedRelation;
using mscols::TServer;

namespace {

// Lets a unique_ptr hand a type to FreeObject instead of plain delete. Use it for types a test
// creates or copies itself; pointers from Listed stay raw and are not freed by the tests.
struct FreeType {
    void operator()(TMSSQLUserDefinedDatatype* t) const { FreeObject(t); }
};
using TypePtr = std::unique_ptr<TMSSQLUserDefinedDatatype, FreeType>;

// A new type of the schema's factory
TypePtr NewType(TMSSQLSchema& schema, const char* name, TKLR_Datatype datatype, const char* length, bool notNull) {
    // The factory returns an interface, so the cast goes through GetImplementor. Were another
    // class registered for otDomain, the cast would give null and the next call would crash.
    TypePtr t(dynamic_cast<TMSSQLUserDefinedDatatype*>(schema.CreateSchemaObject(otDomain)->GetImplementor()));
    t->SetName(QString::fromUtf8(name));
    // Datatype and NOT NULL can be set because the type is still new: neither Loading nor Loaded
    // has been called on it. On a loaded type both setters throw.
    t->SetDatatype(datatype);
    // The length is text: "10" gives VarChar(10), "-1" gives the (max) form, and an empty string
    // leaves the length unset.
    t->SetLength(QString::fromLatin1(length));
    t->SetNotNULL(notNull);
    return t;
}

// Finds a type in the schema's list by its bare name and returns null when there is none. The
// result is the listed object itself, so a test's changes to it show up in later lookups on the
// same schema.
TMSSQLUserDefinedDatatype* Listed(TMSSQLSchema& schema, const char* name) {
    IKLR_BaseInterface* o = schema.GetDomains()->ByName(QString::fromLatin1(name), QString(), false);
    return o ? dynamic_cast<TMSSQLUserDefinedDatatype*>(o->GetImplementor()) : nullptr;
}

}  // namespace

// The server version decides the syntax. 6.5 and 2000 call sp_addtype and sp_droptype, with the
// owner as a fourth argument on 2000 alone, while 2005 uses CREATE TYPE and DROP TYPE with the
// schema in front of the name.
TEST(MSSQLUserTypes, CreateAndDropOnBothFamilies) {
    const struct {
        const char* server;
        const char* schemaName;
        const char* name;
        const char* create;
        const char* drop;
    } cases[] = {
        {"ms2000.replay", nullptr, "ZipCode", "EXEC sp_addtype ZipCode, 'VarChar(10)', 'NOT NULL', 'dbo'", "EXEC sp_droptype 'ZipCode'"},
        {"ms65.replay", nullptr, "ZipCode", "EXEC sp_addtype ZipCode, 'VarChar(10)', 'NOT NULL'", "EXEC sp_droptype 'ZipCode'"},
        // a name that needs delimiting goes as a string, its quotes doubled
        {"ms2000.replay", nullptr, "Zip Code", "EXEC sp_addtype 'Zip Code', 'VarChar(10)', 'NOT NULL', 'dbo'", "EXEC sp_droptype 'Zip Code'"},
        {"ms2000.replay", nullptr, "O'Zip", "EXEC sp_addtype 'O''Zip', 'VarChar(10)', 'NOT NULL', 'dbo'", "EXEC sp_droptype 'O''Zip'"},
        {"ms2005.replay", "sales", "ZipCode", "CREATE TYPE sales.ZipCode FROM VarChar(10) NOT NULL", "DROP TYPE sales.ZipCode"},
        {"ms2005.replay", "sales", "Zip Code", "CREATE TYPE sales.\"Zip Code\" FROM VarChar(10) NOT NULL", "DROP TYPE sales.\"Zip Code\""},
        {"ms2005.replay", "sales", "O'Zip", "CREATE TYPE sales.\"O'Zip\" FROM VarChar(10) NOT NULL", "DROP TYPE sales.\"O'Zip\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.name);
        TServer server(c.server, "domains.replay");
        // Rows without a schema name pass a null QString. The 2000 rows still expect 'dbo' as the
        // owner, so that value does not come from the table.
        auto schema = server.NewSchema(c.schemaName ? QString::fromLatin1(c.schemaName) : QString());
        TypePtr t = NewType(*schema, c.name, dtVarChar, "10", true);
        EXPECT_EQ(t->GetCreateSQL(), QString::fromUtf8(c.create));
        EXPECT_EQ(t->GetDropSQL(), QString::fromUtf8(c.drop));
        // With no default or rule set there is nothing to bind, so the extraction is a single
        // item: the title followed by the same text as GetCreateSQL.
        EXPECT_EQ(ItemsOf(t->ExtractDDL({})), QStringList{QStringLiteral("Create User Defined Type: ") + QString::fromUtf8(c.create)});
        EXPECT_TRUE(t->GetCanDrop());
    }
    // nullable, decimal with a scale, nvarchar(max)
    TServer server("ms2000.replay", "domains.replay");
    auto schema = server.NewSchema();
    // An unset scale is left out, giving Decimal(12) rather than Decimal(12, 0), and a nullable
    // type says 'NULL' explicitly. The temporary type lives until the end of the full expression,
    // so calling through it is valid.
    EXPECT_EQ(NewType(*schema, "Amount", dtDecimal, "12", false)->GetCreateSQL(),
              QStringLiteral("EXEC sp_addtype Amount, 'Decimal(12)', 'NULL', 'dbo'"));
    TypePtr money = NewType(*schema, "Amount", dtDecimal, "12", false);
    money->SetScale(QStringLiteral("2"));
    EXPECT_EQ(money->GetDataTypeStringFull(), QStringLiteral("Decimal(12, 2)"));
    EXPECT_EQ(NewType(*schema, "Text", dtNVarChar, "-1", false)->GetDataTypeStringFull(), QStringLiteral("NVarChar(max)"));
}

TEST(MSSQLUserTypes, BindingsWithAndWithoutScript) {
    TServer server("ms2000.replay", "domains.replay");
    auto schema = server.NewSchema();
    // This new Zip is separate from the Zip read from the catalogue, which Listed returns further
    // down with its own loaded bindings.
    TypePtr t = NewType(*schema, "Zip", dtVarChar, "10", true);
    t->SetDefault(QStringLiteral("dbo.dfZip"));
    // The quote in the rule's name checks the escaping: dbo.r'Zip must arrive as 'dbo.r''Zip'
    // inside the string argument, or the literal would end too early.
    t->SetCheckConstraint(QStringLiteral("dbo.r'Zip"));
    EXPECT_EQ(ItemsOf(t->ExtractDDL({})), (QStringList{QStringLiteral("Create User Defined Type: EXEC sp_addtype Zip, 'VarChar(10)', 'NOT NULL', 'dbo'"),
                                                        QStringLiteral("Bind default to type: EXEC sp_bindefault 'dbo.dfZip', 'Zip'"),
                                                        QStringLiteral("Bind rule to type: EXEC sp_bindrule 'dbo.r''Zip', 'Zip'")}));
    // The same three steps with meoScript are compared with a stored script file, so a change to
    // the script layout means changing that file as well.
    mscols::ExpectScript(t->ExtractDDL({meoScript}), "udt_create_2000.sql");

    // an existing type: removing the rule unbinds it only; replacing the default binds the
    // new one for future columns, without an unbind
    TMSSQLUserDefinedDatatype* zip = Listed(*schema, "Zip");
    ASSERT_NE(zip, nullptr);
    // The type keeps the binding it was loaded with next to the current one, and the alteration is
    // worked out from the difference. Here dbo.rZip against an empty rule gives an unbind, while
    // the unchanged default gives no statement.
    EXPECT_EQ(zip->PreviousRule(), QStringLiteral("dbo.rZip"));
    zip->SetCheckConstraint(QString());
    EXPECT_EQ(ItemsOf(zip->ExtractDDL({meoModified})), QStringList{QStringLiteral("Unbind rule to type: EXEC sp_unbindrule 'Zip'")});
    // Extracting does not use up a change: the unbind of the rule from the step before is expected
    // again, now followed by the bind of the new default.
    zip->SetDefault(QStringLiteral("dbo.dfZip5"));
    EXPECT_EQ(ItemsOf(zip->ExtractDDL({meoModified})),
              (QStringList{QStringLiteral("Unbind rule to type: EXEC sp_unbindrule 'Zip'"),
                           QStringLiteral("Bind default to type: EXEC sp_bindefault 'dbo.dfZip5', 'Zip', futureonly")}));
    mscols::ExpectScript(zip->ExtractDDL({meoModified, meoScript}), "udt_alter_2000.sql");
}

// On 2005 the type argument of the bind procedures carries the schema, 'sales.Zip', where 2000
// passes the bare 'Zip'. As on 2000, a bind to an existing type ends in futureonly and an unbind
// does not.
TEST(MSSQLUserTypes, BindingsOn2005NameTheTypeQualified) {
    TServer server("ms2005.replay", "domains.replay");
    auto schema = server.NewSchema(QStringLiteral("sales"));
    TMSSQLUserDefinedDatatype* zip = Listed(*schema, "Zip");
    ASSERT_NE(zip, nullptr);
    zip->SetDefault(QString());
    zip->SetCheckConstraint(QStringLiteral("sales.rZip"));
    EXPECT_EQ(ItemsOf(zip->ExtractDDL({meoModified})), (QStringList{QStringLiteral("Unbind default to type: EXEC sp_unbindefault 'sales.Zip'"),
                                                                     QStringLiteral("Bind rule to type: EXEC sp_bindrule 'sales.rZip', 'sales.Zip', futureonly")}));
}

// Each row builds a type, sets its scale and perhaps its bindings, and compares the full list of
// messages, so an extra message fails as surely as a missing one. The prefix E or W is the level.
TEST(MSSQLUserTypes, TheSevenChecksWithTheirLevels) {
    const QString noType = QStringLiteral("E|No datatype selected.");
    const QString scale = QStringLiteral("E|Scale cannot be larger than length/precision.");
    const QString precision = QStringLiteral("E|Maximum precision is 38.");
    const QString l8000 = QStringLiteral("E|Maximum length is 8000.");
    const QString l4000 = QStringLiteral("E|Maximum length is 4000.");
    const QString boundDefault = QStringLiteral(
        "W|Binding a \"default\" object is not recommended, this will be removed in a future version of SQL Server.");
    const QString boundRule = QStringLiteral("W|Binding a \"rule\" object is not recommended, this will be removed in a future version of SQL Server.");
    // The limits are tried at their edges: varbinary(8000) passes and varchar(8001) does not,
    // while nvarchar stops at 4000. A length of -1 stands for max and must not be reported as out
    // of range.
    const struct {
        const char* what;
        const char* server;
        TKLR_Datatype type;
        const char* length;
        const char* scale;
        bool bound;
        QStringList expected;
    } cases[] = {
        {"no type", "ms2000.replay", dtUnknown, "", "", false, {noType}},
        {"decimal(38, 38)", "ms2000.replay", dtDecimal, "38", "38", false, {scale}},
        {"decimal(39)", "ms2000.replay", dtDecimal, "39", "", false, {precision}},
        {"decimal(10, 2)", "ms2000.replay", dtDecimal, "10", "2", false, {}},
        {"varchar(8001)", "ms2000.replay", dtVarChar, "8001", "", false, {l8000}},
        {"varbinary(8000)", "ms2000.replay", dtVarBinary, "8000", "", false, {}},
        {"nvarchar(4001)", "ms2000.replay", dtNVarChar, "4001", "", false, {l4000}},
        {"nvarchar(max)", "ms2005.replay", dtNVarChar, "-1", "", false, {}},
        // warnings on 2005 only
        {"bound, 2000", "ms2000.replay", dtInt32, "", "", true, {}},
        {"bound, 2005", "ms2005.replay", dtInt32, "", "", true, {boundDefault, boundRule}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TServer server(c.server, "domains.replay");
        // The string_view makes this a comparison of contents; == on two const char pointers would
        // compare addresses.
        auto schema = server.NewSchema(QString::fromLatin1(std::string_view(c.server) == "ms2005.replay" ? "sales" : ""));
        TypePtr t = NewType(*schema, "Amount", c.type, c.length, false);
        t->SetScale(QString::fromLatin1(c.scale));
        // Both bindings are set together, so the 2005 row expects two warnings, the default's
        // before the rule's. The 2000 row has the same bindings and expects an empty list.
        if (c.bound) {
            t->SetDefault(QStringLiteral("dbo.dfZero"));
            t->SetCheckConstraint(QStringLiteral("dbo.rPositive"));
        }
        EXPECT_EQ(MessagesOf(t->SaveMessages()), c.expected);
        // checked for existing types too
        t->Loading();
        // Loading followed by Loaded turns the new type into an existing one without altering its
        // values, so the second call must give the same messages as the first.
        t->Loaded();
        EXPECT_EQ(MessagesOf(t->SaveMessages()), c.expected);
    }
}

TEST(MSSQLUserTypes, AnExistingTypeRefusesTypeAndNullability) {
    TServer server("ms2000.replay", "domains.replay");
    auto schema = server.NewSchema();
    TMSSQLUserDefinedDatatype* zip = Listed(*schema, "Zip");
    ASSERT_NE(zip, nullptr);
    // Each pair holds the attribute's name as the message spells it and the call that must be
    // refused. Both calls use values that differ from the loaded ones, NOT NULL and VarChar, so
    // neither could pass as a change to the same value.
    for (const auto& [attribute, change] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"Not NULL", [&] { zip->SetNotNULL(false); }}, {"Datatype", [&] { zip->SetDatatype(dtChar); }}}) {
        try {
            change();
            // Reached when the setter does not throw. An exception of another kind is not caught
            // below and fails the test through the framework.
            ADD_FAILURE() << attribute;
        } catch (const EAttributeCannotBeModified& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"Zip\".").arg(QLatin1String(attribute)));
        }
    }
    // A refused setter must leave no trace: the old values remain and the type does not count as
    // changed, so no alteration would be generated from the failed attempt.
    EXPECT_TRUE(zip->GetNotNULL());
    EXPECT_EQ(zip->GetDatatype(), dtVarChar);
    EXPECT_FALSE(zip->IsChanged());
    // a new type takes them
    TypePtr fresh = NewType(*schema, "Fresh", dtInt32, "", false);
    fresh->SetNotNULL(true);
    EXPECT_TRUE(fresh->GetNotNULL());
}

TEST(MSSQLUserTypes, CopyAndTakeBackCarryTheBindings) {
    TServer server("ms2000.replay", "domains.replay");
    auto schema = server.NewSchema();
    TMSSQLUserDefinedDatatype* zip = Listed(*schema, "Zip");
    ASSERT_NE(zip, nullptr);
    // The copy belongs to the test, hence the TypePtr, while zip remains the schema's listed
    // object.
    TypePtr copy(dynamic_cast<TMSSQLUserDefinedDatatype*>(zip->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetDataTypeStringFull(), QStringLiteral("VarChar(10)"));
    EXPECT_TRUE(copy->GetNotNULL());
    // The copy takes over the loaded bindings as well as the current ones. Without them its
    // dbo.dfZip would look newly set, and the next extraction would bind it again instead of being
    // empty.
    EXPECT_EQ(copy->PreviousDefault(), QStringLiteral("dbo.dfZip"));
    EXPECT_EQ(ItemsOf(copy->ExtractDDL({meoModified})), QStringList());
    copy->SetDefault(QStringLiteral("dbo.dfNone"));
    EXPECT_EQ(ItemsOf(copy->ExtractDDL({meoModified})),
              QStringList{QStringLiteral("Bind default to type: EXEC sp_bindefault 'dbo.dfNone', 'Zip', futureonly")});
    // Taking over the copy also moves the baseline: dbo.dfNone now counts as the bound default.
    // The same value set through SetDefault would leave a bind pending, as it did on the copy two
    // steps earlier.
    zip->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(zip->GetDefault(), QStringLiteral("dbo.dfNone"));
    EXPECT_EQ(zip->GetCheckConstraint(), QStringLiteral("dbo.rZip"));
    EXPECT_EQ(zip->GetDataTypeStringFull(), QStringLiteral("VarChar(10)"));
    // taken over: nothing more to bind
    EXPECT_EQ(ItemsOf(zip->ExtractDDL({meoModified})), QStringList());
}

// Each block has its own server and schema, so the types read for one version cannot appear in
// another. The versions differ in where the length comes from and in how a single type is
// selected.
TEST(MSSQLUserTypes, TheReaderPerVersion) {
    {
        SCOPED_TRACE("6.5: numbered from 100, the length of a character type from prec");
        TServer server("ms65.replay", "domains.replay");
        auto schema = server.NewSchema();
        TMSSQLUserDefinedDatatype* zip = Listed(*schema, "Zip");
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(zip->GetID(), 100);
        EXPECT_EQ(zip->GetDataTypeStringFull(), QStringLiteral("VarChar(10)"));
        EXPECT_TRUE(zip->GetNotNULL());
        EXPECT_EQ(zip->GetDefault(), QStringLiteral("dbo.dfZip"));
        EXPECT_EQ(zip->GetCheckConstraint(), QStringLiteral("dbo.rZip"));
        // Filling in the values while reading must not mark the type as changed, or a type nobody
        // touched would be taken for an edited one.
        EXPECT_TRUE(zip->IsClean());
        KStringList names;
        schema->GetObjectNames(otDomain, names);
        // The names come back qualified by owner, although Listed finds the same type by its bare
        // name.
        EXPECT_EQ(names.Lines(), QStringList{QStringLiteral("dbo.Zip")});
    }
    {
        SCOPED_TRACE("2000: nvarchar(10) from prec");
        TServer server("ms2000.replay", "domains.replay");
        auto schema = server.NewSchema();
        EXPECT_EQ(schema->GetDomains()->Count(), 2);
        TMSSQLUserDefinedDatatype* code = Listed(*schema, "Code");
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->GetDataTypeStringFull(), QStringLiteral("NVarChar(10)"));
        EXPECT_FALSE(code->GetNotNULL());
        EXPECT_EQ(code->GetOwnerName(), QStringLiteral("dbo"));
        // one type read again by its qualified name, with its ordering line
        TMSSQLUserDefinedDatatype* zip = Listed(*schema, "Zip");
        // Empties the log of the statements that read the list, so the count of one below covers
        // LoadSchemaObject alone.
        server.replay->ClearLog();
        schema->LoadSchemaObject(QStringLiteral("dbo.Zip"), otDomain);
        ASSERT_EQ(server.replay->Statements().size(), 1);
        EXPECT_TRUE(klrreplay::KReplay::Normalized(server.replay->Statements()[0]).endsWith(QStringLiteral("AND (user_name(d.uid) + '.' + d.name) = 'dbo.Zip' ORDER BY d.name")));
        // Reading again refreshes the listed object in place, so pointers to it stay usable. The
        // second answer differs on purpose: the length goes from 10 to 12, the rule dbo.rZip
        // disappears, and the count stays at 2 because nothing is added twice.
        EXPECT_EQ(Listed(*schema, "Zip"), zip);
        EXPECT_EQ(zip->GetLength(), QStringLiteral("12"));
        EXPECT_EQ(zip->GetCheckConstraint(), QString());
        EXPECT_EQ(schema->GetDomains()->Count(), 2);
        KStringList names;
        schema->GetObjectNames(otDomain, names);
        EXPECT_EQ(names.Lines(), (QStringList{QStringLiteral("dbo.Code"), QStringLiteral("dbo.Zip")}));
    }
    {
        SCOPED_TRACE("2005: the length halved by the server, the schema's types");
        TServer server("ms2005.replay", "domains.replay");
        auto schema = server.NewSchema(QStringLiteral("sales"));
        TMSSQLUserDefinedDatatype* code = Listed(*schema, "Code");
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->GetDataTypeStringFull(), QStringLiteral("NVarChar(10)"));
        EXPECT_EQ(code->GetQualifiedName(), QStringLiteral("sales.Code"));
        EXPECT_EQ(Listed(*schema, "Zip")->GetDefault(), QStringLiteral("sales.dfZip"));
        server.replay->ClearLog();
        schema->LoadSchemaObject(QStringLiteral("sales.Code"), otDomain);
        ASSERT_EQ(server.replay->Statements().size(), 1);
        // The filter compares schema and name joined by a dot. Unlike the 2000 statement it ends
        // there, with no ORDER BY after it.
        EXPECT_TRUE(klrreplay::KReplay::Normalized(server.replay->Statements()[0]).endsWith(QStringLiteral("AND (schema_name(d.schema_id) + '.' + d.name) = 'sales.Code'")));
        // The first reading gave NVarChar(10); the reread gives 20 through the same pointer, which
        // shows the update in place on 2005 too.
        EXPECT_EQ(code->GetLength(), QStringLiteral("20"));
        EXPECT_TRUE(code->GetNotNULL());
        KStringList names;
        schema->GetObjectNames(otDomain, names);
        EXPECT_EQ(names.Lines(), (QStringList{QStringLiteral("sales.Code"), QStringLiteral("sales.Zip")}));
    }
}

TEST(MSSQLUserTypes, ColumnsOfAType) {
    TServer server("ms2000.replay", "domains.replay");
    // Adds a second fixture to the one the server was built with; the types used below are still
    // answered from domains.replay.
    server.replay->Load(QStringLiteral("klro_mssql/fixtures/descriptions.replay"));
    auto schema = server.NewSchema();
    TNamedRelation relation;
    // The relation is the column's way to the schema, where type names are looked up. Schema,
    // relation and columns are declared in this order so that each outlives what points to it.
    relation.Schema = schema.get();
    TMSSQLColumn column;
    column.SetRelation(&relation);
    column.SetName(QStringLiteral("Zip"));
    column.SetDatatype(dtInt32);
    // Marks the column as existing, in contrast to the one below that calls New.
    column.Loaded();
    // a type by name: its values, its NOT NULL not written again
    column.SetFieldTypeString(QStringLiteral("Zip"));
    EXPECT_EQ(column.GetDomainName(), QStringLiteral("Zip"));
    EXPECT_EQ(column.GetDatatype(), dtVarChar);
    EXPECT_TRUE(column.GetNotNULL());
    // The first Zip is the column's name and the second the type's. NOT NULL is left out although
    // GetNotNULL is true, because the type already carries it.
    EXPECT_EQ(column.GetCreateSQL(), QStringLiteral("Zip Zip"));
    EXPECT_EQ(column.GetAlterSQL(), QStringLiteral("ALTER COLUMN Zip Zip"));
    // the type's default: inherited, not repeated; an existing column took it over
    EXPECT_EQ(column.GetDefault(), QStringLiteral("dbo.dfZip"));
    // back to a base type
    column.SetFieldTypeString(QStringLiteral("int"));
    // Choosing a base type must drop the link to the type along with its name; a leftover link
    // would keep the column declared as Zip.
    EXPECT_EQ(column.GetDomain(), nullptr);
    EXPECT_EQ(column.GetDomainName(), QString());
    EXPECT_EQ(column.GetDatatype(), dtInt32);
    // by name (before 2005 a type's search name is its name)
    TMSSQLColumn other;
    other.SetRelation(&relation);
    other.SetName(QStringLiteral("Code"));
    other.New();
    other.SetDomainName(QStringLiteral("Code"));
    // Setting the name resolves it to the type object at once instead of merely storing the text.
    ASSERT_NE(other.GetDomain(), nullptr);
    EXPECT_EQ(other.GetCreateSQL(), QStringLiteral("Code Code"));
    // no relation, no type
    TMSSQLColumn loose;
    loose.SetName(QStringLiteral("x"));
    loose.Loaded();
    try {
        // Without a relation there is no schema to search, so the call must throw rather than
        // leave the column with an unresolved type.
        loose.SetFieldTypeString(QStringLiteral("Zip"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // The handler catches the general Exception, so the message text is what tells this error
        // from any other.
        EXPECT_EQ(e.Message(), QStringLiteral("No relation assigned to field."));
    }
}

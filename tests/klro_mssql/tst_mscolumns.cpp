// SQL Server columns on a relation of a real schema: the definition, the ALTER COLUMN
// fragment, NOT NULL filling, rename, DEFAULT constraints and default objects, copies.
#include <gtest/gtest.h>

#include <functional>

#include "MSColumnsSupport.h"
#include "uKLR_DBExceptions.h"
#include "uMSSQLColumn.h"

using mscols::TListedObject;
using mscols::TListingSession;
using mscols::TNamedRelation;
using mscols::TServer;

namespace {

// A schema of the version with a relation dbo.T, a session listing the default object
// dbo.dfZero and the XML schema collection dbo.C, and the columns made on them
struct TColumnBench {
    // The server comes first because the schema is made from it in the initializer list. The
    // session and the listed objects die before the schema, so the destructor takes the session
    // off it beforehand.
    TServer server;
    mstest::SchemaPtr schema;
    TNamedRelation relation;
    TListingSession session;
    TListedObject<klrstub::Stub_IKLR_Default> zero;
    TListedObject<klrstub::Stub_IKLR_XMLSchemaCollection> collection;

    // Without a schema name the schema gets an empty one and the relation keeps the owner it was
    // built with, which the expected statements show as dbo.
    explicit TColumnBench(const char* file = "ms2000.replay", const char* schemaName = nullptr)
        : server(file, "descriptions.replay"), schema(server.NewSchema(schemaName ? QString::fromLatin1(schemaName) : QString())) {
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/domains.replay"));
        relation.Schema = schema.get();
        if (schemaName) relation.Owner = QString::fromLatin1(schemaName);
        zero.Name = QStringLiteral("dfZero");
        collection.Name = QStringLiteral("C");
        collection.ID = 65536;
        // The session's lists hold the addresses of the bench's own members. A column finds
        // dbo.dfZero or dbo.C by name only while the session is set on the schema.
        session.Defaults = {static_cast<IKLR_Default*>(&zero)};
        session.Collections = {static_cast<IKLR_XMLSchemaCollection*>(&collection)};
        schema->SetSession(&session);
    }
    ~TColumnBench() { schema->SetSession(nullptr); }

    // A column of the relation: new, or loaded with what `load` sets while loading
    std::unique_ptr<TMSSQLColumn> Column(const char* name, bool isNew, const std::function<void(TMSSQLColumn&)>& load) {
        // What is set between Loading and Loaded counts as the server's state, and later edits are
        // compared with it. New comes last and turns the finished column into one the server does
        // not have yet. The column points to the bench's relation, so it must not outlive the
        // bench.
        auto c = std::make_unique<TMSSQLColumn>();
        c->SetRelation(&relation);
        c->Loading();
        c->SetName(QString::fromUtf8(name));
        load(*c);
        c->Loaded();
        if (isNew) c->New();
        return c;
    }
};

// Both expected texts are taken after the edit. An empty alter text means that nothing has to be
// altered, which holds for new columns and for changes that ALTER COLUMN does not carry, such as a
// default.
struct TFragmentCase {
    const char* what;
    bool isNew;
    std::function<void(TMSSQLColumn&)> load, edit;
    const char* create;
    const char* alter;
};

}  // namespace

TEST(MSSQLColumns, DefinitionsAndAlterFragments) {
    // SQL Server reports a length of -1 for a max type, and the definition has to turn it into
    // VarChar(max).
    const auto varcharMax = [](TMSSQLColumn& c) {
        c.SetDatatype(dtVarChar);
        c.SetLength(QStringLiteral("-1"));
    };
    const TFragmentCase cases[] = {
        {"varchar(max)", false, varcharMax, [](TMSSQLColumn&) {}, "Notes VarChar(max)", ""},
        // a description alone restates nothing, also for a column loaded with length -1
        {"varchar(max), a description", false, varcharMax, [](TMSSQLColumn& c) { c.SetDescription(QStringLiteral("Free text")); },
         "Notes VarChar(max)", ""},
        {"decimal(10, 2)", false,
         [](TMSSQLColumn& c) {
             // For decimals the length is the precision, so 10 and 2 give Decimal(10, 2).
             c.SetDatatype(dtDecimal);
             c.SetLength(QStringLiteral("10"));
             c.SetScale(QStringLiteral("2"));
         },
         [](TMSSQLColumn&) {}, "Notes Decimal(10, 2)", ""},
        {"decimal(10)", false,
         [](TMSSQLColumn& c) {
             // No scale is set here, and none may be made up: the text stays Decimal(10), without
             // a ", 0".
             c.SetDatatype(dtDecimal);
             c.SetLength(QStringLiteral("10"));
         },
         [](TMSSQLColumn&) {}, "Notes Decimal(10)", ""},
        {"identity 1, 1", true, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); }, [](TMSSQLColumn& c) { c.SetIsIdentity(true); },
         "Notes Int IDENTITY NOT NULL", ""},
        {"identity 100, 1 not for replication", true, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); },
         [](TMSSQLColumn& c) {
             // The increment is left alone and comes out as 1. A seed other than 1 makes the pair
             // appear, IDENTITY(100, 1), while the case above with 1 and 1 is written as the bare
             // IDENTITY.
             c.SetIdentitySeed(100);
             c.SetIsIdentity(true);
             c.SetNotForReplication(true);
         },
         "Notes Int IDENTITY(100, 1) NOT FOR REPLICATION NOT NULL", ""},
        // on an existing column IDENTITY takes the default away only
        {"identity on an existing column", false,
         [](TMSSQLColumn& c) {
             // The loaded default 0 disappears once the identity is set. Unlike for a new column,
             // no NOT NULL is added, and the ALTER COLUMN fragment stays empty.
             c.SetDatatype(dtInt32);
             c.SetDefault(QStringLiteral("0"));
         },
         [](TMSSQLColumn& c) { c.SetIsIdentity(true); }, "Notes Int IDENTITY", ""},
        {"char default", true, [](TMSSQLColumn& c) { c.SetDatatype(dtChar); c.SetLength(QStringLiteral("3")); },
         [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("abc")); }, "Notes Char(3) DEFAULT 'abc'", ""},
        {"char default with a quote", true, [](TMSSQLColumn& c) { c.SetDatatype(dtVarChar); c.SetLength(QStringLiteral("9")); },
         [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("it's")); }, "Notes VarChar(9) DEFAULT 'it''s'", ""},
        // text the server keeps as an expression stays one
        {"char default in parentheses", true, [](TMSSQLColumn& c) { c.SetDatatype(dtVarChar); c.SetLength(QStringLiteral("9")); },
         [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("('x')")); }, "Notes VarChar(9) DEFAULT ('x')", ""},
        {"nchar Unicode literal", true, [](TMSSQLColumn& c) { c.SetDatatype(dtNVarChar); c.SetLength(QStringLiteral("9")); },
         [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("N'Zürich'")); }, "Notes NVarChar(9) DEFAULT N'Zürich'", ""},
        {"datetime GETDATE()", true, [](TMSSQLColumn& c) { c.SetDatatype(dtDateTime); },
         [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("GETDATE()")); }, "Notes DateTime DEFAULT GETDATE()", ""},
        {"varchar getdate()", true, [](TMSSQLColumn& c) { c.SetDatatype(dtVarChar); c.SetLength(QStringLiteral("30")); },
         [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("getdate()")); }, "Notes VarChar(30) DEFAULT getdate()", ""},
        // a default object is bound, not written
        {"default object", true, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); },
         [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("dbo.dfZero")); }, "Notes Int", ""},
        {"the database's collation", true, [](TMSSQLColumn& c) { c.SetDatatype(dtVarChar); c.SetLength(QStringLiteral("5")); },
         [](TMSSQLColumn& c) { c.SetCollation(QStringLiteral("SQL_Latin1_General_CP1_CI_AS")); }, "Notes VarChar(5)", ""},
        {"another collation", true, [](TMSSQLColumn& c) { c.SetDatatype(dtVarChar); c.SetLength(QStringLiteral("5")); },
         [](TMSSQLColumn& c) { c.SetCollation(QStringLiteral("Latin1_General_BIN")); }, "Notes VarChar(5) COLLATE Latin1_General_BIN", ""},
        {"computed", true, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); },
         [](TMSSQLColumn& c) {
             // Neither NOT NULL nor the default may show up beside the expression, and the type is
             // dropped as well: only the name, AS and the formula remain.
             c.SetNotNULL(true);
             c.SetDefault(QStringLiteral("1"));
             c.SetComputedBy(QStringLiteral("(Qty * Price)"));
         },
         "Notes AS (Qty * Price)", ""},
        {"xml document", true, [](TMSSQLColumn& c) { c.SetDatatype(dtXML); },
         [](TMSSQLColumn& c) {
             // The type is already XML at this point, which the document flag depends on. DOCUMENT
             // is written before the collection's name.
             c.SetXMLSchemaCollection(QStringLiteral("dbo.C"));
             c.SetIsXMLDocument(true);
         },
         "Notes XML(DOCUMENT dbo.C)", ""},
        {"rowguidcol", true, [](TMSSQLColumn& c) { c.SetDatatype(dtGUID); }, [](TMSSQLColumn& c) { c.SetIsRowGuidCol(true); },
         "Notes Uniqueidentifier ROWGUIDCOL", ""},
        // existing columns: the fragment of what changed
        {"to NOT NULL", false, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); }, [](TMSSQLColumn& c) { c.SetNotNULL(true); },
         "Notes Int NOT NULL", "ALTER COLUMN Notes Int NOT NULL"},
        {"to nullable", false,
         [](TMSSQLColumn& c) {
             // The definition leaves a nullable column without a word on it, but the fragment has
             // to spell out NULL, since that is the very change.
             c.SetDatatype(dtInt32);
             c.SetNotNULL(true);
         },
         [](TMSSQLColumn& c) { c.SetNotNULL(false); }, "Notes Int", "ALTER COLUMN Notes Int NULL"},
        {"longer", false,
         [](TMSSQLColumn& c) {
             // A longer length restates the whole type, not just the number. The nullability did
             // not change and is left out.
             c.SetDatatype(dtVarChar);
             c.SetLength(QStringLiteral("10"));
         },
         [](TMSSQLColumn& c) { c.SetLength(QStringLiteral("20")); }, "Notes VarChar(20)", "ALTER COLUMN Notes VarChar(20)"},
        {"varchar(max) to varchar(100)", false, varcharMax, [](TMSSQLColumn& c) { c.SetLength(QStringLiteral("100")); }, "Notes VarChar(100)",
         "ALTER COLUMN Notes VarChar(100)"},
        {"another type", false, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); }, [](TMSSQLColumn& c) { c.SetDatatype(dtInt64); },
         "Notes BigInt", "ALTER COLUMN Notes BigInt"},
        {"a default only", false, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); }, [](TMSSQLColumn& c) { c.SetDefault(QStringLiteral("1")); },
         "Notes Int DEFAULT 1", ""},
        // a new column is added, not altered
        {"new, to NOT NULL", true, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); }, [](TMSSQLColumn& c) { c.SetNotNULL(true); },
         "Notes Int NOT NULL", ""},
    };
    // One bench serves all cases; each round makes its own column named Notes, so no edit carries
    // over to the next case.
    TColumnBench bench;
    for (const TFragmentCase& c : cases) {
        // All cases fail on the same two lines, so the trace names the case in the message.
        SCOPED_TRACE(c.what);
        auto column = bench.Column("Notes", c.isNew, c.load);
        c.edit(*column);
        EXPECT_EQ(column->GetCreateSQL(), QString::fromUtf8(c.create));
        EXPECT_EQ(column->GetAlterSQL(), QString::fromUtf8(c.alter));
    }
}

TEST(MSSQLColumns, IdentityAndKeysMakeTheColumnNotNull) {
    TColumnBench bench;
    // The same steps are run on a new and on a loaded column, both starting with the default 0, to
    // show where they differ.
    auto fresh = bench.Column("Id", true, [](TMSSQLColumn& c) {
        c.SetDatatype(dtInt32);
        c.SetDefault(QStringLiteral("0"));
    });
    // SQL Server allows no default on an identity column, so setting the identity removes it. On a
    // new column it also brings NOT NULL.
    fresh->SetIsIdentity(true);
    EXPECT_TRUE(fresh->GetNotNULL());
    EXPECT_EQ(fresh->GetDefault(), QString());
    auto old = bench.Column("Id", false, [](TMSSQLColumn& c) {
        c.SetDatatype(dtInt32);
        c.SetDefault(QStringLiteral("0"));
    });
    // SetAutoInc acts here as SetIsIdentity does in the table of cases above: the default goes,
    // and the existing column stays nullable.
    old->SetAutoInc(true);
    EXPECT_FALSE(old->GetNotNULL());
    EXPECT_EQ(old->GetDefault(), QString());
    // A primary key cannot hold nulls, so it makes an existing column NOT NULL too.
    old->SetPrimaryKey(true);
    EXPECT_TRUE(old->GetNotNULL());
    // the relation hears of the changes
    EXPECT_GT(bench.relation.Changes, 0);
}

TEST(MSSQLColumns, NotNullFillingRenameDefaultsAndBindings) {
    TColumnBench bench;
    auto qty = bench.Column("Qty", false, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); });
    qty->SetNotNULL(true);
    // Without a value to fill in there is no statement, even though the column has just become NOT
    // NULL.
    EXPECT_EQ(qty->GetNotNullSQL(), QString());
    qty->SetNotNullValue(QStringLiteral("0"));
    // The rows holding NULL have to be filled before the server can accept NOT NULL. The number is
    // written bare; the text below is quoted and its apostrophe doubled, so O'Neil becomes
    // 'O''Neil'.
    EXPECT_EQ(qty->GetNotNullSQL(), QStringLiteral("UPDATE dbo.T SET Qty = 0 WHERE Qty IS NULL"));
    auto name = bench.Column("Name", false, [](TMSSQLColumn& c) {
        c.SetDatatype(dtVarChar);
        c.SetLength(QStringLiteral("20"));
    });
    name->SetNotNULL(true);
    name->SetNotNullValue(QStringLiteral("O'Neil"));
    EXPECT_EQ(name->GetNotNullSQL(), QStringLiteral("UPDATE dbo.T SET Name = 'O''Neil' WHERE Name IS NULL"));

    // renamed twice: the first old name stays; the relation with its owner, quotes doubled
    name->SetName(QStringLiteral("Nick"));
    // The server still knows the column as Name, so sp_rename has to start from there and not from
    // Nick, which it never saw.
    name->SetName(QStringLiteral("Bob's"));
    EXPECT_EQ(name->GetOldName(), QStringLiteral("Name"));
    // The new name is a string literal here, so its apostrophe is doubled. As a delimited name in
    // the next check it stands in double quotes and the apostrophe stays single. The space at the
    // end belongs to the expected text.
    EXPECT_EQ(name->GetRenameSQL(), QStringLiteral("exec sp_rename 'dbo.T.Name', 'Bob''s', 'COLUMN' "));
    EXPECT_EQ(name->GetDelimitedName(), QStringLiteral("\"Bob's\""));

    // the DEFAULT constraint, its name delimited
    auto flag = bench.Column("Flag", false, [](TMSSQLColumn& c) {
        c.SetDatatype(dtChar);
        c.SetLength(QStringLiteral("1"));
        c.SetDefault(QStringLiteral("N"));
        // The space in the constraint's name forces the double quotes in both fragments below.
        c.SetDefaultConstraint(QStringLiteral("DF T Flag"));
    });
    // The default is still the loaded one, so there is nothing to add.
    EXPECT_EQ(flag->GetDefaultConstraintAddSQL(), QString());
    flag->SetDefault(QStringLiteral("Y"));
    EXPECT_EQ(flag->GetDefaultConstraint(), QStringLiteral("DF T Flag"));
    // A changed default is replaced by dropping and adding the constraint under its old name. Both
    // texts are fragments that start with that name; the ALTER TABLE around them is not part of
    // them.
    EXPECT_EQ(flag->GetDefaultConstraintDropSQL(), QStringLiteral("\"DF T Flag\""));
    EXPECT_EQ(flag->GetDefaultConstraintAddSQL(), QStringLiteral("\"DF T Flag\" DEFAULT 'Y' FOR Flag"));

    // a default object: bound and unbound by the relation and the column, as literals
    auto zero = bench.Column("it's", true, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); });
    // The text matches the default object listed by the session, so it is taken as a reference to
    // that object and not as a default expression.
    zero->SetDefault(QStringLiteral("dbo.dfZero"));
    // On the 2000 server the target is the relation and the column without an owner; the 2005 test
    // expects the schema in front.
    EXPECT_EQ(zero->GetBindDefaultSQL(), QStringLiteral("EXEC sp_bindefault 'dbo.dfZero', 'T.it''s'"));
    EXPECT_EQ(zero->GetUnbindDefaultSQL(), QStringLiteral("EXEC sp_unbindefault 'T.it''s'"));
    // a plain default has neither
    EXPECT_EQ(flag->GetBindDefaultSQL(), QString());
    EXPECT_EQ(flag->GetUnbindDefaultSQL(), QString());
    // a type named without its object (no schema of the session holds it): neither
    zero->SetDomainName(QStringLiteral("other.Unknown"));
    // The name is kept although no type object was found. The default is still dbo.dfZero, yet
    // with such a type neither binding statement is made.
    EXPECT_EQ(zero->GetDomain(), nullptr);
    EXPECT_EQ(zero->GetDomainName(), QStringLiteral("other.Unknown"));
    EXPECT_EQ(zero->GetBindDefaultSQL(), QString());
    EXPECT_EQ(zero->GetUnbindDefaultSQL(), QString());
}

TEST(MSSQLColumns, BindTargetOn2005IsQualified) {
    TColumnBench bench("ms2005.replay", "sales");
    auto zero = bench.Column("Qty", true, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); });
    zero->SetDefault(QStringLiteral("dbo.dfZero"));
    // The target now has three parts, sales.T.Qty, while the default object keeps its own owner
    // dbo.
    EXPECT_EQ(zero->GetBindDefaultSQL(), QStringLiteral("EXEC sp_bindefault 'dbo.dfZero', 'sales.T.Qty'"));
    zero->SetName(QStringLiteral("Quantity"));
    // Loaded makes the current name the server's name. The next rename therefore starts from
    // Quantity, and the first name Qty is forgotten.
    zero->Loaded();
    zero->SetName(QStringLiteral("Amount"));
    EXPECT_EQ(zero->GetRenameSQL(), QStringLiteral("exec sp_rename 'sales.T.Quantity', 'Amount', 'COLUMN' "));
}

TEST(MSSQLColumns, TypeTestsEnumValuesAndTheFactoryRow) {
    // Numeric types count as having a length because their precision is kept there. Text has none,
    // although it is a character type.
    EXPECT_TRUE(SupportsLength(dtNVarChar));
    EXPECT_TRUE(SupportsLength(dtNumeric));
    EXPECT_FALSE(SupportsLength(dtBit));
    EXPECT_FALSE(SupportsLength(dtText));
    EXPECT_TRUE(SupportsScale(dtDecimal));
    EXPECT_FALSE(SupportsScale(dtMoney));
    // Only the type itself is asked about, without a length, so a variable binary type is no blob.
    EXPECT_TRUE(IsBlobDatatype(dtNText));
    EXPECT_FALSE(IsBlobDatatype(dtVarBinary));
    TColumnBench bench;
    // The schema makes a column that is already new, without the Loading and Loaded steps of the
    // bench. The test owns it and frees it through its implementor at the end.
    IKLR_BaseInterface* made = bench.schema->CreateObject(otColumn);
    auto* column = dynamic_cast<IKLR_MSColumn*>(made);
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(made->IsNew());
    column->SetName(QStringLiteral("Kind"));
    KStringList values;
    // Setting an empty list passes without an error; the same call with one value must be refused.
    column->SetEnumValues(values);
    values.Add(QStringLiteral("a"));
    // If nothing is thrown, the test fails at ADD_FAILURE. An exception of another type is not
    // caught here and fails the test as well.
    try {
        column->SetEnumValues(values);
        ADD_FAILURE() << "no error";
    } catch (const EAttributeCannotBeModified& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot modify attribute \"Enumeration Values\" on non-loading, non-new object \"Kind\"."));
    }
    // The refused list left no trace in the column.
    EXPECT_EQ(column->GetEnumValues()->Count(), 0);
    // the XML document flag only for an XML column
    column->SetDatatype(dtVarChar);
    // The flag is ignored without an error for a type other than XML, unlike the enumeration
    // values above.
    column->SetIsXMLDocument(true);
    EXPECT_FALSE(column->GetIsXMLDocument());
    FreeObject(made->GetImplementor());
}

TEST(MSSQLColumns, CopyAndTakeBackKeepTheServersValuesAndTheDescription) {
    TColumnBench bench;
    // No description is set here. The text expected of the copy comes from the replayed
    // descriptions, which are found by the column's name, so another name would not do.
    auto qty = bench.Column("Qty", false, [](TMSSQLColumn& c) {
        c.SetDatatype(dtDecimal);
        c.SetLength(QStringLiteral("10"));
        c.SetScale(QStringLiteral("2"));
        c.SetIdentitySeed(5);
        c.SetCollation(QStringLiteral("Latin1_General_BIN"));
        c.SetDefaultConstraint(QStringLiteral("DF_Qty"));
        c.SetDefault(QStringLiteral("0"));
    });
    // The copy belongs to the test and is freed below, after its values have been taken back.
    auto* copy = dynamic_cast<TMSSQLColumn*>(qty->Copy()->GetImplementor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDatatypeStringFull(), QStringLiteral("Decimal(10, 2)"));
    EXPECT_EQ(copy->GetIdentitySeed(), 5);
    EXPECT_EQ(copy->GetDefaultConstraint(), QStringLiteral("DF_Qty"));
    EXPECT_EQ(copy->GetRelation(), static_cast<IKLR_Relation*>(&bench.relation));
    EXPECT_EQ(copy->GetDescription(), QStringLiteral("Quantity ordered"));
    // The copy also takes over what the server is known to have. Otherwise each loaded value would
    // look like a change here.
    EXPECT_EQ(copy->GetAlterSQL(), QString());
    copy->SetLength(QStringLiteral("12"));
    copy->SetDescription(QStringLiteral("Quantity"));
    // Only the length makes this fragment: 10 becomes 12 and the scale 2 is restated with it. The
    // new description is not part of it, as descriptions have their own statement.
    EXPECT_EQ(copy->GetAlterSQL(), QStringLiteral("ALTER COLUMN Qty Decimal(12, 2) COLLATE Latin1_General_BIN"));
    // Takes over the copy's values as those the server now has, so the original shows 12 and yet
    // has nothing to alter.
    qty->ModifyFromChangedCopy(copy);
    EXPECT_EQ(qty->GetDatatypeStringFull(), QStringLiteral("Decimal(12, 2)"));
    EXPECT_EQ(qty->GetDescription(), QStringLiteral("Quantity"));
    EXPECT_EQ(qty->GetAlterSQL(), QString());
    // the server has the description now: the next change updates it
    qty->SetDescription(QStringLiteral("Qty"));
    // The server holds a description already, so it is updated. Adding the property a second time
    // would be an error there.
    EXPECT_TRUE(qty->GetDescriptionSQL({}).startsWith(QStringLiteral("EXECUTE sp_updateextendedproperty")));
    FreeObject(copy);

    // a column without description gives its copy the marker; the copy adds one
    auto notes = bench.Column("Notes", false, [](TMSSQLColumn& c) { c.SetDatatype(dtInt32); });
    auto* notesCopy = dynamic_cast<TMSSQLColumn*>(notes->Copy()->GetImplementor());
    // The marker records that the server has no description. It lets the copy choose to add one,
    // where qty above has to update.
    EXPECT_EQ(notesCopy->Description().Text(), QStringLiteral("<<EMPTY>>"));
    notesCopy->SetDescription(QStringLiteral("Remarks"));
    // The description is written as a Unicode literal with the N prefix, so it does not depend on
    // the database's code page.
    EXPECT_TRUE(notesCopy->GetDescriptionSQL({}).startsWith(QStringLiteral("EXECUTE sp_addextendedproperty 'MS_Description', N'Remarks'")));
    FreeObject(notesCopy);
}

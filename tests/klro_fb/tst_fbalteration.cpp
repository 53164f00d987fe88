// Firebird column alteration and foreign keys without a server: the items each column change
// gives in a table's alter script before Firebird 3 (through the catalogue) and from Firebird 3
// on (the statements that server takes), and the foreign key's statements, rules and columns.
#include <gtest/gtest.h>

#include "FBObjectsSupport.h"
#include "FBTypesSupport.h"
#include "uFBReferentialConstraint.h"
#include "uFBTable.h"

#include "KlrQStringPrint.h"

using namespace fbtypes;

namespace {

// Schemas, tables and keys are built in memory, changed through their setters, and the SQL they
// generate is compared character by character. Orders provides the existing table for the column
// tests, and Items turns its alter script into comparable lines. KeyedTable and ForeignKey do the
// same groundwork for the keys. Everything rests on the loading state: values set between Loading
// and Loaded count as what the database holds, and values set afterwards count as changes. Blanks
// and line ends in the expected texts belong to the generated form, so they must not be tidied.
const QString CRLF = QStringLiteral("\r\n");

// A column as the catalogue loaders leave it, in the table
TFBField* Existing(TFBTable& t, const QString& name, const std::function<void(TFBField&)>& fill) {
    auto* f = new TFBField;
    // Until Loaded is called, the setters record the stored state. Without this pair the values
    // would count as changes, and the alter script of an untouched table would not be empty.
    f->Loading();
    f->SetRelation(&t);
    f->SetName(name);
    // Taken before the column is added, so positions count from 0: ID is 0, A is 1, C is 2, and
    // DD, the last of eight, is 7.
    f->SetPosition(t.GetColumns()->Count());
    fill(f[0]);
    f->Loaded();
    t.GetColumns()->Add(f);
    return f;
}

// The table ORDERS as it exists: ID, A (INTEGER), C (VARCHAR(20)), N (domain D_NAME), QTY,
// X (COMPUTED BY A*2), P (INTEGER, default 5), DD (domain D_DEF with a default of its own)
struct Orders {
    // The version given to the schema decides which form of statement the table generates, so a
    // test needs a new Orders for each version. The domains are added before the columns N and DD,
    // which refer to them by name.
    explicit Orders(klrfb::TVersion version, const QString& name = QStringLiteral("ORDERS")) : schema(Schema(version)) {
        // The schema's domain list owns the domains
        for (const char* name : {"D_NAME", "D_TEXT"})
            schema->GetDomains()->Add(Loaded(schema.get(), QString::fromLatin1(name), dtVarChar, [](TFBDomain& d) {
                                          // Both domains get the same type and length, so moving a
                                          // column from D_NAME to D_TEXT changes nothing but the
                                          // domain's name.
                                          d.SetLength(QStringLiteral("30"));
                                      }).release());
        // The default 9 differs from the 3 that column DD sets for itself. Dropping the column's
        // own default is therefore a real change: the domain's 9 applies again.
        schema->GetDomains()->Add(Loaded(schema.get(), QStringLiteral("D_DEF"), dtInt32, [](TFBDomain& d) {
                                      d.SetDefault(QStringLiteral("9"));
                                  }).release());
        table = std::make_unique<TFBTable>();
        // Made new and loaded once its columns are in, as after its creation
        table->SetSchema(schema.get());
        table->New();
        table->SetName(name);
        TFBTable& t = *table;
        Existing(t, QStringLiteral("ID"), [](TFBField& f) { f.SetDatatype(dtInt32); f.SetNotNULL(true); });
        Existing(t, QStringLiteral("A"), [](TFBField& f) { f.SetDatatype(dtInt32); });
        Existing(t, QStringLiteral("C"), [](TFBField& f) { f.SetDatatype(dtVarChar); f.SetLength(QStringLiteral("20")); });
        Existing(t, QStringLiteral("N"), [&](TFBField& f) { f.SetFieldTypeString(QStringLiteral("D_NAME")); });
        Existing(t, QStringLiteral("QTY"), [](TFBField& f) { f.SetDatatype(dtInt32); });
        // No data type is set, since a computed column takes its type from the expression.
        Existing(t, QStringLiteral("X"), [](TFBField& f) { f.SetComputedBy(QStringLiteral("A*2")); });
        Existing(t, QStringLiteral("P"), [](TFBField& f) { f.SetDatatype(dtInt32); f.SetDefault(QStringLiteral("5")); });
        Existing(t, QStringLiteral("DD"), [&](TFBField& f) { f.SetFieldTypeString(QStringLiteral("D_DEF")); f.SetDefault(QStringLiteral("3")); });
        t.Loaded();
    }
    // Finds a column by its present name and casts from the interface to the class, whose setters
    // the tests need. After a rename the old name no longer fits, so tests that go on working with
    // the column keep the pointer.
    TFBField* Col(const QString& name) { return dynamic_cast<TFBField*>(IBFImplementor(table->FieldList()->ByName(name))); }
    // Titles and statements of the alter script, "title: statement" each
    QStringList Items() {
        // Asks for the differences from the loaded state only, so a table without changes gives an
        // empty list.
        TDDLList* list = table->ExtractDDL({meoModified});
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->Title + QStringLiteral(": ") + list->Get(i)->SQL;
        return out;
    }

    // Declared before the table, so it is destroyed after it: members go in reverse order, and the
    // table refers to its schema.
    std::unique_ptr<TFBSchema> schema;
    std::unique_ptr<TFBTable> table;
};

// Wraps the clauses that share one ALTER TABLE statement. AlterTable("ALTER C TYPE VarChar(40)")
// gives "Alter Table: ALTER TABLE ORDERS ", a line end, two blanks, the clause and another line
// end. Further clauses are joined by the caller with a line end and "  , ".
QString AlterTable(const QString& clauses) { return QStringLiteral("Alter Table: ALTER TABLE ORDERS \r\n  ") + clauses + CRLF; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Column changes by server version

TEST(FBColumnAlter, EachChangeGivesItsItemsByServerVersion) {
    // One change and the complete list of items it has to give in each version. An empty list
    // means that the change gives no item at all.
    struct Case {
        const char* what;
        std::function<void(Orders&)> change;
        QStringList v2_5;
        QStringList v3;
    };
    // The title names the column B while the condition still says A: this update runs ahead of the
    // ALTER TABLE that renames it, when the catalogue only knows A. From version 3 on the order is
    // reversed, so the statement there uses B.
    const QString nn25 = QStringLiteral("Modify NOT NULL for field 'B': update rdb$relation_fields set rdb$null_flag =  1\r\n"
                                        " where rdb$relation_name = 'ORDERS'\r\n  and rdb$field_name = 'A';");
    // The middle one of three steps. The catalogue holds a default both as source text and in
    // compiled form, and only the server can compile it. So a temporary domain is created with the
    // new default, both forms are copied from it to the column, and the domain is dropped.
    const QString tempDomain = QStringLiteral(
        "Copy temporary domain DEFAULT value: UPDATE rdb$relation_fields SET rdb$default_source = (select rdb$default_source from "
        "rdb$fields where rdb$field_name = 'KLR$$$TEMP_DOMAIN' ), \r\n                           rdb$default_value  = (select "
        "rdb$default_value from rdb$fields where rdb$field_name = 'KLR$$$TEMP_DOMAIN' ) \r\n  WHERE rdb$relation_name = 'ORDERS' AND "
        "rdb$field_name = 'P';");
    // The same detour for a computed column, through a temporary column. The expression is not
    // stored with the column but in the rdb$fields row that its rdb$field_source names, so both
    // the source and the target of the copy are found through that extra lookup.
    const QString computedCopy = QStringLiteral(
        "Copy temporary BLR and SOURCE to current column: UPDATE rdb$fields SET RDB$COMPUTED_BLR = (select RDB$COMPUTED_BLR from "
        "rdb$fields where rdb$field_name = (select rdb$field_source from rdb$relation_fields where rdb$field_name = 'KLR$$TEMP' and "
        "rdb$relation_name = 'ORDERS')), \r\n    RDB$COMPUTED_SOURCE = (select RDB$COMPUTED_SOURCE from rdb$fields where rdb$field_name = "
        "(select rdb$field_source from rdb$relation_fields where rdb$field_name = 'KLR$$TEMP' and rdb$relation_name = 'ORDERS')) \r\nWHERE "
        "rdb$field_name = (select rdb$field_source from rdb$relation_fields where rdb$relation_name = 'ORDERS' and rdb$field_name = 'X');");
    // Each entry starts from an unchanged table, so its lists hold the effect of that change
    // alone. Changes of type, length, name and position read the same in both versions. NOT NULL,
    // defaults and computed expressions differ: P going from 5 to 7 takes three items on version
    // 2.5 and one on version 3. The changed description gives none.
    const Case cases[] = {
        {"rename A to B and move it to the third place",
         [](Orders& o) {
             o.Col(QStringLiteral("A"))->SetName(QStringLiteral("B"));
             // The list counts from 0 and the SQL from 1. A moves from index 1 to 2, which is
             // POSITION 3, and C drops back to index 1, which is POSITION 2. The rename comes
             // first in the statement, so the position clause already says B.
             o.table->FieldList()->MoveFieldDown(1);
         },
         // C, which gives up the third place, moves too
         {AlterTable("ALTER C POSITION 2\r\n  , ALTER A TO B, ALTER B POSITION 3")},
         {AlterTable("ALTER C POSITION 2\r\n  , ALTER A TO B, ALTER B POSITION 3")}},
        {"length 20 to 40", [](Orders& o) { o.Col(QStringLiteral("C"))->SetLength(QStringLiteral("40")); },
         {AlterTable("ALTER C TYPE VarChar(40)")}, {AlterTable("ALTER C TYPE VarChar(40)")}},
        {"domain D_NAME to D_TEXT of the same type", [](Orders& o) { o.Col(QStringLiteral("N"))->SetFieldTypeString(QStringLiteral("D_TEXT")); },
         {AlterTable("ALTER N TYPE D_TEXT")}, {AlterTable("ALTER N TYPE D_TEXT")}},
        {"description only", [](Orders& o) { o.Col(QStringLiteral("C"))->SetDescription(QStringLiteral("it's C")); }, {}, {}},
        {"NOT NULL on a renamed column",
         [](Orders& o) {
             // Kept in a variable because the column is called B after the next line, and both
             // changes have to reach the same object.
             TFBField* a = o.Col(QStringLiteral("A"));
             a->SetName(QStringLiteral("B"));
             a->SetNotNULL(true);
         },
         {nn25, AlterTable("ALTER A TO B")},
         {AlterTable("ALTER A TO B"), "Modify NOT NULL for field 'B': ALTER TABLE ORDERS ALTER B SET NOT NULL"}},
        {"NOT NULL cleared", [](Orders& o) { o.Col(QStringLiteral("ID"))->SetNotNULL(false); },
         {"Modify NOT NULL for field 'ID': update rdb$relation_fields set rdb$null_flag =  NULL\r\n where rdb$relation_name = 'ORDERS'\r\n"
          "  and rdb$field_name = 'ID';"},
         {"Modify NOT NULL for field 'ID': ALTER TABLE ORDERS ALTER ID DROP NOT NULL"}},
        {"own default dropped under a domain default", [](Orders& o) { o.Col(QStringLiteral("DD"))->SetDefault(QString()); },
         {"Clear DEFAULT for field 'DD': update rdb$relation_fields set rdb$default_value = NULL, rdb$default_source = NULL \r\n"
          " where rdb$relation_name = 'ORDERS'\r\n  and rdb$field_name = 'DD';"},
         {"Clear DEFAULT for field 'DD': ALTER TABLE ORDERS ALTER DD DROP DEFAULT"}},
        {"default changed", [](Orders& o) { o.Col(QStringLiteral("P"))->SetDefault(QStringLiteral("7")); },
         {"Create temporary domain: CREATE DOMAIN KLR$$$TEMP_DOMAIN Integer DEFAULT 7;", tempDomain,
          "Drop temporary domain: DROP DOMAIN KLR$$$TEMP_DOMAIN;"},
         {"Set DEFAULT for field 'P': ALTER TABLE ORDERS ALTER P SET DEFAULT 7"}},
        {"COMPUTED BY A*2 to A*3", [](Orders& o) { o.Col(QStringLiteral("X"))->SetComputedBy(QStringLiteral("A*3")); },
         {"Create temporary \"computed by\" column: ALTER TABLE ORDERS ADD KLR$$TEMP COMPUTED BY ( A*3 );", computedCopy,
          "Drop temporary column: ALTER TABLE ORDERS DROP KLR$$TEMP;"},
         {"Modify COMPUTED BY for field 'X': ALTER TABLE ORDERS ALTER X COMPUTED BY ( A*3 )"}},
    };
    for (const Case& c : cases) {
        for (const klrfb::TVersion version : {klrfb::v2_5, klrfb::v3}) {
            // All cases fail at the same source line, so the trace tells which change and which
            // version it was.
            SCOPED_TRACE(std::string(c.what) + (version == klrfb::v3 ? " on v3" : " on v2_5"));
            // Built anew for each case and version, because the change alters the table and would
            // otherwise carry over into the next comparison.
            Orders o(version);
            c.change(o);
            EXPECT_EQ(o.Items(), version == klrfb::v3 ? c.v3 : c.v2_5);
        }
    }
}

// The order of a table changed in several ways: on v3 no temporary catalogue object is made and
// NOT NULL follows the fill of the NULL rows
TEST(FBColumnAlter, TheOrderOfTheItemsByServerVersion) {
    for (const klrfb::TVersion version : {klrfb::v2_5, klrfb::v3}) {
        SCOPED_TRACE(int(version));
        Orders o(version);
        o.Col(QStringLiteral("P"))->SetDefault(QStringLiteral("8"));
        o.Col(QStringLiteral("X"))->SetComputedBy(QStringLiteral("A*3"));
        TFBField* qty = o.Col(QStringLiteral("QTY"));
        qty->SetNotNULL(true);
        // The value for rows that hold NULL at the time of the change. It gives the fill statement
        // in addition to the NOT NULL item.
        qty->SetNotNullValue(QStringLiteral("0"));
        o.Col(QStringLiteral("C"))->SetLength(QStringLiteral("40"));
        QStringList titles;
        const QStringList items = o.Items();
        // Takes the part before the first ": ", so "Set DEFAULT for field 'P': ALTER TABLE ..."
        // gives "Set DEFAULT for field 'P'". The titles themselves must not contain that
        // separator.
        for (const QString& item : items) titles << item.section(QStringLiteral(": "), 0, 0);
        const QString fill = QStringLiteral("Set NULL values to given value.");
        if (version == klrfb::v3) {
            // Filling has to come before SET NOT NULL, because the server checks the existing rows
            // and refuses the constraint while one of them holds NULL.
            EXPECT_EQ(titles, (QStringList{"Set DEFAULT for field 'P'", "Modify COMPUTED BY for field 'X'", "Alter Table", fill,
                                           "Modify NOT NULL for field 'QTY'"}));
            // "KLR$$" begins the names of both helpers, KLR$$TEMP and KLR$$$TEMP_DOMAIN, so one
            // search covers the two.
            for (const QString& item : items) EXPECT_FALSE(item.contains(QLatin1String("KLR$$"))) << item.toStdString();
        } else {
            // Each helper is created, copied from and dropped before the next one starts. NOT NULL
            // is a plain update of the catalogue here, which does not check the rows, so it can
            // stand before the fill.
            EXPECT_EQ(titles, (QStringList{"Create temporary domain", "Copy temporary domain DEFAULT value", "Drop temporary domain",
                                           "Create temporary \"computed by\" column", "Copy temporary BLR and SOURCE to current column",
                                           "Drop temporary column", "Modify NOT NULL for field 'QTY'", "Alter Table", fill}));
        }
        // Titles and items were built in the same order, so the index of one serves for the other.
        // The value is written as a text literal even for the INTEGER column, and the server
        // converts it.
        EXPECT_EQ(items[titles.indexOf(fill)], fill + QStringLiteral(": UPDATE ORDERS SET QTY = '0' WHERE QTY IS NULL"));
    }
}

TEST(FBColumnAlter, FillValuesAndNamesAreLiteralsAndNewColumnsGiveOnlyTheirPosition) {
    // The apostrophe tells two kinds of quoting apart: as an identifier the name is put in double
    // quotes and keeps its single apostrophe, as a text literal in a catalogue condition it
    // becomes 'O''Neil'.
    Orders o(klrfb::v3, QStringLiteral("O'Neil"));
    TFBField* qty = o.Col(QStringLiteral("QTY"));
    qty->SetNotNullValue(QStringLiteral("0"));
    EXPECT_EQ(qty->GetNotNullSQL(), QStringLiteral("UPDATE \"O'Neil\" SET QTY = '0' WHERE QTY IS NULL"));
    qty->SetNotNullValue(QStringLiteral("O'Brien"));
    EXPECT_EQ(qty->GetNotNullSQL(), QStringLiteral("UPDATE \"O'Neil\" SET QTY = 'O''Brien' WHERE QTY IS NULL"));
    // This particular value gives no statement at all instead of being written into the rows as
    // text.
    qty->SetNotNullValue(QStringLiteral("KLR_EMPTY_STRING"));
    EXPECT_EQ(qty->GetNotNullSQL(), QString());

    // The older version is needed for the literal form, because only its NOT NULL change names the
    // table inside a catalogue condition.
    Orders old(klrfb::v2_5, QStringLiteral("O'Neil"));
    TFBField* id = old.Col(QStringLiteral("ID"));
    id->SetNotNULL(false);
    EXPECT_EQ(Statements(id->GetAlterNotNULLSQL()),
              QStringList{"update rdb$relation_fields set rdb$null_flag =  NULL\r\n where rdb$relation_name = 'O''Neil'\r\n  and rdb$field_name = 'ID';"});

    // A new column: no list items, only a position clause when it was moved
    auto* n = new TFBField;
    n->SetRelation(o.table.get());
    n->New();
    n->SetName(QStringLiteral("NEW"));
    n->SetDatatype(dtInt32);
    n->SetNotNULL(true);
    n->SetDefault(QStringLiteral("1"));
    n->SetComputedBy(QString());
    o.table->AddColumn(n);
    // These lists describe changes against a stored column, and a new one has none, although its
    // NOT NULL and default have been set.
    EXPECT_EQ(n->GetAlterNotNULLSQL()->Count(), 0);
    EXPECT_EQ(n->GetAlterDefaultSQL()->Count(), 0);
    EXPECT_EQ(n->GetAlterComputedBySQL()->Count(), 0);
    // The column was appended as the ninth, at index 8, which is where a new column lands anyway,
    // so no position clause is needed.
    EXPECT_EQ(n->GetAlterSQL(), QString());
    // With nine columns the index passed is 9 - 1 = 8. Moving up puts the new column at index 7,
    // which the SQL counts as POSITION 8.
    o.table->FieldList()->MoveFieldUp(o.table->GetColumns()->Count() - 1);
    EXPECT_EQ(n->GetAlterSQL(), QStringLiteral("ALTER NEW POSITION 8"));
}

// ---------------------------------------------------------------------------------------------
// Foreign keys

namespace {

// A table made new and loaded with INTEGER columns (the first the key when `key` is named)
std::unique_ptr<TFBTable> KeyedTable(TFBSchema* s, const QString& name, const QStringList& columns, const QString& key = {}) {
    auto t = std::make_unique<TFBTable>();
    t->SetSchema(s);
    t->New();
    t->SetName(name);
    t->SetPrimaryKeyName(key);
    for (const QString& c : columns) {
        auto* f = new TFBField;
        f->SetRelation(t.get());
        f->New();
        f->SetName(c);
        f->SetDatatype(dtInt32);
        // Tested before AddColumn, so the count is still 0 for the first column only. With an
        // empty key name no column becomes part of a key.
        if (!key.isEmpty() && t->GetColumns()->Count() == 0) f->SetPrimaryKey(true);
        f->SetPosition(t->GetColumns()->Count());
        t->AddColumn(f);
    }
    // Ends the new state after the last column is in, so the table counts as existing when a
    // foreign key refers to it.
    t->Loaded();
    return t;
}

// A foreign key as the catalogue loaders leave it
std::unique_ptr<TFBReferentialConstraint> ForeignKey(TFBSchema* s, TFBTable* table, const QString& name, const QStringList& referring,
                                                     const QString& refTable, const QString& refConstraint) {
    // The schema hands out an interface. The cast reaches the Firebird class behind it, and the
    // unique_ptr takes over the object.
    std::unique_ptr<TFBReferentialConstraint> k(
        dynamic_cast<TFBReferentialConstraint*>(s->CreateConstraintObject(ctForeignKeyConstraint)->GetImplementor()));
    k->SetSchema(s);
    // Some attributes, such as the referenced table's schema name, can be set only while the
    // object is loading or new, and raise an error otherwise. Loading also keeps these values from
    // counting as changes.
    k->Loading();
    k->SetName(name);
    k->SetRelation(table);
    k->SetReferringColumnNames(KStringList(referring));
    k->SetRefRelationName(refTable);
    k->SetRefConstraintName(refConstraint);
    k->Loaded();
    return k;
}

}  // namespace

TEST(FBForeignKey, StatementsByNameOptionsAndState) {
    auto s = Schema(klrfb::v3);
    // Has to stay alive although it is not mentioned again: the foreign key finds its referenced
    // columns through PK_CUST, the key of this table.
    auto customers = KeyedTable(s.get(), QStringLiteral("CUSTOMERS"), {"ID", "NAME"}, QStringLiteral("PK_CUST"));
    auto orders = KeyedTable(s.get(), QStringLiteral("ORDERS"), {"ID", "CUST_ID"});
    auto fk = ForeignKey(s.get(), orders.get(), QStringLiteral("FK_ORD_CUST"), {"CUST_ID"}, QStringLiteral("CUSTOMERS"), QStringLiteral("PK_CUST"));
    // Opened for loading again, so that the rules count as stored values and the later change to
    // SET NULL is the first real modification.
    fk->Loading();
    fk->SetDeleteRule(rrCascade);
    fk->SetUpdateRule(rrRestricted);
    // Deliberately not the name of the key's column, which is ID. The output thus shows which
    // source was used: (ID) comes from the key found in the schema, (KEY_X) from this list.
    fk->SetReferredColumnNames(KStringList(QStringList{"KEY_X"}));
    fk->Loaded();
    TDDLList* ddl = fk->ExtractDDL({meoScript});
    EXPECT_EQ(klrtest::Titles(ddl), QStringList{"Create Foreign Key Constraint"});
    // Split at the line ends, the statement gives seven parts. The last is empty because the text
    // ends in a line end after the semicolon. rrRestricted is written as NO ACTION.
    EXPECT_EQ(Statements(ddl).first().split(CRLF), (QStringList{"ALTER TABLE ORDERS ADD CONSTRAINT FK_ORD_CUST ", "  FOREIGN KEY (CUST_ID) REFERENCES CUSTOMERS",
                                                                "  (ID) ", "  ON DELETE CASCADE", "  ON UPDATE NO ACTION", ";", ""}))
        << "the referenced columns are the referenced key's";
    // Volatile: the referred names as they stand, even with the key known
    EXPECT_EQ(Statements(fk->ExtractDDL({meoVolatile})).first().split(CRLF).at(2), QStringLiteral("  (KEY_X) "));
    // The columns are resolved through the referenced key, so the name KEY_X has no influence on
    // them.
    EXPECT_EQ(fk->GetReferredColumns()->Count(), 1);
    EXPECT_EQ(fk->GetReferredColumns()->Get(0)->GetName(), QStringLiteral("ID"));

    // Modified: dropped and created again, whatever changed; marked for deletion: the drop alone
    fk->SetUpdateRule(rrSetNULL);
    EXPECT_TRUE(fk->Modified());
    ddl = fk->ExtractDDL({meoModified, meoScript});
    // There is no statement for altering a foreign key, so the drop has to come first to free the
    // name for the new one.
    EXPECT_EQ(klrtest::Titles(ddl), (QStringList{"Drop Foreign Key Constraint", "Create Foreign Key Constraint"}));
    EXPECT_EQ(Statements(ddl).first(), QStringLiteral("ALTER TABLE ORDERS DROP CONSTRAINT FK_ORD_CUST;"));
    EXPECT_TRUE(Statements(ddl).last().contains(QLatin1String("  ON UPDATE SET NULL\r\n")));
    fk->MarkDelete();
    // The deletion mark outweighs the changed update rule: nothing is created again, and the item
    // carries the shorter title.
    EXPECT_EQ(klrtest::Titles(fk->ExtractDDL({meoModified})), QStringList{"Drop Constraint"});

    // A server name: no CONSTRAINT clause in scripts; the names of a quoted table and key
    auto named = KeyedTable(s.get(), QStringLiteral("O'Neil \"T\""), {"a b"});
    // Without a constraint name no key can be looked up, so the statement has to use the referred
    // names set on the next line.
    auto integ = ForeignKey(s.get(), named.get(), QStringLiteral("INTEG_45"), {"a b"}, QStringLiteral("Cust's"), QString());
    integ->SetReferredColumnNames(KStringList(QStringList{"k\"1"}));
    // The two blanks after ADD stand where the CONSTRAINT clause is left out. A double quote
    // inside a name is doubled, so k"1 becomes "k""1", while an apostrophe stays single in an
    // identifier.
    EXPECT_EQ(Statements(integ->ExtractDDL({meoScript})).first().split(CRLF).mid(0, 3),
              (QStringList{"ALTER TABLE \"O'Neil \"\"T\"\"\" ADD  ", "  FOREIGN KEY (\"a b\") REFERENCES \"Cust's\"", "  (\"k\"\"1\") "}));
    EXPECT_EQ(Statements(integ->ExtractDDL({})).first().split(CRLF).first(), QStringLiteral("ALTER TABLE \"O'Neil \"\"T\"\"\" ADD CONSTRAINT INTEG_45 "));
    EXPECT_EQ(integ->GetReferredColumns()->Count(), 0) << "no such key in the schema";
    // The message goes by the resolved columns and not by the names: k"1 is set, but no key
    // supplies a column for it.
    EXPECT_EQ(fbtest::MessageLines(integ->SaveMessages()), QStringList{"E|Constraint INTEG_45 has no referred columns assigned."});
}

TEST(FBForeignKey, RulesColumnsSearchCopyAndMerge) {
    // The mixed spelling checks that upper and lower case are treated alike. Two texts, NO ACTION
    // and RESTRICT, lead to the same rule.
    const std::pair<const char*, TKLR_ReferentialRule> rules[] = {
        {"no action", rrRestricted}, {"RESTRICT", rrRestricted}, {"CASCADE", rrCascade}, {"set null", rrSetNULL}, {"SET DEFAULT", rrSetDefault}};
    for (const auto& [text, rule] : rules) EXPECT_EQ(IBFReferentialRuleFromString(QString::fromLatin1(text)), rule) << text;
    EXPECT_EQ(IBFStringFromReferentialRule(IBFReferentialRuleFromString(QStringLiteral("no action"))), QStringLiteral("NO ACTION"));
    // The way back is not exact: RESTRICT is read as rrRestricted, which is always written as NO
    // ACTION.
    EXPECT_EQ(IBFStringFromReferentialRule(IBFReferentialRuleFromString(QStringLiteral("RESTRICT"))), QStringLiteral("NO ACTION"));
    // An unknown text raises an error instead of falling back to a default rule, and so does
    // rrUnknown in the other direction.
    EXPECT_EQ(Raised([] { IBFReferentialRuleFromString(QStringLiteral("NOTHING")); }), QStringLiteral("(GetReferentialRuleFromString): unknown rule: NOTHING"));
    EXPECT_EQ(Raised([] { IBFStringFromReferentialRule(rrUnknown); }), QStringLiteral("(GetStringFromReferentialRule): unknown rule."));

    auto s = Schema(klrfb::v2_5);
    auto orders = KeyedTable(s.get(), QStringLiteral("ORDERS"), {"ID", "CUST_ID", "SHOP_ID"});
    auto fk = ForeignKey(s.get(), orders.get(), QStringLiteral("FK_ORD"), {"CUST_ID"}, QStringLiteral("CUSTOMERS"), QStringLiteral("PK_C"));
    // ForeignKey sets no rules, so this is the value a key has when the loader gives none.
    EXPECT_EQ(fk->GetDeleteRule(), rrRestricted);
    // Adding and removing a column keeps the names and the columns in step
    EXPECT_EQ(fk->GetReferringColumns()->Count(), 1);
    // The field list gives its own interface, and Supports asks the same object for the column
    // interface that the key expects.
    fk->AddColumn(Supports<IKLR_Column>(orders->FieldList()->ByName(QStringLiteral("SHOP_ID"))));
    EXPECT_TRUE(fk->Modified());
    EXPECT_EQ(fk->GetReferringColumnNames()->Lines(), (QStringList{"CUST_ID", "SHOP_ID"}));
    EXPECT_EQ(fk->GetReferringColumns()->Count(), 2);
    EXPECT_EQ(fk->GetExtendedText(), QStringLiteral("CUST_ID, SHOP_ID"));
    fk->RemoveColumn(Supports<IKLR_Column>(orders->FieldList()->ByName(QStringLiteral("CUST_ID"))));
    // Removing the first of two columns leaves the second, both in the list of names and in the
    // list of columns. Were they to drift apart, the statement and the display would disagree.
    EXPECT_EQ(fk->GetReferringColumnNames()->Lines(), QStringList{"SHOP_ID"});
    ASSERT_EQ(fk->GetReferringColumns()->Count(), 1);
    EXPECT_EQ(fk->GetReferringColumns()->Get(0)->GetName(), QStringLiteral("SHOP_ID"));
    // ON DELETE and ON UPDATE in every version; an unknown delete rule raises
    EXPECT_TRUE(fk->GetCreateSQL().contains(QLatin1String("  ON DELETE NO ACTION\r\n  ON UPDATE NO ACTION\r\n")));

    fk->SetReferredColumnNames(KStringList(QStringList{"SHOP_KEY"}));
    // The partial search ignores case: "shop" is found in the referring SHOP_ID and in the
    // referred SHOP_KEY, which makes two hits.
    TSearchResults* hits = fk->Search(QStringLiteral("shop"), {foPartialMatch});
    EXPECT_EQ(hits->Count(), 2) << "a referring and a referred name";
    // Without foPartialMatch the whole name has to match, again regardless of case. The name that
    // matches is the constraint's own, so foNoName leaves nothing to find.
    EXPECT_EQ(fk->Search(QStringLiteral("fk_ord"), {})->Count(), 1);
    EXPECT_EQ(fk->Search(QStringLiteral("fk_ord"), {foNoName})->Count(), 0);

    std::unique_ptr<TFBReferentialConstraint> copy(dynamic_cast<TFBReferentialConstraint*>(fk->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetReferringColumnNames()->Lines(), QStringList{"SHOP_ID"});
    EXPECT_EQ(copy->GetRefRelationName(), QStringLiteral("CUSTOMERS"));
    // Changes to the copy do not reach the original until ModifyFromChangedCopy takes them over.
    copy->SetDeleteRule(rrCascade);
    copy->SetRefConstraintName(QStringLiteral("UQ_C"));
    fk->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(fk->GetDeleteRule(), rrCascade);
    EXPECT_EQ(fk->GetRefConstraintName(), QStringLiteral("UQ_C"));
    // Loading puts the unknown rule in as a stored value. Setting it raises nothing; the error
    // comes only when the statement is built and the rule has to be written out.
    fk->Loading();
    fk->SetDeleteRule(rrUnknown);
    fk->Loaded();
    EXPECT_EQ(Raised([&] { fk->GetCreateSQL(); }), QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    // The key has been loaded and is not new, so this attribute is refused, with a message naming
    // both the attribute and the object.
    EXPECT_EQ(Raised([&] { fk->SetRefRelationSchemaName(QStringLiteral("S")); }),
              QStringLiteral("Cannot modify attribute \"Ref Relation Schema Name\" on non-loading, non-new object \"FK_ORD\"."));
}

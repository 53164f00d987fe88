// The Oracle column: its type texts, the default as the DDL writes it, the CREATE TABLE, MODIFY
// and RENAME COLUMN clauses, the setters Oracle refuses, the save messages and the editors'
// copies of timestamps, intervals and character columns.
#include <gtest/gtest.h>

#include "OrclRelationSupport.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_StringList.h"

using namespace klrorcl;
using orcltest::AddLoadedColumn;
using orcltest::TColumnValues;

namespace {

// The order of the members counts: the table is built with schema.get(), so the schema has to come
// first, and it is destroyed last, after the table that refers to it. The schema has no
// connection, so its version is unknown and no test here talks to a server.
struct TColumnFixture {
    orcltest::SchemaPtr schema = orcltest::LooseSchema(QStringLiteral("HR"));
    orcltest::RelationPtr table = orcltest::LoadedRelation(schema.get(), QStringLiteral("EMP"));
    // The column goes through Loading and Loaded, so its values count as the saved state and later
    // setters count as edits. The table's column list owns it; a test must not free the pointer.
    TOrclColumn* Add(const QString& name, const TColumnValues& v) { return AddLoadedColumn(*table, name, v); }
};

}  // namespace

// The values of a case are type, subtype, length, precision and scale, and the getters may answer
// with others than were set. A scale of 0 is left out of the text, Number(10), yet still returned
// as "0". Without a precision the text is plain Number even if a scale of 2 is stored. A timestamp
// loaded with scale 3 reports length 3 and no scale, and a date drops the length 7 it was given.
TEST(OrclColumns, TypeTextsLengthsAndScales) {
    const struct {
        TColumnValues v;
        const char* text;
        const char* length;
        const char* scale;
    } cases[] = {
        {{dtNumeric, "", "10", "10", "2"}, "Number(10, 2)", "10", "2"},
        {{dtNumeric, "", "10", "10", "0"}, "Number(10)", "10", "0"},
        {{dtDecimal, "", "", "", ""}, "Number", "", ""},
        {{dtNumeric, "", "", "", "2"}, "Number", "", "2"},
        {{dtVarChar, "", "30"}, "VarChar2(30)", "30", ""},
        {{dtChar, "", ""}, "Char", "", ""},
        {{dtChar, "", "1"}, "Char(1)", "1", ""},
        {{dtNVarChar, "", "20"}, "NVarChar2(20)", "20", ""},
        {{dtNChar, "", "5"}, "NChar(5)", "5", ""},
        {{dtBinary, "", "16"}, "Raw(16)", "16", ""},
        {{dtVarBinary, "", ""}, "Long Raw", "", ""},
        {{dtExtended, "", "126", "126"}, "Float(126)", "126", ""},
        // the length of a timestamp is its fractional seconds; 6 is the server's default
        {{dtDateTime, "", "", "", "6"}, "Timestamp", "6", ""},
        {{dtDateTime, "", "", "", "3"}, "Timestamp(3)", "3", ""},
        {{dtDateTime, "TS_WLTZ", "", "", "6"}, "Timestamp With Local Time Zone", "6", ""},
        {{dtDateTime, "TS_WTZ", "", "", "9"}, "Timestamp(9) With Time Zone", "9", ""},
        {{dtDateTime, "", "", "", ""}, "Timestamp", "", ""},
        // an interval's length is its leading precision; 2 is the default
        {{dtInterval, "I_DTS", "2", "2", "6"}, "Interval Day to Second", "2", "6"},
        {{dtInterval, "I_DTS", "4", "4", "3"}, "Interval Day(4) to Second(3)", "4", "3"},
        {{dtInterval, "I_YTM", "2", "2", "0"}, "Interval Year to Month", "2", ""},
        {{dtInterval, "I_YTM", "5", "5", ""}, "Interval Year(5) to Month", "5", ""},
        // types without a length
        {{dtDate, "", "7"}, "Date", "", ""},
        {{dtInt32, "", ""}, "Integer", "", ""},
        {{dtText, "", ""}, "CLOB", "", ""},
        {{dtNText, "", ""}, "NCLOB", "", ""},
        {{dtBLOB, "", ""}, "BLOB", "", ""},
        {{dtFilePointer, "", ""}, "BFile", "", ""},
        {{dtXML, "", ""}, "XMLType", "", ""},
        {{dtTinyBLOB, "", ""}, "Long", "", ""},
        {{dtFloat32, "", ""}, "Binary_Float", "", ""},
        {{dtDouble, "", ""}, "Binary_Double", "", ""},
    };
    TColumnFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TOrclColumn* column = f.Add(QStringLiteral("C"), c.v);
        EXPECT_EQ(column->GetDatatypeStringFull(), QLatin1String(c.text));
        EXPECT_EQ(column->GetLength(), QLatin1String(c.length));
        EXPECT_EQ(column->GetScale(), QLatin1String(c.scale));
        // The table serves all the cases, so the column is removed before the next one of the same
        // name is added. The Loading and Loaded calls frame the removal as they frame the adding
        // in AddLoadedColumn. After DestroyItems the pointer in column is no longer valid.
        f.table->Loading();
        f.table->GetColumns()->DestroyItems();
        f.table->Loaded();
    }
    // For an interval the subtype decides: day to second has a scale for its seconds, year to
    // month has none. A timestamp has none either, since its fractional seconds are handled as its
    // length.
    EXPECT_TRUE(klrorcl::SupportsScale(dtInterval, QStringLiteral("I_DTS")));
    EXPECT_FALSE(klrorcl::SupportsScale(dtInterval, QStringLiteral("I_YTM")));
    EXPECT_FALSE(klrorcl::SupportsScale(dtDateTime, QString()));
    EXPECT_TRUE(klrorcl::SupportsLength(dtExtended));
    EXPECT_FALSE(klrorcl::SupportsLength(dtDate));
    // True for the NCLOB type and false for dtBLOB, so the function cannot be used as a test for
    // large objects of all kinds.
    EXPECT_TRUE(klrorcl::IsBlobDatatype(dtNText));
    EXPECT_FALSE(klrorcl::IsBlobDatatype(dtBLOB));
}

// A default on a character column is put in quotes, with inner quotes doubled, unless it is quoted
// already or is one of the schema's default words. Other types keep the text as it is: the numeric
// 0 stays 0. In the clause the parts follow in the order name, type, DEFAULT, NOT NULL, and an
// empty default leaves its part out altogether.
TEST(OrclColumns, DefaultsAndTheCreateClause) {
    const struct {
        TColumnValues v;
        const char* name;
        const char* forSQL;
        const char* create;
    } cases[] = {
        {{dtVarChar, "", "10", "", "", "abc"}, "C", "'abc'", "C VarChar2(10) DEFAULT 'abc'"},
        {{dtVarChar, "", "10", "", "", "'abc'"}, "C", "'abc'", "C VarChar2(10) DEFAULT 'abc'"},
        {{dtDate, "", "", "", "", "SYSDATE", true}, "C", "SYSDATE", "C Date DEFAULT SYSDATE NOT NULL"},
        // a default word of the schema stays a word, in any case
        {{dtVarChar, "", "30", "", "", "USER"}, "C", "USER", "C VarChar2(30) DEFAULT USER"},
        {{dtVarChar, "", "30", "", "", "sysdate"}, "C", "sysdate", "C VarChar2(30) DEFAULT sysdate"},
        {{dtVarChar, "", "30", "", "", "it's"}, "C", "'it''s'", "C VarChar2(30) DEFAULT 'it''s'"},
        {{dtNChar, "", "3", "", "", "Zü"}, "C", "'Zü'", "C NChar(3) DEFAULT 'Zü'"},
        {{dtNumeric, "", "8", "8", "2", "0"}, "Total", "0", "\"Total\" Number(8, 2) DEFAULT 0"},
        {{dtVarChar, "", "5", "", "", "", true}, "Net Sum", "", "\"Net Sum\" VarChar2(5) NOT NULL"},
    };
    // Columns pile up in this one table, several of them named C. That does no harm, because both
    // texts are asked of the column that Add returned.
    TColumnFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.create);
        // The cases hold UTF-8 text such as Zü; reading it as Latin-1 would turn the ü into two
        // characters and break the comparison.
        TOrclColumn* column = f.Add(QString::fromUtf8(c.name), c.v);
        EXPECT_EQ(column->GetDefaultForSQL(), QString::fromUtf8(c.forSQL));
        EXPECT_EQ(column->GetCreateSQL(), QString::fromUtf8(c.create));
    }
}

// The clause lists what differs from the loaded state and nothing else, so an unchanged column
// yields an empty text. A change of length, scale or subtype writes the whole type again: 10 to 20
// gives VarChar2(20). Taking something away has to be spelled out, as DEFAULT NULL for a cleared
// default and NULL for a column that may be empty again.
TEST(OrclColumns, TheModifyClauseOfAnEditedColumn) {
    const struct {
        const char* name;
        TColumnValues loaded;
        std::function<void(TOrclColumn&)> edit;
        const char* sql;
    } cases[] = {
        {"no change", {dtVarChar, "", "10"}, nullptr, ""},
        {"a default cleared", {dtVarChar, "", "10", "", "", "x"}, [](TOrclColumn& c) { c.SetDefault(QString()); }, "C DEFAULT NULL"},
        {"made NOT NULL", {dtVarChar, "", "10"}, [](TOrclColumn& c) { c.SetNotNULL(true); }, "C NOT NULL"},
        {"made nullable", {dtVarChar, "", "10", "", "", "", true}, [](TOrclColumn& c) { c.SetNotNULL(false); }, "C NULL"},
        {"longer", {dtVarChar, "", "10"}, [](TOrclColumn& c) { c.SetLength(QStringLiteral("20")); }, "C VarChar2(20)"},
        {"another type with a default and NOT NULL", {dtVarChar, "", "10"},
         [](TOrclColumn& c) {
             // The length of 10 survives the change of type, which is why NVarChar2(10) is
             // expected without a call to SetLength.
             c.SetDatatype(dtNVarChar);
             c.SetDefault(QStringLiteral("x"));
             c.SetNotNULL(true);
         },
         "C NVarChar2(10) DEFAULT 'x' NOT NULL"},
        {"a default changed", {dtNumeric, "", "8", "8", "2", "0"}, [](TOrclColumn& c) { c.SetDefault(QStringLiteral("1")); },
         "C DEFAULT 1"},
        {"NOT NULL with a new default", {dtDate}, [](TOrclColumn& c) {
             // The order of the setters has no influence; the clause puts DEFAULT before NOT NULL
             // in any case.
             c.SetDefault(QStringLiteral("SYSDATE"));
             c.SetNotNULL(true);
         },
         "C DEFAULT SYSDATE NOT NULL"},
        {"fewer fractional seconds", {dtDateTime, "TS_WTZ", "", "", "6"}, [](TOrclColumn& c) { c.SetLength(QStringLiteral("3")); },
         "C Timestamp(3) With Time Zone"},
        {"another scale", {dtNumeric, "", "10", "10", "2"}, [](TOrclColumn& c) { c.SetScale(QStringLiteral("3")); }, "C Number(10, 3)"},
        {"another subtype", {dtDateTime, "", "", "", "6"}, [](TOrclColumn& c) { c.SetFieldTypeString(QStringLiteral("Timestamp With Time Zone")); },
         "C Timestamp With Time Zone"},
        {"a name that needs quotes", {dtVarChar, "", "10"}, [](TOrclColumn& c) {
             // The new name adds no part of its own to the clause but is the name the clause uses.
             // It therefore fits a table in which the column has already been renamed; the rename
             // is a statement of its own, from GetRenameSQL.
             c.SetName(QStringLiteral("Zürich"));
             c.SetNotNULL(true);
         },
         "\"Zürich\" NOT NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table and column for each case, so that an edit is measured against the values
        // loaded for that case.
        TColumnFixture f;
        TOrclColumn* column = f.Add(QStringLiteral("C"), c.loaded);
        // The case without a change has an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.edit) c.edit(*column);
        EXPECT_EQ(column->GetAlterSQL(), QString::fromUtf8(c.sql));
    }
    // a new column has no modify clause
    TColumnFixture f;
    // This column was never loaded, so there is no saved state to compare with: the setters fill
    // it in and do not count as edits. Its definition belongs in the create clause.
    TOrclColumn fresh;
    fresh.New();
    fresh.SetName(QStringLiteral("N"));
    fresh.SetDatatype(dtVarChar);
    fresh.SetLength(QStringLiteral("5"));
    EXPECT_EQ(fresh.GetAlterSQL(), QString());
}

// The old name is recorded at the first change and kept through later ones, so two renames in a
// row still give one statement that starts from the name the database knows. Setting that first
// name again cancels the rename. The new name is delimited where it must be, as the mixed case of
// Total shows.
TEST(OrclColumns, RenamesAreWrittenWithDelimitedNames) {
    TColumnFixture f;
    TOrclColumn* column = f.Add(QStringLiteral("TOTAL"), {dtNumeric});
    EXPECT_EQ(column->GetRenameSQL(), QString());
    column->SetName(QStringLiteral("Total"));
    EXPECT_EQ(column->GetRenameSQL(), QStringLiteral("RENAME COLUMN TOTAL TO \"Total\""));
    // twice: from the first name
    column->SetName(QStringLiteral("Net Sum"));
    EXPECT_EQ(column->GetOldName(), QStringLiteral("TOTAL"));
    EXPECT_EQ(column->GetRenameSQL(), QStringLiteral("RENAME COLUMN TOTAL TO \"Net Sum\""));
    // back to the first: nothing to rename
    column->SetName(QStringLiteral("TOTAL"));
    EXPECT_EQ(column->GetRenameSQL(), QString());
    TOrclColumn* quoted = f.Add(QStringLiteral("a \"b\""), {dtNumeric});
    quoted->SetName(QStringLiteral("AB"));
    EXPECT_EQ(quoted->GetRenameSQL(), QStringLiteral("RENAME COLUMN a \"b\" TO AB"));
    // a new column records nothing
    TOrclColumn fresh;
    // New has to come before the names are set. It marks the column as not yet existing in the
    // database, so A is replaced by B and not remembered as an old name.
    fresh.New();
    fresh.SetName(QStringLiteral("A"));
    fresh.SetName(QStringLiteral("B"));
    EXPECT_EQ(fresh.GetOldName(), QString());
    EXPECT_EQ(fresh.GetRenameSQL(), QString());
}

// One column is carried through the whole test and each block starts from the state the one before
// left, so the order of the blocks matters. First come refusals that depend on the object's state,
// then rules that tie one attribute to another.
TEST(OrclColumns, SettersOracleRefusesOrShapes) {
    TColumnFixture f;
    TOrclColumn* c = f.Add(QStringLiteral("COL"), {dtVarChar, "", "10"});
    // Builds the expected message. COL has to be the name of the column above, and the attribute
    // is the wording of the message, not the name of the setter.
    const auto text = [](const char* attribute) {
        return QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"COL\".").arg(QLatin1String(attribute));
    };
    // The column is loaded, hence neither loading nor new, which is the state in which this setter
    // raises even for null.
    EXPECT_EQ(orcltest::RaisedText([&] { c->SetDomain(nullptr); }), text("Domain"));
    EXPECT_EQ(orcltest::RaisedText([&] { c->SetDomainName(QStringLiteral("D_NAME")); }), text("Domainname"));
    EXPECT_EQ(orcltest::RaisedText([&] { c->SetComputedBy(QStringLiteral("a + b")); }), text("Computed by"));
    EXPECT_EQ(orcltest::RaisedText([&] { c->SetAutoInc(true); }), text("Autoinc"));
    KStringList values;
    values.Add(QStringLiteral("A"));
    EXPECT_EQ(orcltest::RaisedText([&] { c->SetEnumValues(values); }), text("Enumeration Values"));
    // what the column does not have may be set empty
    KStringList blank;
    // An entry made of blanks counts as empty, so this list passes where the one holding "A" was
    // refused.
    blank.Add(QStringLiteral("  "));
    // All four calls share one action, so a raise by any of them shows up as its message in place
    // of the "nothing raised" text.
    EXPECT_EQ(orcltest::RaisedText([&] {
                  c->SetDomainName(QString());
                  c->SetComputedBy(QString());
                  c->SetAutoInc(false);
                  c->SetEnumValues(blank);
              }),
              QStringLiteral("(nothing raised)"));
    // Neither the refused calls nor the empty values may leave a trace; otherwise the column would
    // count as edited.
    EXPECT_TRUE(c->IsClean());
    // True for a VarChar2 column, so the name does not refer to Oracle's Raw type.
    EXPECT_TRUE(c->GetIsRawDatatype());
    EXPECT_TRUE(c->GetIsCharacterColumn());

    // a subtype is for timestamps and intervals only
    EXPECT_THROW(c->SetSubtype(QStringLiteral("TS_WTZ")), EAssertionFailed);
    // The empty subtype is accepted for a type that has none, so code that copies attributes can
    // call the setter without first checking the type.
    c->SetSubtype(QString());
    // an interval is year to month until told otherwise; a key column is NOT NULL
    c->SetDatatype(dtInterval);
    // Setting the type alone is enough to get a subtype; an interval is not left without one.
    EXPECT_EQ(c->GetSubtype(), QStringLiteral("I_YTM"));
    c->SetPrimaryKey(true);
    EXPECT_TRUE(c->GetNotNULL());
    // the type of an editor's text
    const struct {
        const char* text;
        TKLR_Datatype type;
        const char* subtype;
    } texts[] = {{"Timestamp With Time Zone", dtDateTime, "TS_WTZ"},
                 {"Timestamp With Local Time Zone", dtDateTime, "TS_WLTZ"},
                 {"Interval Day To Second", dtInterval, "I_DTS"},
                 {"Interval Year To Month", dtInterval, "I_YTM"},
                 {"VarChar2", dtVarChar, ""},
                 {"Timestamp", dtDateTime, ""}};
    // The texts run on the same column, so each has to clear what the one before set: VarChar2
    // follows an interval and must end with an empty subtype. Case is ignored, as "Day To Second"
    // is read although the column writes "Day to Second".
    for (const auto& t : texts) {
        c->SetFieldTypeString(QLatin1String(t.text));
        EXPECT_EQ(c->GetDatatype(), t.type) << t.text;
        EXPECT_EQ(c->GetSubtype(), QLatin1String(t.subtype)) << t.text;
    }
    // the XML element goes with its schema
    c->SetDatatype(dtXML);
    // Without a schema the element is dropped silently, so a caller must set the schema first.
    c->SetXMLElement(QStringLiteral("po"));
    EXPECT_EQ(c->GetXMLElement(), QString());
    c->SetXMLSchema(QStringLiteral("http://www.example.com/po.xsd"));
    c->SetXMLElement(QStringLiteral("po"));
    EXPECT_EQ(c->GetXMLElement(), QStringLiteral("po"));
    c->SetXMLSchema(QStringLiteral("http://www.example.com/other.xsd"));
    // Changing the schema also clears the element, which belonged to the old one; it has to be set
    // again afterwards.
    EXPECT_EQ(c->GetXMLElement(), QString());
    // False although the type is dtXML by now: the column was loaded as dtVarChar.
    EXPECT_FALSE(c->GetWasXMLDatatype());
}

// A case lists its messages as level letter, bar and text, and the lists must be equal, so an
// unexpected extra message fails too. The complete XML binding expects none. The word Null in
// mixed case shows that the default is compared without regard to case.
TEST(OrclColumns, SaveMessages) {
    const struct {
        const char* name;
        std::function<void(TOrclColumn&)> set;
        QStringList messages;
    } cases[] = {
        {"NOT NULL with the default NULL", [](TOrclColumn& c) {
             c.SetNotNULL(true);
             c.SetDefault(QStringLiteral("Null"));
         },
         {"E|Column \"C\" is defined NOT NULL, but has a default of NULL."}},
        {"an XML schema without an element", [](TOrclColumn& c) {
             c.SetDatatype(dtXML);
             c.SetXMLSchema(QStringLiteral("http://www.example.com/po.xsd"));
         },
         {"E|Column \"C\" has an XML Schema defined, but it has no XML Element defined."}},
        {"a whole binding", [](TOrclColumn& c) {
             c.SetDatatype(dtXML);
             c.SetXMLSchema(QStringLiteral("http://www.example.com/po.xsd"));
             c.SetXMLElement(QStringLiteral("po"));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The column stands alone, with no relation and no schema, so the checks must work from
        // its own attributes.
        TOrclColumn column;
        column.New();
        column.SetName(QStringLiteral("C"));
        c.set(column);
        QStringList got;
        TMessageList* m = column.SaveMessages();
        // The level is used as an index into the three letters, so 0 gives M, 1 gives W and 2
        // gives E. The loop accepts a null list as one without messages.
        for (int i = 0; m && i < m->Count(); ++i) got << QString(QLatin1Char("MWE"[m->Level(i)])) + QLatin1Char('|') + m->Strings(i);
        EXPECT_EQ(got, c.messages);
    }
    // a column without a name: the base's message, then "(unknown)"
    TOrclColumn nameless;
    nameless.New();
    nameless.SetNotNULL(true);
    nameless.SetDefault(QStringLiteral("NULL"));
    TMessageList* m = nameless.SaveMessages();
    // An assertion and not an expectation, because the next two lines read entries 0 and 1 and
    // must not run on a shorter or missing list.
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ(m->Strings(0), QStringLiteral("No name assigned to object."));
    EXPECT_EQ(m->Strings(1), QStringLiteral("Column \"(unknown)\" is defined NOT NULL, but has a default of NULL."));
}

// An editor works on a copy and hands it back, so the test follows that round: copy, change the
// length to 3, take it back. Subtype and byte semantics are easily lost on the way, since neither
// is part of the length being edited. For the interval, 3 replaces the leading precision 4 while
// the scale stays 2, hence Day(3) to Second(2).
TEST(OrclColumns, CopiesKeepTheSubtypeAndTheLengthSemantics) {
    const struct {
        const char* name;
        TColumnValues v;
        bool bytes;
        const char* text;
        const char* edited;  // the copy's MODIFY clause after its length is edited to 3
    } cases[] = {
        {"a timestamp with time zone", {dtDateTime, "TS_WTZ", "", "", "6"}, false, "Timestamp With Time Zone", "C Timestamp(3) With Time Zone"},
        {"a day-to-second interval", {dtInterval, "I_DTS", "4", "4", "2"}, false, "Interval Day(4) to Second(2)",
         "C Interval Day(3) to Second(2)"},
        {"ten characters", {dtVarChar, "", "10"}, false, "VarChar2(10)", "C VarChar2(3)"},
        {"ten bytes", {dtVarChar, "", "10"}, true, "VarChar2(10)", "C VarChar2(3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TColumnFixture f;
        TOrclColumn* column = f.Add(QStringLiteral("C"), c.v);
        // The column is put back into loading so that the semantics and the description count as
        // saved values. Set outside this pair they would be edits, and the copy is expected to be
        // clean.
        column->Loading();
        column->SetLengthInBytes(c.bytes);
        column->Description().SetDescription(QStringLiteral("Büro"));
        column->Loaded();
        // Copy returns an interface; the object behind it comes from GetImplementor, and the cast
        // checks that the copy is an Oracle column and not one of a base class.
        IKLR_BaseInterface* made = column->Copy();
        auto* copy = dynamic_cast<TOrclColumn*>(made->GetImplementor());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsClean());
        EXPECT_EQ(copy->GetRelation(), f.table.get());
        EXPECT_EQ(copy->GetSubtype(), QLatin1String(c.v.Subtype));
        // The flag has to be asked for directly: the type text is VarChar2(10) for ten bytes as
        // well as for ten characters.
        EXPECT_EQ(copy->GetLengthInBytes(), c.bytes);
        EXPECT_EQ(copy->GetDatatypeStringFull(), QLatin1String(c.text));
        EXPECT_EQ(copy->Description().GetDescription(), QStringLiteral("Büro"));
        // The copy carries the saved state along with the values, so before an edit it has nothing
        // to modify. The next two lines rely on that: one edit gives one clause.
        EXPECT_EQ(copy->GetAlterSQL(), QString());
        copy->SetLength(QStringLiteral("3"));
        EXPECT_EQ(copy->GetAlterSQL(), QLatin1String(c.edited));
        // taken back: the subtype and the semantics stay, as saved
        column->ModifyFromChangedCopy(copy);
        EXPECT_EQ(column->GetSubtype(), QLatin1String(c.v.Subtype));
        EXPECT_EQ(column->GetLengthInBytes(), c.bytes);
        EXPECT_EQ(column->GetLength(), QStringLiteral("3"));
        EXPECT_TRUE(column->IsClean());
        EXPECT_EQ(column->GetAlterSQL(), QString());
        // The test frees the copy itself, while the original stays with its table.
        FreeObject(copy);
    }
}

// Objects from the factory arrive in the new state, so their setters work without the refusals
// that a loaded object gives. The column comes from CreateObject, as a part of a relation, and the
// view from CreateSchemaObject, which also ties it to the schema.
TEST(OrclColumns, TheFactoryMakesANewColumn) {
    auto schema = orcltest::LooseSchema(QStringLiteral("HR"));
    IKLR_BaseInterface* made = schema->CreateObject(otColumn);
    auto* column = dynamic_cast<TOrclColumn*>(made->GetImplementor());
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->IsNew());
    EXPECT_EQ(column->GetObjectType(), otColumn);
    // The column was not added to a relation, so no list owns it and the caller has to free it.
    FreeObject(column);
    IKLR_SchemaObject* view = schema->CreateSchemaObject(otView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetObjectType(), otView);
    EXPECT_TRUE(view->IsNew());
    EXPECT_EQ(view->GetSchema(), schema.get());
    // Knowing its schema does not make the view owned by it. It is freed here through its
    // implementor, while the schema still exists.
    FreeObject(view->GetImplementor());
}

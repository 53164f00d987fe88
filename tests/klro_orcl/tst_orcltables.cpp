// The Oracle table: CREATE TABLE with its Oracle clauses, the statement list with its options,
// the alter script of an edited copy (each compared byte for byte with an expected script, CR LF
// kept), the save messages, the setters' assertions, the key name of a renamed table and the
// search; and a table read from a replayed dictionary, copied, edited and asked for its script.
#include <gtest/gtest.h>

#include <functional>

#include "KlrExpectedScript.h"
#include "KlrTestSupport.h"
#include "OrclRelationSupport.h"
#include "tvSettings.h"
#include "uKLR_Exceptions.h"
#include "uObjectTemplates.h"
#include "uORCLTable.h"
#include "uSettings.h"

using namespace klrorcl;
using orcltest::AddLoadedColumn;
using orcltest::TColumnValues;

namespace {

using TablePtr = orcltest::ObjectPtr<TOrclTable>;

// Neither New() nor Loading() is called here, so the caller decides how the table begins;
// LoadedEmp goes on with Loading().
TablePtr MakeTable(IKLR_Schema* schema, const QString& name) {
    TablePtr t(new TOrclTable);
    t->SetSchema(schema);
    t->SetName(name);
    return t;
}

// A new column of the table (the table owns it)
TOrclColumn* NewColumn(TOrclTable& table, const QString& name, const TColumnValues& v, bool key = false) {
    // New() comes before the values, so the column counts as one the user adds; AddLoadedColumn is
    // the counterpart for columns the server already has.
    auto* c = new TOrclColumn;
    c->New();
    TColumnValues values = v;
    // The last argument overrides any Key in the braces: {dtNumeric, "", "10", "10", "0", "",
    // true}, true makes a NOT NULL key column, and a Key given only in the braces is lost.
    values.Key = key;
    orcltest::SetColumnValues(*c, name, values);
    table.AddColumn(c);
    return c;
}

// The path is relative, and the name is read as Latin-1, so expected files keep to plain ASCII
// names.
QString Expected(const char* file) { return QStringLiteral("tests/klro_orcl/expected/") + QLatin1String(file); }

// HR.EMP as the dictionary gives it: ID (key), NAME, CITY, NOTE, DOC (an XMLType bound to a
// schema); in USERS, with a storage and block settings; `load` adds what a case needs
TablePtr LoadedEmp(IKLR_Schema* schema, const std::function<void(TOrclTable&)>& load = nullptr, bool keyed = true) {
    TablePtr t = MakeTable(schema, QStringLiteral("EMP"));
    // What is set between Loading() and Loaded() is the server's state and no edit; the alter
    // tests rely on this when they expect a fresh copy to be clean.
    t->Loading();
    t->SetPrimaryKeyName(QStringLiteral("EMP_PK"));
    t->SetTableSpaceName(QStringLiteral("USERS"));
    t->GetStorage()->SetNext(1);
    t->GetStorage()->SetNextUnit(stM);
    t->GetStorage()->SetMaxExtents(121);
    t->GetPhysicalAttributes()->SetPctFree(10);
    t->GetPhysicalAttributes()->SetPctUsed(40);
    t->GetPhysicalAttributes()->SetIniTrans(2);
    t->GetPhysicalAttributes()->SetMaxTrans(255);
    // Runs after the defaults, so a case can override them, as the one that clears EMP_PK does,
    // and while the table is still loading, which the materialized view mark needs because its
    // setter throws on a loaded table. The columns do not exist yet, so ColumnOf would find
    // nothing here.
    if (load) load(*t);
    t->Loaded();
    // The eighth value is the key mark. A case that wants a table without a key must pass keyed =
    // false and clear the key's name in `load`; either one alone leaves half a key.
    AddLoadedColumn(*t, QStringLiteral("ID"), {dtNumeric, "", "10", "10", "0", "", true, keyed});
    AddLoadedColumn(*t, QStringLiteral("NAME"), {dtVarChar, "", "30"});
    AddLoadedColumn(*t, QStringLiteral("CITY"), {dtVarChar, "", "20"});
    AddLoadedColumn(*t, QStringLiteral("NOTE"), {dtVarChar, "", "100"});
    TOrclColumn* doc = AddLoadedColumn(*t, QStringLiteral("DOC"), {dtXML});
    // The binding is set after the column was added, so the column gets its own Loading() and
    // Loaded() pair; otherwise the schema and element would look like an edit.
    doc->Loading();
    doc->SetXMLSchema(QStringLiteral("http://www.example.com/po.xsd"));
    doc->SetXMLElement(QStringLiteral("purchaseOrder"));
    doc->Loaded();
    return t;
}

// Compares the current name, case included, so a renamed column is no longer found under its old
// name. The callers use the result without a check: the name must exist at that moment.
TOrclColumn* ColumnOf(TOrclTable& t, const char* name) {
    TKLR_InterfaceList* columns = t.GetColumns();
    // The list holds interfaces; the tests need the class's own setters, hence the way through
    // GetImplementor() and the cast.
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->Get(i)->GetName() == QLatin1String(name)) return dynamic_cast<TOrclColumn*>(columns->Get(i)->GetImplementor());
    return nullptr;
}

// Keeps a loaded table and its edited copy together, so the original outlives the copy: the
// destructor's body frees the copy first, and only then is the member `table` destroyed.
struct TTableCopy {
    TablePtr table;
    TOrclTable* copy = nullptr;
    // The parameter has been moved from by now, so the copy is taken from the member; the table
    // must not be null.
    explicit TTableCopy(TablePtr t) : table(std::move(t)) { copy = dynamic_cast<TOrclTable*>(table->Copy()->GetImplementor()); }
    ~TTableCopy() { FreeObject(copy); }
};

}  // namespace

// Each case builds a new table, fills it through `make` and expects exactly one statement. Cases
// may share a file: then two different set-ups must give the same script to the byte.
TEST(OrclTables, CreateTableStatements) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    auto obrien = orcltest::LooseSchema(QStringLiteral("O'BRIEN"));
    const struct {
        const char* file;
        IKLR_Schema* schema;
        const char* name;
        std::function<void(TOrclTable&)> make;
        // Empty options ask for the plain statement, where the key is written too; the last cases
        // pass meoScript and see the key only with meoPrimaryKeyConstraint.
        TMetadataExtractOptions options;
    } cases[] = {
        {"table_full.sql", hr.get(), "EMP",
         [](TOrclTable& t) {
             NewColumn(t, QStringLiteral("ID"), {dtNumeric, "", "10", "10", "0", "", true}, true);
             NewColumn(t, QStringLiteral("NAME"), {dtVarChar, "", "30", "", "", "none"});
             // Two XMLType columns with different bindings, so a script that repeated one column's
             // schema or element for the other would not match.
             TOrclColumn* doc = NewColumn(t, QStringLiteral("DOC"), {dtXML});
             doc->SetXMLSchema(QStringLiteral("http://www.example.com/po.xsd"));
             doc->SetXMLElement(QStringLiteral("purchaseOrder"));
             TOrclColumn* other = NewColumn(t, QStringLiteral("INVOICE"), {dtXML});
             other->SetXMLSchema(QStringLiteral("http://www.example.com/inv.xsd"));
             other->SetXMLElement(QStringLiteral("invoice"));
             t.SetPrimaryKeyName(QStringLiteral("EMP_PK"));
             t.SetTableSpaceName(QStringLiteral("USERS"));
             t.SetInCache(true);
             t.SetLogging(ltNoLogging);
             t.GetPhysicalAttributes()->SetPctFree(20);
             t.GetPhysicalAttributes()->SetIniTrans(4);
             t.GetPhysicalAttributes()->SetMaxTrans(100);
             // Only the next extent is given a unit; the initial one keeps the unit a new storage
             // object starts with.
             t.GetStorage()->SetInitial(64);
             t.GetStorage()->SetNext(1);
             t.GetStorage()->SetNextUnit(stM);
             t.SetCompression(true);
         },
         {}},
        // a temporary table has none of the clauses of a normal one
        {"table_temp_delete.sql", hr.get(), "TMP",
         [](TOrclTable& t) {
             t.SetTableType(tabGlobalTemporary);
             t.SetTempOnCommitBehaviour(tcbDefault);
             NewColumn(t, QStringLiteral("ID"), {dtNumeric, "", "10", "10"});
             t.SetTableSpaceName(QStringLiteral("USERS"));
             t.SetInCache(true);
             t.SetLogging(ltLogging);
             t.SetCompression(true);
         },
         {}},
        {"table_temp_preserve.sql", hr.get(), "TMP",
         [](TOrclTable& t) {
             // Differs from the case before in the commit behaviour, and sets no tablespace,
             // cache, logging or compression that would have to be left out.
             t.SetTableType(tabGlobalTemporary);
             t.SetTempOnCommitBehaviour(tcbPreserveRows);
             NewColumn(t, QStringLiteral("ID"), {dtNumeric, "", "10", "10"});
         },
         {}},
        {"table_external.sql", hr.get(), "EXT",
         [](TOrclTable& t) {
             t.SetTableType(tabExternal);
             NewColumn(t, QStringLiteral("LINE"), {dtVarChar, "", "200"});
             t.SetTableSpaceName(QStringLiteral("USERS"));
         },
         {}},
        // without a name, and with the server's own name: no CONSTRAINT part
        {"table_pk_unnamed.sql", hr.get(), "T",
         [](TOrclTable& t) {
             // Two key columns, so the key cannot be written as part of a single column and the
             // order A, B counts.
             NewColumn(t, QStringLiteral("A"), {dtNumeric}, true);
             NewColumn(t, QStringLiteral("B"), {dtNumeric}, true);
         },
         {}},
        {"table_pk_unnamed.sql", hr.get(), "T",
         [](TOrclTable& t) {
             NewColumn(t, QStringLiteral("A"), {dtNumeric}, true);
             NewColumn(t, QStringLiteral("B"), {dtNumeric}, true);
             // In lower case, while Oracle's generated names start with SYS_C in capitals: as the
             // file is the one of the unnamed key, the test for the server's own name has to
             // ignore case.
             t.SetPrimaryKeyName(QStringLiteral("sys_c001"));
         },
         {}},
        {"table_quoted.sql", obrien.get(), "Zürich Staff",
         [](TOrclTable& t) {
             NewColumn(t, QStringLiteral("Net Sum"), {dtNumeric, "", "8", "8", "2"}, true);
             // ORDER is in capitals but is a reserved word, so it needs quotes as much as the
             // names with spaces or small letters; the default "it's" brings an apostrophe into a
             // literal.
             NewColumn(t, QStringLiteral("ORDER"), {dtVarChar, "", "10", "", "", "it's"});
             t.SetPrimaryKeyName(QStringLiteral("Staff Key"));
             t.SetTableSpaceName(QStringLiteral("user data"));
         },
         {}},
        // a script leaves the key to its constraint unless asked for it
        {"table_script.sql", hr.get(), "T", [](TOrclTable& t) { NewColumn(t, QStringLiteral("A"), {dtNumeric}, true); }, {meoScript}},
        {"table_script_pk.sql", hr.get(), "T", [](TOrclTable& t) { NewColumn(t, QStringLiteral("A"), {dtNumeric}, true); },
         {meoScript, meoPrimaryKeyConstraint}},
        {"table_noschema.sql", hr.get(), "T", [](TOrclTable& t) { NewColumn(t, QStringLiteral("A"), {dtNumeric}, true); },
         {meoScript, meoPrimaryKeyConstraint, meoNoSchema}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TablePtr t(new TOrclTable);
        // New() comes before the schema and the name, a step MakeTable leaves out, which is why
        // the table is built by hand here.
        t->New();
        t->SetSchema(c.schema);
        // The names are UTF-8 literals; read as Latin-1, the "ü" of "Zürich Staff" would become
        // two characters.
        t->SetName(QString::fromUtf8(c.name));
        c.make(*t);
        TDDLList* ddl = t->ExtractDDL(c.options);
        EXPECT_EQ(orcltest::TitlesOf(ddl), QStringList{"Create Table"});
        klrtest::ExpectScript(ddl, Expected(c.file));
    }
}

TEST(OrclTables, DescriptionsAndTheMaterializedViewsContainer) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    TablePtr t = LoadedEmp(hr.get());
    // The comments are set as loaded values. They still appear below because a full script writes
    // the whole state, not only the changes.
    t->Loading();
    t->Description().SetDescription(QStringLiteral("Staff"));
    ColumnOf(*t, "NAME")->Description().SetDescription(QStringLiteral("Full name"));
    ColumnOf(*t, "CITY")->Description().SetDescription(QStringLiteral("It's where"));
    t->Loaded();
    TDDLList* ddl = t->ExtractDDL({meoScript, meoObjectDescription});
    // The table's comment comes first, then the columns in their order in the table, NAME before
    // CITY; ID, NOTE and DOC have no comment and get no statement.
    EXPECT_EQ(orcltest::TitlesOf(ddl), (QStringList{"Create Table", "Set table description", "Set column description", "Set column description"}));
    klrtest::ExpectScript(ddl, Expected("table_descriptions.sql"));
    // edited: the table's comment cleared, one column's changed
    {
        TTableCopy edit(LoadedEmp(hr.get()));
        // The copy is put back into loading to give it "Staff" as the server's comment. Without
        // that, clearing the comment would go from empty to empty and there would be no change to
        // write.
        edit.copy->Loading();
        edit.copy->Description().SetDescription(QStringLiteral("Staff"));
        edit.copy->Loaded();
        edit.copy->Description().SetDescription(QString());
        ColumnOf(*edit.copy, "NAME")->Description().SetDescription(QStringLiteral("Zürich's name"));
        TDDLList* alter = edit.copy->ExtractDDL({meoModified, meoObjectDescription});
        // CITY and the other columns were not touched, so one table statement and one column
        // statement remain.
        EXPECT_EQ(orcltest::TitlesOf(alter), (QStringList{"Set table description", "Set column description"}));
        klrtest::ExpectScript(alter, Expected("table_descriptions_modified.sql"));
    }
    // a materialized view's container: one comment, whatever is asked
    TablePtr mv = LoadedEmp(hr.get(), [](TOrclTable& t) { t.SetIsMaterializedViewTable(true); });
    // The option sets cover the plain statement, the script of changes and the extras, since each
    // could lead the extraction down another path.
    for (TMetadataExtractOptions options : {TMetadataExtractOptions{}, TMetadataExtractOptions{meoScript, meoModified},
                                            TMetadataExtractOptions{meoObjectDescription, meoPrimaryKeyConstraint}}) {
        TDDLList* only = mv->ExtractDDL(options);
        // ASSERT leaves the test at once, so Get(0) is not reached on an empty list.
        ASSERT_EQ(only->Count(), 1);
        EXPECT_EQ(only->Get(0)->Title, QString());
        EXPECT_EQ(only->Get(0)->SQL, QStringLiteral("/* Table \"HR.EMP\" is the result of a materialized view and has no DDL. */"));
    }
}

// `load` changes HR.EMP before the copy is taken, so it sets the server's state; `edit` works on
// the copy and is what the script must express. A null function means no change at that stage.
TEST(OrclTables, AlterScriptsOfEditedCopies) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    const struct {
        const char* file;
        std::function<void(TOrclTable&)> load;
        std::function<void(TOrclTable&)> edit;
        // One title for each statement, in order; an empty list means that no statement at all may
        // come out.
        QStringList titles;
        bool script = false;
        // With false the column ID is loaded without its key mark, for the case that adds a key.
        bool keyed = true;
    } cases[] = {
        {"alter_none.sql", nullptr, nullptr, {}},
        {"alter_renames.sql", nullptr,
         [](TOrclTable& t) {
             // Two renames give two statements. "Town" has small letters, so Oracle keeps it as
             // written only in quotes.
             ColumnOf(t, "NAME")->SetName(QStringLiteral("FULL_NAME"));
             ColumnOf(t, "CITY")->SetName(QStringLiteral("Town"));
         },
         {"Rename Column", "Rename Column"}},
        // renamed, then dropped: dropped under the server's name, not renamed
        {"alter_rename_drop.sql", nullptr,
         [](TOrclTable& t) {
             // The pointer is taken before the rename; afterwards ColumnOf(t, "NAME") would return
             // null.
             TOrclColumn* c = ColumnOf(t, "NAME");
             c->SetName(QStringLiteral("FULL_NAME"));
             t.RemoveColumn(c);
         },
         {"Alter Table"}},
        {"alter_drop_three.sql", nullptr,
         [](TOrclTable& t) {
             // The single title shows that three dropped columns share one statement.
             t.RemoveColumn(ColumnOf(t, "NAME"));
             t.RemoveColumn(ColumnOf(t, "CITY"));
             t.RemoveColumn(ColumnOf(t, "NOTE"));
         },
         {"Alter Table"}},
        // a column added and removed in the same edit is no drop
        {"alter_none.sql", nullptr,
         [](TOrclTable& t) {
             TOrclColumn* c = NewColumn(t, QStringLiteral("AGE"), {dtNumeric, "", "3", "3"});
             t.RemoveColumn(c);
         },
         {}},
        {"alter_add_modify.sql", nullptr,
         [](TOrclTable& t) {
             // Two added and two changed columns end up in one statement. "Net Sum" also has a
             // default of "0" and NOT NULL, the sixth and seventh values.
             NewColumn(t, QStringLiteral("AGE"), {dtNumeric, "", "3", "3"});
             NewColumn(t, QStringLiteral("Net Sum"), {dtNumeric, "", "8", "8", "2", "0", true});
             ColumnOf(t, "CITY")->SetLength(QStringLiteral("40"));
             ColumnOf(t, "NOTE")->SetNotNULL(true);
             // a changed column without a clause (its comment only)
             ColumnOf(t, "NAME")->Description().SetDescription(QStringLiteral("x"));
         },
         {"Alter Table"}},
        {"alter_none.sql", nullptr, [](TOrclTable& t) { ColumnOf(t, "NAME")->Description().SetDescription(QStringLiteral("x")); }, {}},
        // a key column added to a table without a key: the key in the same statement
        {"alter_add_key.sql", [](TOrclTable& t) { t.SetPrimaryKeyName(QString()); },
         [](TOrclTable& t) {
             // The table was loaded with neither key name nor key column, so this new column alone
             // makes the key; the title is the constraint's, with no separate "Alter Table" for
             // the column.
             NewColumn(t, QStringLiteral("KEY_ID"), {dtNumeric, "", "10", "10", "", "", true}, true);
             t.SetPrimaryKeyName(QStringLiteral("EMP_KEY"));
         },
         {"Add Primary Key Constraint"}, false, false},
        {"alter_settings.sql", nullptr,
         [](TOrclTable& t) {
             // Two groups change, the block settings (2 to 4, 40 to 60) and the storage (121 to
             // 200, and the buffer pool), and two statements are expected, not four.
             t.GetPhysicalAttributes()->SetIniTrans(4);
             t.GetPhysicalAttributes()->SetPctUsed(60);
             t.GetStorage()->SetMaxExtents(200);
             t.GetStorage()->SetBufferPool(bpKeep);
         },
         {"Alter Table", "Alter Table"}},
        // another tablespace, its name quoted
        {"alter_move.sql", nullptr, [](TOrclTable& t) { t.SetTableSpaceName(QStringLiteral("user data")); }, {"Move Table"}},
        // logging back to the default: nothing to say
        {"alter_none.sql", [](TOrclTable& t) { t.SetLogging(ltNoLogging); }, [](TOrclTable& t) { t.SetLogging(ltDefault); }, {}},
        {"alter_cache_compress.sql", [](TOrclTable& t) { t.SetInCache(true); },
         [](TOrclTable& t) {
             // The table was loaded as cached, so turning the cache off is a real change; together
             // with compression and logging it still makes one statement.
             t.SetInCache(false);
             t.SetCompression(true);
             t.SetLogging(ltLogging);
         },
         {"Alter Table"}},
        {"alter_xml.sql", nullptr,
         [](TOrclTable& t) {
             // DOC changes its binding and gets the XML statement. INVOICE is new and has no
             // binding, so it appears only as an added column and there is no second "Alter XML
             // Column".
             ColumnOf(t, "DOC")->SetXMLSchema(QStringLiteral("http://www.example.com/po2.xsd"));
             ColumnOf(t, "DOC")->SetXMLElement(QStringLiteral("order"));
             TOrclColumn* added = NewColumn(t, QStringLiteral("INVOICE"), {dtXML});
             (void)added;
         },
         {"Alter Table", "Alter XML Column"}},
        {"alter_xml_unbound.sql", nullptr, [](TOrclTable& t) { ColumnOf(t, "DOC")->SetXMLSchema(QString()); }, {"Alter XML Column"}},
        // everything at once, in script mode
        {"alter_all_script.sql", nullptr,
         [](TOrclTable& t) {
             // Seven edits give five statements. Their order is checked as well: the rename comes
             // first, so that later statements can use the new name, and the move stands between
             // the "Alter Table" statements.
             ColumnOf(t, "NAME")->SetName(QStringLiteral("FULL_NAME"));
             t.RemoveColumn(ColumnOf(t, "NOTE"));
             NewColumn(t, QStringLiteral("AGE"), {dtNumeric, "", "3", "3"});
             ColumnOf(t, "CITY")->SetDefault(QStringLiteral("Zürich"));
             t.GetStorage()->SetMaxExtents(200);
             t.SetTableSpaceName(QStringLiteral("DATA"));
             t.SetCompression(true);
         },
         {"Rename Column", "Alter Table", "Alter Table", "Move Table", "Alter Table"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TTableCopy edit(LoadedEmp(hr.get(), c.load, c.keyed));
        EXPECT_TRUE(edit.copy->IsCopy());
        // Checked before the edit: a copy that already differed from its table would put
        // statements into the script that the case did not ask for.
        EXPECT_TRUE(edit.copy->IsClean());
        // Calling an empty std::function throws, and the first case has no edit.
        if (c.edit) c.edit(*edit.copy);
        TMetadataExtractOptions options{meoModified};
        if (c.script) options.Include(meoScript);
        TDDLList* ddl = edit.copy->ExtractDDL(options);
        EXPECT_EQ(orcltest::TitlesOf(ddl), c.titles);
        klrtest::ExpectScript(ddl, Expected(c.file));
    }
}

TEST(OrclTables, ACopyTakenBackTakesTheAttributes) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    TTableCopy edit(LoadedEmp(hr.get()));
    // The copy must first carry the loaded values; otherwise the write-back below could pass while
    // losing the attributes that were not edited.
    EXPECT_EQ(edit.copy->GetTableSpaceName(), QStringLiteral("USERS"));
    EXPECT_EQ(edit.copy->GetStorage()->GetMaxExtents(), 121);
    EXPECT_EQ(edit.copy->GetPhysicalAttributes()->GetPctUsed(), 40);
    EXPECT_EQ(edit.copy->GetPrimaryKeyName(), QStringLiteral("EMP_PK"));
    edit.copy->SetTableSpaceName(QStringLiteral("DATA"));
    edit.copy->SetCompression(true);
    edit.copy->GetStorage()->SetMaxExtents(300);
    // The changes flow back from the copy into the table it came from; the copy stays alive and is
    // still freed by TTableCopy.
    edit.table->ModifyFromChangedCopy(edit.copy);
    EXPECT_EQ(edit.table->GetTableSpaceName(), QStringLiteral("DATA"));
    EXPECT_TRUE(edit.table->GetCompression());
    EXPECT_EQ(edit.table->GetStorage()->GetMaxExtents(), 300);
    EXPECT_TRUE(edit.table->IsClean());
    // taken as loaded: nothing left to write
    edit.table->ExtractDDL({meoModified});
    // Read through GetDDL() after the extraction: the table keeps the list of its last ExtractDDL,
    // and here it must be empty.
    EXPECT_EQ(edit.table->GetDDL()->Count(), 0);
    // the table's storage and block settings are its own interfaces
    EXPECT_EQ(Supports<IKLR_OrclStorage>(edit.table.get()), edit.table->GetStorage());
    EXPECT_EQ(Supports<IKLR_OrclPhysicalAttributes>(edit.table.get()), edit.table->GetPhysicalAttributes());
}

TEST(OrclTables, SaveMessagesAndAssertions) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    // Turns each message into "letter|text"; the level is the index into "MWE", so level 2 gives
    // "E|Table has no columns.". A null list counts as no messages.
    const auto messagesOf = [](TOrclTable& t) {
        QStringList out;
        TMessageList* m = t.SaveMessages();
        for (int i = 0; m && i < m->Count(); ++i) out << QString(QLatin1Char("MWE"[m->Level(i)])) + QLatin1Char('|') + m->Strings(i);
        return out;
    };
    TablePtr empty(new TOrclTable);
    empty->New();
    empty->SetSchema(hr.get());
    empty->SetName(QStringLiteral("T"));
    EXPECT_EQ(messagesOf(*empty), (QStringList{"E|Table has no columns.", "W|Table has no primary key."}));
    // One column without a name and one key column without a type: both earlier messages go away,
    // since a key column is enough even when the key has no name, and each column now reports its
    // own faults.
    NewColumn(*empty, QString(), {dtUnknown});
    NewColumn(*empty, QStringLiteral("B"), {dtUnknown}, true);
    EXPECT_EQ(messagesOf(*empty), (QStringList{"E|No name assigned to object.", "E|No datatype assigned to column (nameless)",
                                               "E|No datatype assigned to column \"B\""}));

    TablePtr loaded = LoadedEmp(hr.get());
    // These three are fixed once a table is loaded, as a change throws; on a table begun with
    // New() the first two are set freely, as the CREATE TABLE cases do.
    EXPECT_THROW(loaded->SetTableType(tabGlobalTemporary), EAssertionFailed);
    EXPECT_THROW(loaded->SetTempOnCommitBehaviour(tcbPreserveRows), EAssertionFailed);
    EXPECT_THROW(loaded->SetIsMaterializedViewTable(true), EAssertionFailed);
    // the same value is no change
    EXPECT_NO_THROW(loaded->SetTableType(tabNormal));
    // Also shows that the refused change above left the type as it was.
    EXPECT_EQ(loaded->GetTableType(), tabNormal);
    // an equal tablespace is no edit
    loaded->SetTableSpaceName(QStringLiteral("USERS"));
    EXPECT_TRUE(loaded->IsClean());
}

TEST(OrclTables, TheKeyNameFollowsARenameWhereTheSettingsSaySo) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    // without settings (a schema loaded without the program) the rule is off
    TablePtr t = LoadedEmp(hr.get());
    t->SetName(QStringLiteral("STAFF"));
    // Off does not mean that the old name stays: EMP_PK is dropped and the key becomes unnamed.
    EXPECT_EQ(t->GetPrimaryKeyName(), QString());
    klrtest::TempDir home(true);
    for (const char* on : {"1", "0"}) {
        SCOPED_TRACE(on);
        TtvSettings store;
        store.Declare(ObjectTemplateSettings(1000));
        store.Declare({SettingValue("AutomaticPKNaming", 0, 5000, on)});
        // The settings are reached through a global pointer to this local object, so it must be
        // set before the rename and cleared before the round ends.
        SetSettings(&store);
        TablePtr renamed = LoadedEmp(hr.get());
        renamed->SetName(QStringLiteral("STAFF"));
        // With the rule on, the name is built from the new table name, STAFF to PK_STAFF, and
        // EMP_PK is not kept; with it off, the result is the same as without settings.
        EXPECT_EQ(renamed->GetPrimaryKeyName(), QLatin1String(on) == QLatin1String("1") ? QStringLiteral("PK_STAFF") : QString());
        // A second rename starts from a generated name and must replace it whole, not add to it.
        renamed->SetName(QStringLiteral("Zürich"));
        EXPECT_EQ(renamed->GetPrimaryKeyName(), QLatin1String(on) == QLatin1String("1") ? QStringLiteral("PK_Zürich") : QString());
        // Must come before `store` is destroyed at the end of the round. The checks above are
        // EXPECT, which go on after a failure, so this line is still reached.
        SetSettings(nullptr);
    }
}

TEST(OrclTables, TheSearchOfNameAndColumns) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    TablePtr t = LoadedEmp(hr.get());
    // Gives each hit as "type|text", where the results show 0 for the table's name and 4 for a
    // column; the order of the hits is compared too.
    const auto hits = [&](const char* text, TFindOptions options) {
        QStringList out;
        TSearchResults* r = t->Search(QLatin1String(text), options);
        for (int i = 0; i < r->Count(); ++i) out << QString::number(r->Get(i)->ResultType) + QLatin1Char('|') + r->Get(i)->Text;
        return out;
    };
    EXPECT_EQ(hits("emp", {}), QStringList{"0|EMP"});
    EXPECT_EQ(hits("emp", {foCaseSensitive}), QStringList());
    EXPECT_EQ(hits("EMP", {foCaseSensitive}), QStringList{"0|EMP"});
    // Without foPartialMatch the table's name must match as a whole, so "E" misses EMP, yet
    // columns are found by a part of their name: NAME and NOTE contain an E, while ID, CITY and
    // DOC do not.
    EXPECT_EQ(hits("E", {}), (QStringList{"4|NAME", "4|NOTE"}));
    EXPECT_EQ(hits("E", {foPartialMatch}), (QStringList{"0|EMP", "4|NAME", "4|NOTE"}));
    // foNoName removes the column hits along with the table's name, even where a partial match
    // would find them.
    EXPECT_EQ(hits("E", {foPartialMatch, foNoName}), QStringList());
}

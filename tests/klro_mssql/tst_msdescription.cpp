// Descriptions of SQL Server objects as extended properties: read per version, added or
// updated, names and texts with quotes as N'' literals.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uMSSQLColumn.h"

using mscols::TKindObject;
using mscols::TNamedRelation;
using mscols::TServer;

namespace {

// A loaded column of the relation
void Bind(TMSSQLColumn& column, TNamedRelation& relation, const char* name) {
    column.SetRelation(&relation);
    column.SetName(QString::fromUtf8(name));
    column.SetDatatype(dtInt32);
    // Loaded comes last: it marks the column as one the server already holds, so that
    // GetDescription asks the server for its text. An object marked with New instead asks nothing.
    column.Loaded();
}

}  // namespace

TEST(MSSQLDescriptions, AColumnOn2000ReadsItsPropertyAndUpdatesIt) {
    TServer server("ms2000.replay", "descriptions.replay");
    auto schema = server.NewSchema();
    TNamedRelation relation;
    relation.Schema = schema.get();
    TMSSQLColumn column;
    Bind(column, relation, "Qty");
    EXPECT_EQ(column.GetDescription(), QStringLiteral("Quantity ordered"));
    // On 2000 the function is called with the :: prefix and the first level is the user that owns
    // the table. The test on 2005 expects neither the prefix nor the user level.
    EXPECT_EQ(server.replay->Statements(),
              QStringList{QStringLiteral(
                  "SELECT value from ::fn_listextendedproperty ('MS_Description', N'user', N'dbo', N'table', N'T', N'column', N'Qty')")});
    // read once
    column.GetDescription();
    EXPECT_EQ(server.replay->Statements().size(), 1);
    // A text was found, so the property exists and a later change has to go through
    // sp_updateextendedproperty; sp_addextendedproperty fails on a property that is already there.
    EXPECT_FALSE(column.Description().GetDescriptionWasEmpty());
    column.SetDescription(QStringLiteral("Quantity"));
    EXPECT_EQ(column.GetDescriptionSQL({}),
              QStringLiteral("EXECUTE sp_updateextendedproperty 'MS_Description', N'Quantity', N'user', N'dbo', N'table', N'T', N'column', N'Qty'"));
    // cleared: an update to the empty text, not a removal
    column.SetDescription(QString());
    EXPECT_EQ(column.GetDescriptionSQL({}),
              QStringLiteral("EXECUTE sp_updateextendedproperty 'MS_Description', N'', N'user', N'dbo', N'table', N'T', N'column', N'Qty'"));
}

TEST(MSSQLDescriptions, QuotesAreDoubledAtEveryLevelAndInTheText) {
    TServer server("ms2000.replay", "descriptions.replay");
    auto schema = server.NewSchema();
    TNamedRelation relation;
    relation.Schema = schema.get();
    // Owner, table and column each carry an apostrophe, so a level left unescaped shows up: o'wn
    // must become N'o''wn', O'Brien N'O''Brien' and it's N'it''s'.
    relation.Owner = QStringLiteral("o'wn");
    relation.Name = QStringLiteral("O'Brien");
    TMSSQLColumn column;
    Bind(column, relation, "it's");
    // The text read keeps its single apostrophe; doubling belongs to the literal and is applied
    // when a statement is written.
    EXPECT_EQ(column.GetDescription(), QStringLiteral("Brien's own"));
    column.SetDescription(QStringLiteral("Bob's"));
    EXPECT_EQ(column.GetDescriptionSQL({}), QStringLiteral("EXECUTE sp_updateextendedproperty 'MS_Description', N'Bob''s', N'user', N'o''wn', "
                                                           "N'table', N'O''Brien', N'column', N'it''s'"));
}

TEST(MSSQLDescriptions, AddWhereTheServerHasNoneAndNothingForAnEmptyText) {
    TServer server("ms2000.replay", "descriptions.replay");
    auto schema = server.NewSchema();
    // Kind stays at its default, which the add statement below shows to be a table: N'table',
    // N'T'.
    TKindObject table;
    table.SetSchema(schema.get());
    table.SetName(QStringLiteral("T"));
    table.SetOwnerName(QStringLiteral("dbo"));
    table.Loaded();
    TMSSQLDescription description(&table);
    EXPECT_EQ(description.GetDescription(), QString());
    // No text on the server and none set, so there is no statement to run.
    EXPECT_EQ(description.GetDescriptionSQL({}), QString());
    // an empty text on an object without description changes nothing
    description.SetDescription(QString());
    // Setting empty over empty must not make a freshly loaded table look edited, or it would be
    // offered for saving with nothing to save. The next call, with a real text, does set the flag.
    EXPECT_FALSE(table.IsChanged());
    description.SetDescription(QStringLiteral("Orders"));
    EXPECT_TRUE(table.IsChanged());
    // A table has no sub-level, so the last two arguments are the bare word null; written as
    // N'null' they would name an object.
    EXPECT_EQ(description.GetDescriptionSQL({}),
              QStringLiteral("EXECUTE sp_addextendedproperty 'MS_Description', N'Orders', N'user', N'dbo', N'table', N'T', null, null"));
    // while the owner loads, a missing description shows as the marker (for editing copies)
    TMSSQLDescription none(&table);
    // A second description is used because the first already holds a text. Loading puts the table
    // in the state where a missing text is returned as the marker, and Loaded ends that state
    // again.
    table.Loading();
    EXPECT_EQ(none.GetDescription(), QStringLiteral("<<EMPTY>>"));
    table.Loaded();
    TKindObject view;
    view.Kind = otView;
    view.SetSchema(schema.get());
    view.SetName(QStringLiteral("V"));
    // New marks the view as not yet on the server, so its description can only be an add, whatever
    // was read before.
    view.New();
    TMSSQLDescription fresh(&view);
    EXPECT_EQ(fresh.GetDescription(), QString());
    fresh.SetDescription(QStringLiteral("New"));
    EXPECT_TRUE(fresh.GetDescriptionSQL({}).startsWith(QStringLiteral("EXECUTE sp_addextendedproperty 'MS_Description', N'New'")));
    // a new object asks the server nothing
    EXPECT_EQ(server.replay->Statements().size(), 2);
}

TEST(MSSQLDescriptions, SchemaLevelsOn2005) {
    TServer server("ms2005.replay", "descriptions.replay");
    // The schema is named here because on 2005 its name fills the first level, where 2000 has the
    // owner.
    auto schema = server.NewSchema(QStringLiteral("sales"));
    TKindObject view;
    view.Kind = otView;
    view.SetSchema(schema.get());
    view.SetName(QStringLiteral("OrderTotals"));
    view.Loaded();
    TMSSQLDescription description(&view);
    EXPECT_EQ(description.GetDescription(), QStringLiteral("Totals per order"));
    // The level word is Schema in the query but schema in the update below. Both comparisons are
    // exact, so changing the case of either one breaks this test.
    EXPECT_EQ(server.replay->Statements(),
              QStringList{QStringLiteral("SELECT value from fn_listextendedproperty ('MS_Description', N'Schema', N'sales', N'view', N'OrderTotals', null, null)")});
    description.SetDescription(QStringLiteral("Totals"));
    EXPECT_EQ(description.GetDescriptionSQL({}),
              QStringLiteral("EXECUTE sp_updateextendedproperty 'MS_Description', N'Totals', N'schema', N'sales', N'view', N'OrderTotals', null, null"));
}

TEST(MSSQLDescriptions, NoneOn7AndNoneOn65) {
    for (const char* file : {"ms70.replay", "ms65.replay"}) {
        SCOPED_TRACE(file);
        TServer server(file, "descriptions.replay");
        auto schema = server.NewSchema();
        TNamedRelation relation;
        relation.Schema = schema.get();
        TMSSQLColumn column;
        Bind(column, relation, "Qty");
        // Extended properties came with SQL Server 2000, so on these versions the column must
        // answer with an empty text and give no statement, even though it is loaded. The empty
        // list at the end proves that the server was not asked.
        EXPECT_EQ(column.GetDescription(), QString());
        EXPECT_EQ(column.GetDescriptionSQL({}), QString());
        EXPECT_EQ(server.replay->Statements(), QStringList());
    }
}

TEST(MSSQLDescriptions, LevelWordsOfTheKinds) {
    EXPECT_EQ(TMSSQLDescription::GetObjTypeStr(otStoredFunction), QStringLiteral("function"));
    EXPECT_EQ(TMSSQLDescription::GetObjTypeStr(otRoutineParameter), QStringLiteral("parameter"));
    try {
        TMSSQLDescription::GetObjTypeStr(otDomain);
        // FAIL returns from the test instead of throwing, so a missing exception cannot end up in
        // the catch below.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled type."));
    }
}

namespace {

// Described sub-objects: a name, a kind, and the relation or routine they belong to
template <class Stub>
class TSubObject : public Stub {
public:
    QString Name, RelationName;
    TKLR_ObjectType Kind = otUnknown;
    // Not owned, and null until a test sets it. RelationName is answered independently, so a
    // sub-object can name a relation it does not hold.
    IKLR_Relation* Relation = nullptr;
    QString GetName() override { return Name; }
    TKLR_ObjectType GetObjectType() override { return Kind; }
    QString GetRelationName() override { return RelationName; }
    IKLR_Relation* GetRelation() override { return Relation; }
};

class TProcedureStub : public klrstub::Stub_IKLR_StoredProcedure {
public:
    // The quote serves the last check of the file: Levels has to return it single, and WriteSQL
    // has to double it.
    QString GetName() override { return QStringLiteral("p'Orders"); }
    QString GetOwnerName() override { return QStringLiteral("sales"); }
    TKLR_ObjectType GetObjectType() override { return otStoredProcedure; }
};

class TParameterStub : public klrstub::Stub_IKLR_RoutineParameter {
public:
    // Held by value, so the pointer that GetRoutine returns stays valid as long as the parameter
    // lives.
    TProcedureStub Procedure;
    QString GetName() override { return QStringLiteral("@from"); }
    TKLR_ObjectType GetObjectType() override { return otRoutineParameter; }
    IKLR_Routine* GetRoutine() override { return &Procedure; }
};

// Joins the five levels in the order of the statement, so that one comparison shows which of them
// differs.
QString LevelsText(IKLR_BaseInterface* owner) {
    const TMSSQLDescriptionLevels l = TMSSQLDescription::Levels(owner);
    return QStringList{l.Owner, l.ObjectType, l.ObjectName, l.SubType, l.SubName}.join(QLatin1Char('|'));
}

}  // namespace

TEST(MSSQLDescriptions, LevelsOfTheSubObjects) {
    TNamedRelation view;
    view.Owner = QStringLiteral("sales");
    view.Name = QStringLiteral("V");
    view.Kind = otView;
    TSubObject<klrstub::Stub_IKLR_Trigger> trigger, loose;
    trigger.Name = QStringLiteral("trV");
    trigger.Kind = otTrigger;
    trigger.Relation = &view;
    trigger.RelationName = QStringLiteral("V");
    // without its relation: "dbo" and "table"
    loose.Name = QStringLiteral("trT");
    loose.Kind = otTrigger;
    loose.RelationName = QStringLiteral("T");
    TSubObject<klrstub::Stub_IKLR_Index> index;
    index.Name = QStringLiteral("ixV");
    index.Kind = otIndex;
    index.Relation = &view;
    index.RelationName = QStringLiteral("V");
    TSubObject<klrstub::Stub_IKLR_Constraint> check;
    check.Name = QStringLiteral("ck");
    check.Kind = otConstraint;
    check.RelationName = QStringLiteral("T");
    TParameterStub parameter;
    // The trigger takes both the owner and the kind from its relation, which gives sales and view;
    // the index below sits on the same view but keeps only the owner.
    EXPECT_EQ(LevelsText(&trigger), QStringLiteral("sales|view|V|trigger|trV"));
    EXPECT_EQ(LevelsText(&loose), QStringLiteral("dbo|table|T|trigger|trT"));
    // an index and a constraint name their relation as a table
    EXPECT_EQ(LevelsText(&index), QStringLiteral("sales|table|V|index|ixV"));
    EXPECT_EQ(LevelsText(&check), QStringLiteral("dbo|table|T|constraint|ck"));
    EXPECT_EQ(LevelsText(&parameter), QStringLiteral("sales|procedure|p'Orders|parameter|@from"));
    // With true as the last argument the first level word is schema, as on 2005, where the
    // statements for 2000 have user.
    EXPECT_EQ(TMSSQLDescription::WriteSQL(QStringLiteral("sp_addextendedproperty"), QStringLiteral("From"), TMSSQLDescription::Levels(&parameter), true),
              QStringLiteral("EXECUTE sp_addextendedproperty 'MS_Description', N'From', N'schema', N'sales', N'procedure', N'p''Orders', "
                             "N'parameter', N'@from'"));
}

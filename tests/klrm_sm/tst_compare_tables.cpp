// Tables, views and columns: the table's own attributes and primary key, its columns, triggers,
// indices and constraints as sub-states, a missing table's parts, and the column rules.
#include "CompareFixture.h"

using namespace cmptest;

namespace {

// Builds an expected message list in the order given. The texts are matched whole against what
// Messages() returns, so wording, order and the ending after the bar all count.
QStringList TablesM(std::initializer_list<const char*> texts) {
    QStringList l;
    for (const char* t : texts) l << QString::fromUtf8(t);
    return l;
}

// One row of ColumnRules. An empty messages list does double duty: it expects no message on the
// column and also that column and table both come out equal with no action.
struct TColumnCase {
    const char* name;
    TCompareOptions options;
    // Written to dst->Type before the run. The BLOB rows turn on it: a Length of 65535 on one side
    // passes without a message for stMySQL, while 80 on one side is reported for stFirebird.
    TKLR_SchemaType destType;
    // Called with the source column first and the destination column second. A row that edits one
    // side leaves the other at the values AddColumn gave it.
    std::function<void(TFakeColumn* s, TFakeColumn* d)> change;
    QStringList messages;
};

}  // namespace

TEST_F(CompareFixture, ColumnRules) {
    // Precision and Scale are held as text, so the numbers are passed as strings. The first two
    // rows use this to show that NUMERIC against DECIMAL is no difference by itself, while
    // precision 15 against 18 is. The second row also sets the destination's Length to 8 and still
    // expects the precision message alone.
    auto numeric = [](TFakeColumn* c, TKLR_Datatype t, const char* precision, const char* scale) {
        c->Datatype = t;
        c->Precision = QLatin1String(precision);
        c->Scale = QLatin1String(scale);
    };
    // Each list is exact, so it also fixes what must not be reported and the order of what is. The
    // row that changes NOT NULL, key and length expects three messages in that order. The NCHAR
    // option covers CHAR against NCHAR, but VARCHAR against NCHAR stays a difference with it. An
    // empty scale and 0 are equal in both directions, and a quoted default equals the same text
    // without quotes.
    const TColumnCase cases[] = {
        {"NUMERIC against DECIMAL", {}, stFirebird, [&](auto* s, auto* d) { numeric(s, dtNumeric, "15", "2"); numeric(d, dtDecimal, "15", "2"); }, {}},
        {"NUMERIC(15,2) against DECIMAL(18,2)", {}, stFirebird,
         [&](auto* s, auto* d) { numeric(s, dtNumeric, "15", "2"); numeric(d, dtDecimal, "18", "2"); d->Length = QStringLiteral("8"); },
         TablesM({"Precision is different.|0"})},
        {"CHAR against NCHAR", {}, stFirebird, [](auto* s, auto* d) { s->Datatype = dtChar; d->Datatype = dtNChar; },
         TablesM({"Datatype is different.|0"})},
        {"CHAR against NCHAR ignored", {coIgnoreNationalCharDifference}, stFirebird,
         [](auto* s, auto* d) { s->Datatype = dtChar; d->Datatype = dtNChar; }, {}},
        {"VARCHAR against NCHAR stays different", {coIgnoreNationalCharDifference}, stFirebird,
         [](auto* s, auto* d) { s->Datatype = dtVarChar; d->Datatype = dtNChar; }, TablesM({"Datatype is different.|0"})},
        {"scale empty against 0", {}, stFirebird, [](auto* s, auto* d) { s->Scale = QString(); d->Scale = QStringLiteral("0"); }, {}},
        {"scale 0 against empty", {}, stFirebird, [](auto* s, auto* d) { s->Scale = QStringLiteral("0"); d->Scale = QString(); }, {}},
        {"scale 1 against 2", {}, stFirebird, [](auto* s, auto* d) { s->Scale = QStringLiteral("1"); d->Scale = QStringLiteral("2"); },
         TablesM({"Scale is different.|0"})},
        {"DEFAULT 'abc' against abc", {}, stFirebird, [](auto* s, auto* d) { s->Default = QStringLiteral("'abc'"); d->Default = QStringLiteral("abc"); }, {}},
        {"DEFAULT changed", {}, stFirebird, [](auto* s, auto* d) { s->Default = QStringLiteral("1"); d->Default = QStringLiteral("2"); },
         TablesM({"DEFAULT clause is different.|0"})},
        {"DEFAULT ignored", {coIgnoreDefault}, stFirebird, [](auto* s, auto* d) { s->Default = QStringLiteral("1"); d->Default = QStringLiteral("2"); }, {}},
        {"domain", {}, stFirebird, [](auto* s, auto* d) { s->DomainName = QStringLiteral("D_NAME"); d->DomainName = QStringLiteral("RDB$1"); },
         TablesM({"Domain names are different (source: D_NAME, destination: RDB$1).|0"})},
        {"domain ignored", {coIgnoreColumnDomain}, stFirebird, [](auto* s, auto*) { s->DomainName = QStringLiteral("D_NAME"); }, {}},
        {"NOT NULL, key and length together", {}, stFirebird,
         [](auto*, auto* d) { d->NotNull = true; d->PrimaryKey = true; d->Length = QStringLiteral("40"); },
         TablesM({"NULLable attribute is different.|0", "Primary Key attribute is different.|0", "Length is different.|0"})},
        {"BLOB sizes of another server type not compared", {}, stMySQL,
         [](auto* s, auto* d) { s->Datatype = dtBLOB; d->Datatype = dtBLOB; d->Length = QStringLiteral("65535"); }, {}},
        {"BLOB sizes of the same server type compared", {}, stFirebird,
         [](auto* s, auto* d) { s->Datatype = dtBLOB; d->Datatype = dtBLOB; d->Length = QStringLiteral("80"); }, TablesM({"Length is different.|0"})},
        {"datatype", {}, stFirebird, [](auto*, auto* d) { d->Datatype = dtInt64; }, TablesM({"Datatype is different.|0"})},
    };
    for (const TColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each row because the fixture's schema is shared by all of them; the stMySQL of
        // one BLOB row would otherwise still hold for the next row, which needs stFirebird.
        dst->Type = c.destType;
        // Both tables are called T so that they pair, which leaves the column as the place where a
        // row can make a difference.
        auto* s = Make<TFakeTable>(true, QStringLiteral("T"));
        auto* d = Make<TFakeTable>(false, QStringLiteral("T"));
        // The two AddColumn calls may run in either order, which does no harm as each adds to its
        // own table. The change is applied after both columns exist.
        c.change(AddColumn(s, QStringLiteral("C")), AddColumn(d, QStringLiteral("C")));
        // The source table alone is passed in; the compare has to find the destination's T by
        // itself.
        Run({s}, c.options);
        TCompareObjectState* t = Only();
        // An ASSERT, since the next line indexes the list and must not run on an empty one.
        ASSERT_EQ(t->Columns.Length(), 1);
        TCompareObjectState* col = t->Columns[0];
        EXPECT_EQ(Messages(col), c.messages);
        const bool equal = c.messages.isEmpty();
        EXPECT_EQ(col->CompareState, equal ? csExistsInBothButEqual : csExistsInBothButDifferent);
        EXPECT_EQ(t->CompareState, equal ? csExistsInBothButEqual : csExistsInBothButDifferent);
        // The table counts differing columns, not their messages: the row with three column
        // messages still gives "Column differences: 1."
        EXPECT_EQ(Messages(t), equal ? QStringList() : TablesM({"Column differences: 1.|0"}));
        // A table whose columns differ is to be merged, where the Views test expects caModifyDest
        // for a view whose columns differ.
        EXPECT_EQ(t->Action, equal ? caNone : caMergeWithDest);
        // The states refer to the tables through SourceObject and DestObject, so they are freed
        // before the sessions let go of the tables.
        FreeCompareResults(results);
        // Both sides are emptied so that the next row's T is the one table of that name; a
        // leftover T from this row could be paired in its place.
        srcSession.Objects.clear();
        dstSession.Objects.clear();
    }
}

TEST_F(CompareFixture, MissingAndExtraColumnsOfATable) {
    auto* s = Make<TFakeTable>(true, QStringLiteral("T"));
    auto* d = Make<TFakeTable>(false, QStringLiteral("T"));
    // ID and id differ in case, NAME is the same on both sides, GONE and NEW have no partner. That
    // gives two pairs, one missing and one extra column.
    for (const char* n : {"ID", "NAME", "GONE"}) AddColumn(s, QLatin1String(n));
    for (const char* n : {"id", "NAME", "NEW"}) AddColumn(d, QLatin1String(n));
    Run({s}, {coIgnoreCase});
    TCompareObjectState* t = Only();
    // Source columns come first in their own order, matched or not, and destination columns
    // without a partner follow. Here that is ID, NAME, GONE and then NEW, so 3 + 1 = 4, and the
    // fixed indices below depend on this order.
    ASSERT_EQ(t->Columns.Length(), 4);
    EXPECT_EQ(t->Columns[0]->CompareState, csExistsInBothButEqual) << "matched without case";
    EXPECT_EQ(t->Columns[1]->CompareState, csExistsInBothButEqual);
    EXPECT_EQ(t->Columns[2]->CompareState, csExistsInSourceOnly);
    EXPECT_EQ(Messages(t->Columns[2]), TablesM({"Column not found in destination.|0"}));
    EXPECT_EQ(t->Columns[3]->CompareState, csExistsInDestOnly);
    // A state for an extra column carries its column in DestObject, so the name is read from
    // there.
    EXPECT_EQ(t->Columns[3]->DestObject->GetName(), QStringLiteral("NEW"));
    EXPECT_EQ(Messages(t->Columns[3]), TablesM({"Column not found in source.|0"}));
    EXPECT_EQ(Messages(t), TablesM({"Column differences: 2.|0"}));
    EXPECT_EQ(t->CompareState, csExistsInBothButDifferent);
    // Frees the results but keeps the tables, which are compared a second time with other options.
    FreeCompareResults(results);
    // With case the id columns do not match: one more missing and one more extra
    Run({s});
    // ID and GONE are now missing and id and NEW are extra, which makes 4; NAME still pairs.
    EXPECT_EQ(Messages(Only()), TablesM({"Column differences: 4.|0"}));
}

TEST_F(CompareFixture, TableAttributesAndPrimaryKey) {
    // One row for the table's own attributes. An empty messages list means the tables must come
    // out equal.
    struct Case { const char* name; TKLR_SchemaType destType; std::function<void(TFakeTable*, TFakeTable*)> change; QStringList messages; };
    // The key columns used by the rows. idName and nameId hold the same two columns in opposite
    // order, which must give the column order message and not the general one.
    const QStringList id{QStringLiteral("ID")}, idName{QStringLiteral("ID"), QStringLiteral("NAME")},
        nameId{QStringLiteral("NAME"), QStringLiteral("ID")};
    // Keys are told apart in steps. A key on one side only, or one column against two, is "Primary
    // Key is different."; the same columns in another order get the order message; the same
    // columns under another name get the name message. INTEG_ followed by digits counts as a
    // server-made name in either case, so INTEG_2 against INTEG_7 is equal, while INTEG_2X is
    // taken as a given name because of its last letter.
    const Case cases[] = {
        {"temporary", stFirebird, [](auto*, auto* d) { d->TableType = tabGlobalTemporary; }, TablesM({"\"Temporary\" attribute is different.|0"})},
        {"on commit", stFirebird, [](auto*, auto* d) { d->OnCommit = tcbPreserveRows; }, TablesM({"\"Temporary On Commit\" behaviour is different.|0"})},
        {"key missing", stFirebird, [&](auto* s, auto*) { SetPrimaryKey(s, QStringLiteral("PK_T"), id); }, TablesM({"Primary Key is different.|0"})},
        {"key size", stFirebird, [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("PK_T"), id); SetPrimaryKey(d, QStringLiteral("PK_T"), idName); },
         TablesM({"Primary Key is different.|0"})},
        {"key order", stFirebird, [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("PK_T"), idName); SetPrimaryKey(d, QStringLiteral("PK_T"), nameId); },
         TablesM({"Primary Key column order is different.|0"})},
        {"key order without case", stFirebird,
         [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("PK_T"), idName); SetPrimaryKey(d, QStringLiteral("PK_T"), {QStringLiteral("id"), QStringLiteral("name")}); }, {}},
        {"key name", stFirebird, [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("PK_T"), id); SetPrimaryKey(d, QStringLiteral("RDB$PRIMARY1"), id); },
         TablesM({"Primary Key Name is different.|0"})},
        // Names the servers made for keys declared without one say nothing of the key
        {"server-made key names", stFirebird, [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("INTEG_2"), id); SetPrimaryKey(d, QStringLiteral("INTEG_7"), id); }, {}},
        {"server-made key names of two forms", stFirebird, [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("RDB$PRIMARY1"), id); SetPrimaryKey(d, QStringLiteral("integ_12"), id); }, {}},
        {"a server-made name against a given one", stFirebird, [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("INTEG_2"), id); SetPrimaryKey(d, QStringLiteral("INTEG_2X"), id); },
         TablesM({"Primary Key Name is different.|0"})},
        {"key name against MySQL", stMySQL, [&](auto* s, auto* d) { SetPrimaryKey(s, QStringLiteral("PK_T"), id); SetPrimaryKey(d, QStringLiteral("PRIMARY"), id); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination type matters for the last row: against stMySQL, PK_T and PRIMARY are not
        // reported as different names.
        dst->Type = c.destType;
        auto* s = Make<TFakeTable>(true, QStringLiteral("T"));
        auto* d = Make<TFakeTable>(false, QStringLiteral("T"));
        c.change(s, d);
        // Run without options, so the row where ID and NAME meet id and name shows that key
        // columns are matched without case even when coIgnoreCase is not set. Table columns do
        // need that option to match so.
        Run({s});
        EXPECT_EQ(Messages(Only()), c.messages);
        EXPECT_EQ(Only()->CompareState, c.messages.isEmpty() ? csExistsInBothButEqual : csExistsInBothButDifferent);
        FreeCompareResults(results);
        srcSession.Objects.clear();
        dstSession.Objects.clear();
    }
}

TEST_F(CompareFixture, TablePartsAreComparedOnlyWhenAskedFor) {
    auto* s = Make<TFakeTable>(true, QStringLiteral("T"));
    auto* d = Make<TFakeTable>(false, QStringLiteral("T"));
    // The same key on both sides, so it adds no message of its own but still takes its place in
    // the constraint list checked further down.
    SetPrimaryKey(s, QStringLiteral("PK_T"), {QStringLiteral("ID")});
    SetPrimaryKey(d, QStringLiteral("PK_T"), {QStringLiteral("ID")});
    // Adds a part to a table and returns it with its own type, so that a caller can go on to set
    // Active, Unique, Source or DeleteRule on the same line. Whatever is neither a trigger nor an
    // index is added as a constraint, which covers checks, uniques and foreign keys.
    auto part = [&](auto* o, TFakeTable* t) {
        // The choice has to be made at compile time: with a plain if, every branch would have to
        // compile for every part type, and AddTrigger would be handed an index.
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(o)>, TFakeTrigger>) t->AddTrigger(o);
        else if constexpr (std::is_same_v<std::remove_pointer_t<decltype(o)>, TFakeIndex>) t->AddIndex(o);
        else t->AddConstraint(o);
        return o;
    };
    // Triggers: one alike, one changed, one missing, one extra
    for (TFakeTable* t : {s, d}) part(MakePart<TFakeTrigger>(QStringLiteral("TR_SAME")), t);
    part(MakePart<TFakeTrigger>(QStringLiteral("TR_CHANGED")), s);
    // The one change between the two TR_CHANGED triggers, so exactly one message is expected for
    // the pair.
    part(MakePart<TFakeTrigger>(QStringLiteral("TR_CHANGED")), d)->Active = false;
    part(MakePart<TFakeTrigger>(QStringLiteral("TR_GONE")), s);
    part(MakePart<TFakeTrigger>(QStringLiteral("tr_same")), d);  // names match exactly
    // Indices: one changed, one extra
    part(MakePart<TFakeIndex>(QStringLiteral("IX")), s);
    part(MakePart<TFakeIndex>(QStringLiteral("IX")), d)->Unique = true;
    part(MakePart<TFakeIndex>(QStringLiteral("IX_NEW")), d);
    // Constraints: a check changed, a unique turned into a check, a foreign key rule changed
    part(MakePart<TFakeCheck>(QStringLiteral("CK")), s)->Source = QStringLiteral("x > 0");
    part(MakePart<TFakeCheck>(QStringLiteral("CK")), d)->Source = QStringLiteral("x > 1");
    // KIND is a unique constraint in the source and a check in the destination. The two still pair
    // by name, so they make one difference and not a missing and an extra constraint.
    part(MakePart<TFakeUnique>(QStringLiteral("KIND")), s);
    part(MakePart<TFakeCheck>(QStringLiteral("KIND")), d);
    part(MakePart<TFakeForeignKey>(QStringLiteral("FK")), s);
    part(MakePart<TFakeForeignKey>(QStringLiteral("FK")), d)->DeleteRule = rrCascade;
    part(MakePart<TFakeCheck>(QStringLiteral("CK_NEW")), d);

    Run({s});
    // Every difference set up above is present in this run, so an equal table shows that the parts
    // were left out and not just found alike.
    EXPECT_EQ(Only()->CompareState, csExistsInBothButEqual) << "without the options the parts do not count";
    // The lists are empty altogether. Without coTableIncludeConstraints there is not even the slot
    // kept for the primary key.
    EXPECT_EQ(Only()->Triggers.Length(), 0);
    EXPECT_EQ(Only()->Indices.Length(), 0);
    EXPECT_EQ(Only()->Constraints.Length(), 0);
    FreeCompareResults(results);

    // The same two tables again, now with all three kinds of parts asked for.
    Run({s}, {coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints});
    TCompareObjectState* t = Only();
    EXPECT_EQ(t->CompareState, csExistsInBothButDifferent);
    // Triggers: TR_CHANGED, TR_GONE and tr_same make 3. Indices: IX and IX_NEW make 2.
    // Constraints: CK, KIND, FK and CK_NEW make 4, so the primary key's slot is not counted.
    EXPECT_EQ(Messages(t), TablesM({"Trigger differences: 3.|0", "Index differences: 2.|0", "Constraint differences: 4.|0"}));
    // TR_SAME, TR_CHANGED and TR_GONE in source order, then tr_same from the destination, which
    // found no partner because trigger names are matched with case.
    ASSERT_EQ(t->Triggers.Length(), 4);
    EXPECT_EQ(t->Triggers[0]->CompareState, csExistsInBothButEqual);
    EXPECT_EQ(Messages(t->Triggers[1]), TablesM({"Active attribute is different.|0"}));
    EXPECT_EQ(Messages(t->Triggers[2]), TablesM({"Trigger not found in destination.|0"}));
    EXPECT_EQ(Messages(t->Triggers[3]), TablesM({"Trigger not found in source.|0"}));
    EXPECT_EQ(t->Triggers[3]->CompareState, csExistsInDestOnly);
    ASSERT_EQ(t->Indices.Length(), 2);
    EXPECT_EQ(Messages(t->Indices[0]), TablesM({"Unique attribute is different.|0"}));
    EXPECT_EQ(Messages(t->Indices[1]), TablesM({"Index not found in source.|0"}));
    // The primary key's slot stays empty; a change of kind has no message of its own
    ASSERT_EQ(t->Constraints.Length(), 5);
    // The slots are the primary key at 0, then CK, KIND and FK in source order, and CK_NEW last as
    // the extra one.
    EXPECT_EQ(Messages(t->Constraints[4]), TablesM({"Constraint not found in source.|0"}));
    EXPECT_EQ(t->Constraints[4]->CompareState, csExistsInDestOnly);
    EXPECT_FALSE(t->Constraints[0]->SourceObject);
    // The empty slot reads as present in the source only although both tables have the key. Code
    // that walks Constraints therefore has to look at SourceObject before it relies on the state.
    EXPECT_EQ(t->Constraints[0]->CompareState, csExistsInSourceOnly);
    EXPECT_EQ(t->Constraints[0]->Action, caNone);
    EXPECT_EQ(Messages(t->Constraints[1]), TablesM({"Validation rule is different.|0"}));
    // For a change of kind the state alone tells of the difference; the list of messages is empty.
    EXPECT_EQ(t->Constraints[2]->CompareState, csExistsInBothButDifferent);
    EXPECT_TRUE(t->Constraints[2]->Messages.IsEmpty());
    EXPECT_EQ(Messages(t->Constraints[3]), TablesM({"ON DELETE rule is different.|0"}));
}

// Constraints the servers named themselves pair by what they constrain, whatever their numbers;
// a server-made name that happens to be the destination's name for another key pairs with
// nothing by it. The destination's primary key is the table's (compared there), never an
// extra constraint, whatever its name.
TEST_F(CompareFixture, ConstraintsTheServersNamedPairByWhatTheyConstrain) {
    auto* s = Make<TFakeTable>(true, QStringLiteral("T"));
    auto* d = Make<TFakeTable>(false, QStringLiteral("T"));
    // The keys have the same column and different server-made names, so the table must get no
    // message about its primary key.
    SetPrimaryKey(s, QStringLiteral("INTEG_1"), {QStringLiteral("ID")});
    SetPrimaryKey(d, QStringLiteral("INTEG_4"), {QStringLiteral("ID")});
    // Adds a foreign key that always refers to CODE in T_PARENT. Two keys made here can thus
    // differ in name and in referring column alone, and the column decides whether they pair.
    auto fk = [this](TFakeTable* t, const char* name, const char* column) {
        auto* k = MakePart<TFakeForeignKey>(QString::fromLatin1(name));
        k->SetReferringColumnNames(KStringList(QStringList{QString::fromLatin1(column)}));
        k->SetRefRelationName(QStringLiteral("T_PARENT"));
        k->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("CODE")}));
        t->AddConstraint(k);
        return k;
    };
    auto unique = [this](TFakeTable* t, const char* name, const char* column) {
        auto* k = MakePart<TFakeUnique>(QString::fromLatin1(name));
        k->SetColumnNames(KStringList(QStringList{QString::fromLatin1(column)}));
        t->AddConstraint(k);
        return k;
    };
    // Adds a check whose condition is all there is to pair it by when its name was made by the
    // server.
    auto check = [this](TFakeTable* t, const char* name, const char* source) {
        auto* k = MakePart<TFakeCheck>(QString::fromLatin1(name));
        k->Source = QString::fromLatin1(source);
        t->AddConstraint(k);
        return k;
    };
    // INTEG_9 is the trap of this test: here it is the foreign key on P1, in the destination it is
    // the unique constraint on CODE.
    fk(s, "INTEG_9", "P1");
    unique(s, "INTEG_5", "CODE");
    check(s, "INTEG_6", "x > 0");
    check(s, "CK_OWN", "y > 0");
    // No destination key refers from P3, so this one must end up missing. It is kept to be
    // compared by pointer.
    auto* sGone = fk(s, "INTEG_8", "P3");
    // The destination: the same keys numbered otherwise, INTEG_9 another key there, one extra
    unique(d, "INTEG_9", "CODE");
    // The counterpart of P3: no source key refers from P2, so this one must end up extra.
    auto* dP2 = fk(d, "INTEG_10", "P2");
    auto* dFk = fk(d, "INTEG_11", "P1");
    // The same condition as INTEG_6 with a line break and blanks around it, so the pairing must
    // not depend on white space at the ends of the text.
    check(d, "INTEG_12", "\r\n  x > 0 ");
    check(d, "CK_OWN", "y > 0");
    Run({s}, {coTableIncludeConstraints});
    TCompareObjectState* t = Only();
    // The foreign key on P3 is missing and the one on P2 is extra, which makes 2. The renumbered
    // pairs add nothing, and neither does the primary key.
    EXPECT_EQ(Messages(t), TablesM({"Constraint differences: 2.|0"}));
    // One slot for the primary key, five source constraints and one extra from the destination
    // make 7.
    ASSERT_EQ(t->Constraints.Length(), 7);
    EXPECT_FALSE(t->Constraints[0]->SourceObject) << "the primary key";
    // INTEG_9 on P1 has found INTEG_11 on P1 and not the destination's own INTEG_9.
    EXPECT_EQ(t->Constraints[1]->DestObject, dFk);
    // The foreign key on P1, the unique on CODE, the check on x and CK_OWN. Being equal here also
    // means that a different server-made number is not reported as a difference.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(t->Constraints[i]->CompareState, csExistsInBothButEqual) << i;
    EXPECT_EQ(t->Constraints[5]->SourceObject, sGone);
    EXPECT_EQ(Messages(t->Constraints[5]), TablesM({"Constraint not found in destination.|0"}));
    EXPECT_EQ(t->Constraints[6]->DestObject, dP2);
    EXPECT_EQ(Messages(t->Constraints[6]), TablesM({"Constraint not found in source.|0"}));
}

TEST_F(CompareFixture, AMissingTableOffersItsPartsForCreation) {
    auto* s = Make<TFakeTable>(true, QStringLiteral("T"));
    // No destination table is made in this test, so everything below belongs to a source table
    // without a partner.
    AddColumn(s, QStringLiteral("ID"));
    SetPrimaryKey(s, QStringLiteral("PK_T"), {QStringLiteral("ID")});
    auto* tr = MakePart<TFakeTrigger>(QStringLiteral("TR"));
    s->AddTrigger(tr);
    auto* ix = MakePart<TFakeIndex>(QStringLiteral("IX"));
    s->AddIndex(ix);
    auto* ck = MakePart<TFakeCheck>(QStringLiteral("CK"));
    s->AddConstraint(ck);
    Run({s}, {coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints});
    TCompareObjectState* t = Only();
    EXPECT_EQ(Messages(t), TablesM({"Table not found in destination.|0"}));
    EXPECT_EQ(t->Action, caCreateInDest);
    // The column gets no state of its own when the whole table is missing, while trigger, index
    // and check each get one and can be created or left out separately.
    EXPECT_EQ(t->Columns.Length(), 0);
    ASSERT_EQ(t->Triggers.Length(), 1);
    // The state must point at the very trigger of the source table, since that object is what
    // would be created.
    EXPECT_EQ(t->Triggers[0]->SourceObject.get(), tr);
    EXPECT_EQ(Messages(t->Triggers[0]), TablesM({"Trigger not found in destination.|0"}));
    EXPECT_EQ(t->Triggers[0]->Action, caCreateInDest);
    EXPECT_EQ(Messages(t->Indices[0]), TablesM({"Index not found in destination.|0"}));
    // The empty primary key slot comes first here too, so the check is at index 1, just as when
    // both tables exist.
    ASSERT_EQ(t->Constraints.Length(), 2);
    EXPECT_FALSE(t->Constraints[0]->SourceObject) << "the primary key goes with the table";
    EXPECT_EQ(t->Constraints[1]->SourceObject.get(), ck);
    EXPECT_EQ(Messages(t->Constraints[1]), TablesM({"Constraint not found in destination.|0"}));
}

TEST_F(CompareFixture, Views) {
    auto* s = Make<TFakeView>(true, QStringLiteral("V"));
    auto* d = Make<TFakeView>(false, QStringLiteral("V"));
    s->SetViewSource(KStringList(QStringList{QStringLiteral("select id from t")}));
    // The destination's source has an empty line at the end. The first run expects a message about
    // columns and none about the view source, so that line must not count.
    d->SetViewSource(KStringList(QStringList{QStringLiteral("select id from t"), QString()}));
    for (TFakeView* v : {s, d}) {
        auto* c = new TFakeColumn;
        c->SetName(QStringLiteral("ID"));
        v->AddColumn(c);
    }
    // A column the destination alone has; it is kept in a variable because it is taken out again
    // before the second run.
    auto* extra = new TFakeColumn;
    extra->SetName(QStringLiteral("EXTRA"));
    d->AddColumn(extra);
    Run({s}, {coIgnoreCase});
    TCompareObjectState* v = Only();
    EXPECT_EQ(v->CompareState, csExistsInBothButDifferent);
    EXPECT_EQ(v->Action, caModifyDest);
    // A view words its count differently from a table, which would say "Column differences: 1."
    EXPECT_EQ(Messages(v), TablesM({"There are 1 column differences.|0"}));
    ASSERT_EQ(v->Columns.Length(), 2);
    EXPECT_EQ(v->Columns[1]->CompareState, csExistsInDestOnly);
    // Unlike an extra column of a table, an extra column of a view carries no text; the state is
    // all there is.
    EXPECT_TRUE(v->Columns[1]->Messages.IsEmpty());
    FreeCompareResults(results);
    // The query text changes while the column lists become equal again, so the second run can
    // report the view source alone.
    d->SetViewSource(KStringList(QStringList{QStringLiteral("select id, 1 from t")}));
    // The column is taken out of the view before it is freed, so the view keeps no pointer to it.
    // The states that referred to it were freed just above.
    d->RemoveColumn(extra);
    FreeObject(extra);
    Run({s});
    EXPECT_EQ(Messages(Only()), TablesM({"View source is different.|1"}));
    FreeCompareResults(results);
    // A missing view offers its triggers when they are asked for
    auto* lone = Make<TFakeView>(true, QStringLiteral("W"));
    auto* tr = MakePart<TFakeTrigger>(QStringLiteral("TR_W"));
    lone->AddTrigger(tr);
    // W has no partner in the destination. V is still in both sessions but is not passed in, and
    // Only() expects a single result.
    Run({lone}, {coTableIncludeTriggers});
    EXPECT_EQ(Messages(Only()), TablesM({"View not found in destination.|0"}));
    ASSERT_EQ(Only()->Triggers.Length(), 1);
    EXPECT_EQ(Only()->Triggers[0]->SourceObject.get(), tr);
    EXPECT_EQ(Messages(Only()->Triggers[0]), TablesM({"Trigger not found in destination.|0"}));
}

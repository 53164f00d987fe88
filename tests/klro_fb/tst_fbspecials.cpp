// The column specials of Firebird tables without a server: the statements of each special in
// order, in script form and not, the upper-case triggers' bodies, and the objects a save links to
// the table and the schema, reused when they are listed already.
#include <gtest/gtest.h>

#include "../klro_ib/IBTablesSupport.h"
#include "FBObjectsSupport.h"
#include "FBTypesSupport.h"
#include "uFBTable.h"
#include "uFBTrigger.h"

using namespace fbtypes;

namespace {

// The generated trigger bodies separate their lines with CR LF, so expected texts are built and
// sources split with this constant; a bare "\n" would match neither.
const QString kLineEnd = QStringLiteral("\r\n");

// Gives each test a new table on an in-memory schema, with columns whose specials drive the
// objects and statements under test.
class FBTableSpecials : public ::testing::Test {
protected:
    // A new table of the schema
    std::unique_ptr<TFBTable> Table(IKLR_Schema* schema, const QString& name) {
        auto t = std::make_unique<TFBTable>();
        t->SetSchema(schema);
        t->New();
        t->SetName(name);
        return t;
    }
    // A new VARCHAR(20) column of the table with the specials given
    TFBField* Special(TFBTable& t, const QString& name, TIBSFieldSpecials specials, TKLR_Datatype type = dtVarChar) {
        auto* f = new TFBField;
        f->New();
        f->SetName(name);
        f->SetDatatype(type);
        // Only VARCHAR columns get a length; the dtInt32 column of the sync test has none.
        if (type == dtVarChar) f->SetLength(QStringLiteral("20"));
        f->SetFieldSpecials(specials);
        f->SetRelation(&t);
        // The count is read before the column is added, so positions run from 0 in call order: in
        // the sync test ID gets 0 and Item Name gets 1.
        f->SetPosition(t.GetColumns()->Count());
        t.AddColumn(f);
        return f;
    }

    ibtables::TemplateSettings settings;
};

// The tests hold interface pointers, so the object behind one is freed through its implementor and
// not by deleting the interface itself.
template <class T>
struct FreeBuilt {
    void operator()(T* o) const {
        if (o) FreeObject(o->GetImplementor());
    }
};
// Owner for objects a test builds directly through the GetSpecials... methods. The sync test does
// not use it, because there the objects end up in the lists of the schema and the table.
template <class T>
using Built = std::unique_ptr<T, FreeBuilt<T>>;

}  // namespace

// Each object is first built directly to learn its name, then the statements are expected to carry
// the same names. This relies on the table giving the same name each time it builds an object for
// the same column.
TEST_F(FBTableSpecials, StatementsOfEveryKindInOrderAndInScriptForm) {
    auto s = Schema(klrfb::v3);
    auto t = Table(s.get(), QStringLiteral("Order Items"));
    TFBField* c = Special(*t, QStringLiteral("Item Name"), {fsAutoInc, fsAscIndex, fsDescIndex, fsUpperField});

    // The templates answer delimited names for these: the objects are named without the quotes
    Built<IKLR_Index> asc(t->GetSpecialsIndex(c, soAscending));
    Built<IKLR_Index> desc(t->GetSpecialsIndex(c, soDescending));
    Built<IKLR_Trigger> upper(t->GetSpecialsUpperTrigger(c, QStringLiteral("1")));
    Built<IKLR_Sequence> generator(t->GetSpecialsAutoIncGenerator());
    // The generator is built first because the trigger's source has to name it.
    Built<IKLR_Trigger> autoinc(t->GetSpecialsAutoIncTrigger(c, generator.get()));
    // The positions matter below: 0 ascending index, 1 descending index, 2 first upper-case
    // trigger, 3 generator, 4 autoincrement trigger. They are not the statement positions, where
    // the table comes first and the second upper-case trigger is added: names[3] belongs to
    // sql[5].
    const QStringList names = {asc->GetName(), desc->GetName(), upper->GetName(), generator->GetName(), autoinc->GetName()};
    for (const QString& n : names) EXPECT_FALSE(n.contains(QLatin1Char('"'))) << n.toStdString();
    EXPECT_TRUE(asc->GetName().startsWith(QStringLiteral("Order Items"))) << asc->GetName().toStdString();
    EXPECT_NE(asc->GetName(), desc->GetName());
    EXPECT_TRUE(upper->GetName().endsWith(QLatin1Char('1')));
    EXPECT_TRUE(autoinc->GetSource().contains(generator->GetName())) << autoinc->GetSource().toStdString();
    EXPECT_TRUE(autoinc->GetSource().contains(QStringLiteral("\"Item Name\""))) << autoinc->GetSource().toStdString();
    EXPECT_EQ(autoinc->GetFireTiming(), TKLR_TriggerFireTiming{tftBefore});
    EXPECT_EQ(autoinc->GetFireOperations(), TKLR_TriggerFireOperations{tfoInsert});

    const QString table = QStringLiteral("\"Order Items\"");
    const auto quoted = [](const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); };
    TDDLList* list = t->ExtractDDL({meoScript});
    // Four specials give six statements after the table's own: one for each index, two triggers
    // for the upper-case value, and a generator followed by the trigger that uses it. A wrong
    // count must stop the test here, since sql[1] to sql[6] are read next.
    ASSERT_EQ(Titles(list), (QStringList{"Create Table", "Create Index", "Create Index", "Create Trigger", "Create Trigger",
                                         "Create AutoInc Generator", "Create AutoInc Trigger"}));
    const QStringList sql = Statements(list);
    EXPECT_EQ(sql[1], QStringLiteral("CREATE ASC INDEX %1 ON %2 (\"Item Name\");").arg(quoted(names[0]), table));
    EXPECT_EQ(sql[2], QStringLiteral("CREATE DESC INDEX %1 ON %2 (\"Item Name\");").arg(quoted(names[1]), table));
    // The space after "begin" is part of the generated text, and the comparison is exact.
    const QString body = QStringLiteral("begin ") + kLineEnd + QStringLiteral("  new.\"Item Name\" = UPPER(new.\"Item Name\");") + kLineEnd +
                         QStringLiteral("end") + kLineEnd;
    // The update trigger's name differs from the insert trigger's only in its last character, 1
    // becoming 2; the check above that the name ends in 1 is what makes the chop valid.
    QString second = names[2];
    second.chop(1);
    second += QLatin1Char('2');
    // The body contains semicolons, so a script has to switch its terminator to ^^ around the
    // statement and back afterwards.
    EXPECT_EQ(sql[3], QStringLiteral("SET TERM ^^ ;\r\nCREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS\r\n").arg(quoted(names[2]), table) +
                          body + QStringLiteral("^^\r\nSET TERM ; ^^"));
    EXPECT_EQ(sql[4], QStringLiteral("SET TERM ^^ ;\r\nCREATE TRIGGER %1 FOR %2 ACTIVE BEFORE UPDATE POSITION 0 AS\r\n").arg(quoted(second), table) +
                          body + QStringLiteral("^^\r\nSET TERM ; ^^"));
    EXPECT_EQ(sql[5], QStringLiteral("CREATE GENERATOR %1;").arg(quoted(names[3])));
    // Only the framing and the header are compared here; the source was checked above for the
    // generator and the column.
    EXPECT_TRUE(sql[6].startsWith(QStringLiteral("SET TERM ^^ ;\r\nCREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS\r\n")
                                      .arg(quoted(names[4]), table)))
        << sql[6].toStdString();
    EXPECT_TRUE(sql[6].endsWith(QStringLiteral("^^\r\nSET TERM ; ^^"))) << sql[6].toStdString();

    // Outside a script: no terminators, no framing
    const QStringList plain = Statements(t->ExtractDDL({}));
    ASSERT_EQ(plain.size(), 7);
    EXPECT_FALSE(plain[1].endsWith(QLatin1Char(';')));
    EXPECT_FALSE(plain[5].endsWith(QLatin1Char(';')));
    // Positions 3 and 4 are the upper-case triggers and 6 the autoincrement one. Starting with
    // CREATE TRIGGER proves that no SET TERM line precedes them.
    for (int i : {3, 4, 6}) EXPECT_TRUE(plain[i].startsWith(QStringLiteral("CREATE TRIGGER "))) << plain[i].toStdString();
}

// The origin column is used only when fsUpperFromOri is set and a name is given; otherwise the
// column converts its own value. NAME_UP stays bare while "Full Name" needs quotes.
TEST_F(FBTableSpecials, TheUpperCaseValueOfItselfOrOfTheOriginColumn) {
    auto s = Schema(klrfb::v3);
    auto t = Table(s.get(), QStringLiteral("T"));
    struct Case {
        const char* what;
        TIBSFieldSpecials specials;
        const char* origin;
        const char* middle;
    } cases[] = {
        {"origin named", {fsUpperField, fsUpperFromOri}, "Full Name", "  new.NAME_UP = UPPER(new.\"Full Name\");"},
        {"origin not named", {fsUpperField, fsUpperFromOri}, "", "  new.NAME_UP = UPPER(new.NAME_UP);"},
        {"origin named but not asked for", {fsUpperField}, "Full Name", "  new.NAME_UP = UPPER(new.NAME_UP);"},
    };
    // One column serves all cases, so each case sets both the specials and the origin name,
    // leaving nothing over from the case before.
    TFBField* c = Special(*t, QStringLiteral("NAME_UP"), {fsUpperField});
    for (const Case& k : cases) {
        c->SetFieldSpecials(k.specials);
        c->SetOriFieldName(QString::fromUtf8(k.origin));
        for (const char* suffix : {"1", "2"}) {
            Built<IKLR_Trigger> trigger(t->GetSpecialsUpperTrigger(c, QLatin1String(suffix)));
            ASSERT_NE(trigger, nullptr);
            // The source ends with a line end, so the split yields a fourth, empty element;
            // without that last line end there would be three.
            EXPECT_EQ(trigger->GetSource().split(kLineEnd), (QStringList{"begin ", QString::fromUtf8(k.middle), "end", ""})) << k.what;
            EXPECT_TRUE(trigger->GetActive());
            EXPECT_EQ(Supports<IKLR_FBTrigger>(trigger.get())->GetPosition(), 0);
            EXPECT_TRUE(trigger->GetName().endsWith(QLatin1String(suffix)));
        }
    }
}

TEST_F(FBTableSpecials, ASecondSyncLinksTheObjectsOfTheFirst) {
    auto s = Schema(klrfb::v3);
    // The schema's lists as read (empty here): only fetched lists receive the objects
    s->GetIndices();
    s->GetTriggers();
    s->GetSequences();
    ASSERT_TRUE(s->GetIndicesFetched() && s->GetTriggersFetched() && s->GetSequencesFetched());
    // The unique_ptr gives the table up before it joins the schema, and the test does not free it
    // afterwards.
    auto* t = Table(s.get(), QStringLiteral("Order Items")).release();
    s->AddSchemaObject(static_cast<IKLR_SchemaObject*>(t));
    TFBField* id = Special(*t, QStringLiteral("ID"), {fsAutoInc, fsAscIndex}, dtInt32);
    TFBField* name = Special(*t, QStringLiteral("Item Name"), {fsUpperField, fsDescIndex});

    t->DoFieldSpecialsSync(t);
    // ID brings the ascending index, the generator and one trigger; Item Name brings the
    // descending index and two triggers. That makes 2 indices, 3 triggers and 1 sequence.
    EXPECT_EQ(s->GetIndices()->Count(), 2);
    EXPECT_EQ(s->GetTriggers()->Count(), 3);
    EXPECT_EQ(s->GetSequences()->Count(), 1);
    EXPECT_EQ(t->GetIndices()->Count(), 2);
    EXPECT_EQ(t->GetTriggers()->Count(), 3);
    for (int i = 0; i < s->GetTriggers()->Count(); ++i)
        EXPECT_FALSE(s->GetTriggers()->Get(i)->GetName().contains(QLatin1Char('"'))) << s->GetTriggers()->Get(i)->GetName().toStdString();
    // The sync clears the specials it has handled, which is why they must be set again before the
    // second run.
    EXPECT_FALSE(id->GetHasFieldSpecials());
    EXPECT_FALSE(name->GetHasFieldSpecials());
    EXPECT_FALSE(id->Modified()) << "clearing the specials changes no column";
    EXPECT_FALSE(name->Modified());
    auto* index = Supports<IKLR_Index>(s->GetIndices()->Get(0));
    ASSERT_NE(index, nullptr);
    // Compared by address, so a copy of the column with the same name would fail.
    EXPECT_EQ(index->GetColumns()->Get(0), static_cast<IKLR_BaseInterface*>(static_cast<IKLR_Column*>(id)))
        << "the index holds the table's own column";
    // Kept to show after the second sync that the listed generator is still the same object, which
    // an unchanged count alone would not prove.
    IKLR_BaseInterface* generator = s->GetSequences()->Get(0);

    // The same specials again: the listed objects of those names are linked, nothing is added
    id->SetFieldSpecials({fsAutoInc, fsAscIndex});
    name->SetFieldSpecials({fsUpperField, fsDescIndex});
    t->DoFieldSpecialsSync(t);
    EXPECT_EQ(s->GetIndices()->Count(), 2);
    EXPECT_EQ(s->GetTriggers()->Count(), 3);
    EXPECT_EQ(s->GetSequences()->Count(), 1);
    EXPECT_EQ(s->GetSequences()->Get(0), generator);
    EXPECT_EQ(t->GetIndices()->Count(), 2);
    EXPECT_EQ(t->GetTriggers()->Count(), 3);
    EXPECT_FALSE(id->GetHasFieldSpecials());

    // Nothing left for the table's statements
    EXPECT_EQ(Titles(t->ExtractDDL({})), QStringList{QStringLiteral("Create Table")});
}

// The database object base: names through the session's default schema, copies and take-overs
// that carry the database, the DDL list and the messages.
#include <memory>

#include <gtest/gtest.h>

#include "DatabaseTestObjects.h"

using namespace dbtest;

namespace {

// An object given db reaches the schema by way of db and its session. The constructor body runs
// after all members are built, so the two addresses it hands out are valid, and db is declared
// last so that it is released before the session and schema it refers to.
struct DatabaseObjectTest : ::testing::Test {
    DatabaseObjectTest() : db(new TTestDatabase) {
        db->SetSession(&session);
        session.DefaultSchema = &schema;
    }
    TTestSession session;
    TQuotingSchema schema;
    TKLR_DatabasePtr db;
};

}  // namespace

// An empty owner must drop the dot along with the owner, so "main" stays "main" and not ".main".
// Quoting is applied to owner and name separately, giving "dbo"."audit" with the dot outside the
// quotes, and the delimited name leaves the owner out.
TEST_F(DatabaseObjectTest, NamesComeFromTheDefaultSchema) {
    const struct {
        const char* owner;
        const char* name;
        const char* qualified;
        const char* delimited;
        const char* qualifiedDelimited;
    } cases[] = {
        {"", "main", "main", "\"main\"", "\"main\""},
        {"dbo", "audit", "dbo.audit", "\"audit\"", "\"dbo\".\"audit\""},
    };
    for (const auto& c : cases) {
        TTestTrigger o;
        o.SetDatabase(db.get());
        o.SetOwnerName(QLatin1String(c.owner));
        o.SetName(QLatin1String(c.name));
        EXPECT_EQ(o.GetQualifiedName(), QLatin1String(c.qualified));
        EXPECT_EQ(o.GetSearchName(), QLatin1String(c.qualified));
        EXPECT_EQ(o.GetDisplayName(), QLatin1String(c.qualified));
        EXPECT_EQ(o.GetDelimitedName(), QLatin1String(c.delimited));
        EXPECT_EQ(o.GetQualifiedDelimitedName(), QLatin1String(c.qualifiedDelimited));
        // Through the interfaces the same
        IKLR_DatabaseObject* i = &o;
        EXPECT_EQ(i->GetQualifiedDelimitedName(), QLatin1String(c.qualifiedDelimited));
        EXPECT_EQ(KLR_ItemSearchName(i), QLatin1String(c.qualified));
    }
    // Without a database, session or default schema the plain names serve
    TTestTrigger lone;
    lone.SetOwnerName(QStringLiteral("dbo"));
    lone.SetName(QStringLiteral("t"));
    EXPECT_EQ(lone.GetQualifiedDelimitedName(), QLatin1String("dbo.t"));
    // Here the database and session are present and just the schema is null, so the fallback has
    // to hold at this last step of the chain too.
    session.DefaultSchema = nullptr;
    lone.SetDatabase(db.get());
    EXPECT_EQ(lone.GetDelimitedName(), QLatin1String("t"));
}

TEST_F(DatabaseObjectTest, CopiesAndTakeOversCarryTheDatabase) {
    TTestTrigger original;
    original.Loading();
    original.SetName(QStringLiteral("audit"));
    original.SetOwnerName(QStringLiteral("dbo"));
    original.SetID(42);
    original.SetDatabase(db.get());
    original.Loaded();

    // The caller owns the copy, so the unique_ptr frees it through the base interface; c is a
    // borrowed view of the same object.
    std::unique_ptr<IKLR_BaseInterface> copy(original.Copy());
    auto* c = Supports<IKLR_DatabaseObject>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<TTestTrigger*>(copy.get()), nullptr) << "a copy of the object's own class";
    EXPECT_EQ(c->GetDatabase(), static_cast<IKLR_Database*>(db.get()));
    EXPECT_EQ(c->GetQualifiedName(), QLatin1String("dbo.audit"));
    EXPECT_EQ(c->GetID(), 42);
    EXPECT_TRUE(c->IsCopy());
    EXPECT_TRUE(c->IsClean()) << "the copy is left loaded";

    // Taking over a copy: name, owner and the copy's database
    TKLR_DatabasePtr other(new TTestDatabase);
    c->SetDatabase(other.get());
    c->SetName(QStringLiteral("audit2"));
    c->SetOwnerName(QStringLiteral("sys"));
    // All three values were changed on the copy first, so a take-over that skipped one would still
    // show "dbo", "audit" or the old database below.
    original.ModifyFromChangedCopy(c);
    EXPECT_EQ(original.GetQualifiedName(), QLatin1String("sys.audit2"));
    EXPECT_EQ(original.GetDatabase(), static_cast<IKLR_Database*>(other.get()));
    // A copy that is no database object leaves the database
    TTestTrigger keep;
    keep.SetDatabase(db.get());
    keep.ModifyFromChangedCopy(nullptr);
    EXPECT_EQ(keep.GetDatabase(), static_cast<IKLR_Database*>(db.get()));
}

TEST_F(DatabaseObjectTest, DDLListValidityAndMessages) {
    TTestDataFile f;
    EXPECT_TRUE(f.GetValid());
    f.SetValid(false);
    EXPECT_FALSE(f.GetValid());

    IKLR_DDLExtractable* x = &f;
    // One list serves the object throughout: GetDDL returns the same pointer on each call and
    // ExtractDDL empties and returns it. That is why ddl, fetched once, shows the count going from
    // 1 to 0.
    TDDLList* ddl = x->GetDDL();
    EXPECT_EQ(x->GetDDL(), ddl);
    f.AddDDLItem(QStringLiteral("ALTER DATABASE ADD FILE 'b.fdb'"), QStringLiteral("Add file"));
    EXPECT_EQ(ddl->Count(), 1);
    EXPECT_EQ(x->ExtractDDL({}), ddl);
    EXPECT_EQ(ddl->Count(), 0) << "extracting starts from an empty list";
    f.AddDDLItem(QStringLiteral("x"), QStringLiteral("y"));  // freed with the object

    IKLR_DatabaseObject* i = &f;
    TMessageList* m = i->SaveMessages();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Count(), 1) << "an object without a name cannot be saved";
    // With a name set, a new call to SaveMessages must no longer report the earlier message.
    f.SetName(QStringLiteral("a.fdb"));
    EXPECT_EQ(i->SaveMessages()->Count(), 0);
}

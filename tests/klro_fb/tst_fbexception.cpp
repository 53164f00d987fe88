// Firebird exceptions: their statements (messages with apostrophes, the empty message), the
// description statements by server version, copy and take-over, search, and the schema's factory.
#include <gtest/gtest.h>

#include <memory>

#include "FBTypesSupport.h"
#include "uFBException.h"

using namespace fbtypes;

namespace {

// Compares the statement text, search results and copies of exception objects with fixed
// expectations, without executing a statement. Most tests get their object from this helper, which
// sets the schema and then fills in name and message between Loading and Loaded, so that they
// count as loaded values and not as edits. The caller owns the result and keeps the schema alive
// longer, by declaring it first.
std::unique_ptr<TFBException> LoadedException(IKLR_Schema* schema, const QString& name, const QString& message) {
    auto e = std::make_unique<TFBException>();
    e->SetSchema(schema);
    e->Loading();
    e->SetName(name);
    e->SetMessage(message);
    e->Loaded();
    return e;
}

TEST(FBException, StatementsQuoteTheMessage) {
    auto s = Schema();
    auto e = LoadedException(s.get(), QStringLiteral("E_O'K"), QStringLiteral("Bob's order is late"));
    // The name needs double quotes because of its apostrophe, which stays single inside them,
    // while the one in the message is doubled. E_EMPTY further down is a regular upper-case name
    // and stays unquoted.
    EXPECT_EQ(e->GetCreateSQL(), QStringLiteral("CREATE EXCEPTION \"E_O'K\" 'Bob''s order is late';"));
    EXPECT_EQ(e->GetAlterSQL(), QStringLiteral("ALTER EXCEPTION \"E_O'K\" 'Bob''s order is late';"));
    // Unlike the create and alter statements, this one carries no terminator.
    EXPECT_EQ(e->GetDropSQL(), QStringLiteral("DROP EXCEPTION \"E_O'K\""));
    TDDLList* ddl = e->ExtractDDL({meoScript});
    EXPECT_EQ(Titles(ddl), QStringList{QStringLiteral("Create Exception")});
    EXPECT_EQ(ddl->Get(0)->SQL, e->GetCreateSQL());
    EXPECT_EQ(Titles(e->ExtractDDL({meoModified})), QStringList{QStringLiteral("Alter Exception")});

    auto empty = LoadedException(s.get(), QStringLiteral("E_EMPTY"), QString());
    EXPECT_EQ(empty->GetCreateSQL(), QStringLiteral("CREATE EXCEPTION E_EMPTY '';"));
}

TEST(FBException, DescriptionStatementsByVersion) {
    for (klrfb::TVersion version : {klrfb::v2_5, klrfb::v3}) {
        SCOPED_TRACE(int(version));
        auto s = Schema(version);
        auto e = LoadedException(s.get(), QStringLiteral("E_O'K"), QStringLiteral("late"));
        e->SetDescription(QStringLiteral("Bob's rule"));
        const bool v3 = version == klrfb::v3;
        // Version 3 puts the text into the statement as a literal. For 2.5 the system table is
        // updated through the parameter klr_idesc, so whoever executes it has to supply the text
        // separately.
        EXPECT_EQ(e->GetDescriptionSQL({}),
                  v3 ? QStringLiteral("COMMENT ON EXCEPTION \"E_O'K\" IS 'Bob''s rule'")
                     : QStringLiteral("update rdb$exceptions set rdb$description = :klr_idesc where rdb$exception_name = 'E_O''K'"));
        TDDLList* ddl = e->ExtractDDL({meoObjectDescription});
        EXPECT_EQ(Titles(ddl), (QStringList{QStringLiteral("Create Exception"), QStringLiteral("Comment for exception")}));
        // A script cannot bind parameters, so the 2.5 form has the text written in with its
        // apostrophe doubled. Both forms end in a terminator here.
        EXPECT_EQ(ddl->Get(1)->SQL,
                  v3 ? QStringLiteral("COMMENT ON EXCEPTION \"E_O'K\" IS 'Bob''s rule';")
                     : QStringLiteral("update rdb$exceptions set rdb$description = 'Bob''s rule' where rdb$exception_name = 'E_O''K';"));
        // Blanks are no description; without the option nothing is added
        e->SetDescription(QStringLiteral("   "));
        EXPECT_EQ(e->ExtractDDL({meoObjectDescription})->Count(), 1);
        e->SetDescription(QStringLiteral("kept"));
        EXPECT_EQ(e->ExtractDDL({})->Count(), 1);
    }
}

TEST(FBException, SearchCopyAndTakeOver) {
    auto s = Schema();
    auto e = LoadedException(s.get(), QStringLiteral("E_LATE"), QStringLiteral("ERROR: too late"));
    e->SetDescription(QStringLiteral("not searched"));
    // Matches the start of ERROR even without foPartialMatch, as case is ignored by default. The
    // case-sensitive search below finds nothing.
    TSearchResults* r = e->Search(QStringLiteral("err"), {});
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get(0)->ResultType, srSource);
    EXPECT_EQ(r->Get(0)->Text, QStringLiteral("ERROR: too late"));
    EXPECT_EQ(e->Search(QStringLiteral("err"), {foCaseSensitive})->Count(), 0);
    EXPECT_EQ(e->Search(QStringLiteral("e_late"), {})->Get(0)->ResultType, srName);
    // LAT occurs in the name E_LATE as well as in the message, so a count of 1 shows that foNoName
    // leaves the name out.
    EXPECT_EQ(e->Search(QStringLiteral("LAT"), {foPartialMatch, foNoName})->Count(), 1) << "the message only";
    // The word occurs only in the description, which the search does not cover.
    EXPECT_EQ(e->Search(QStringLiteral("searched"), {foPartialMatch})->Count(), 0);

    IKLR_BaseInterface* copied = e->Copy();
    auto* copy = dynamic_cast<TFBException*>(copied->GetImplementor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMessage(), e->GetMessage());
    EXPECT_EQ(copy->GetDescription(), QStringLiteral("not searched"));
    // Editing the copy is separate from the original, which takes over the new message through
    // ModifyFromChangedCopy.
    copy->SetMessage(QStringLiteral("It's later"));
    e->ModifyFromChangedCopy(copied);
    EXPECT_EQ(e->GetMessage(), QStringLiteral("It's later"));
    // The copy belongs to the caller, who frees the object behind the interface once the changes
    // have been taken over.
    FreeObject(copied->GetImplementor());
}

TEST(FBException, TheFactoryMakesExceptionsNumberedByTheirId) {
    auto s = Schema();
    IKLR_SchemaObject* made = s->CreateSchemaObject(otException);
    ASSERT_NE(made, nullptr);
    // Takes ownership of the object the factory made, and is null if that object is of another
    // class.
    std::unique_ptr<TFBException> e(dynamic_cast<TFBException*>(made->GetImplementor()));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetObjectType(), otException);
    e->SetID(7);
    EXPECT_EQ(e->GetID(), 7);
}

}  // namespace

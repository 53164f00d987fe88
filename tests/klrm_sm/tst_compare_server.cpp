// The comparer between two databases of the test's own on the Firebird test server, both built
// from the catalogue fixture, read through the InterBase object module's sessions: equal
// databases, known changes on one of them (with and without the reverse lookup), and an empty
// database against the fixture.
#include <gtest/gtest.h>

#include "KlrIBCatalogueFixture.h"
#include "SmServerSupport.h"
#include "uIBSDatabase.h"
#include "uSchemaCompare.h"

KLR_FB_TEST_PROGRAM();

namespace {

// The second database of a test: made beside the first, dropped after it
class CompareServer : public smtest::TwoServerDatabases {
protected:
    CompareServer() : TwoServerDatabases("_dest") {}
    void TearDown() override {
        FreeCompareResults(results);
        TwoServerDatabases::TearDown();
    }
    // Compares every object of the compared kinds of the source database
    void Compare(IKLR_Schema* source, IKLR_Schema* dest, TCompareOptions options) {
        TDefaultSchemaComparer comparer;
        CompareAll(comparer, source, dest, options, results);
    }
    QStringList Differences() { return DifferencesOf(results); }

    TCompareStateList results;
};

const TCompareOptions AllParts{coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints};

}  // namespace

TEST_F(CompareServer, EqualDatabasesCompareEqual) {
    klrfbtest::RunCatalogueFixture(conn.get());
    klrfbtest::RunCatalogueFixture(conn2.get());
    Compare(Open(conn.get()), Open(conn2.get()), AllParts + coReverseLookup);
    EXPECT_GT(results.Length(), 20);
    EXPECT_EQ(Differences().join(QLatin1Char('\n')).toStdString(), "");
    for (int i = 0; i < results.Length(); ++i) EXPECT_EQ(results[i]->CompareState, csExistsInBothButEqual);
}

TEST_F(CompareServer, KnownChangesGiveTheirStatesAndMessages) {
    klrfbtest::RunCatalogueFixture(conn.get());
    klrfbtest::RunCatalogueFixture(conn2.get());
    ASSERT_EQ(LongName().size(), 31);
    MakeLongNamedTables();
    const QStringList changes = KnownChanges();
    for (const QString& sql : changes) {
        SCOPED_TRACE(sql.toStdString());
        RunOn(conn2.get(), sql);
    }
    IKLR_Schema* source = Open(conn.get());
    IKLR_Schema* dest = Open(conn2.get());
    // Kind, name, state and messages (level in brackets) of every state that is not equal
    const QStringList expected = QString::fromUtf8(R"(2 CUSTOMER 3 | Column differences: 1. (0) | Constraint differences: 1. (0)
  20 EMAIL 1 | Column not found in source. (0)
  14 CK_CUSTOMER_ID 3 | Validation rule is different. (0)
2 ITEM_REF 3 | Index differences: 1. (0) | Constraint differences: 1. (0)
  5 IX_INACTIVE 3 | Active attribute is different. (0)
  14 FK_ITEM_REF 3 | ON UPDATE rule is different. (0)
2 KLR_CMP_THIRTY_ONE_CHARACTERS_X 3 | Column differences: 2. (0)
  20 A 3 | NULLable attribute is different. (0)
  20 B "q" ß 3 | Length is different. (0)
2 MY_RDB$TABLE 0 | Table not found in destination. (0)
2 ORDERS 3 | Column differences: 2. (0) | Trigger differences: 1. (0) | Constraint differences: 1. (0)
  20 CUST_ID 3 | DEFAULT clause is different. (0)
  20 PARENT_ID 0 | Column not found in destination. (0)
  7 TR_ORDERS_BI 3 | Source code is different. (0)
  14 FK_ORDERS_PARENT 0 | Constraint not found in destination. (0)
@2 T_ADDED 1 | Object not found in source. (0)
3 V_ORDERS 3 | View source is different. (1)
5 IX_INACTIVE 3 | Active attribute is different. (0)
6 Dom "Q" Ä 3 | CHECK clause is different. (1)
7 TR_ORDERS_BI 3 | Source code is different. (0)
8 P_NONE 3 | Source code is different. (1)
11 G_ORDERS 3 | Current value is different. (1)
15 E_FAIL 3 | Message is different. (1))").split(QLatin1Char('\n'));
    auto expect = [&](bool reverse) {
        QStringList lines;
        for (const QString& l : expected)
            if (!l.startsWith(QLatin1Char('@'))) lines << l;
            else if (reverse) lines << l.mid(1);
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    Compare(source, dest, AllParts);
    EXPECT_EQ(Differences().join(QLatin1Char('\n')).toStdString(), expect(false));
    Compare(source, dest, AllParts + coReverseLookup);
    EXPECT_EQ(Differences().join(QLatin1Char('\n')).toStdString(), expect(true));
    // The sequence's value alone does not count when it is to be ignored
    Compare(source, dest, AllParts + coIgnoreCurrentSequenceValue);
    for (int i = 0; i < results.Length(); ++i) {
        if (results[i]->GetObjectType() == otSequence) {
            EXPECT_EQ(results[i]->CompareState, csExistsInBothButEqual);
        }
    }
}

TEST_F(CompareServer, AnEmptyDatabaseAgainstTheFixture) {
    klrfbtest::RunCatalogueFixture(conn.get());
    Compare(Open(conn.get()), Open(conn2.get()), AllParts + coReverseLookup);
    ASSERT_GT(results.Length(), 20);
    for (int i = 0; i < results.Length(); ++i) {
        SCOPED_TRACE(StateLine("", results[i]).toStdString());
        EXPECT_EQ(results[i]->CompareState, csExistsInSourceOnly);
        EXPECT_EQ(results[i]->Action, caCreateInDest);
        EXPECT_EQ(results[i]->Messages.Count(), 1);
    }
}

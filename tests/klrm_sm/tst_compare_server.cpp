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
    // A statement on either database (the helpers run on `conn`)
    void RunOn(TKLR_Connection* c, const QString& sql) {
        struct TSwap {
            CompareServer* f;
            bool on;
            TSwap(CompareServer* f, bool on) : f(f), on(on) { if (on) std::swap(f->conn, f->conn2); }
            ~TSwap() { if (on) std::swap(f->conn, f->conn2); }
        } swap(this, c != conn.get());
        Run(sql);
    }
    // Compares every object of the compared kinds of the source database
    void Compare(IKLR_Schema* source, IKLR_Schema* dest, TCompareOptions options) {
        FreeCompareResults(results);
        TKLR_InterfaceList list(otUnknown);
        for (int k = 0; k < KLR_OBJECT_TYPE_COUNT; ++k) {
            if (!TCustomSchemaComparer::HandledObjectTypes().Contains(TKLR_ObjectType(k))) continue;
            IInterfaceList all = source->GetSession()->GetAllObjects(TKLR_ObjectType(k));
            for (int i = 0; i < all->Count(); ++i) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
        }
        TDefaultSchemaComparer comparer;
        comparer.Compare(source, dest, &list, options, nullptr, TCustomSchemaComparer::HandledObjectTypes(), results);
    }
    static QString Line(const char* prefix, TCompareObjectState* s) {
        if (!s->SourceObject && !s->DestObject) return QString();
        IKLR_BaseInterface* o = s->SourceObject ? s->SourceObject.get() : s->DestObject.get();
        QString line = QStringLiteral("%1%2 %3 %4").arg(QLatin1String(prefix)).arg(int(o->GetObjectType())).arg(o->GetName()).arg(int(s->CompareState));
        for (int i = 0; i < s->Messages.Count(); ++i)
            line += QStringLiteral(" | %1 (%2)").arg(s->Messages.Strings(i)).arg(int(s->Messages.Level(i)));
        return line;
    }
    // One line per state and per sub-state that is not equal: kind, name, state and messages
    // (parameters of procedures carry objects only, no state of their own)
    QStringList Differences() {
        QStringList out;
        for (int i = 0; i < results.Length(); ++i) {
            TCompareObjectState* s = results[i];
            if (s->CompareState != csExistsInBothButEqual) out << Line("", s);
            for (const TCompareSubStates* a : {&s->Columns, &s->Triggers, &s->Indices, &s->Constraints})
                for (int j = 0; j < a->Length(); ++j)
                    if (TCompareObjectState* sub = a->Get(j); sub && (sub->SourceObject || sub->DestObject) &&
                                                               sub->GetObjectType() != otRoutineParameter &&
                                                               sub->CompareState != csExistsInBothButEqual)
                        out << Line("  ", sub);
        }
        return out;
    }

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
    const QString longName = QStringLiteral("KLR_CMP_THIRTY_ONE_CHARACTERS_X");
    ASSERT_EQ(longName.size(), 31);
    for (TKLR_Connection* c : {conn.get(), conn2.get()})
        RunOn(c, QStringLiteral("create table %1 (A integer, \"B \"\"q\"\" ß\" varchar(5))").arg(longName));
    const QStringList changes = {
        QStringLiteral("create table T_ADDED (A integer)"),
        QStringLiteral("drop table MY_RDB$TABLE"),
        QStringLiteral("alter table CUSTOMER add EMAIL varchar(60)"),
        QStringLiteral("alter table ORDERS drop constraint FK_ORDERS_PARENT"),
        QStringLiteral("alter table ORDERS drop PARENT_ID"),
        QStringLiteral("alter table %1 alter \"B \"\"q\"\" ß\" type varchar(12)").arg(longName),
        QStringLiteral("alter table %1 alter A set not null").arg(longName),
        QStringLiteral("alter table ORDERS alter CUST_ID set default 7"),
        QStringLiteral("alter index IX_INACTIVE active"),
        QStringLiteral("alter table CUSTOMER drop constraint CK_CUSTOMER_ID"),
        QStringLiteral("alter table CUSTOMER add constraint CK_CUSTOMER_ID check (ID > 1)"),
        QStringLiteral("alter table ITEM_REF drop constraint FK_ITEM_REF"),
        QStringLiteral("alter table ITEM_REF add constraint FK_ITEM_REF foreign key (R1, R2, R3) references ITEM_KEY (K1, K2, K3) on update set null"),
        QStringLiteral("alter trigger TR_ORDERS_BI as begin new.ID = gen_id(G_ORDERS, 2); end"),
        QStringLiteral("alter procedure P_NONE as begin exit; end"),
        QStringLiteral("alter view V_ORDERS (ID, AMOUNT, CUSTOMER_NAME) as select o.ID, o.AMOUNT, c.NAME from ORDERS o "
                       "join CUSTOMER c on c.ID = o.CUST_ID and c.REGION = o.CUST_REGION where o.ID > 0"),
        QStringLiteral("alter sequence G_ORDERS restart with 10"),
        QStringLiteral("alter exception E_FAIL 'Failed again'"),
        QString::fromUtf8("alter domain \"Dom \"\"Q\"\" Ä\" drop constraint"),
        QString::fromUtf8("alter domain \"Dom \"\"Q\"\" Ä\" add check (value <> 'x')"),
    };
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
        SCOPED_TRACE(Line("", results[i]).toStdString());
        EXPECT_EQ(results[i]->CompareState, csExistsInSourceOnly);
        EXPECT_EQ(results[i]->Action, caCreateInDest);
        EXPECT_EQ(results[i]->Messages.Count(), 1);
    }
}

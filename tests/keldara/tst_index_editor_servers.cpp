// The index editor's save, drop and statistics on the Firebird test server through the InterBase
// module's index objects: ascending and descending indices, one deactivated by an alter, its
// statistics recalculated, a refused create leaving the index new, and the recorder holding
// exactly the committed statements in order.
#include <QtCore/QRegularExpression>

#include "Editors/uIndexSave.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

QStringList Column(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void Exec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

class IndexSaveServers : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        entry = Entry(QStringLiteral("indexeditor"));
        navigator = Open(entry.get());
        schema = navigator->GetDefaultSchema();
        second = Database().Connect();
        try {
            Exec(second.get(), QStringLiteral("drop table IE55_T"));
        } catch (...) {
            // not there
        }
        Exec(second.get(), QStringLiteral("create table IE55_T (A integer, B integer, C integer)"));
        for (int i = 0; i < 20; ++i)
            Exec(second.get(), QStringLiteral("insert into IE55_T values (%1, %2, 7)").arg(i).arg(i % 4));
        TKLR_Connection* c = navigator->GetConnection();
        action.reset(KLR_GetStatement(c, QStringLiteral("Index Editor")));
        action->SetParamCheck(false);
        description.reset(KLR_GetStatement(c, QStringLiteral("Index Editor")));
        transaction.reset(KLR_GetTransaction(c, true));
        action->SetTransaction(transaction.get());
        description->SetTransaction(transaction.get());
        RecorderManager()->StartRecording(c, rtRegular, QString());
    }
    void TearDown() override {
        for (IKLR_Index*& i : made) IFreeAndNil(i);
        action.reset();
        description.reset();
        transaction.reset();
        second.reset();
        NavigatorTest::TearDown();
    }
    TIndexSaver Saver() {
        TIndexStatements s;
        s.Connection = navigator->GetConnection();
        s.Action = action.get();
        s.Description = description.get();
        s.Transaction = transaction.get();
        return TIndexSaver(s);
    }
    IKLR_Index* Make(const QString& name, std::initializer_list<const char*> columns, TIndexSortOrder order = soAscending) {
        auto* index = Supports<IKLR_Index>(schema->GetSchemaObjectFactory()->CreateSchemaObject(otIndex));
        made << index;
        index->SetName(name);
        index->SetRelationName(QStringLiteral("IE55_T"));
        KStringList names;
        for (const char* c : columns) names.Add(QLatin1String(c));
        index->SetColumnNames(names);
        index->SetSortOrder(order);
        return index;
    }
    QStringList Recorded() const {
        return RecorderManager()->StatementList(navigator->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|ALTER|DROP|SET STATISTICS)"), QRegularExpression::CaseInsensitiveOption));
    }
    // "type inactive" of an index, or nothing when it is not there
    QStringList State(const QString& name) {
        return Column(second.get(), QStringLiteral("select coalesce(rdb$index_type, 0) || ' ' || coalesce(rdb$index_inactive, 0) "
                                                   "from rdb$indices where rdb$index_name = '%1'").arg(name));
    }

    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<TKLR_Connection> second;
    std::unique_ptr<TKLR_Statement> action, description;
    std::unique_ptr<TKLR_Transaction> transaction;
    QList<IKLR_Index*> made;
};

}  // namespace

TEST_F(IndexSaveServers, CreatedDeactivatedRecalculatedAndDroppedInTheOrderRecorded) {
    TIndexSaver saver = Saver();
    IKLR_Index* asc = Make(QStringLiteral("IE55_ASC"), {"A", "B"});
    saver.Save(asc);
    asc->Loaded();
    IKLR_Index* desc = Make(QStringLiteral("IE55_DESC"), {"B"}, soDescending);
    saver.Save(desc);
    desc->Loaded();
    EXPECT_EQ(State(QStringLiteral("IE55_ASC")), QStringList{QStringLiteral("0 0")});
    EXPECT_EQ(State(QStringLiteral("IE55_DESC")), QStringList{QStringLiteral("1 0")});
    EXPECT_EQ(Column(second.get(), QStringLiteral("select rdb$field_name from rdb$index_segments where rdb$index_name = 'IE55_ASC' "
                                                  "order by rdb$field_position")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    // Deactivated, as the frame's check box does
    asc->SetActive(false);
    ASSERT_TRUE(asc->IsChanged());
    saver.Save(asc);
    asc->Loaded();
    EXPECT_EQ(State(QStringLiteral("IE55_ASC")), QStringList{QStringLiteral("0 1")});

    // Statistics: stale once B gets more distinct values, recalculated on request
    auto selectivity = [&] {
        return Column(second.get(), QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = 'IE55_DESC'"))
            .value(0)
            .toDouble();
    };
    const double before = selectivity();
    for (int i = 0; i < 20; ++i) Exec(second.get(), QStringLiteral("insert into IE55_T values (%1, %2, 7)").arg(100 + i).arg(100 + i));
    EXPECT_DOUBLE_EQ(selectivity(), before);
    EXPECT_TRUE(saver.RecalculateStatistics(desc, nullptr));
    EXPECT_LT(selectivity(), before) << "24 distinct values in place of 4";

    saver.Drop(asc);
    EXPECT_TRUE(State(QStringLiteral("IE55_ASC")).isEmpty());

    const QStringList recorded = Recorded();
    const QStringList starts = {QStringLiteral("CREATE ASC INDEX IE55_ASC"), QStringLiteral("CREATE DESC INDEX IE55_DESC"),
                                QStringLiteral("DROP INDEX IE55_ASC"),       QStringLiteral("CREATE ASC INDEX IE55_ASC"),
                                QStringLiteral("ALTER INDEX IE55_ASC INACTIVE"), QStringLiteral("set statistics index IE55_DESC"),
                                QStringLiteral("DROP INDEX IE55_ASC")};
    ASSERT_EQ(recorded.size(), starts.size()) << recorded.join('|').toStdString();
    for (int i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(recorded[i].trimmed().startsWith(starts[i], Qt::CaseInsensitive)) << i << ": " << recorded[i].toStdString();
}

TEST_F(IndexSaveServers, ARefusedIndexStaysNewAndNothingIsRecorded) {
    TIndexSaver saver = Saver();
    // Unique on a column holding duplicates: refused
    IKLR_Index* index = Make(QStringLiteral("IE55_UQ"), {"C"});
    index->SetUnique(true);
    EXPECT_ANY_THROW(saver.Save(index));
    EXPECT_TRUE(index->IsNew());
    EXPECT_FALSE(transaction->GetInTransaction());
    EXPECT_TRUE(State(QStringLiteral("IE55_UQ")).isEmpty());
    EXPECT_TRUE(Recorded().isEmpty()) << Recorded().join('|').toStdString();
    // Once the data allows it, the next try creates it
    Exec(second.get(), QStringLiteral("update IE55_T set C = A"));
    saver.Save(index);
    EXPECT_EQ(State(QStringLiteral("IE55_UQ")), QStringList{QStringLiteral("0 0")});
    EXPECT_EQ(Recorded().size(), 1);
}

/*
 * Drives a KDataSetModel over a KDataSet of 600 generated rows and checks what a view would see
 * while rows are fetched, edited, posted and removed. The fixture attaches Qt's model checker
 * before the data set is opened, so each structural change a test makes is also judged by the
 * checker. Its complaints travel through the Qt message handler into a shared list, which TearDown
 * compares with an empty one. Changes are made on either side, through the data set or through the
 * model, and the effect is read back from the other.
 */
#include <thread>

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include "DataSetTestSupport.h"
#include "uKLR_DataSetModel.h"

using namespace dstest;

namespace {

// Global because qInstallMessageHandler takes a plain function pointer, which can't carry a
// fixture instance. SetUp clears it so one test's complaints don't leak into the next.
QStringList g_modelWarnings;

// Keeps non-debug messages whose category starts with "qt.modeltest". Anything else logged while
// this handler is installed is dropped, not passed on to the previous handler.
void CollectModelWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && ctx.category && QByteArray(ctx.category).startsWith("qt.modeltest"))
        g_modelWarnings << msg;
}

// The model checker watches the model through every change; its complaints fail the test
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_modelWarnings.clear();
        m_old = qInstallMessageHandler(CollectModelWarnings);
        ds.SetRowSource(People(600));
        model.SetFetchBatch(100);
        // Warning mode makes the checker log its failures instead of aborting, which is why the
        // collecting handler is installed first: the checker already inspects the model on
        // construction.
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override {
        // The checker goes first, while its messages are still collected; only then is the old
        // handler put back and the list judged.
        tester.reset();
        qInstallMessageHandler(m_old);
        EXPECT_EQ(g_modelWarnings, QStringList());
    }
    QString Cell(int row, int col, int role = Qt::DisplayRole) { return model.data(model.index(row, col), role).toString(); }

    // Declared before the model that points to it, so it is built first and destroyed last.
    KDataSet ds;
    KDataSetModel model{&ds};
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    QtMessageHandler m_old = nullptr;
};

// The owner fetches the view's next rows elsewhere: they are read on another thread while the
// view goes on reading the rows it has, and reach it as insertions once they are taken in
TEST_F(ModelTest, RowsReadAheadOnAnotherThreadReachTheViewWhenTakenIn) {
    KDataSet::KReadAhead batch;
    int asked = 0;
    // Returning true tells the model that the request is taken care of, so fetchMore adds no rows
    // itself. The argument is the batch size set in SetUp.
    model.SetFetchMoreHandler([&](int rows) {
        ++asked;
        EXPECT_EQ(rows, 100);
        return true;
    });
    ds.Open();
    const int before = model.rowCount();
    ASSERT_GT(before, 0);
    model.fetchMore(QModelIndex());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model.rowCount(), before);  // taken, not fetched here
    QStringList seen;
    // The reader fills only the batch, so the row count stays put meanwhile. The join must come
    // before TakeReadAhead, since both threads use the same batch object.
    std::thread reader([&] { ds.ReadAhead(batch, 100); });
    for (int r = 0; r < before; ++r) seen << Cell(r, 1);
    reader.join();
    EXPECT_EQ(seen.value(before - 1), QStringLiteral("row%1").arg(before));
    EXPECT_EQ(model.rowCount(), before);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(ds.TakeReadAhead(batch), 100);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), before + 100);
    // Names count from 1 and rows from 0: were 100 rows present at first, row 199 would now show
    // "row200".
    EXPECT_EQ(Cell(before + 99, 1), QStringLiteral("row%1").arg(before + 100));
    EXPECT_FALSE(ds.AllFetched());
    // The end of the source read ahead marks the data set fetched when taken in
    std::thread rest([&] { ds.ReadAhead(batch, 10000); });
    rest.join();
    EXPECT_TRUE(batch.SourceDone);
    EXPECT_FALSE(ds.AllFetched());
    // Asking for 10000 rows yields just what the source has left: with 100 rows at first and 100
    // taken in, that is 400. SourceDone is set in the batch before the data set itself reports
    // AllFetched.
    EXPECT_EQ(ds.TakeReadAhead(batch), 600 - before - 100);
    EXPECT_TRUE(ds.AllFetched());
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    // Without the handler taking it the model fetches itself again
    ds.Close();
    model.SetFetchMoreHandler([](int) { return false; });
    ds.SetRowSource(People(600));
    ds.Open();
    const int opened = model.rowCount();
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), opened + 100);
}

TEST_F(ModelTest, FetchesOnDemandAndFollowsChanges) {
    EXPECT_EQ(model.rowCount(), 0);
    ds.Open();
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
    const int before = model.rowCount();
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), before + 100);
    EXPECT_EQ(Cell(50, 1), QStringLiteral("row51"));

    // navigation that fetches, insert, post, cancel, delete
    ds.SetRecNo(250);
    // Record numbers start at 0, so standing on 250 needs at least 251 rows fetched.
    EXPECT_GE(model.rowCount(), 251);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ds.Insert();
    ds.Field(0)->SetAsInteger(1000);
    ds.Field(1)->SetAsString(QStringLiteral("inserted"));
    // The insert takes position 250 and pushes "row251" down to 251; the delete further on brings
    // it back.
    EXPECT_EQ(Cell(250, 1), QStringLiteral("inserted"));  // pending values are shown
    ds.Post();
    EXPECT_GE(changed.count(), 3);
    ds.Insert();
    ds.Cancel();
    EXPECT_EQ(Cell(250, 1), QStringLiteral("inserted"));
    ds.Delete();
    EXPECT_EQ(Cell(250, 1), QStringLiteral("row251"));
    ds.Last();
    // One row inserted and one deleted leave the 600 of the source.
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    ds.SetRowSource(People(3));
    ds.Open(true);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(ModelTest, DisplayAndEditRoles) {
    ds.Open(true);
    ds.FieldByName(QStringLiteral("NOTE"))->OnGetText = [](KField& f, QString& t, bool) {
        if (f.IsNull()) t = QStringLiteral("<null>");
    };
    EXPECT_EQ(Cell(7, 2), QStringLiteral("<null>"));  // the hook reads the row drawn, not the current one
    // The edit role bypasses the text hook, so a null field gives an invalid QVariant rather than
    // "<null>".
    EXPECT_FALSE(model.data(model.index(7, 2), Qt::EditRole).isValid());
    EXPECT_EQ(model.data(model.index(7, 0), Qt::EditRole), QVariant(8));
    EXPECT_EQ(ds.RecNo(), 0);
}

TEST_F(ModelTest, SetDataEditsTheRowAndRefusesBadValues) {
    ds.Open(true);
    EXPECT_TRUE(model.flags(model.index(3, 1)) & Qt::ItemIsEditable);
    // Writing through the model moves the data set to that row and puts it in edit state; the
    // value stays pending until a post.
    EXPECT_TRUE(model.setData(model.index(3, 1), QStringLiteral("typed")));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(Cell(3, 1), QStringLiteral("typed"));
    // A value that can't be converted is refused with false and quoted in LastError, and the
    // pending text in column 1 survives.
    EXPECT_FALSE(model.setData(model.index(3, 0), QStringLiteral("not a number")));
    EXPECT_TRUE(model.LastError().contains(QStringLiteral("not a number")));
    EXPECT_TRUE(model.setData(model.index(5, 0), 55));  // moving posts the pending row
    EXPECT_EQ(Cell(3, 1), QStringLiteral("typed"));
    ds.Post();
    EXPECT_EQ(Cell(5, 0), QStringLiteral("55"));

    ds.SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(3, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(3, 1), QStringLiteral("x")));
}

TEST_F(ModelTest, BinaryColumnsAreNotEditedInPlace) {
    KDataSet bin;
    bin.AddField(KFieldDef(QStringLiteral("B"), ftBlob));
    bin.AddField(KFieldDef(QStringLiteral("M"), ftMemo));
    bin.Open();
    bin.Append();
    bin.Post();
    model.SetDataSet(&bin);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // The model is handed back to the fixture's data set before the local one goes out of scope.
    model.SetDataSet(&ds);
}

TEST_F(ModelTest, OutlivesItsDataSet) {
    auto owned = std::make_unique<KDataSet>();
    owned->SetRowSource(People(5));
    owned->Open(true);
    KDataSetModel other(owned.get());
    QAbstractItemModelTester check(&other, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(other.rowCount(), 5);
    // Destroying an open data set must clear the model's pointer and drop its five rows, with the
    // checker still attached.
    owned.reset();
    EXPECT_EQ(other.DataSet(), nullptr);
    EXPECT_EQ(other.rowCount(), 0);
}

TEST_F(ModelTest, UniDirectionalDataSetShowsNoRows) {
    KDataSet uni;
    uni.SetUniDirectional(true);
    uni.SetRowSource(People(5));
    uni.Open();
    model.SetDataSet(&uni);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    // Moving on with the model attached must not announce rows it doesn't show; the checker would
    // log a mismatch.
    uni.Next();
    model.SetDataSet(&ds);
}

}  // namespace

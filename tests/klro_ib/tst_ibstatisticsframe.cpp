// The statement statistics frame, offscreen: the memory labels, the rows per table, the prefixes
// without regard to case, and a new text replacing the whole content.
#include <gtest/gtest.h>

#include <memory>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

#include "WidgetFixture.h"
#include "fIBStatisticsFrame.h"
#include "uGeneral.h"
#include "uIBStatisticsText.h"

#include "KlrQStringPrint.h"

namespace {

// Creates the frame anew for each test and frees it before the base fixture is taken down. Grid()
// turns the table into one string, so a single comparison covers cells, row order and row count.
class IBStatisticsFrame : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        frame.reset(KLR_CreateForm<TfrmIBStatisticsFrame>());
    }
    void TearDown() override {
        frame.reset();
        WidgetTest::TearDown();
    }
    // "cell|cell|..." per row, rows joined by "/"
    QString Grid() const {
        QStringList rows;
        for (int r = 0; r < frame->grdTableStats->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) {
                // A cell without an item reads as empty, so Grid() doesn't tell it from an item
                // with empty text.
                const QTableWidgetItem* i = frame->grdTableStats->item(r, c);
                cells << (i ? i->text() : QString());
            }
            rows << cells.join(u'|');
        }
        return rows.join(u'/');
    }
    std::unique_ptr<TfrmIBStatisticsFrame> frame;
};

TEST_F(IBStatisticsFrame, StartsWithZerosAndSixColumns) {
    // Before the first ShowStatistics the sizes have no byte count in brackets. Once a text was
    // shown, even an empty one, they do.
    EXPECT_EQ(frame->lblServerMemory->text(), QStringLiteral("0 Kb"));
    EXPECT_EQ(frame->lblServerMaxMemory->text(), QStringLiteral("0 Kb"));
    EXPECT_EQ(frame->lblServerBuffers->text(), QStringLiteral("0"));
    QStringList heads;
    for (int c = 0; c < frame->grdTableStats->columnCount(); ++c) heads << frame->grdTableStats->horizontalHeaderItem(c)->text();
    EXPECT_EQ(heads.join(u','), QStringLiteral("Table,Non-Indexed,Indexed,Updates,Deletes,Inserts"));
    EXPECT_GE(frame->grdTableStats->columnWidth(0), 140);
    EXPECT_GE(frame->grdTableStats->columnWidth(1), 67);
}

TEST_F(IBStatisticsFrame, AnEmptyTextShowsZeroSizes) {
    // Fills one row first, so that the empty text has something to remove.
    frame->ShowStatistics(QStringLiteral("ROWS.SEQUENTIAL.X=1"));
    frame->ShowStatistics(QString());
    EXPECT_EQ(frame->lblServerMemory->text(), SizeString(0) + QStringLiteral(" (0)"));
    EXPECT_EQ(frame->lblServerMaxMemory->text(), SizeString(0) + QStringLiteral(" (0)"));
    EXPECT_EQ(frame->lblServerBuffers->text(), QStringLiteral("0"));
    EXPECT_EQ(frame->grdTableStats->rowCount(), 0);
}

TEST_F(IBStatisticsFrame, RowsPerTableInTheOrderTheyOccur) {
    // Mixes both kinds of line breaks and different case in the prefixes. The table name keeps its
    // space and umlaut, while the unknown key and the line without "=" add nothing.
    frame->ShowStatistics(QStringLiteral("MEM.CURRENT=2097152\r\nMEM.MAX=3000000\nMEM.BUFFERS=75\n"
                                         "ROWS.SEQUENTIAL.EMPLOYEE=12\nROWS.INDEXED.EMPLOYEE=3\n"
                                         "rows.update.T=1\nRows.Delete.T=2\nROWS.INSERT.Ötzi Tab=4\nOTHER=9\nno value\n"));
    // Update and delete of T share a row: T, two empty cells, 1, 2 and an empty cell for inserts.
    EXPECT_EQ(Grid(), QStringLiteral("EMPLOYEE|12|3|||/T|||1|2|/Ötzi Tab|||||4"));
    EXPECT_EQ(frame->lblServerMemory->text(), SizeString(2097152) + QStringLiteral(" (2097152)"));
    EXPECT_EQ(frame->lblServerMaxMemory->text(), SizeString(3000000) + QStringLiteral(" (3000000)"));
    EXPECT_EQ(frame->lblServerBuffers->text(), QStringLiteral("75"));
    EXPECT_EQ(frame->GetTableIndex(QStringLiteral("T")), 1);
    // Asking for an unknown table adds a row for it, so the count goes from 3 to 4.
    EXPECT_EQ(frame->GetTableIndex(QStringLiteral("NEW")), 3);
    EXPECT_EQ(frame->grdTableStats->rowCount(), 4);
    // A click on a heading sorts by it, numbers as numbers; a second click the other way round
    QHeaderView* header = frame->grdTableStats->horizontalHeader();
    frame->ShowStatistics(QStringLiteral("ROWS.SEQUENTIAL.A=9\nROWS.SEQUENTIAL.B=10\nROWS.SEQUENTIAL.C=2\n"));
    // Emits the header's signal directly instead of clicking with the mouse. Section 1 is
    // Non-Indexed; sorted as text, 10 would come before 2.
    emit header->sectionClicked(1);
    EXPECT_EQ(Grid(), QStringLiteral("C|2||||/A|9||||/B|10||||"));
    emit header->sectionClicked(1);
    EXPECT_EQ(Grid(), QStringLiteral("B|10||||/A|9||||/C|2||||"));
}

TEST(IBStatisticsText, ReadsMemoryAndRowsWithoutRegardToCase) {
    // A value that is no number gives 0, while a negative one is kept. The second line for A
    // overwrites the first, so 7 remains in one entry, and an empty table name still gets an entry
    // of its own.
    const TIBStatementStatistics s =
        ReadStatementStatistics(QStringLiteral("mem.current=x\nMEM.MAX=-5\nROWS.SEQUENTIAL.A=1\nROWS.SEQUENTIAL.A=7\nROWS.INDEXED.=2"));
    EXPECT_EQ(s.MemCurrent, 0);
    EXPECT_EQ(s.MemMax, -5);
    ASSERT_EQ(s.Tables.size(), 2u);
    EXPECT_EQ(s.Tables[0].Table, QStringLiteral("A"));
    EXPECT_EQ(s.Tables[0].Values[scNonIndexed], QStringLiteral("7"));
    EXPECT_EQ(s.Tables[1].Table, QString());
    EXPECT_EQ(s.Tables[1].Values[scIndexed], QStringLiteral("2"));
}

}  // namespace

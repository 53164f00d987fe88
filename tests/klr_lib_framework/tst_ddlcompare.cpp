// The DDL compare frame: alignment, markers in the left gutter only, a frame used twice,
// synchronised scrolling and a compare started while one runs.
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>

#include "FrameworkTestSupport.h"
#include "fDDLCompareFrame.h"
#include "uKLR_DDLList.h"
#include "uSyntaxEditor.h"

using namespace fwtest;

namespace {

// markersAtLine answers one bit for each marker number, so the marker constants are turned into
// masks here. The helpers below keep bits 0 to 2 with 7u, so these three numbers have to stay
// within 0 to 2, or a set marker would be dropped before the comparison.
constexpr unsigned kPlus = 1u << TfrmDDLCompareFrame::cMarkerInserted;
constexpr unsigned kChanged = 1u << TfrmDDLCompareFrame::cMarkerModified;
constexpr unsigned kMinus = 1u << TfrmDDLCompareFrame::cMarkerDeleted;

class DDLCompareTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Each test gets a new frame, so text or markers left by one test cannot reach the next.
        // The unique_ptr owns it and frees it with the fixture, which is after TearDown has run.
        frame.reset(KLR_CreateForm<TfrmDDLCompareFrame>(nullptr));
    }
    // Reads the editor line by line and cuts the line ends, so a pane can be compared with a plain
    // string list. Filler lines come out as empty strings, and an editor without text still has
    // one line, so it gives a list with one empty string.
    QStringList Pane(TSyntaxMemo* memo) {
        QStringList l;
        for (int i = 0; i < memo->lines(); ++i) {
            QString t = memo->text(i);
            while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
            l << t;
        }
        return l;
    }
    // The markers of every line of the left pane
    std::vector<unsigned> Markers() {
        std::vector<unsigned> m;
        for (int i = 0; i < frame->memDDL1->lines(); ++i) m.push_back(frame->memDDL1->markersAtLine(i) & 7u);
        return m;
    }
    // Looks at both panes, while Markers() reads the left one alone. A marker that strays into the
    // right pane therefore fails the tests that use this.
    bool NoMarkers() {
        for (unsigned m : Markers())
            if (m) return false;
        for (int i = 0; i < frame->memDDL2->lines(); ++i)
            if (frame->memDDL2->markersAtLine(i) & 7u) return false;
        return true;
    }
    std::unique_ptr<TfrmDDLCompareFrame> frame;
};

const QStringList kTable = {"CREATE TABLE EMPLOYEE (", "  EMP_NO INTEGER NOT NULL,", "  NAME VARCHAR(40)", ");"};

}  // namespace

TEST_F(DDLCompareTest, IdenticalScriptsShowIdenticalPanesWithoutMarkers) {
    frame->CompareAndShow(kTable, kTable);
    EXPECT_EQ(Pane(frame->memDDL1), kTable);
    EXPECT_EQ(Pane(frame->memDDL2), kTable);
    EXPECT_TRUE(NoMarkers());
    EXPECT_TRUE(frame->memDDL1->isReadOnly());
    EXPECT_TRUE(frame->memDDL2->isReadOnly());
    EXPECT_TRUE(frame->Splitter12->opaqueResize());
    // The frame runs its engine with a match depth of 1. TwoAgreeingLinesResynchronise relies on
    // that setting and shows that an engine left at its own depth aligns differently.
    EXPECT_EQ(frame->DiffEngine()->GetMatchDepth(), 1);
    // -1 is the answer when there is no further difference to go to.
    EXPECT_EQ(frame->GetNextDiff(), -1);
}

TEST_F(DDLCompareTest, AnEmptyScriptAgainstAFullOneShowsBothAsTheyAreUnmarked) {
    frame->CompareAndShow(QStringList(), kTable);
    // The empty editor's single line, not an empty list.
    EXPECT_EQ(Pane(frame->memDDL1), QStringList{QString()});
    EXPECT_EQ(Pane(frame->memDDL2), kTable);
    // With one side empty, every line would count as different. The scripts are shown as plain
    // text instead: no filler lines and no markers, whichever side is empty.
    EXPECT_TRUE(NoMarkers());
    frame->CompareAndShow(kTable, QStringList());
    EXPECT_EQ(Pane(frame->memDDL1), kTable);
    EXPECT_TRUE(NoMarkers());
}

TEST_F(DDLCompareTest, AStatementOnlyInTheSecondGetsFillersOppositeMarkedWithTheMinus) {
    TDDLList one, two;
    one.Add(new TDDLItem(QStringLiteral("t"), QStringLiteral("CREATE TABLE A (X INTEGER);")));
    one.Add(new TDDLItem(QStringLiteral("t"), QStringLiteral("CREATE TABLE C (Z INTEGER);")));
    two.Add(new TDDLItem(QStringLiteral("t"), QStringLiteral("CREATE TABLE A (X INTEGER);")));
    // The outer blanks must go while the indentation inside the statement stays. This item becomes
    // two lines, "CREATE TABLE B (" and "  Y INTEGER);", so the second script has 1 + 2 + 1 = 4
    // lines.
    two.Add(new TDDLItem(QStringLiteral("t"), QStringLiteral("  CREATE TABLE B (\n  Y INTEGER);  ")));
    two.Add(new TDDLItem(QStringLiteral("t"), QStringLiteral("CREATE TABLE C (Z INTEGER);")));
    frame->CompareAndShow(&one, &two);
    EXPECT_EQ(frame->Lines2().size(), 4) << "trimmed, split, no blank line after the last";
    EXPECT_EQ(Pane(frame->memDDL2), (QStringList{"CREATE TABLE A (X INTEGER);", "CREATE TABLE B (", "  Y INTEGER);",
                                                 "CREATE TABLE C (Z INTEGER);"}));
    EXPECT_EQ(Pane(frame->memDDL1), (QStringList{"CREATE TABLE A (X INTEGER);", "", "", "CREATE TABLE C (Z INTEGER);"}));
    // The two lines of table B have no partner, so the left pane gets two fillers at rows 1 and 2,
    // and the minus stands beside those fillers. Tables A and C stay level in both panes.
    EXPECT_EQ(Markers(), (std::vector<unsigned>{0, kMinus, kMinus, 0}));
    for (int i = 0; i < frame->memDDL2->lines(); ++i) EXPECT_EQ(frame->memDDL2->markersAtLine(i) & 7u, 0u);
    // The items were made with new in this test, so they are freed through the lists once the
    // frame has been checked.
    one.FreeItems();
    two.FreeItems();
}

TEST_F(DDLCompareTest, CaseAndIndentationDifferencesAreNotMarked) {
    QStringList other;
    // Every line differs in its leading tab, its case and its trailing blanks. The comparison
    // ignores these, yet the pane must still show the text exactly as given.
    for (const QString& l : kTable) other << QStringLiteral("\t") + l.toLower() + QStringLiteral("   ");
    frame->CompareAndShow(kTable, other);
    EXPECT_EQ(Pane(frame->memDDL2), other);
    EXPECT_TRUE(NoMarkers());
}

TEST_F(DDLCompareTest, TwoAgreeingLinesResynchronise) {
    const QStringList a = {"a", "X", "b", "c", "d"};
    // After "a", the "X" has no partner and gets a filler on the right. "b" and "c" then agree,
    // which is enough to align there. What is left is "d" against "Y", "b", "c", "d", so three
    // fillers come before the common "d". A run of three, "b", "c", "d", exists in this list only
    // from its second "b" on.
    const QStringList b = {"a", "b", "c", "Y", "b", "c", "d"};
    frame->CompareAndShow(a, b);
    EXPECT_EQ(Pane(frame->memDDL1), (QStringList{"a", "X", "b", "c", "", "", "", "d"}));
    EXPECT_EQ(Pane(frame->memDDL2), (QStringList{"a", "", "b", "c", "Y", "b", "c", "d"}));
    EXPECT_EQ(Markers(), (std::vector<unsigned>{0, kPlus, 0, 0, kMinus, kMinus, kMinus, 0}));
    // the engine's own depth of 3 would align them otherwise
    TrmDiffEngine deep;
    deep.CompareSource(a, b);
    EXPECT_NE(deep.Result1().Lines(), (QStringList{"a", "X", "b", "c", "", "", "", "d"}));
}

TEST_F(DDLCompareTest, AChangedLineGetsTheAngleBrackets) {
    // "b" and "B2" differ even without regard to case, and "c" and "d" agree again right after.
    // One line stands against one line, so the row is marked as changed and no filler is needed.
    frame->CompareAndShow(QStringList{"a", "b", "c", "d"}, QStringList{"a", "B2", "c", "d"});
    EXPECT_EQ(Markers(), (std::vector<unsigned>{0, kChanged, 0, 0}));
}

TEST_F(DDLCompareTest, ASecondCompareOnTheSameFrameKeepsNoOldMarker) {
    frame->CompareAndShow(QStringList{"a", "b", "c", "d", "e"}, QStringList{"x", "y", "z"});
    // Proves that the first compare did leave markers. Without this the check after the second
    // compare would pass even if nothing had ever been marked.
    EXPECT_FALSE(NoMarkers());
    frame->CompareAndShow(QStringList{"p", "q"}, QStringList{"p", "q"});
    EXPECT_EQ(Pane(frame->memDDL1), (QStringList{"p", "q"}));
    EXPECT_TRUE(NoMarkers());
    // and a short script after a long marked one: the markers are not moved onto what is left
    frame->CompareAndShow(QStringList{"1", "2", "3", "4", "5", "6"}, QStringList{"1", "7", "8", "9", "10", "6"});
    frame->CompareAndShow(QStringList{"k"}, QStringList{"k"});
    EXPECT_TRUE(NoMarkers());
}

TEST_F(DDLCompareTest, OnePanesScrollingMovesTheOther) {
    QStringList lines;
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("line %1 of a long script with a rather long text to scroll").arg(i);
    frame->resize(500, 200);
    frame->show();
    frame->CompareAndShow(lines, lines);
    // The scroll bars get their ranges once the shown editors are laid out, so the pending events
    // run before a position is set.
    QCoreApplication::processEvents();
    frame->memDDL2->verticalScrollBar()->setValue(120);
    EXPECT_EQ(frame->memDDL2->firstVisibleLine(), 120);
    EXPECT_EQ(frame->memDDL1->firstVisibleLine(), 120);
    // scrolled by the editor itself (wheel, keys): told once the view updates
    frame->memDDL1->setFirstVisibleLine(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->memDDL2->firstVisibleLine(), 40);
    frame->memDDL1->horizontalScrollBar()->setValue(30);
    EXPECT_EQ(frame->memDDL2->horizontalScrollBar()->value(), 30);
}

TEST_F(DDLCompareTest, ACompareStartedWhileOneRunsIsRefusedAndChangesNothing) {
    QStringList a, b;
    for (int i = 0; i < 50; ++i) {
        a << QStringLiteral("line %1").arg(i);
        b << (i % 10 == 5 ? QStringLiteral("other %1").arg(i) : QStringLiteral("line %1").arg(i));
    }
    QStringList refusals;
    bool tried = false;
    // The progress signal comes from inside the running compare, which makes it the place to start
    // a second one. The flag limits this to one attempt, and the exception is caught within the
    // slot because it must not travel through Qt's signal code.
    QObject::connect(frame.get(), &TfrmDDLCompareFrame::compareProgress, frame.get(), [&](int) {
        if (tried) return;
        tried = true;
        try {
            frame->CompareAndShow(QStringList{"x"}, QStringList{"y"});
        } catch (const Exception& e) {
            refusals << e.Message();
        }
    });
    frame->CompareAndShow(a, b);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("Compare already in progress.")});
    EXPECT_EQ(frame->Lines1(), a);
    EXPECT_EQ(Pane(frame->memDDL1), a);
    // The refused call must not disturb the outer compare: its lines and markers are complete, and
    // the busy state is gone once it returns.
    EXPECT_FALSE(frame->Comparing());
    EXPECT_EQ(Markers()[5], kChanged);
}

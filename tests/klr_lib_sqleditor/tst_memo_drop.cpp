// Drops on a syntax memo offscreen: the editor payload inserts its text where it is dropped, a
// payload whose tag is -1 is refused, and a plain-text drop is QScintilla's own.
#include <gtest/gtest.h>

#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>

#include "WidgetFixture.h"
#include "uEditorDropTexts.h"
#include "uSyntaxEditor.h"

namespace {

class MemoDrop : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        memo = std::make_unique<TSyntaxMemo>();
        memo->resize(500, 300);
        memo->show();
        memo->setText(QStringLiteral("select \r\nfrom T"));
    }
    void TearDown() override {
        memo.reset();
        WidgetTest::TearDown();
    }
    // The viewport point of a line and column (the column's left edge)
    QPoint PointAt(int line, int column) {
        const long pos = memo->positionFromLineIndex(line, column);
        const int x = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int y = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
        return QPoint(x + 1, y + 2);
    }
    // Enter, move and drop as a drag does; answers whether the drag was accepted
    bool Drag(QMimeData* data, const QPoint& at, bool drop = true) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &move);
        const bool accepted = move.isAccepted();
        if (drop) {
            QDropEvent dropEvent(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(memo->viewport(), &dropEvent);
        }
        return accepted;
    }
    std::unique_ptr<TSyntaxMemo> memo;
};

TEST_F(MemoDrop, ASyntheticDropOfObjectNamesInsertsThemAtTheDropPoint) {
    settings->Declare({SettingValue("DescribeDragFeedLine", 1, 3, "1")});
    TEditorDragMimeData data;
    data.SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    data.Captions = QStringList{QStringLiteral("ID"), QStringLiteral("NAME")};
    EXPECT_TRUE(Drag(&data, PointAt(0, 7)));
    EXPECT_EQ(memo->text(), QStringLiteral("select ID, \r\n       NAME\r\nfrom T"));

    // The colon prefix of the routine editors
    memo->setText(QStringLiteral("where A = "));
    memo->DropPrefix = QStringLiteral(":");
    data.Captions = QStringList{QStringLiteral("P1")};
    EXPECT_TRUE(Drag(&data, PointAt(0, 10)));
    EXPECT_EQ(memo->text(), QStringLiteral("where A = :P1"));
}

TEST_F(MemoDrop, APayloadWithTagMinusOneIsRefused) {
    TEditorDragMimeData data;
    data.SourceTag = -1;
    data.Captions = QStringList{QStringLiteral("ID")};
    EXPECT_FALSE(Drag(&data, PointAt(0, 7)));
    EXPECT_EQ(memo->text(), QStringLiteral("select \r\nfrom T"));
}

TEST_F(MemoDrop, APlainTextDropIsInsertedAsText) {
    QMimeData data;
    data.setText(QStringLiteral("count(*)"));
    EXPECT_TRUE(Drag(&data, PointAt(0, 7)));
    EXPECT_EQ(memo->text(), QStringLiteral("select count(*)\r\nfrom T"));
}

}  // namespace

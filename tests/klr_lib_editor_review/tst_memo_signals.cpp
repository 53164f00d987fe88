// The editor widget as the editor windows use it: the change signals after every kind of edit
// (typed, set by the program, undone and redone; shown or hidden), the modified flag, undo and the
// line count; restyling alone tells of no change.
#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "uEditorSettings.h"
#include "uSyntaxEditor.h"

namespace {

class MemoSignalsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(KLR_EditorSettingDeclarations(0, 100));
        ResetSyntaxParsers();
        memo = std::make_unique<TSyntaxMemo>();
        memo->resize(400, 200);
        GetEditorSettings(stFirebird, memo.get());
        QApplication::processEvents();
    }
    void TearDown() override {
        memo.reset();
        ResetSyntaxParsers();
        WidgetTest::TearDown();
    }
    std::unique_ptr<TSyntaxMemo> memo;
};

}  // namespace

TEST_F(MemoSignalsTest, EveryEditIsToldAlsoWhileHidden) {
    ASSERT_FALSE(memo->isVisible());
    QSignalSpy changed(memo.get(), &QsciScintilla::textChanged);
    QSignalSpy lines(memo.get(), &QsciScintilla::linesChanged);
    QSignalSpy modified(memo.get(), &QsciScintilla::modificationChanged);

    // Each program edit, once the event loop turns: (what, expected text, expected lines)
    struct Step {
        const char* What;
        std::function<void()> Edit;
        QString Text;
        int Lines;
    };
    const std::vector<Step> steps = {
        {"setText", [&] { memo->setText(QStringLiteral("SELECT 1\r\nFROM t")); }, QStringLiteral("SELECT 1\r\nFROM t"), 2},
        {"insert", [&] { memo->insertAt(QStringLiteral("\r\nWHERE 1 = 1"), 1, 6); },
         QStringLiteral("SELECT 1\r\nFROM t\r\nWHERE 1 = 1"), 3},
        {"undo", [&] { memo->undo(); }, QStringLiteral("SELECT 1\r\nFROM t"), 2},
        {"redo", [&] { memo->redo(); }, QStringLiteral("SELECT 1\r\nFROM t\r\nWHERE 1 = 1"), 3},
        {"replace", [&] {
             memo->setSelection(0, 7, 0, 8);
             memo->replaceSelectedText(QStringLiteral("*"));
         }, QStringLiteral("SELECT *\r\nFROM t\r\nWHERE 1 = 1"), 3},
        {"set as bytes", [&] { memo->SetUtf8Text(QByteArray("SELECT 2")); }, QStringLiteral("SELECT 2"), 1},
    };
    int toldLines = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        const qsizetype before = changed.count();
        const qsizetype linesBefore = lines.count();
        const int countBefore = memo->lines();
        step.Edit();
        QApplication::processEvents();
        EXPECT_EQ(changed.count(), before + 1);
        EXPECT_EQ(memo->text(), step.Text);
        EXPECT_EQ(memo->lines(), step.Lines);
        EXPECT_EQ(lines.count(), linesBefore + (step.Lines != countBefore ? 1 : 0));
        toldLines += step.Lines != countBefore ? 1 : 0;
    }
    EXPECT_EQ(lines.count(), toldLines);
    EXPECT_GE(modified.count(), 1);
    // Setting a script as bytes leaves nothing to undo; it is still a change of the text
    EXPECT_FALSE(memo->isUndoAvailable());

    // Several edits in one go are told once
    const qsizetype before = changed.count();
    memo->append(QStringLiteral(" a"));
    memo->append(QStringLiteral(" b"));
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), before + 1);
}

TEST_F(MemoSignalsTest, TypedKeysAreToldAtOnceAndRestylingIsNoChange) {
    memo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(memo.get()));
    memo->setText(QStringLiteral("SELECT 1 FROM t"));
    memo->setModified(false);
    QApplication::processEvents();
    QSignalSpy changed(memo.get(), &QsciScintilla::textChanged);

    // No first-use tip in between
    settings->SettingByName(QStringLiteral("AutoCloseFirstTimeExecute")).SetAsBoolean(false);
    memo->setFocus();
    memo->setCursorPosition(0, 15);
    // Typed characters, an aid that consumes its key, Backspace and Return: each told before the
    // key returns
    QTest::keyClick(memo.get(), Qt::Key_X);
    EXPECT_EQ(changed.count(), 1);
    QTest::keyClick(memo.get(), '(');
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(memo->text(), QStringLiteral("SELECT 1 FROM tx()"));
    QTest::keyClick(memo.get(), Qt::Key_Backspace);
    EXPECT_EQ(changed.count(), 3);
    QTest::keyClick(memo.get(), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(memo->lines(), 2);
    EXPECT_TRUE(memo->isModified());

    // Colouring everything again, moving the caret and painting change no text
    GetEditorSettings(stMySQL, memo.get());
    memo->setCursorPosition(0, 0);
    memo->repaint();
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 4);

    // Undo to the saved text clears the modified flag again
    while (memo->isUndoAvailable()) memo->undo();
    QApplication::processEvents();
    EXPECT_EQ(memo->text(), QStringLiteral("SELECT 1 FROM t"));
    EXPECT_FALSE(memo->isModified());
    EXPECT_GT(changed.count(), 4);
}

TEST_F(MemoSignalsTest, AMemoGoneBeforeItsChangeIsToldIsLeftAlone) {
    QPointer<TSyntaxMemo> guard(memo.get());
    memo->setText(QStringLiteral("SELECT 1"));
    memo.reset();
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(MemoSignalsTest, AKeyTypedWhileTheTipWaitsShowsNoSecondTip) {
    const int delay = KLR_SyntaxEditorTipDelay;
    KLR_SyntaxEditorTipDelay = 100;
    memo->setText(QStringLiteral("SELECT COUNT"));
    memo->setCursorPosition(0, 12);
    // The second bracket comes in while the first one's tip waits
    bool secondConsumed = false;
    QTimer::singleShot(20, memo.get(), [&]() {
        QChar again = QLatin1Char('(');
        SyntaxEditorKeyPress(memo.get(), again);
        secondConsumed = again.isNull();
    });
    QChar key = QLatin1Char('(');
    SyntaxEditorKeyPress(memo.get(), key);
    KLR_SyntaxEditorTipDelay = delay;
    EXPECT_TRUE(key.isNull());
    EXPECT_TRUE(secondConsumed);
    EXPECT_EQ(memo->text(), QStringLiteral("SELECT COUNT(())"));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].dialogClass, QStringLiteral("TfrmTipDialog"));
    EXPECT_FALSE(EditorSettingBool(QStringLiteral("AutoCloseFirstTimeExecute")));
    // Once seen, never again
    QChar third = QLatin1Char('(');
    SyntaxEditorKeyPress(memo.get(), third);
    EXPECT_EQ(prompter.Count(), 1);
}

// The multi-level clipboard: what the watcher collects from the system clipboard (offscreen
// platform clipboard), its maximum, and the window's list, copy and paste.
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "DockPanel.h"
#include "ShellFixture.h"
#include "fClipboard.h"
#include "tvSettings.h"
#include "uClipboard.h"
#include "uShellTools.h"
#include "uSyntaxEditor.h"

namespace {

// A watcher of the test's own, following the clipboard
struct WatcherTest : ::testing::Test {
    // The clipboard is emptied before the watcher is enabled, because enabling takes in whatever
    // the clipboard holds at that moment. In the other order a text left by an earlier test would
    // already be the first item and the size checks would be off by one.
    void SetUp() override {
        QGuiApplication::clipboard()->clear();
        watcher.SetEnabled(true);
    }
    // The tests read the items straight after this call, without running the event loop, so they
    // rely on the watcher collecting the text while setText is still running.
    void Copy(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    TClipboardWatcher watcher;
};

// Reads column 1, the "First Line" column, from top to bottom. Column 0 holds the time and is left
// out, since its value differs from run to run.
QStringList Rows(QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(1);
    return rows;
}

}  // namespace

// Five copies leave two items. Texts are compared without their outer blanks, so "  select 1 \n"
// counts as the "select 1" already held, and "   " has nothing left and is not kept. The list
// shows the spelling that came first: the later "\tselect 2" does not replace "select 2".
TEST_F(WatcherTest, TheSameTextTwiceAlsoWithOtherBlanksIsKeptOnce) {
    Copy(QStringLiteral("select 1"));
    Copy(QStringLiteral("  select 1 \n"));
    Copy(QStringLiteral("select 2"));
    Copy(QStringLiteral("\tselect 2"));
    Copy(QStringLiteral("   "));
    EXPECT_EQ(watcher.Items(), (QStringList{QStringLiteral("select 2"), QStringLiteral("select 1")}));
    // The text is kept as it came; the top item is answered trimmed
    Copy(QStringLiteral("  select 3  "));
    EXPECT_EQ(watcher.Items().first(), QStringLiteral("  select 3  "));
    EXPECT_EQ(watcher.GetTopItem(), QStringLiteral("select 3"));
}

TEST_F(WatcherTest, TextsFromTheLimitInUtf8BytesOnAreNotCollected) {
    // The limit is exclusive and counts UTF-8 bytes, not characters. The character 0xE9 takes two
    // bytes, so half the limit in characters already reaches it. One such character fewer plus an
    // "x" gives 2 * 262159 + 1 = 524319 bytes, one below, and is kept.
    const struct {
        const char* name;
        QString text;
        bool kept;
    } cases[] = {
        {"one byte below", QString(KLR_CLIPBOARD_MAX_BYTES - 1, QLatin1Char('a')), true},
        {"at the limit", QString(KLR_CLIPBOARD_MAX_BYTES, QLatin1Char('b')), false},
        // 262160 characters of two bytes each are 524320 bytes
        {"at the limit in two-byte characters", QString(KLR_CLIPBOARD_MAX_BYTES / 2, QChar(0xE9)), false},
        {"below it in two-byte characters", QString(KLR_CLIPBOARD_MAX_BYTES / 2 - 1, QChar(0xE9)) + QLatin1Char('x'), true},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty list, so that a size of 1 or 0 speaks for this case's
        // text alone.
        watcher.Clear();
        Copy(c.text);
        EXPECT_EQ(watcher.Items().size(), c.kept ? 1 : 0) << c.name;
        // Takes the large text off the clipboard again before the next case copies its own.
        Copy(QString());
    }
}

// Setting an image changes the clipboard as a text does, but it brings no text. The earlier item
// has to stay and no empty one may join it.
TEST_F(WatcherTest, AnImageOnTheClipboardIsIgnored) {
    Copy(QStringLiteral("text before"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_EQ(watcher.Items(), QStringList{QStringLiteral("text before")});
}

TEST_F(WatcherTest, EnablingTakesWhatTheClipboardHoldsAndDisablingStopsCollecting) {
    watcher.SetEnabled(false);
    Copy(QStringLiteral("already there"));
    EXPECT_TRUE(watcher.Items().isEmpty());
    // Enabling reads the present content at once and does not wait for the next change, so the
    // text copied while the watcher was off still appears.
    watcher.SetEnabled(true);
    EXPECT_EQ(watcher.Items(), QStringList{QStringLiteral("already there")});
    // Enabling an enabled watcher must not list the same content a second time.
    watcher.SetEnabled(true);
    EXPECT_EQ(watcher.Items().size(), 1);
    watcher.SetEnabled(false);
    Copy(QStringLiteral("after"));
    EXPECT_EQ(watcher.Items().size(), 1);
}

TEST_F(WatcherTest, AMaximumBelowOneIsRefusedAndTheItemsStay) {
    // Gives "item 0" to "item 4", with "item 4" at the front because the newest comes first.
    for (int i = 0; i < 5; ++i) Copy(QStringLiteral("item %1").arg(i));
    int changed = 0;
    watcher.OnMaxChanged = [&] { ++changed; };
    // A refused maximum has to leave everything as it was: the old maximum, the five items and the
    // change callback, which is not called.
    for (int bad : {0, -3}) {
        EXPECT_THROW(watcher.SetMaxItems(bad), EClipboardError);
        EXPECT_EQ(watcher.MaxItems(), KLR_CLIPBOARD_DEFAULT_MAX);
        EXPECT_EQ(watcher.Items().size(), 5);
    }
    EXPECT_EQ(changed, 0);
    // A valid smaller maximum cuts the list at its old end at once: of items 4, 3, 2, 1, 0 the
    // first two remain, and the callback runs once.
    watcher.SetMaxItems(2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(watcher.Items(), (QStringList{QStringLiteral("item 4"), QStringLiteral("item 3")}));
}

// ---- the window -----------------------------------------------------------------------------

class ClipboardWindow : public ShellTest {
protected:
    // These tests use the shared watcher, which lives on from test to test, so its items, its
    // maximum and its enabled state are put back here. The registry value has to be written before
    // MakeMain, so that the main window finds it when it starts.
    void SetUp() override {
        ShellTest::SetUp();
        QGuiApplication::clipboard()->clear();
        ClipboardWatcher()->SetEnabled(false);
        ClipboardWatcher()->Clear();
        ClipboardWatcher()->SetMaxItems(KLR_CLIPBOARD_DEFAULT_MAX);
        // No tip of the day takes the focus at the first activation
        KRegistry reg(Registry());
        reg.OpenKey(KLR_REGISTRY_ROOT, true);
        reg.WriteBool(QStringLiteral("TipOfTheDay.ShowTipsAtStartup"), false);
        reg.CloseKey();
        reg.Flush();
        m = MakeMain();
    }
    // The clipboard window goes before the base fixture takes the rest down. For a test that has
    // already closed its window, deleting a null pointer does nothing.
    void TearDown() override {
        delete KLR_ClipboardWindow();
        ShellTest::TearDown();
    }
    // The command is a toggle: triggering it while the window is open closes it. Call this only
    // when no clipboard window is open.
    TfrmClipboard* Open() {
        m->aToolsMultilevelClipboard->trigger();
        return KLR_ClipboardWindow();
    }
    static void Copy(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    // Shown, set up and the active window
    void ShowMain() {
        m->show();
        // An ASSERT in this helper leaves the helper, not the test that called it, so a test goes
        // on after a failed wait here. Tests that need the focus check it themselves.
        ASSERT_TRUE(klrtest::WaitUntil([&] {
            QCoreApplication::processEvents();
            return !m->FirstActivation();
        }, 10000));
        QApplication::setActiveWindow(m);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    }
    TfrmMain* m = nullptr;
};

TEST_F(ClipboardWindow, OpeningEnablesTheWatcherAndListsTheKeptItemsNewestOnTop) {
    ClipboardWatcher()->SetEnabled(false);
    // AddItem works on a disabled watcher too, so these two items are in place before the window
    // exists and show that opening lists what is already kept.
    ClipboardWatcher()->AddItem(QStringLiteral("first\nsecond line"));
    ClipboardWatcher()->AddItem(QStringLiteral("  other  "));
    TfrmClipboard* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ClipboardWatcher()->Enabled());
    EXPECT_TRUE(m->aToolsMultilevelClipboard->isChecked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Multi-level Clipboard"));
    EXPECT_EQ(w->lvClipItems->headerItem()->text(0), QStringLiteral("Time"));
    EXPECT_EQ(w->lvClipItems->headerItem()->text(1), QStringLiteral("First Line"));
    // A row shows the first line without outer blanks: "first\nsecond line" becomes "first" and "
    // other  " becomes "other".
    EXPECT_EQ(Rows(w->lvClipItems), (QStringList{QStringLiteral("other"), QStringLiteral("first")}));
    EXPECT_TRUE(w->aClear->isEnabled());
    EXPECT_EQ(w->aItemToMemo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // A new text comes on top, selected, shown whole in the memo
    Copy(QStringLiteral("third\nline two"));
    EXPECT_EQ(Rows(w->lvClipItems).first(), QStringLiteral("third"));
    EXPECT_EQ(w->lvClipItems->currentItem(), w->lvClipItems->topLevelItem(0));
    EXPECT_EQ(w->memItem->toPlainText(), QStringLiteral("third\nline two"));
    // Selecting a row shows its item
    w->lvClipItems->setCurrentItem(w->lvClipItems->topLevelItem(2));
    // The new text pushed the older rows down by one, so row 2 is now the item added first. The
    // memo shows both its lines, where the row shows one.
    EXPECT_EQ(w->memItem->toPlainText(), QStringLiteral("first\nsecond line"));
}

TEST_F(ClipboardWindow, TheTwentyFirstTextDropsTheOldestFromWatcherAndList) {
    TfrmClipboard* w = Open();
    // With a maximum of 20, the copy of "text 21" pushes out "text 1", which leaves "text 2" as
    // the oldest.
    for (int i = 1; i <= 21; ++i) Copy(QStringLiteral("text %1").arg(i));
    EXPECT_EQ(ClipboardWatcher()->Items().size(), 20);
    EXPECT_EQ(ClipboardWatcher()->Items().last(), QStringLiteral("text 2"));
    EXPECT_EQ(w->lvClipItems->topLevelItemCount(), 20);
    EXPECT_EQ(Rows(w->lvClipItems).first(), QStringLiteral("text 21"));
    EXPECT_EQ(Rows(w->lvClipItems).last(), QStringLiteral("text 2"));
    // A smaller maximum drops rows too
    ClipboardWatcher()->SetMaxItems(3);
    EXPECT_EQ(Rows(w->lvClipItems), (QStringList{QStringLiteral("text 21"), QStringLiteral("text 20"), QStringLiteral("text 19")}));
}

TEST_F(ClipboardWindow, AStoredMaximumBelowOneFallsBackToTwenty) {
    m->Settings->SettingByName(QStringLiteral("ClipboardMaxEntries")).SetAsInteger(0);
    // Moves the watcher away from the default first. Otherwise a result of 20 could just mean that
    // opening the window had left the maximum alone.
    ClipboardWatcher()->SetMaxItems(5);
    Open();
    EXPECT_EQ(ClipboardWatcher()->MaxItems(), KLR_CLIPBOARD_DEFAULT_MAX);
    // The stored maximum is taken over when the window opens, so the second value needs a new
    // window.
    delete KLR_ClipboardWindow();
    m->Settings->SettingByName(QStringLiteral("ClipboardMaxEntries")).SetAsInteger(7);
    Open();
    EXPECT_EQ(ClipboardWatcher()->MaxItems(), 7);
}

TEST_F(ClipboardWindow, PasteWithNoRowSelectedPastesTheNewestIntoTheFocusedEditor) {
    auto* editorWindow = new QWidget;
    editorWindow->setAttribute(Qt::WA_DeleteOnClose);
    auto* memo = new TSyntaxMemo(editorWindow);
    memo->setText(QStringLiteral("select * from "));
    (new QVBoxLayout(editorWindow))->addWidget(memo);
    m->AddMDIChild(editorWindow);
    ShowMain();
    memo->setFocus();
    // The result of this wait is not used; the ASSERT after it decides, and on failure it prints
    // the widget that has the focus instead.
    klrtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        return QApplication::focusWidget() == memo;
    }, 2000);
    ASSERT_EQ(QApplication::focusWidget(), memo);
    TfrmClipboard* w = Open();
    Copy(QStringLiteral("older"));
    Copy(QStringLiteral("NEWEST"));
    // Without a selected row the paste falls back to row 0, the newest text, and makes that row
    // the current one.
    w->lvClipItems->clearSelection();
    memo->setFocus();
    // "select * from " is 14 characters long, so column 14 is its end and the pasted word lands
    // behind the blank.
    memo->setCursorPosition(0, 14);
    w->aItemToMemo->trigger();
    EXPECT_EQ(memo->text(), QStringLiteral("select * from NEWEST"));
    EXPECT_EQ(w->lvClipItems->currentItem(), w->lvClipItems->topLevelItem(0));
    // The main window's Ctrl+Shift+V command runs the same action; the selection is replaced
    memo->selectAll();
    // Row 1 is "older", below "NEWEST". A selected row wins over the newest one.
    w->lvClipItems->setCurrentItem(w->lvClipItems->topLevelItem(1));
    m->aEditPasteFromMultiLevelClipboard->trigger();
    EXPECT_EQ(memo->text(), QStringLiteral("older"));
    // The focus elsewhere, the active MDI child's focused editor is the target
    w->lvClipItems->setFocus();
    EXPECT_EQ(TfrmClipboard::PasteTarget(), memo);
    // Docked, Ctrl+Shift+V in the clipboard's list pastes once, through the main window's command
    DockFormToPanel(m->dockRight, w);
    QApplication::setActiveWindow(m);
    w->lvClipItems->setFocus();
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        return QApplication::focusWidget() == w->lvClipItems;
    }, 5000));
    w->lvClipItems->setCurrentItem(w->lvClipItems->topLevelItem(0));
    // With the whole text selected, one paste leaves exactly "NEWEST". If the key reached two
    // commands, the word would stand there twice.
    memo->selectAll();
    QTest::keyClick(w->lvClipItems, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo->text(), QStringLiteral("NEWEST"));
}

// A line edit holds the focus here. It can take text, but it is not a paste target, so PasteTarget
// answers null and the command leaves the edit empty.
TEST_F(ClipboardWindow, PasteWithTheFocusOutsideAnEditorDoesNothing) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* edit = new QLineEdit(window);
    (new QVBoxLayout(window))->addWidget(edit);
    m->AddMDIChild(window);
    ShowMain();
    edit->setFocus();
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        return QApplication::focusWidget() == edit;
    }, 5000));
    TfrmClipboard* w = Open();
    Copy(QStringLiteral("text"));
    EXPECT_EQ(TfrmClipboard::PasteTarget(), nullptr);
    w->aItemToMemo->trigger();
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(ClipboardWindow, CopyPutsTheItemBackAndClearForgetsEverything) {
    TfrmClipboard* w = Open();
    Copy(QStringLiteral("one"));
    Copy(QStringLiteral("two"));
    w->lvClipItems->setCurrentItem(w->lvClipItems->topLevelItem(1));
    w->aItemToClipboard->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
    // Back on the clipboard it is collected as the newest again
    EXPECT_EQ(ClipboardWatcher()->Items().first(), QStringLiteral("one"));
    w->aClear->trigger();
    EXPECT_TRUE(ClipboardWatcher()->Items().isEmpty());
    EXPECT_EQ(w->lvClipItems->topLevelItemCount(), 0);
    EXPECT_TRUE(w->memItem->toPlainText().isEmpty());
    EXPECT_FALSE(w->aClear->isEnabled());
    // Nothing to copy or paste now
    w->aItemToClipboard->trigger();
    w->aItemToMemo->trigger();
    // The clipboard still holds "one" from the earlier copy: with an empty list the copy command
    // did not overwrite it with an empty text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
}

TEST_F(ClipboardWindow, ClosingFreesTheWindowAndTheWatcherKeepsCollecting) {
    TfrmClipboard* w = Open();
    // The guard turns null when the window is destroyed. The raw pointer w would keep its old
    // value and could not show that.
    const QPointer<TfrmClipboard> guard(w);
    m->aToolsMultilevelClipboard->trigger();
    EXPECT_FALSE(m->aToolsMultilevelClipboard->isChecked());
    // The window is not expected to be gone as soon as the command returns, so messages are
    // processed until the guard is null.
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        TfrmMain::ProcessMessages();
        return guard.isNull();
    }, 5000));
    Copy(QStringLiteral("while closed"));
    EXPECT_EQ(ClipboardWatcher()->Items().first(), QStringLiteral("while closed"));
    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(w->lvClipItems).first(), QStringLiteral("while closed"));
}

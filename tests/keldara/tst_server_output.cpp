// The server output pane: a tab per session with its identifier shortened, clones and first
// connections going, output lost while hidden, lines from a worker thread in order, a line
// queued for a session freed meanwhile dropped, the toggle's dock panel, save and clear.
#include <thread>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QTabWidget>

#include "PaneFixture.h"
#include "fServerOutput.h"
#include "fServerOutputFrame.h"
#include "uSyntaxEditor.h"

namespace {

using namespace panetest;

// Sends lines through DoServerOutput on a connection and reads them back from the memo of that
// session's tab, so the whole path from connection to pane to tab is checked. A line sent on the
// main thread can be read at once, while one from a worker thread waits for the event loop, which
// is why the threaded tests poll. Only output that arrives while the window is shown is kept, so
// tests that expect text call ShowOutput first. Each test begins with Main, before it touches m or
// Pane().
class ServerOutput : public PaneTest {
protected:
    TfrmServerOutputFrame* Pane() { return TfrmServerOutputFrame::Existing(); }
    // The action is a toggle, so it is triggered only when unchecked; a second call leaves an open
    // window open instead of closing it.
    void ShowOutput() {
        if (!m->aToolsServerOutput->isChecked()) m->aToolsServerOutput->trigger();
        Settle();
    }
    // A missing tab gives a marker text instead of an empty string, so a test that expects an
    // empty memo cannot pass because the tab is gone.
    QString Text(TKLR_Session* s) {
        TSyntaxMemo* memo = Pane()->SessionMemo(s);
        return memo ? memo->text() : QStringLiteral("<no tab>");
    }
};

TEST_F(ServerOutput, EachSessionGetsATabWhoseCaptionIsShortenedTo30) {
    Main();
    ASSERT_NE(Pane(), nullptr);
    EXPECT_FALSE(Pane()->isVisible());
    Session& a = NewSession(ctFirebird, QStringLiteral("short"));
    Session& b = NewSession(ctFirebird, QStringLiteral("a rather long session name ü with more than thirty"));
    Navigator(a, QStringLiteral("a"));
    Navigator(b, QStringLiteral("b"));
    ASSERT_EQ(Pane()->TabCount(), 2);
    EXPECT_EQ(Pane()->TabCaption(0), a.session->GetSessionIdentifier());
    EXPECT_EQ(Pane()->TabCaption(1), ShortenString(b.session->GetSessionIdentifier(), 30));
    // The line above takes its expected text from ShortenString itself; the fixed length here also
    // pins that the result fills the limit exactly.
    EXPECT_EQ(Pane()->TabCaption(1).size(), 30);
    // The active connection's tab comes to the front
    m->SetActiveConnection(a.conn, nullptr);
    EXPECT_EQ(Pane()->ActiveMemo(), Pane()->SessionMemo(a.session));
    // No highlighting
    EXPECT_EQ(Pane()->SessionMemo(a.session)->lexer(), nullptr);
}

TEST_F(ServerOutput, AClonesEndKeepsTheTabAndTheFirstConnectionsEndRemovesIt) {
    Main();
    Session& s = NewSession();
    Pane()->AddSessionTab(s.session);
    TKLR_Connection* clone = s.session->CloneConnection(false);
    delete clone;
    EXPECT_EQ(Pane()->TabCount(), 1);
    delete s.conn;
    s.conn = nullptr;
    EXPECT_EQ(Pane()->TabCount(), 0);
    // The pane no longer listens: the session's own end reaches nothing
    delete s.session;
    s.session = nullptr;
    Session& t = NewSession();
    Pane()->AddSessionTab(t.session);
    delete t.session;
    t.session = nullptr;
    EXPECT_EQ(Pane()->TabCount(), 0);
}

TEST_F(ServerOutput, OutputWhileHiddenIsLostAndLaterOutputShows) {
    Main();
    Session& s = NewSession();
    Pane()->AddSessionTab(s.session);
    // Sent with the tab present but the window hidden: the tab alone is not enough for a line to
    // be kept.
    s.conn->DoServerOutput(QStringLiteral("lost"));
    Settle();
    ShowOutput();
    EXPECT_TRUE(Pane()->isVisible());
    s.conn->DoServerOutput(QStringLiteral("first"));
    s.conn->DoServerOutput(QStringLiteral("zweite Zeile 'ü'"));
    EXPECT_EQ(Text(s.session), QStringLiteral("first\nzweite Zeile 'ü'"));
    // Unchecked: the window goes, and with it what arrives
    m->aToolsServerOutput->trigger();
    Settle();
    EXPECT_EQ(TfrmServerOutput::Existing(), nullptr);
    s.conn->DoServerOutput(QStringLiteral("gone too"));
    ShowOutput();
    s.conn->DoServerOutput(QStringLiteral("back"));
    EXPECT_EQ(Text(s.session), QStringLiteral("first\nzweite Zeile 'ü'\nback"));
}

TEST_F(ServerOutput, LinesFromAWorkerThreadArriveInOrderInTheirSessionsTab) {
    Main();
    ShowOutput();
    Session& a = NewSession();
    Session& b = NewSession();
    Pane()->AddSessionTab(a.session);
    Pane()->AddSessionTab(b.session);
    std::thread worker([&] {
        // a gets 500 lines, b one for each i divisible by 5 (0, 5, ... 495), which makes 100.
        // Interleaving them shows that each line finds its own session's tab.
        for (int i = 0; i < 500; ++i) {
            a.conn->DoServerOutput(QStringLiteral("a%1").arg(i));
            if (i % 5 == 0) b.conn->DoServerOutput(QStringLiteral("b%1").arg(i));
        }
    });
    worker.join();
    // The join only proves that the lines were sent; qWaitFor runs the event loop until they are
    // in the memo. Waiting for a alone also covers b, because b495 is sent before a496 to a499.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane()->SessionMemo(a.session)->lines() >= 500; }, 5000));
    const QStringList lines = Text(a.session).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 500);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(lines[i], QStringLiteral("a%1").arg(i));
    EXPECT_EQ(Text(b.session).split(QLatin1Char('\n')).size(), 100);
}

TEST_F(ServerOutput, ALineQueuedForASessionFreedMeanwhileIsDropped) {
    Main();
    ShowOutput();
    Session& s = NewSession();
    Pane()->AddSessionTab(s.session);
    std::thread worker([&] { s.conn->DoServerOutput(QStringLiteral("late")); });
    worker.join();
    // The session ends before the main thread took the line
    delete s.session;
    s.session = nullptr;
    EXPECT_EQ(Pane()->TabCount(), 0);
    // The new session may be given the freed one's address, so a line matched by pointer alone
    // would turn up in this tab.
    Session& next = NewSession();
    Pane()->AddSessionTab(next.session);
    Settle();
    EXPECT_EQ(Text(next.session), QString());
    // And from another thread the end itself is queued, then the tab goes
    std::thread ender([&] {
        delete next.conn;
        next.conn = nullptr;
    });
    ender.join();
    // The connection is already gone after the join, but its tab is removed on the main thread, so
    // the event loop has to run first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane()->TabCount() == 0; }, 5000));
}

TEST_F(ServerOutput, TheWindowDocksAgainWhereItWasAndFloatsWhenItFloated) {
    Main();
    SetSetting("OWServerOutputDockedTo", QStringLiteral("dockBottom"));
    ShowOutput();
    ASSERT_NE(TfrmServerOutput::Existing(), nullptr);
    EXPECT_EQ(TfrmServerOutput::Existing()->windowTitle(), QStringLiteral("Server Output"));
    EXPECT_EQ(m->FindHostDockPanel(TfrmServerOutput::Existing()), m->dockBottom);
    TfrmServerOutput::Existing()->DockWidget()->setFloating(true);
    Settle();
    m->aToolsServerOutput->trigger();
    Settle();
    // A floating window has no host panel, and closing it stores EMPTY; the next opening then
    // finds no panel to dock to.
    EXPECT_EQ(m->Settings->SettingByName(QStringLiteral("OWServerOutputDockedTo")).GetAsString(), QStringLiteral("EMPTY"));
    ShowOutput();
    EXPECT_EQ(m->FindHostDockPanel(TfrmServerOutput::Existing()), nullptr);
    // Its close button unchecks the toggle
    TfrmServerOutput::Existing()->DockWidget()->close();
    Settle();
    EXPECT_FALSE(m->aToolsServerOutput->isChecked());
    EXPECT_EQ(TfrmServerOutput::Existing(), nullptr);
}

TEST_F(ServerOutput, SaveWritesTheActiveTabAndClearEmptiesIt) {
    Main();
    ShowOutput();
    Session& s = NewSession();
    Pane()->AddSessionTab(s.session);
    EXPECT_TRUE(Pane()->miSaveOutput->isEnabled());
    s.conn->DoServerOutput(QStringLiteral("line 1"));
    s.conn->DoServerOutput(QStringLiteral("line 2"));
    const QString path = home->Path() + QStringLiteral("/output ü.txt");
    // Answers are queued before the call that asks for them. The failing save below needs two: the
    // path, then the reply to the error box.
    prompter.Push(mrOk, path);
    Pane()->SaveOutput();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("line 1\nline 2"));
    // A folder that does not exist: a clear error, nothing lost
    prompter.Push(mrOk, home->Path() + QStringLiteral("/no/such/folder/out.txt"));
    prompter.Push(mrOk);
    Pane()->SaveOutput();
    EXPECT_EQ(prompter.Requests().back().type, mtError);
    EXPECT_EQ(Text(s.session), QStringLiteral("line 1\nline 2"));
    Pane()->ClearOutput();
    EXPECT_EQ(Text(s.session), QString());
}

}  // namespace

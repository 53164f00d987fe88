// The server output pane: what servers send besides result sets (print output, notices,
// warnings), one tab per connected session at the bottom, each a plain memo with the session's
// editor settings and no highlighting. One pane for the program, made on first use and hidden
// until its window (TfrmServerOutput) shows it; output that arrives while it is hidden is not
// kept.
//
// Threads: the pane listens to the sessions it has tabs for. Server output may arrive on a
// statement's worker thread with a library lock held: the handler only files the line in a
// queue under a small lock of its own and asks the main thread to take it; it never waits. Each
// tab is known by a serial number that is never used twice, so a line queued for a session whose
// tab went meanwhile is dropped, even when a new session takes the old one's address. The end of
// a session (its first connection's or its own cetDestroy) drops the session at once, from any
// thread; the tab goes on the main thread. The widgets are touched on the main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/QPointer>

#include "fIBSFrame.h"
#include "uKLR_DBEvents.h"

class QAction;
class QMenu;
class QTabWidget;
class TKLR_Session;
class TSyntaxMemo;

class TfrmServerOutputFrame : public TfrmIBSFrame, public TNonCountedObject, public virtual IKLR_ConnectionListener {
    Q_OBJECT
public:
    explicit TfrmServerOutputFrame(QWidget* owner = nullptr);
    // Unregisters from the sessions still alive
    ~TfrmServerOutputFrame() override;

    // The program's pane, made (without owner, hidden) on the first call
    static TfrmServerOutputFrame* Instance();
    // The pane when it exists, else nil
    static TfrmServerOutputFrame* Existing();

    // A tab for the session (once) and the pane as the session's listener
    void AddSessionTab(TKLR_Session* session);
    // Brings the session's tab to the front; nothing when it has none
    void ShowSession(TKLR_Session* session);
    // Only while the pane is visible: the text as a line at the end of the session's memo, which
    // scrolls to show it
    void AddLine(TKLR_Session* session, const QString& text);
    void RemoveSessionTab(TKLR_Session* session);

    // IKLR_ConnectionListener: any thread
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* event) override;

    // Takes the lines queued by other threads now (the main thread's queued call does it too)
    void FlushPending();

    // The tabs, for the commands and tests
    int TabCount() const;
    TSyntaxMemo* SessionMemo(TKLR_Session* session) const;
    TSyntaxMemo* ActiveMemo() const;
    QString TabCaption(int index) const;

    // Popup commands on the active tab
    void SaveOutput();
    void PrintOutput();
    void ClearOutput();

    QTabWidget* pcConnections = nullptr;
    QMenu* pmServerOutput = nullptr;
    QAction* miSaveOutput = nullptr;
    QAction* miPrintOutput = nullptr;
    QAction* miClear = nullptr;

private:
    struct TTab {
        TKLR_Session* Session;  // compared only; the session may be gone
        uint64_t Serial;
        TSyntaxMemo* Memo;
    };
    TTab* TabOf(TKLR_Session* session);
    TTab* TabBySerial(uint64_t serial);
    void RemoveTabBySerial(uint64_t serial);
    void AppendLines(TSyntaxMemo* memo, const QStringList& lines);
    void UpdatePopup();
    std::vector<TTab> m_tabs;
};

// Two DDL scripts side by side, aligned line by line by the text diff engine, with a marker in
// the left pane's gutter on every line that differs: 0 a green plus (only the first script has
// the line), 1 yellow "<>" (a changed line), 2 a red minus (only the second script has it,
// marked on the filler opposite). Both panes scroll together.
//
// The compare runs on the main thread inside CompareAndShow; a compare that takes more than a
// second shows the wait window with its progress. A compare started while one runs (from an
// event the wait window let through) is refused and changes nothing.
#pragma once

#include <vector>

#include <QtCore/QStringList>

#include "fIBSFrame.h"
#include "uSourceDiffEngine.h"

class QFrame;
class QSplitter;
class TDDLList;
class TSyntaxMemo;
class TrmDiffEngine;

class TfrmDDLCompareFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    static constexpr int cMarkerInserted = 0;
    static constexpr int cMarkerModified = 1;
    static constexpr int cMarkerDeleted = 2;
    // A compare longer than this shows the wait window (ms)
    static constexpr int cWaitWindowDelay = 1000;

    explicit TfrmDDLCompareFrame(QWidget* owner = nullptr);
    ~TfrmDDLCompareFrame() override;

    // Shows the statements of two DDL lists (each trimmed, split into lines, no blank line
    // after the last), or copies of two line lists, compared
    void CompareAndShow(const TDDLList* ddl1, const TDDLList* ddl2);
    void CompareAndShow(const QStringList& lines1, const QStringList& lines2);
    // The compare of Lines1 and Lines2 into the panes; "Compare already in progress." while one runs
    void DoCompare();
    // The frame offers no navigation between differences
    int GetNextDiff() { return -1; }
    int GetPreviousDiff() { return -1; }

    // A scroll of one pane repeated on the other (vertical unless `horizontal`)
    void memDDL1MemoScroll(TSyntaxMemo* sender, bool horizontal, int amount);

    const QStringList& Lines1() const { return m_lines1; }
    const QStringList& Lines2() const { return m_lines2; }
    bool Comparing() const { return m_comparing; }
    TrmDiffEngine* DiffEngine() const { return m_diffEngine; }
    // The state of a shown line of the left (pane 0) or right (pane 1) memo; csEqual without one
    TrmLineCompareState LineState(int pane, int line) const;
    // The marker pictures, in marker order
    static QPixmap MarkerPixmap(int marker);

    QFrame* Panel12;
    QSplitter* Splitter12;
    QFrame* Panel11;
    TSyntaxMemo* memDDL1;
    TSyntaxMemo* memDDL2;

signals:
    // The engine's progress during a compare (percent)
    void compareProgress(int percent);

private:
    void SetupMemo(TSyntaxMemo* memo, bool gutter);
    void Show(TSyntaxMemo* memo, const QStringList& lines);
    void Progress(int percent);
    // Where a pane stands (first line, horizontal offset), and a change of it passed on
    void Remember(int pane);
    void Scrolled(int pane);

    QStringList m_lines1;
    QStringList m_lines2;
    bool m_comparing = false;
    bool m_scrolling = false;
    TrmDiffEngine* m_diffEngine;
    std::vector<TrmLineCompareState> m_states[2];
    int m_lastScroll[2][2] = {{0, 0}, {0, 0}};  // [pane][0: first line, 1: horizontal offset]
    // the wait window of a long compare
    qint64 m_compareStart = 0;
    bool m_waitShown = false;
    int m_ticks = 0;
};

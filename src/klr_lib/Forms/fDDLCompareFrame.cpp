/*
 * Two read-only memos are filled from two line lists: CompareAndShow stores the lists, empties the
 * panes and calls DoCompare, which runs the diff engine, shows its results, keeps one state per
 * shown line and turns the left pane's states into gutter markers. While the engine works it calls
 * Progress, which may open the wait window. Scroll notifications of either pane go to Scrolled,
 * which measures the movement against the remembered position and has memDDL1MemoScroll repeat it
 * on the other pane. Whatever moves a pane from here must end in Remember, or the next movement is
 * measured from a stale position.
 */
#include "fDDLCompareFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include "fWaitAMoment.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"
#include "uSyntaxEditor.h"

namespace {

// The clock starts at the first call, so a single reading means nothing; only the difference of
// two readings does.
qint64 NowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

QPixmap TfrmDDLCompareFrame::MarkerPixmap(int marker) {
    // drawn on purple, which is then transparent
    QPixmap pm(16, 16);
    pm.fill(QColor(0x80, 0x00, 0x80));
    {
        // The painter has a block of its own so that it has finished with the pixmap before the
        // mask is set on it.
        QPainter p(&pm);
        // Smoothed edges would blend with the purple, no longer match the mask colour exactly and
        // stay visible as a fringe.
        p.setRenderHint(QPainter::Antialiasing, false);
        switch (marker) {
        case cMarkerInserted:
            p.fillRect(7, 3, 3, 11, QColor(0x00, 0xA0, 0x00));
            p.fillRect(3, 7, 11, 3, QColor(0x00, 0xA0, 0x00));
            break;
        case cMarkerModified: {
            // "<" and ">" apart, so they read as the pair rather than a diamond
            QPen pen(QColor(0xE0, 0xA8, 0x00));
            pen.setWidth(2);
            p.setPen(pen);
            p.drawLine(6, 4, 2, 8);
            p.drawLine(2, 8, 6, 12);
            p.drawLine(10, 4, 14, 8);
            p.drawLine(14, 8, 10, 12);
            break;
        }
        default:
            p.fillRect(3, 7, 11, 3, QColor(0xD0, 0x00, 0x00));
            break;
        }
    }
    pm.setMask(pm.createMaskFromColor(QColor(0x80, 0x00, 0x80)));
    return pm;
}

TfrmDDLCompareFrame::TfrmDDLCompareFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmDDLCompareFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter12 = new QSplitter(Qt::Horizontal, this);
    Splitter12->setObjectName(QStringLiteral("Splitter12"));
    Splitter12->setOpaqueResize(true);  // resizes live
    Splitter12->setChildrenCollapsible(false);
    layout->addWidget(Splitter12);
    Panel12 = new QFrame(Splitter12);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel11 = new QFrame(Splitter12);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    Panel11->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Panel12 is added first and so is the left pane, with memDDL1 in it; Panel11 with memDDL2 is
    // the right one.
    Splitter12->addWidget(Panel12);
    Splitter12->addWidget(Panel11);
    Splitter12->setStretchFactor(0, 0);
    Splitter12->setStretchFactor(1, 1);
    Splitter12->setSizes({341, 341});
    memDDL1 = new TSyntaxMemo(Panel12);
    memDDL1->setObjectName(QStringLiteral("memDDL1"));
    memDDL2 = new TSyntaxMemo(Panel11);
    memDDL2->setObjectName(QStringLiteral("memDDL2"));
    for (auto [panel, memo] : {std::pair{Panel12, memDDL1}, std::pair{Panel11, memDDL2}}) {
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(1, 1, 1, 1);
        l->addWidget(memo);
    }
    SetupMemo(memDDL1, true);
    SetupMemo(memDDL2, false);

    // two agreeing lines resynchronise; the engine's default options ignore case and blanks
    m_diffEngine = new TrmDiffEngine(this);
    m_diffEngine->SetMatchDepth(1);
    m_diffEngine->OnDiffProgress = [this](int percent) { Progress(percent); };

    // A pane scrolls by its scroll bars, by the wheel and by keys; each way ends in one of these
    for (int pane = 0; pane < 2; ++pane) {
        TSyntaxMemo* memo = pane == 0 ? memDDL1 : memDDL2;
        connect(memo->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, pane] { Scrolled(pane); });
        connect(memo->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, pane] { Scrolled(pane); });
        // The same movement can be reported by a scroll bar and again here. The second report
        // finds no difference in Scrolled, because the first one has already remembered the new
        // position.
        connect(memo, &QsciScintillaBase::SCN_UPDATEUI, this, [this, pane](int updated) {
            if (updated & (QsciScintillaBase::SC_UPDATE_V_SCROLL | QsciScintillaBase::SC_UPDATE_H_SCROLL)) Scrolled(pane);
        });
    }
}

TfrmDDLCompareFrame::~TfrmDDLCompareFrame() {
    if (m_waitShown) TfrmWaitAMoment::HideForm();
}

void TfrmDDLCompareFrame::SetupMemo(TSyntaxMemo* memo, bool gutter) {
    // Comes first, so that the font, colours and tab width set below win over the general editor
    // settings.
    GetEditorSettings(stODBC, memo);
    memo->setReadOnly(true);
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setTabWidth(8);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    memo->setFont(font);
    memo->setColor(Qt::black);
    memo->setSelectionForegroundColor(Qt::white);
    memo->setSelectionBackgroundColor(QColor(0x00, 0x00, 0x80));
    // With both bars permanently shown in both panes, neither view loses a row to a bar that only
    // the other lacks.
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setContextMenuPolicy(Qt::NoContextMenu);
    if (gutter) {
        // gutter image k is marker k
        for (int k = cMarkerInserted; k <= cMarkerDeleted; ++k) memo->markerDefine(MarkerPixmap(k), k);
        memo->setMarginType(1, QsciScintilla::SymbolMargin);
        memo->setMarginWidth(1, 18);
        // One bit per marker number: bits 0 to 2 let this margin draw markers 0 to 2.
        memo->setMarginMarkerMask(1, 0b111);
        memo->setMarginSensitivity(1, false);
    } else {
        memo->setMarginWidth(0, 0);
        memo->setMarginWidth(1, 0);
        memo->setMarginLineNumbers(0, false);
    }
}

// A line outside the stored states counts as equal. After a compare with an empty script there are
// no states at all, so every line answers csEqual.
TrmLineCompareState TfrmDDLCompareFrame::LineState(int pane, int line) const {
    const auto& states = m_states[pane == 0 ? 0 : 1];
    return line >= 0 && line < int(states.size()) ? states[size_t(line)] : csEqual;
}

void TfrmDDLCompareFrame::CompareAndShow(const TDDLList* ddl1, const TDDLList* ddl2) {
    if (m_comparing) throw Exception(QStringLiteral("Compare already in progress."));
    KStringList s1, s2;
    DDLAddToStrings(ddl1, s1, false);
    DDLAddToStrings(ddl2, s2, false);
    QStringList l1, l2;
    for (int i = 0; i < s1.Count(); ++i) l1.append(s1[i]);
    for (int i = 0; i < s2.Count(); ++i) l2.append(s2[i]);
    CompareAndShow(l1, l2);
}

void TfrmDDLCompareFrame::CompareAndShow(const QStringList& lines1, const QStringList& lines2) {
    // refused before anything changes, so a running compare keeps its texts and panes
    if (m_comparing) throw Exception(QStringLiteral("Compare already in progress."));
    m_lines1 = lines1;
    m_lines2 = lines2;
    // Markers first: emptying a pane would move a deleted line's markers onto the line left
    for (int k = cMarkerInserted; k <= cMarkerDeleted; ++k) memDDL1->markerDeleteAll(k);
    Show(memDDL1, QStringList());
    Show(memDDL2, QStringList());
    // The states go together with the texts, so LineState does not answer for lines that are no
    // longer shown while the compare runs.
    m_states[0].clear();
    m_states[1].clear();
    DoCompare();
}

void TfrmDDLCompareFrame::Show(TSyntaxMemo* memo, const QStringList& lines) {
    // a read-only memo takes no text
    memo->setReadOnly(false);
    // No line break follows the last entry: three entries give three memo lines, and memo line i
    // is entry i, which the marking in DoCompare relies on.
    memo->SetUtf8Text(lines.join(QLatin1Char('\n')).toUtf8());
    memo->setReadOnly(true);
    // New text can move the view, so the place it ends up at becomes the base for the next scroll
    // difference.
    Remember(memo == memDDL1 ? 0 : 1);
}

void TfrmDDLCompareFrame::Progress(int percent) {
    emit compareProgress(percent);
    if (!m_waitShown) {
        // A compare that has run for 1000 ms or less shows no window; its progress still goes out
        // through the signal.
        if (NowMs() - m_compareStart <= cWaitWindowDelay) return;
        TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait a moment..."), QStringLiteral("Comparing..."), true, 100);
        // When no window came up, the flag stays false and the next progress call tries again.
        m_waitShown = TfrmWaitAMoment::Instance() != nullptr;
        if (!m_waitShown) return;
    }
    // The window advances by single ticks, so it catches up: opened at 30 percent it gets 30 ticks
    // at once, and a following 32 adds two.
    while (m_ticks < percent) {
        TfrmWaitAMoment::ProgressTick();
        ++m_ticks;
    }
}

void TfrmDDLCompareFrame::DoCompare() {
    if (m_comparing) throw Exception(QStringLiteral("Compare already in progress."));
    // The flag also falls back when the engine throws, so a failed compare does not block the next
    // one.
    const QScopedValueRollback<bool> comparing(m_comparing, true);
    QPointer<TfrmDDLCompareFrame> self(this);
    m_compareStart = NowMs();
    m_ticks = 0;
    struct TWaitScope {
        TfrmDDLCompareFrame* frame;
        ~TWaitScope() {
            if (frame->m_waitShown) TfrmWaitAMoment::HideForm();
            frame->m_waitShown = false;
        }
    } wait{this};
    m_states[0].clear();
    m_states[1].clear();
    // With either script empty the engine is skipped: an empty left and ten lines on the right
    // show those ten lines as they are, without states or markers.
    if (!m_lines1.isEmpty() && !m_lines2.isEmpty()) {
        m_diffEngine->CompareSource(m_lines1, m_lines2);
        if (!self) return;
        const TrmDiffLines& r1 = m_diffEngine->Result1();
        const TrmDiffLines& r2 = m_diffEngine->Result2();
        Show(memDDL1, r1.Lines());
        Show(memDDL2, r2.Lines());
        m_states[0].reserve(size_t(r1.Count()));
        m_states[1].reserve(size_t(r2.Count()));
        for (int i = 0; i < r1.Count(); ++i) m_states[0].push_back(r1.State(i));
        for (int i = 0; i < r2.Count(); ++i) m_states[1].push_back(r2.State(i));
    } else {
        Show(memDDL1, m_lines1);
        Show(memDDL2, m_lines2);
    }
    // Marking, in the left pane only
    for (int i = 0; i < int(m_states[0].size()); ++i) {
        const TrmLineCompareState own = m_states[0][size_t(i)];
        if (own == csEqual) continue;
        // A filler on the left has no difference of its own to show, so the right line in the same
        // row decides: csEmpty at row 4 opposite a csDeleted line gets marker 2.
        const TrmLineCompareState state = own == csEmpty ? LineState(1, i) : own;
        int marker;
        switch (state) {
        case csInserted: marker = cMarkerInserted; break;
        case csModified: marker = cMarkerModified; break;
        case csDeleted: marker = cMarkerDeleted; break;
        // This continues the loop over the lines, so a row without a matching marker is skipped
        // and `marker` is never used unset.
        default: continue;
        }
        memDDL1->markerAdd(i, marker);
        for (int other = cMarkerInserted; other <= cMarkerDeleted; ++other)
            if (other != marker) memDDL1->markerDelete(i, other);
    }
}

// The first entry counts lines, the second pixels; both are compared only with later readings of
// the same pane.
void TfrmDDLCompareFrame::Remember(int pane) {
    TSyntaxMemo* memo = pane == 0 ? memDDL1 : memDDL2;
    m_lastScroll[pane][0] = memo->firstVisibleLine();
    m_lastScroll[pane][1] = int(memo->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET));
}

// Passes on the distance, not the position: a first line going from 10 to 13 scrolls the other
// pane by 3. While m_scrolling is set, the call is the echo of a scroll made here and is dropped.
void TfrmDDLCompareFrame::Scrolled(int pane) {
    if (m_scrolling) return;
    TSyntaxMemo* memo = pane == 0 ? memDDL1 : memDDL2;
    const int vertical = memo->firstVisibleLine() - m_lastScroll[pane][0];
    const int horizontal = int(memo->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET)) - m_lastScroll[pane][1];
    // After both differences are taken, as it overwrites their base, and before they are passed
    // on, so a repeated notification finds nothing left to do.
    Remember(pane);
    if (vertical) memDDL1MemoScroll(memo, false, vertical);
    if (horizontal) memDDL1MemoScroll(memo, true, horizontal);
}

void TfrmDDLCompareFrame::memDDL1MemoScroll(TSyntaxMemo* sender, bool horizontal, int amount) {
    if (m_scrolling) return;
    const QScopedValueRollback<bool> scrolling(m_scrolling, true);
    TSyntaxMemo* other = sender == memDDL1 ? memDDL2 : memDDL1;
    if (horizontal) {
        const long x = other->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
        // The offset stops at the left edge: 5 moved by -20 gives 0.
        other->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, std::max(0L, x + amount));
    } else {
        other->SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0L, long(amount));
    }
    // A notification of this scroll may arrive after m_scrolling is false again; with the position
    // remembered it yields no difference and does not bounce back.
    Remember(other == memDDL1 ? 0 : 1);
}

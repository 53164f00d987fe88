/*
 * Compares two texts line by line and builds two result lists, one per side, in which each line
 * carries a state such as equal, modified or empty. Every compare loads the sources, normalises
 * each line once for matching, and then consumes both texts from the front through m_head until
 * nothing remains. CompareData alternates between runs of equal lines, moved by MoveDown, and
 * differing blocks, placed by DiffFound. Matching uses the normalised copies, while the results
 * receive the source lines unchanged. DiffCompleted finally brings both lists to the same length.
 */
#include "uSourceDiffEngine.h"

#include <cmath>

#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"

namespace {

// Text lines as a string list loads them: CR LF, LF or CR end a line; a final line break does
// not start another line
QStringList DiffSplitLines(const QString& text) {
    // For example, "a", CR LF, LF, "b" gives three lines: "a", an empty one and "b". An empty text
    // gives no lines.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines.append(text.mid(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

// A closed device is opened for reading; one that is already open is read from its current
// position to the end. The bytes are decoded as UTF-8.
QStringList ReadLines(QIODevice* device, const QString& what) {
    if (!device) throw Exception(QStringLiteral("No stream to compare"));
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(what, device->errorString()));
    if (!device->isReadable()) throw Exception(QStringLiteral("Cannot read %1").arg(what));
    return DiffSplitLines(QString::fromUtf8(device->readAll()));
}

bool DiffIsBlank(QChar c) { return c.unicode() <= 32; }

}  // namespace

TrmCustomDiffEngine::TrmCustomDiffEngine(QObject* owner) : QObject(owner) {
    // Control characters, tab among them, start out as special. The space (32) is not one, so
    // spaces inside a line still count in the compare.
    for (int c = 0; c < 32; ++c) SpecialCharacters.set(size_t(c));
}

TrmCustomDiffEngine::~TrmCustomDiffEngine() = default;

// Values outside 1 to 99 are ignored without an error and the current depth stays.
void TrmCustomDiffEngine::SetMatchDepth(int value) {
    if (value > 0 && value < 100 && value != m_matchDepth) m_matchDepth = value;
}

// The heads index into the sources, so they must go back to 0 whenever the sources are replaced.
void TrmCustomDiffEngine::ClearData() {
    for (int side = 0; side < 2; ++side) {
        m_result[side].Clear();
        m_source[side].clear();
        m_compared[side].clear();
        m_head[side] = 0;
    }
}

bool TrmCustomDiffEngine::AtEOF() const { return Remaining(0) == 0 && Remaining(1) == 0; }

QString TrmCustomDiffEngine::RemoveCharacters(const QString& text) const {
    QString out;
    // The set covers codes 0 to 255 only, so higher characters are tested first and always kept.
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() > 255 || !SpecialCharacters.test(c.unicode())) out.append(c);
    return out;
}

// Builds the form used for matching only. Special characters go before the trimming, so blanks
// that stood behind one are trimmed too. With the three ignore options on and case ignored, a tab
// followed by "Abc" and two blanks becomes "abc".
QString TrmCustomDiffEngine::Normalise(const QString& line) const {
    QString s = line;
    if (m_options.Contains(fdoIgnoreSpecialCharacters) && SpecialCharacters.any()) s = RemoveCharacters(s);
    const bool trailing = m_options.Contains(fdoIgnoreTrailingWhiteSpace);
    const bool leading = m_options.Contains(fdoIgnoreLeadingWhiteSpace);
    if (trailing || leading) {
        qsizetype b = 0, e = s.size();
        if (leading)
            while (b < e && DiffIsBlank(s.at(b))) ++b;
        if (trailing)
            while (e > b && DiffIsBlank(s.at(e - 1))) --e;
        s = s.mid(b, e - b);
    }
    if (!m_options.Contains(fdoCaseSensitive)) {
        // Folds ASCII letters only; accented capitals stay different from their small forms.
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t u = s.at(i).unicode();
            if (u >= u'A' && u <= u'Z') s[i] = QChar(u + 32);
        }
    }
    return s;
}

void TrmCustomDiffEngine::LoadSources(const QStringList& text1, const QStringList& text2) {
    ClearData();
    m_source[0] = text1;
    m_source[1] = text2;
}

void TrmCustomDiffEngine::CompareFiles(const QString& fileName1, const QString& fileName2) {
    // The previous results go first, so a text that cannot be read leaves none behind
    ClearData();
    QFile f1(fileName1), f2(fileName2);
    const QStringList a = ReadLines(&f1, fileName1);
    const QStringList b = ReadLines(&f2, fileName2);
    LoadSources(a, b);
    StartCompare();
}

void TrmCustomDiffEngine::CompareStreams(QIODevice* stream1, QIODevice* stream2) {
    ClearData();
    const QStringList a = ReadLines(stream1, QStringLiteral("the first stream"));
    const QStringList b = ReadLines(stream2, QStringLiteral("the second stream"));
    LoadSources(a, b);
    StartCompare();
}

void TrmCustomDiffEngine::CompareSource(const KStringList& source1, const KStringList& source2) {
    CompareSource(source1.Lines(), source2.Lines());
}

void TrmCustomDiffEngine::CompareSource(const QStringList& source1, const QStringList& source2) {
    LoadSources(source1, source2);
    StartCompare();
}

// The counts are taken before any line is consumed, as progress and block positions are measured
// against them. The loop ends because each round of CompareData takes lines, through MoveDown or
// DiffFound.
void TrmCustomDiffEngine::StartCompare() {
    m_count[0] = Remaining(0);
    m_count[1] = Remaining(1);
    // Every line is normalised once per compare; the options apply as they stand now
    for (int side = 0; side < 2; ++side) {
        m_compared[side].clear();
        m_compared[side].reserve(size_t(m_source[side].size()));
        for (const QString& line : m_source[side]) m_compared[side].push_back(Normalise(line));
    }
    DiffStarted();
    while (!AtEOF()) CompareData();
    DiffCompleted();
}

// Past the end of a text this answers an empty line instead of failing. That also guarantees an
// end to the search in CompareData: once both offsets lie beyond their texts, empty matches empty.
const QString& TrmCustomDiffEngine::Compared(int side, int offset) const {
    const int index = m_head[side] + offset;
    if (offset < 0 || index >= int(m_compared[side].size())) return m_empty;
    return m_compared[side][size_t(index)];
}

// Compares depth + 1 consecutive lines: depth 0 tests one pair, depth 3 tests four.
bool TrmCustomDiffEngine::MatchLines(int offset1, int offset2, int depth) {
    for (int k = 0; k <= depth; ++k)
        if (Compared(0, offset1 + k) != Compared(1, offset2 + k)) return false;
    return true;
}

// Answers the source line, not its normalised copy, and advances the head. The caller must make
// sure that a line remains.
QString TrmCustomDiffEngine::TakeFront(int side) {
    return m_source[side].at(m_head[side]++);
}

// The percentage covers the lines of both texts together: with 8 lines in all and 1 taken, 12.5 is
// reported as 12. Only MoveDown calls this, so lines taken by DiffFound are counted in at the next
// equal line.
void TrmCustomDiffEngine::ReportProgress() {
    if (!OnDiffProgress) return;
    const int total = m_count[0] + m_count[1];
    if (total <= 0) return;
    const int left = Remaining(0) + Remaining(1);
    // Rounded half to even, as the platform's Round does
    try {
        OnDiffProgress(int(std::lrint(100.0 * double(total - left) / double(total))));
    } catch (...) {
        // a failing progress handler does not stop the compare
    }
}

// Lines are marked equal because their normalised forms agree; each side keeps its own spelling.
void TrmCustomDiffEngine::MoveDown(int m, int n) {
    for (int i = 0; i < m && Remaining(0) > 0; ++i) m_result[0].Add(TakeFront(0), csEqual);
    for (int i = 0; i < n && Remaining(1) > 0; ++i) m_result[1].Add(TakeFront(1), csEqual);
    ReportProgress();
}

void TrmCustomDiffEngine::CompareData() {
    while (!AtEOF() && MatchLines(0, 0, 0)) MoveDown(1, 1);
    if (AtEOF()) return;
    // Before the first placed line two agreeing lines are enough
    const int depth = (m_result[0].Count() == 0 && m_result[1].Count() == 0) ? 1 : m_matchDepth;
    int m = 0, n = 0;
    // Looks for the nearest point where both texts agree again, widening the larger offset s step
    // by step. With A B C D E against A X B C D E and depth 3, A is moved first; then s = 1 and j
    // = 0 match B C D E on both sides, giving m = 0 and n = 1, so only X forms the block.
    for (int s = 0;; ++s) {
        bool found = false;
        for (int j = 0; j <= s && !found; ++j) {
            if (MatchLines(j, s, depth)) {
                m = j, n = s, found = true;
            } else if (j != s && MatchLines(s, j, depth)) {
                m = s, n = j, found = true;
            }
        }
        if (found) break;
    }
    // Past the end lines read as empty, so a point may lie beyond a text: the block holds only
    // the lines that are there
    m = std::min(m, Remaining(0));
    n = std::min(n, Remaining(1));
    // Positions count from 0 over the whole text, with the end excluded. In the example above the
    // blocks are 1 to 1 on the first side and 1 to 2 on the second.
    const int done1 = m_count[0] - Remaining(0), done2 = m_count[1] - Remaining(1);
    try {
        DiffFound(TrmDiffBlock{done1, done1 + m}, TrmDiffBlock{done2, done2 + n});
    } catch (...) {
        // a failing block does not stop the compare
    }
}

// Pairs lines from the top as far as both sides have them and fills the shorter side with csEmpty.
// Lines only in the first text become csInserted, lines only in the second csDeleted. With 3 lines
// against 1, one modified pair is followed by two inserted lines.
void TrmCustomDiffEngine::DiffFound(const TrmDiffBlock& block1, const TrmDiffBlock& block2) {
    const int m = std::min(block1.Length(), Remaining(0));
    const int n = std::min(block2.Length(), Remaining(1));
    if (m <= 0 && n <= 0) throw Exception(QStringLiteral("This should never happen"));
    if (m <= 0) {
        for (int i = 0; i < n; ++i) {
            m_result[1].Add(TakeFront(1), csDeleted);
            m_result[0].Add(QString(), csEmpty);
        }
    } else if (n <= 0) {
        for (int i = 0; i < m; ++i) {
            m_result[0].Add(TakeFront(0), csInserted);
            m_result[1].Add(QString(), csEmpty);
        }
    } else if (n < m) {
        for (int i = 0; i < n; ++i) {
            m_result[0].Add(TakeFront(0), csModified);
            m_result[1].Add(TakeFront(1), csModified);
        }
        for (int i = n; i < m; ++i) {
            m_result[0].Add(TakeFront(0), csInserted);
            m_result[1].Add(QString(), csEmpty);
        }
    } else {
        for (int i = 0; i < m; ++i) {
            const QString a = TakeFront(0), b = TakeFront(1);
            // A block can contain single identical lines, since the search asks for a longer run
            // of agreement. This test uses the source text, so a pair differing only in case is
            // csModified.
            const TrmLineCompareState state = a == b ? csEqual : csModified;
            m_result[0].Add(a, state);
            m_result[1].Add(b, state);
        }
        for (int i = m; i < n; ++i) {
            m_result[1].Add(TakeFront(1), csDeleted);
            m_result[0].Add(QString(), csEmpty);
        }
    }
}

void TrmCustomDiffEngine::DiffCompleted() {
    for (int side = 0; side < 2; ++side)
        while (Remaining(side) > 0) m_result[side].Add(TakeFront(side), csEqual);
    while (m_result[0].Count() < m_result[1].Count()) m_result[0].Add(QString(), csEmpty);
    while (m_result[1].Count() < m_result[0].Count()) m_result[1].Add(QString(), csEmpty);
    if (OnDiffCompleted) OnDiffCompleted(this);
}

TrmDiffEngine::TrmDiffEngine(QObject* owner) : TrmCustomDiffEngine(owner) {
    // Depth 3 asks for four agreeing lines before a block ends. fdoCaseSensitive is not among the
    // options given here, so these settings compare without regard to ASCII case.
    SetMatchDepth(3);
    SetDiffOptions({fdoIgnoreSpecialCharacters, fdoIgnoreTrailingWhiteSpace, fdoIgnoreLeadingWhiteSpace});
}

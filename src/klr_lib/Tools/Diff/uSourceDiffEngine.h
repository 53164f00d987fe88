// A line-based comparer of two texts. It walks both texts from the top, passes over runs of
// equal lines and, at each difference, searches forward for the nearest point where the texts
// agree again for a few lines; the lines before that point form one difference block. The result
// is two line lists of equal length, aligned row by row, each line with its state.
//
// It is a greedy resynchronising comparer: the first agreement found in a fixed search order
// wins. A block of n lines costs about n * n * (depth + 1) line comparisons, which suits texts of
// a few thousand lines such as DDL scripts.
#pragma once

#include <bitset>
#include <functional>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Set.h"

class QIODevice;
class KStringList;

// csInserted: only the first text has the line; csDeleted: only the second has it; csModified:
// one line of a changed pair; csEmpty: a blank filler opposite a line without partner
enum TrmLineCompareState : uint8_t { csEqual, csDeleted, csInserted, csModified, csEmpty };
enum TrmDiffOption : uint8_t {
    fdoCaseSensitive, fdoIgnoreSpecialCharacters, fdoIgnoreTrailingWhiteSpace, fdoIgnoreLeadingWhiteSpace
};
using TrmDiffOptions = KSet<TrmDiffOption>;
// A set of 8-bit characters
using TrmCharacterSet = std::bitset<256>;
using TrmDiffProgressEvent = std::function<void(int percentComplete)>;
using TrmDiffNotifyEvent = std::function<void(QObject* sender)>;

// A block of lines of one text: StartLine is the index of its first line, EndLine the index
// just past its last
struct TrmDiffBlock {
    int StartLine = 0;
    int EndLine = 0;
    int Length() const { return EndLine - StartLine; }
};

// One aligned result list: lines with their states
class TrmDiffLines {
public:
    int Count() const { return int(m_lines.size()); }
    const QString& Line(int index) const { return m_lines.at(index); }
    TrmLineCompareState State(int index) const { return m_states.at(size_t(index)); }
    const QStringList& Lines() const { return m_lines; }
    void Add(const QString& line, TrmLineCompareState state) {
        m_lines.append(line);
        m_states.push_back(state);
    }
    void Clear() {
        m_lines.clear();
        m_states.clear();
    }

private:
    QStringList m_lines;
    std::vector<TrmLineCompareState> m_states;
};

class TrmCustomDiffEngine : public QObject {
public:
    explicit TrmCustomDiffEngine(QObject* owner = nullptr);
    ~TrmCustomDiffEngine() override;

    // Each loads the two texts (ClearData first) and compares them at once. A file or stream
    // that cannot be read raises before anything is compared.
    void CompareFiles(const QString& fileName1, const QString& fileName2);
    void CompareStreams(QIODevice* stream1, QIODevice* stream2);
    void CompareSource(const KStringList& source1, const KStringList& source2);
    void CompareSource(const QStringList& source1, const QStringList& source2);
    void StartCompare();
    // Both sources are empty
    bool AtEOF() const;
    void ClearData();
    // Moves up to m lines of the first and n of the second source to their results as csEqual
    void MoveDown(int m, int n);
    QString RemoveCharacters(const QString& text) const;

    // The aligned results of the last compare (the same number of lines)
    const TrmDiffLines& Result1() const { return m_result[0]; }
    const TrmDiffLines& Result2() const { return m_result[1]; }
    // Lines of each text not yet placed
    int Source1Count() const { return Remaining(0); }
    int Source2Count() const { return Remaining(1); }
    // Line counts of the texts when the compare started; -1 before the first compare
    int Count1() const { return m_count[0]; }
    int Count2() const { return m_count[1]; }

    int GetMatchDepth() const { return m_matchDepth; }
    // Accepted only when 0 < value < 100
    void SetMatchDepth(int value);
    TrmDiffOptions GetDiffOptions() const { return m_options; }
    void SetDiffOptions(TrmDiffOptions value) { m_options = value; }
    TrmCharacterSet SpecialCharacters;  // #0..#31 at creation

    TrmDiffNotifyEvent OnDiffCompleted;
    TrmDiffProgressEvent OnDiffProgress;

protected:
    // The depth + 1 line pairs from offset1 and offset2 of the remaining texts are equal; lines
    // past the end of a text read as empty
    virtual bool MatchLines(int offset1, int offset2, int depth);
    virtual void DiffStarted() {}
    virtual void DiffFound(const TrmDiffBlock& block1, const TrmDiffBlock& block2);
    virtual void DiffCompleted();
    void CompareData();

private:
    int Remaining(int side) const { return int(m_source[side].size()) - m_head[side]; }
    // The line at `offset` of the remaining text, as compared (normalised)
    const QString& Compared(int side, int offset) const;
    QString Normalise(const QString& line) const;
    void LoadSources(const QStringList& text1, const QStringList& text2);
    void ReportProgress();
    QString TakeFront(int side);

    QStringList m_source[2];
    std::vector<QString> m_compared[2];  // the normalised form of every source line
    int m_head[2] = {0, 0};              // lines already placed
    TrmDiffLines m_result[2];
    int m_count[2] = {-1, -1};
    TrmDiffOptions m_options;
    int m_matchDepth = 3;
    QString m_empty;
};

class TrmDiffEngine : public TrmCustomDiffEngine {
public:
    // MatchDepth 3; case-insensitive, ignoring white space at both ends and control characters
    explicit TrmDiffEngine(QObject* owner = nullptr);
};

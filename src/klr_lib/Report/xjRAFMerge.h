// Merges report archive files into one archive with continuous page numbers.
//
// A report archive is a 32-bit little-endian offset H at which the page data begins, then
// (H - 4) / 8 entries of 8 bytes (the page's data offset counted from H, and its page number),
// then the pages, each one "TPF0" stream. A page ends where the next one begins; the last one at
// the end of the file. TxjRAFMerge reads the headers of every source file, copies the pages one
// after another into the destination and, with RenumberPages, rewrites the page variables of
// each page ("vtPageNo" ... "vtPageCount", see uReportArchive.h) for the merged document.
//
// Every offset and size read from a source is checked against the file: a source that points
// outside itself is "<file> is not a valid RAF file." and nothing is written. The destination is
// replaced whole (QSaveFile), so a failed merge leaves no half-written file.
//
// One object per merge; main thread or any single thread. Qt Core only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

class QFile;

KLR_EXCEPTION_CLASS(ERAFMergeError, Exception);

// One page of the merge
struct TRBPage {
    int FileIndex = 0;     // the source file
    int PageNo = 0;        // in its file, from 1
    qint64 Offset = 0;     // of the page's bytes in the source file
    qint64 Size = 0;
    int NewPageNo = 0;     // in the merged document, from 1
    qint64 NewOffset = 0;  // from the start of the merged page data
};
using TPageList = std::vector<TRBPage>;

class TxjRAFMerge {
public:
    using TNotifyEvent = std::function<void(TxjRAFMerge* sender)>;

    TxjRAFMerge();
    ~TxjRAFMerge();
    TxjRAFMerge(const TxjRAFMerge&) = delete;
    TxjRAFMerge& operator=(const TxjRAFMerge&) = delete;

    QStringList SourceFiles;
    QString DestinationFile;
    bool RenumberPages = false;
    TNotifyEvent OnProgress;

    const QString& StatusText() const { return m_statusText; }
    int ProgressMax() const { return m_progressMax; }
    int ProgressPosition() const { return m_progressPosition; }
    qint64 TotalBytes() const { return m_totalBytes; }
    int TotalPages() const { return m_totalPages; }
    // The pages of the last merge (kept for inspection until the next Execute)
    const TPageList& Pages() const { return m_lastPages; }

    // Merges SourceFiles into DestinationFile and answers the number of pages. Raises
    // ERAFMergeError for an invalid source or an output that cannot be written.
    int Execute();

    // The page variables of one page rewritten for page `newPageNo` of `totalPages`. A hit whose
    // "TEXT" header, stored length or zero terminator does not fit inside the page is left as
    // it is.
    static QByteArray RenumberPage(const QByteArray& page, int newPageNo, int totalPages);

private:
    void SetStatus(const QString& text);
    void Advance();
    void Report();

    QString m_statusText;
    int m_progressMax = 0;
    int m_progressPosition = 0;
    qint64 m_totalBytes = 0;
    int m_totalPages = 0;
    std::vector<std::unique_ptr<QFile>> m_streams;
    TPageList m_pages;
    TPageList m_lastPages;
};

// Sunday's quick search on upper-cased characters: a shift table over the letters A-Z and one
// class for every other byte. Windows are compared at each position from `start` while the
// position is less than text length minus pattern length, so a match ending at the very end of
// the text is not found (page variables always end in a zero byte). Answers the position
// (from 0) or -1.
int QuickSearch(const QByteArray& pattern, const QByteArray& text, int start);
// Compares without regard to case at start, start - 1, ..., 0; the first match or -1
int SearchBack(const QByteArray& pattern, const QByteArray& text, int start);

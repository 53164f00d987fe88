// Prepared report pages and the report archive file.
//
// A prepared page is a list of drawing items in layout units (1/720 inch): single text lines,
// rules, filled rectangles, check boxes and page variables. Pages are painted by the print layer
// (Printing/uReportEngine.h) and stored in report archives (format in Report/xjRAFMerge.h).
//
// Each archived page is one stream of our own encoding, beginning with "TPF0". It is laid out so
// that the archive merge can renumber pages without understanding the rest of the stream:
// - a page variable is stored as the bytes "TEXT", byte 6, one length byte, its text (ASCII),
//   its kind identifier ("vtPageSetDesc", ...) and a zero byte;
// - every other text is stored as its UTF-8 bytes, each followed by a zero byte, and every
//   number as 4 little-endian bytes whose top byte is zero, so that no run of six letters (and
//   thus no "VTPAGE") can occur outside the page variables, whatever the texts hold.
//
// Qt Core only.
#pragma once

#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QString>

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(EReportArchiveError, Exception);

// Layout units per inch and per millimetre
constexpr int KLR_REPORT_UNITS_PER_INCH = 720;
inline int KLR_ReportUnitsFromMM(double mm) { return int(mm * KLR_REPORT_UNITS_PER_INCH / 25.4 + 0.5); }

enum class TReportItemKind : quint8 { End = 0, Text = 1, Line = 2, Fill = 3, Check = 4, PageVar = 5 };
enum class TReportAlign : quint8 { Left = 0, Center = 1, Right = 2 };

struct TReportPageItem {
    TReportItemKind Kind = TReportItemKind::Text;
    QRect Rect;                 // layout units, from the page's top left corner
    TReportAlign Align = TReportAlign::Left;
    bool Bold = false;
    bool Mono = false;          // Courier New
    int FontSize10 = 100;       // tenths of a point
    QString Text;               // Text and PageVar (the text shown)
    QString VarKind;            // PageVar: "vtPageNo", ..., "vtPageCount"
    quint32 Color = 0;          // Fill: 0xRRGGBB; Line: the pen colour
    bool Checked = false;       // Check
};

struct TReportPage {
    int Width = 0;   // layout units
    int Height = 0;
    std::vector<TReportPageItem> Items;
};

// The shown text of a page variable: "vtPageNo" the page number, "vtPageNoDesc" "Page n",
// "vtPageSet" "n of m", "vtPageSetDesc" "Page n of m", "vtPageCount" m, anything else " "
// (kinds compared without regard to case)
QString KLR_PageVariableText(const QString& kind, int pageNo, int pageCount);
bool KLR_IsPageVariable(const QString& kind);

// One page as an archive stream, and back. Decoding raises EReportArchiveError naming `source`.
QByteArray KLR_EncodeReportPage(const TReportPage& page);
TReportPage KLR_DecodeReportPage(const QByteArray& data, const QString& source);

// Writes the pages as one archive (page numbers from 1), replacing the file whole; raises
// EReportArchiveError when it cannot be written
void KLR_WriteReportArchive(const QString& fileName, const std::vector<TReportPage>& pages);
// Reads every page of an archive; raises "<file> is not a valid RAF file." for a file whose
// header, entries or pages do not fit, and a clear error for one that cannot be opened
std::vector<TReportPage> KLR_ReadReportArchive(const QString& fileName);

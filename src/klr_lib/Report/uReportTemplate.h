// Report templates (".rtm"): the layout of a report, in the XML line format of tvXML.
//
// The document holds one element REPORT (NAME, PIPELINE: the master pipeline's user name,
// PAPER "Letter" or "A4" or PAGE_WIDTH and PAGE_HEIGHT, MARGIN or MARGIN_LEFT/TOP/RIGHT/BOTTOM;
// lengths in millimetres) with PARAMETER elements (NAME, VALUE: defaults of report parameters)
// and three bands: HEADER and FOOTER (on every page) and DETAIL (once per master record). A band
// is a sequence of blocks printed one below the other:
//   ROW        HEIGHT (the least height); items placed by LEFT, TOP, WIDTH, HEIGHT:
//     LABEL    TEXT
//     FIELD    FIELD (PIPELINE: another pipeline than the band's); WRAP="1" makes it stretch
//     MEMO     FIELD; always wraps and stretches, also over page breaks
//     CHECK    FIELD; a check mark when the value is "True"
//     SYSVAR   KIND: "PrintDateTime" (FORMAT, as "mmmm d, yyyy hh:nn"), "vtPageNo",
//              "vtPageNoDesc", "vtPageSet", "vtPageSetDesc" or "vtPageCount"
//     COUNTER  the running number of the band's record, FORMAT as "#'.'"
//     SHAPE    a filled strip over the row's full height (COLOR "#RRGGBB"), SHOW="Even" or
//              "Odd" for even or odd running numbers only
//     LINE     a rule along the item's top edge
//   Text items take FONT ("Courier New" for the fixed font), SIZE (points), BOLD="1", ALIGN
//   ("Left", "Center", "Right").
//   REGION     NAME, HIDE_PARAM (parameter names, ";"-separated: hidden when one is "1"),
//              HIDE_IF_EMPTY (a field of the band's pipeline: hidden when it is empty); blocks
//   SUBREPORT  NAME, PIPELINE (a detail pipeline), HIDE_PARAM; a TITLE band printed before its
//              records (when it has any) and a DETAIL band per record
//
// A template that is missing, malformed or names an unknown element or attribute value is an
// EReportTemplateError whose message names the file. Qt Core only.
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QDateTime;

#include "uKLR_Exceptions.h"
#include "uReportArchive.h"

KLR_EXCEPTION_CLASS(EReportTemplateError, Exception);

enum class TRptItemKind { Label, Field, Memo, Check, SysVar, Counter, Shape, Line };

struct TRptItem {
    TRptItemKind Kind = TRptItemKind::Label;
    int Left = 0, Top = 0, Width = 0, Height = 0;  // layout units, from the row's top left
    QString Text;      // Label
    QString Field;     // Field, Memo, Check
    QString Pipeline;  // empty: the band's pipeline
    QString VarKind;   // SysVar
    QString Format;    // SysVar PrintDateTime, Counter
    QString Show;      // Shape: "", "Even", "Odd"
    bool Bold = false;
    bool Mono = false;
    bool Wrap = false;  // Memo always
    int FontSize10 = 100;
    TReportAlign Align = TReportAlign::Left;
    quint32 Color = 0xD3D3D3;
};

enum class TRptBlockKind { Row, Region, SubReport };

struct TRptBlock {
    TRptBlockKind Kind = TRptBlockKind::Row;
    QString Name;
    int Height = 0;               // Row: the least height
    std::vector<TRptItem> Items;  // Row
    QStringList HideParams;       // Region, SubReport
    QString HideIfEmpty;          // Region
    QString Pipeline;             // SubReport
    std::vector<TRptBlock> Title;   // SubReport
    std::vector<TRptBlock> Blocks;  // Region; SubReport: its detail band
};

struct TReportTemplate {
    QString FileName;
    QString Name;
    QString Pipeline;
    int PageWidth = 0, PageHeight = 0;  // layout units
    int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    std::vector<std::pair<QString, QString>> Parameters;  // declared defaults
    std::vector<TRptBlock> Header, Footer, Detail;
    // Every pipeline user name the template reads
    QStringList PipelineNames() const;
};

TReportTemplate KLR_LoadReportTemplate(const QString& fileName);
TReportTemplate KLR_ParseReportTemplate(const QByteArray& bytes, const QString& fileName);

// A date format of the templates ("mmmm d, yyyy hh:nn": m month, n minute) applied, in English
QString KLR_FormatReportDateTime(const QString& format, const QDateTime& when);
// A number format of the templates: "#" and "0" digits, quoted literals ("#'.'" gives "3.")
QString KLR_FormatReportNumber(const QString& format, int value);

/*
 * Lays rows out in columns by padding on the right, with header and rows taking their widths from
 * ColumnWidth so that they line up.
 */
#include "uExportDataPaddedText.h"

#include "uKLR_Statement.h"

namespace {

// A column's width: the field's display width, and for times and time stamps room for the
// fraction's digits below the millisecond as well ("HH:mm:ss.zzzzzz", "yyyy-MM-dd HH:mm:ss.zzzzzz")
int ColumnWidth(TKLR_Cursor* cursor, const TWrittenField& f) {
    const int width = cursor->GetFieldDisplayWidth(f.Index);
    switch (f.Type) {
    // HH:mm:ss takes 8 characters, the point 1 and six fraction digits 6, which makes 15; a date
    // of 10 and a blank in front make 26.
    case ftTime: return std::max(width, 15);
    case ftDateTime: case ftTimeStamp: return std::max(width, 26);
    default: return width;
    }
}

}  // namespace

void TExportDataPaddedText::ProcessHeader() {
    QStringList pieces;
    for (const TWrittenField& f : m_fields) {
        const int width = ColumnWidth(Cursor, f);
        pieces << (f.Name.size() < width ? f.Name.leftJustified(width, QLatin1Char(' ')) : f.Name);
    }
    const QString line = pieces.join(QLatin1Char(' '));
    WriteLine(line);
    WriteLine(QString(line.size(), QLatin1Char('-')));
}

void TExportDataPaddedText::ExportRecord() {
    QString line;
    bool first = true;
    for (const TWrittenField& f : m_fields) {
        const QString text = Cursor->FieldIsNull(f.Index)  ? CustomNULLText
                             : EximIsDateTimeType(f.Type) ? EximDateTimeText(Cursor, f)
                                                          : Cursor->GetFieldAsString(f.Index);
        int width = ColumnWidth(Cursor, f);
        // Matches the header, which writes a long name whole: with display width 4 and an
        // 8-character name, AB gets six blanks, or two without a header.
        if (HeaderIncluded) width = std::max<int>(width, int(f.Name.size()));
        if (!first) line += QLatin1Char(' ');
        first = false;
        line += text;
        // A longer text moves the later columns of its row to the right.
        if (text.size() < width) line += QString(width - text.size(), QLatin1Char(' '));
    }
    WriteLine(line);
}

#include "uExportDataPaddedText.h"

#include "uKLR_Statement.h"

void TExportDataPaddedText::ProcessHeader() {
    QStringList pieces;
    for (const TWrittenField& f : m_fields) {
        const int width = Cursor->GetFieldDisplayWidth(f.Index);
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
        const QString text = Cursor->FieldIsNull(f.Index) ? CustomNULLText : Cursor->GetFieldAsString(f.Index);
        int width = Cursor->GetFieldDisplayWidth(f.Index);
        if (HeaderIncluded) width = std::max<int>(width, int(f.Name.size()));
        if (!first) line += QLatin1Char(' ');
        first = false;
        line += text;
        if (text.size() < width) line += QString(width - text.size(), QLatin1Char(' '));
    }
    WriteLine(line);
}

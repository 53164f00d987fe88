// TExportDataCSV (format 4, "csv"): rows as delimiter-separated lines.
//
// Options: "COLUMN_DELIMITER" (its first character; "," when absent), "TEXT_DELIMITER" (its
// first character encloses text values, "NONE" for none; a double quote when absent) and
// "DATEFORMAT_USEWINDOWS" ("1": dates and times in the locale's short date and long time
// forms; otherwise the fixed forms "MM/DD/YYYY" and "hh:nn:ss:zzz"). Numbers are written in the
// cursor's own locale-independent form; the writer changes no process-wide formatting state.
//
// Every field gets its place in every row, so values stay under their header: text types
// (and GUIDs and types the writer does not know) as enclosed text, numbers and booleans bare,
// dates and times in the chosen form, binary and large-object types as "(BLOB)"; NULL as the
// NULL text, enclosed for the text types.
//
// A row is built as UTF-8 bytes in the output buffer from the cursor's raw values (texts and
// exact numbers as fetched, integers, dates and times as numbers): no text object per value; the
// values a cursor holds otherwise, and the locale's date forms, go through ValueText.
#pragma once

#include "uExportDataPlainText.h"

class TExportDataCSV : public TExportDataPlainText {
public:
    using TExportDataPlainText::TExportDataPlainText;
    QString ClassName() const override { return QStringLiteral("TExportDataCSV"); }

    void Prepare() override;
    void ProcessHeader() override;
    void ExportRecord() override;

    // The value text of one field of the cursor's current row
    QString ValueText(const TWrittenField& field);

private:
    QString Enclosed(const QString& text) const;
    // The value of one field appended to `out` as UTF-8
    void AppendValue(TEximByteBuffer& out, const TWrittenField& field);
    void AppendEnclosed(TEximByteBuffer& out, const char* bytes, int64_t size) const;

    QByteArray m_columnDelimiterBytes, m_textDelimiterBytes;
    QByteArray m_nullPlain, m_nullEnclosed;  // the NULL text as it is written
    char m_asciiTextDelimiter = 0;           // the text delimiter where it is one byte; else 0

    QChar m_columnDelimiter = QLatin1Char(',');
    QChar m_textDelimiter = QLatin1Char('"');
    bool m_hasTextDelimiter = true;
    bool m_localeDates = false;
};

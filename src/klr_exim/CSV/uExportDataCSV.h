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

    QChar m_columnDelimiter = QLatin1Char(',');
    QChar m_textDelimiter = QLatin1Char('"');
    bool m_hasTextDelimiter = true;
    bool m_localeDates = false;
};

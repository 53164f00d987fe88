// TExportDataDIF (format 7, "dif"): the rows in the Data Interchange Format through the text
// output (a file, one file per relation, or the clipboard). A table section is 13 lines (TABLE,
// the title with the query or the relation's name, VECTORS with the column count, TUPLES with
// the count of tuples that follow, the header tuple included, DATA), then an optional header
// tuple, one tuple per row, and "EOD"; a multi-relation export writes one section per relation.
// The tuples of a section are held in a temporary file until the section ends, when their count
// is known.
//
// Values: integers ("0,<n>", "V", the 64-bit value) and floats ("0,<shortest>", "V", "." as
// decimal point) as numbers, everything else as a string ("1,0" and the text in double quotes,
// inner double quotes doubled, line breaks as blanks); NULL as the empty string.
#pragma once

#include <memory>

#include <QtCore/QTemporaryFile>

#include "uExportDataPlainText.h"

class TExportDataDIF : public TExportDataPlainText {
public:
    using TExportDataPlainText::TExportDataPlainText;
    QString ClassName() const override { return QStringLiteral("TExportDataDIF"); }

    void Prepare() override;
    void PrepareForRelation() override;
    void ProcessHeader() override;
    void ExportRecord() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

    // A string value's second line: the text in double quotes, made fit for one line
    static QString StringLine(const QString& text);

private:
    void BeginSection(const QString& title, int columns);
    // A line of the section's tuples
    void Put(const QString& line);
    // The section's head with its counts, its tuples and "EOD"; nothing when none is open
    void EndSection();

    std::unique_ptr<QTemporaryFile> m_tuples;
    QString m_title;
    int m_columns = 0;
    int64_t m_tupleCount = 0;
};

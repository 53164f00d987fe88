// TExportDataDIF (format 7, "dif"): the rows in the Data Interchange Format through the text
// output (a file, one file per relation, or the clipboard). A table section is 13 lines (TABLE,
// the title with the query or the relation's name, VECTORS, TUPLES with the field count, DATA),
// then an optional header tuple, one tuple per row, and "EOD"; a multi-relation export writes
// one section per relation.
//
// Values: integers ("0,<n>", "V", the 64-bit value) and floats ("0,<shortest>", "V", "." as
// decimal point) as numbers, everything else as a string ("1,0" and the text in double quotes,
// inner double quotes doubled, line breaks as blanks); NULL as the empty string.
#pragma once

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
    void WriteSection(const QString& title, int fieldCount);
    void WriteEnd();
};

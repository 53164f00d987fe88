// TExportDataPaddedText (format 5, "txt"): rows as fixed-width columns, one blank between
// them. A column is as wide as the field's display width, or as its name when the header is
// written and the name is longer; shorter texts are padded on the right with blanks, longer ones
// are written whole. The header is the names line and a line of "-" as long.
#pragma once

#include "uExportDataPlainText.h"

class TExportDataPaddedText : public TExportDataPlainText {
public:
    using TExportDataPlainText::TExportDataPlainText;
    QString ClassName() const override { return QStringLiteral("TExportDataPaddedText"); }

    void ProcessHeader() override;
    void ExportRecord() override;
};

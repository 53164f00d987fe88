// TExportDataLotus123 (format 6, "wks"): the rows as a WK1 worksheet: BOF, an optional header
// row of LABEL cells, one row of cells per data row, EOF. Column before row in every cell.
// Integers between -32768 and 32767 are INTEGER cells, Largeint values and other integers and
// numbers NUMBER cells, texts, dates and times LABEL cells (Windows-1252, cut to 97 bytes), NULL
// an empty (BLANK) cell; Booleans and binary types leave their column empty.
//
// One file in the single-source modes, one file per relation in the multi-relation mode,
// whatever the output target. The row field is read as a signed 16-bit number, so a worksheet
// holds 32768 rows: a row beyond them ends the export with an error, the rows before it stay
// in a finished file.
#pragma once

#include <vector>

#include "uEximBinaryFile.h"
#include "uEximCodePage.h"
#include "uEximCommon.h"
#include "uExportData.h"

class TExportDataLotus123 : public TExportData {
public:
    using TExportData::TExportData;
    ~TExportDataLotus123() override;

    void Prepare() override;
    void ProcessHeader() override;
    void ExportRecord() override;
    void PrepareForRelation() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

    static constexpr int kMaxRows = 32768;
    static constexpr int kMaxLabelBytes = 97;

private:
    void Open(const QString& fileName);
    void Close();
    void Label(int column, const QString& text);
    void Number(int column, double value);

    TEximBinaryFile m_file;
    std::vector<TWrittenField> m_fields;
    int64_t m_row = 0;
    // The check of the text against the code page, which writes no file (uEximCodePage.h)
    bool m_checkOnly = false;
    TEximCodePageCheck m_check;
};

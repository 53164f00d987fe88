// TExportDataExcel (format 3, "xls"): the rows as a bare BIFF worksheet stream: BOF, an
// optional header row of LABEL cells, one row of cells per data row, EOF. Integers strictly
// between -536870911 and 536870911 are RK cells, other numbers NUMBER cells, texts, dates and
// times LABEL cells (Windows-1252, at most 255 bytes; dates and times with every digit of the
// fraction the server gives), NULL a LABEL of the NULL text; Booleans and binary types leave
// their column empty. With the option "CHECK_CODE_PAGE" the writer writes nothing and notes the
// text the code page cannot hold (uEximCodePage.h); so do the dBASE and Lotus writers.
//
// One file in the single-source modes; per-relation files in the multi-relation mode, which
// needs the folder target (it fails before writing otherwise). A worksheet holds 65536 rows:
// a row beyond them ends the export with an error, the rows before it stay in a finished file.
#pragma once

#include <vector>

#include "uEximBinaryFile.h"
#include "uEximCodePage.h"
#include "uEximCommon.h"
#include "uExportData.h"

class TExportDataExcel : public TExportData {
public:
    using TExportData::TExportData;
    ~TExportDataExcel() override;

    void Prepare() override;
    void ProcessHeader() override;
    void ExportRecord() override;
    void PrepareForRelation() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxLabelBytes = 255;

private:
    void Open(const QString& fileName);
    void Close();
    void Label(int column, const QString& text);

    TEximBinaryFile m_file;
    std::vector<TWrittenField> m_fields;
    int64_t m_row = 0;
    // The check of the text against the code page, which writes no file (uEximCodePage.h)
    bool m_checkOnly = false;
    TEximCodePageCheck m_check;
};

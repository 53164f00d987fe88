// TExportDataDBF (format 1, "dbf"): the rows as a dBASE III table without memo file: a 32-byte
// header, one 32-byte descriptor per described field, 0x0D, then fixed-length records. One file
// per single-relation or result-set export (OutputFilename), one file per relation in the folder
// OutputFilename in the multi-relation mode, whatever the output target; the record count is
// written into the header when the file is finished, and the file ends with 0x1A. The header
// carries the day of writing as the last update and the language driver of the code page of
// the text, Windows-1252.
//
// Descriptors: text types "C" of the field's size (at most 254 bytes), integers "N" wide enough
// for the whole type with no decimals (Smallint and Word 6, Integer and AutoInc 11, Largeint
// 20), BCD, FMT BCD and currency "N" of their precision and scale, floats "N" 20 with 6
// decimals, dates "D", date-times "T" (the Julian day and the milliseconds since midnight, each
// 32 bits), times "C" 15 ("hh:mm:ss.zzz" and the digits below the millisecond the server
// gives); other types are not written.
// A number that does not fit its field is written as "*" fill, never cut; NULL is blanks. More
// than 255 described fields fail before anything is written.
#pragma once

#include <vector>

#include "uEximBinaryFile.h"
#include "uEximCodePage.h"
#include "uEximCommon.h"
#include "uExportData.h"

class TExportDataDBF : public TExportData {
public:
    using TExportData::TExportData;
    ~TExportDataDBF() override;

    void Prepare() override;
    void PrepareForRelation() override;
    void ExportRecord() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

    // One described field
    struct TDescriptor {
        TWrittenField Field;
        char Letter = 'C';
        int Length = 0;
        int Decimals = 0;
        bool IsTime = false;
    };
    // The descriptor of a field; false for a type that is not written
    static bool Describe(TKLR_Cursor* cursor, const TWrittenField& field, TDescriptor* descriptor);
    // A number in the field's pattern: exactly `length` characters, zero-filled on the left, the
    // sign first, "." as decimal point; "*" fill when it does not fit. `digits` is the value's
    // text: an optional "-", digits, optionally "." and digits
    static QByteArray NumberText(const QString& digits, int length, int decimals);

private:
    void Open(const QString& fileName);
    void Finish();

    TEximBinaryFile m_file;
    std::vector<TDescriptor> m_descriptors;
    uint32_t m_records = 0;
    int m_recordLength = 1;
    // The check of the text against the code page, which writes no file (uEximCodePage.h)
    bool m_checkOnly = false;
    TEximCodePageCheck m_check;
};

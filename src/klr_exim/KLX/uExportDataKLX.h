// TExportDataKLX (format 8, "klx"): several relations into one zip archive, OutputFilename.
// Each relation becomes a table document (its columns and rows) under a unique bare name of the
// form "klrXXXXXX"; "meta.xml" (the catalogue of relation names and their members) is added
// last. Works in the multi-relation mode only; Columns, HeaderIncluded and OutputTarget have no
// effect.
//
// Values are the cursor's text, BLOB-typed columns their bytes in hexadecimal (read as bytes,
// never through a text form; a text BLOB as its UTF-8 bytes); a NULL carries "<i>ISNULL"="1".
// Every relation's document is written row by row, each row's bytes built straight from the
// cursor's raw values, in blocks of 1 MiB into a temporary file, which goes into the archive when
// its relation ends: memory holds a few blocks, whatever the table's size. A member that is
// deflated has its blocks deflated on worker threads while the rows are read (TKLXBlockDeflater):
// the temporary file holds the deflated stream, which goes into the archive as it is.
//
// Option "COMPRESSION_LEVEL": 0 stores the members, 1 (fastest) to 9 (smallest) deflate at that
// level; absent or empty, libzip's default level (9), as archives have always been written.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QByteArray>

#include "uEximCommon.h"
#include "uExportData.h"
#include "uKLR_FieldTypes.h"

class QTemporaryFile;
class TKLXBlockDeflater;

class TExportDataKLX : public TExportData {
public:
    TExportDataKLX(TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode, TKLR_Cursor* cursor);
    ~TExportDataKLX() override;

    // The column type word of a field type; other types raise
    // "Unhandled Field Type in TExportDataKLX.GetColType"
    static QString GetColType(TFieldType type);

    void ProcessHeader() override {}
    void Prepare() override;
    void PrepareForRelation() override;
    void ExportRecord() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

private:
    void Write(const QString& text);
    // The block written (deflated, or as it is when the member is stored)
    void WriteOut();
    void WriteToFile(const char* bytes, qsizetype size);
    // The value of one field as its attribute's text, appended to `out` as UTF-8
    void AppendValue(TEximByteBuffer& out, int index, bool blob);

    std::unique_ptr<QTemporaryFile> m_file;  // the current relation's document
    std::unique_ptr<TKLXBlockDeflater> m_deflater;  // its blocks on their way to the file, deflated
    TEximByteBuffer m_buffer;                // its text not yet written
    bool m_rows = false;
    QString m_memberName;
    std::vector<bool> m_blob;  // per cursor field: TYPE_BLOB
    std::vector<TFieldType> m_types;
    int m_relationIndex = 0;
    int m_compressionLevel = -1;  // kKLXDefaultCompression
    bool m_prepared = false;  // an export that failed before its start writes no catalogue
};

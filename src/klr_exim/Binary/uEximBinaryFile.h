// TEximBinaryFile: the output of the binary writers (dBASE, Excel, Lotus). Bytes are collected
// and written in blocks; a header field can be rewritten once the data behind it is known.
// Errors raise an Exception naming the file; a file left open when its owner dies is closed
// without raising.
#pragma once

#include <cstdint>
#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "uKLR_FieldTypes.h"

class TEximBinaryFile {
public:
    TEximBinaryFile() = default;
    ~TEximBinaryFile();
    TEximBinaryFile(const TEximBinaryFile&) = delete;
    TEximBinaryFile& operator=(const TEximBinaryFile&) = delete;

    // Creates (or truncates) the file; a file still open is closed first
    void Open(const QString& fileName);
    bool IsOpen() const { return m_file != nullptr; }
    void Write(const QByteArray& bytes);
    void Write(const char* data, qsizetype size);
    // Rewrites bytes already written, at `offset` from the start of the file
    void WriteAt(qint64 offset, const QByteArray& bytes);
    // Writes what is pending and closes; nothing when no file is open
    void Close();

private:
    void Flush();
    [[noreturn]] void Fail(const QString& what) const;

    std::unique_ptr<QFile> m_file;
    QByteArray m_buffer;
};

// Little-endian integers and IEEE doubles appended to a byte array
void EximPut16(QByteArray& out, uint16_t value);
void EximPut32(QByteArray& out, uint32_t value);
void EximPutDouble(QByteArray& out, double value);

// Whether the worksheet writers (Excel, Lotus) give a field of this type a cell; the others keep
// their column empty
bool EximHasWorksheetCell(TFieldType type);

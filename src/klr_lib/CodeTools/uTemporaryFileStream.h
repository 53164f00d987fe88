// A stream over a temporary file of its own (prefix "klr" in the system's temporary folder),
// for large values such as BLOB contents; the file is deleted when the stream is freed.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(EFCreateError, Exception);

enum TSeekOrigin { soFromBeginning, soFromCurrent, soFromEnd };

class TTemporaryFileStream {
public:
    // Creates the file empty and opens it for reading and writing; non-empty initial data is
    // written (the position is then at its end). EFCreateError when no file can be made.
    explicit TTemporaryFileStream(const QByteArray& initialData = QByteArray());
    ~TTemporaryFileStream();
    TTemporaryFileStream(const TTemporaryFileStream&) = delete;
    TTemporaryFileStream& operator=(const TTemporaryFileStream&) = delete;

    // Bytes read or written
    qint64 Read(char* buffer, qint64 count);
    qint64 Write(const char* buffer, qint64 count);
    // The new position
    qint64 Seek(qint64 offset, TSeekOrigin origin);
    void SetSize(qint64 size);
    qint64 Size() const;
    qint64 Position() const;

    // The whole content, read from the start; the position is at the start before and after
    QByteArray GetDataString();
    // Writes from the start without shortening the file; the position is at the start before
    // and after (ClearContents first replaces a longer content)
    void SetDataString(const QByteArray& data);
    void ClearContents();
    const QString& GetFilename() const { return m_fileName; }

    // The open file, for the platform's stream users
    QFile& File() { return m_file; }

private:
    void WriteAll(const char* data, qint64 count);
    QString m_fileName;
    QFile m_file;
};

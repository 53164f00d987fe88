// TCSVRecordReader: reads the records of a CSV file one at a time. A record is one line, or
// several when a quoted value is still open at the end of a line (the line break then belongs to
// the value). Files are UTF-8; a byte order mark at the start is skipped.
//
// Each record keeps its raw bytes (for the error file, so a failed record is saved exactly as
// read), the index of its first line (counted from 0) and how many lines it spans. A record
// that is not valid UTF-8, or whose quoted value is never closed before the end of the file,
// carries an error message instead of being split; messages count lines from 1, as an editor
// shows them, and name the line at fault (for a value spanning lines, the line that is not
// UTF-8, or the line where the unclosed value begins).
#pragma once

#include <cstdint>

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;

class TCSVRecordReader {
public:
    struct TRecord {
        QString Text;       // the record without its final line break
        QByteArray Raw;     // the same as read from the file
        int64_t FirstLine = 0;  // from 0
        int64_t Lines = 0;  // lines of the file the record spans
        QString Error;      // empty when the record can be split
    };

    // `quote` is the character that encloses values (QChar() for none)
    TCSVRecordReader(QIODevice* input, QChar delimiter, QChar quote);

    bool AtEnd() const;
    // The next record; call only when not AtEnd
    TRecord Next();
    // Lines read so far
    int64_t LinesRead() const { return m_line; }

private:
    enum class TState { ValueStart, Bare, Quoted, QuoteSeen };
    void Scan(QStringView text);
    // The next line of the input with its line break (none at the file's end), read through a
    // buffer of the reader's own: one read of the device per many lines
    QByteArrayView ReadLine();

    QIODevice* m_input;
    QChar m_delimiter;
    QChar m_quote;
    int64_t m_line = 0;
    bool m_bomChecked = false;
    TState m_state = TState::ValueStart;
    QByteArray m_buffer;
    qsizetype m_at = 0;  // the next unread byte of m_buffer
};

// A table document of a KLX archive read as it is inflated, one row at a time, so memory stays
// the same whatever the number of rows.
//
// The document is the program's line format (tvXMLParser.h): the declaration, then tags that each
// sit within one line. The head is EXPORT > TABLE_METADATA (NAME) > COLUMNS > COLUMN (NAME, TYPE),
// the rows every element inside EXPORT > TABLE_DATA > ROWS, with the value of column i in the
// attribute "i" and "iISNULL" = "1" for a NULL. Where an element occurs more than once, the first
// counts, and names are matched regardless of the case of ASCII letters, as the whole-document
// reader does. A document in the older format (no declaration) is read whole, as it always was.
//
// Documents are UTF-8. Every fault of the text (a line that is not UTF-8, a tag that is not well
// formed, an element that is not closed at the end, a row before the column list) raises
// EKLXDocumentError naming the line; the end of the document is checked, its checksum too, before
// NextRow answers false.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

class TKLXArchiveReader;
class TKLXMemberStream;
class TtvXMLFile;
class TtvXMLNode;

class EKLXDocumentError : public Exception {
public:
    EKLXDocumentError(const QString& message, qint64 line) : Exception(message), m_line(line) {}
    // The line of the document, from 1; 0 where none is known
    qint64 Line() const { return m_line; }

private:
    qint64 m_line = 0;
};

class TKLXTableDocument {
public:
    // Reads the head: up to the first row or, without rows, to the end. Raises EKLXDocumentError
    // for a broken head and Exception when the member cannot be read.
    TKLXTableDocument(const TKLXArchiveReader& archive, const QString& member);
    ~TKLXTableDocument();
    TKLXTableDocument(const TKLXTableDocument&) = delete;
    TKLXTableDocument& operator=(const TKLXTableDocument&) = delete;

    bool HasExport() const { return m_hasExport; }
    bool HasData() const { return m_hasData; }
    bool HasColumns() const { return m_hasColumns; }
    const QString& TableName() const { return m_tableName; }
    const QStringList& ColumnNames() const { return m_columnNames; }
    const QStringList& ColumnTypes() const { return m_columnTypes; }

    // Moves to the next row; false after the last, once the rest of the document was read
    bool NextRow();
    // The current row's value of column `column` ("" when the row has none) and its NULL mark
    const QString& Value(int column) const;
    bool IsNull(int column) const;
    // The line the current row starts on (the last line read at the end)
    qint64 Line() const { return m_line; }

private:
    using TAttributes = std::vector<std::pair<QString, QString>>;
    struct TEvent {
        bool start = false;  // a start tag; otherwise an end tag
        QString name;
        TAttributes attributes;
    };
    bool ReadLine(QString& line);
    void ParseLine(QStringView line);
    // Applies one event; true when it starts a row
    bool Apply(TEvent& event);
    // Runs the events until a row starts (true) or the document ends (false)
    bool Advance();
    [[noreturn]] void Fail(const QString& message) const;
    void LoadWhole(QByteArray bytes);
    void SetRow(const TAttributes& attributes);

    std::unique_ptr<TKLXMemberStream> m_stream;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_first = true;
    bool m_bomSkipped = false;
    qint64 m_line = 0;

    enum TRole { rOther, rDocument, rExport, rMeta, rColumns, rColumn, rData, rRows, rRow };
    std::vector<TRole> m_stack;
    std::vector<TEvent> m_events;
    size_t m_nextEvent = 0;
    bool m_hasExport = false, m_hasMeta = false, m_hasColumns = false, m_hasData = false, m_hasRows = false;
    bool m_elementRead = false;
    QString m_tableName;
    QStringList m_columnNames, m_columnTypes;

    bool m_rowReady = false;
    std::vector<QString> m_values;
    std::vector<char> m_present, m_null;

    // The older format, read whole
    std::unique_ptr<TtvXMLFile> m_whole;
    TtvXMLNode* m_wholeRows = nullptr;
    int m_wholeNext = 0;
};

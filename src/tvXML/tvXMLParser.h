// The small line-oriented XML documents of the program: registered databases, projects, SQL
// editor pages, object source files, exchange metadata.
//
// This is not a general XML parser. Every tag and every attribute sits within one line, only
// attributes are kept (text between tags is dropped), and two formats are read: the current one
// (a file whose first line is the declaration written by SaveToFile) and the older line format
// (every other file). SaveToFile always writes the current format: UTF-8, every line ended by
// CR LF, upper-case tag names, one line per start tag with all its attributes and one line per
// end tag, eight blanks of indentation per node Level.
//
// Values are texts. Where a value stands for bytes (the hexadecimal form), each byte is one
// character of code 0 to 255 (Latin-1 code units): SetAsHexString("FF00") gives the two
// characters U+00FF U+0000, and GetAsHexString turns them back into "FF00".
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

class QIODevice;

// Every error of this library
class EtvXMLError : public std::exception {
public:
    explicit EtvXMLError(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text of a document is not in a format the reader understands
class EtvXMLParseError : public EtvXMLError {
public:
    using EtvXMLError::EtvXMLError;
};

// A file that cannot be opened or read (LoadFromFile) or written (SaveToFile); callers catch
// it apart from parse errors (a missing registration file is not an error for them)
class EtvXMLFileError : public EtvXMLError {
public:
    using EtvXMLError::EtvXMLError;
};
class EtvXMLFileOpenError : public EtvXMLFileError {
public:
    using EtvXMLFileError::EtvXMLFileError;
};
class EtvXMLFileWriteError : public EtvXMLFileError {
public:
    using EtvXMLFileError::EtvXMLFileError;
};

enum TtvXMLVersion { xmlv0, xmlv1 };

class TtvXMLAttribute {
public:
    TtvXMLAttribute(const QString& name, bool writeAsHex, const QString& value);

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }
    qint32 Level() const { return m_level; }
    void SetLevel(qint32 level) { m_level = level; }
    bool WriteAsHex() const { return m_writeAsHex; }
    void SetWriteAsHex(bool on) { m_writeAsHex = on; }

    QString GetAsString() const { return m_value; }
    void SetAsString(const QString& value) { m_value = value; }
    // The value as a decimal integer (optional sign, 32 bits); 0 when it is not one
    qint32 GetAsInteger() const;
    // The same for readers of files whose numbers must be numbers: a value that is not a
    // decimal integer of 32 bits raises EtvXMLParseError naming the attribute, its text and
    // the file
    qint32 GetAsCheckedInteger(const QString& fileName) const;
    // The same for a number that must lie from `min` to `max` (a count, the ordinal of an
    // enumeration): one outside raises EtvXMLParseError naming the attribute, its text, the
    // range and the file, so that it is never wrapped into another value
    qint32 GetAsCheckedInteger(const QString& fileName, qint32 min, qint32 max) const;
    // "0" and "1" by their number; otherwise true exactly for "true" in any case
    bool GetAsBoolean() const;
    // Each character of the value as two upper-case hexadecimal digits. A value holding a
    // character above U+00FF is not a byte string: its UTF-8 bytes are written instead.
    QString GetAsHexString() const;
    // Digit pairs "0"-"9", "A"-"F" to characters 0-255; any other character (or a missing last
    // digit) raises EtvXMLError and leaves the value unchanged
    void SetAsHexString(const QString& text);

    // The same texts read through an attribute that may be missing (nullptr): "", 0, false
    static QString GetAsString(const TtvXMLAttribute* attribute);
    static qint32 GetAsInteger(const TtvXMLAttribute* attribute);
    static bool GetAsBoolean(const TtvXMLAttribute* attribute);

    // The value as bytes through the Latin-1 mapping above, and back
    QByteArray GetAsBytes() const;
    void SetAsBytes(const QByteArray& bytes);

private:
    QString m_name;
    QString m_value;
    qint32 m_level = 0;
    bool m_writeAsHex = false;
};

class TtvXMLNode {
public:
    explicit TtvXMLNode(const QString& tagName);
    virtual ~TtvXMLNode();
    TtvXMLNode(const TtvXMLNode&) = delete;
    TtvXMLNode& operator=(const TtvXMLNode&) = delete;

    const QString& TagName() const { return m_tagName; }
    void SetTagName(const QString& name) { m_tagName = name; }
    TtvXMLNode* Parent() const { return m_parent; }
    // Depth of indentation when written (eight blanks per level); the legacy reader sets it,
    // writers of indented files set it on the nodes they add
    qint32 Level() const { return m_level; }
    void SetLevel(qint32 level) { m_level = level; }

    // Appends a new child (Level 0) and answers it; the node owns it
    TtvXMLNode* AddNode(const QString& tagName);
    // Appends an attribute with Level = this node's Level + 1 and answers it; names need not
    // be unique (the first wins in lookups)
    TtvXMLAttribute* AddAttribute(const QString& name, const QString& value, bool writeAsHex = false);

    int GetNodeCount() const { return int(m_nodes.size()); }
    TtvXMLNode* GetNode(int index) const;
    // Replaces the child at index by node (taking it over; the old child is freed)
    void SetNode(int index, TtvXMLNode* node);
    int GetAttributeCount() const { return int(m_attributes.size()); }
    TtvXMLAttribute* GetAttribute(int index) const;
    // Replaces the attribute at index (taking it over; the old one is freed)
    void SetAttribute(int index, TtvXMLAttribute* attribute);

    // The first child or attribute whose name equals name regardless of the case of ASCII
    // letters; nullptr when none
    TtvXMLNode* NodeByTagname(const QString& name) const;
    TtvXMLAttribute* AttributeByName(const QString& name) const;

    // The node written as lines (without line ends); the list belongs to the node and is
    // rebuilt at every call
    const QStringList& GetStrings();

    void Clear();
    void FreeNodes();
    void FreeAttributes();

protected:
    // Appends the node's lines to out, each followed by eol (empty for GetStrings)
    void WriteTo(QString& out, QStringList* lines) const;

private:
    QString m_tagName;
    TtvXMLNode* m_parent = nullptr;
    qint32 m_level = 0;
    std::vector<std::unique_ptr<TtvXMLNode>> m_nodes;
    std::vector<std::unique_ptr<TtvXMLAttribute>> m_attributes;
    QStringList m_strings;
};

class TtvXMLFile : public TtvXMLNode {
public:
    // The document's own node is the root; with an empty tag name (the usual case) the
    // top-level elements are its children and it writes no lines of its own
    explicit TtvXMLFile(const QString& rootTagName = QString());

    const QString& FileName() const { return m_fileName; }
    const QStringList& Lines() const { return m_lines; }
    TtvXMLVersion Version() const { return m_version; }

    // Raises EtvXMLFileOpenError when the file cannot be opened or read, EtvXMLParseError
    // when its text is malformed (the nodes read so far stay in the document). A document
    // whose open elements are not all closed at its end, a file cut short at a line end, is
    // malformed too: "The file "<name>" ends before its closing tags."
    void LoadFromFile(const QString& fileName);
    void LoadFromStream(QIODevice& stream);
    // The same from text already in memory (UTF-8 bytes); sourceName names it in messages
    void LoadFromBytes(const QByteArray& bytes, const QString& sourceName = QString());
    // Replaces the file as a whole: a failed save (EtvXMLFileWriteError) leaves the old file
    void SaveToFile(const QString& fileName);
    // The bytes SaveToFile writes
    QByteArray SaveToBytes() const;

    static const char* const Declaration;

private:
    void Parse(const QString& sourceName);
    void ParseCurrentLine(QStringView line, TtvXMLNode*& current, bool& elementRead);
    void ParseLegacyLine(QStringView line, TtvXMLNode*& current, int& depth, bool& elementRead);

    QString m_fileName;
    QStringList m_lines;
    TtvXMLVersion m_version = xmlv0;
};

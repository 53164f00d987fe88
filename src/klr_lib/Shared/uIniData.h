// One reader and writer of INI texts for the whole program: the catalogs' index files, the
// server version tables ("ibtypes.ini") and the external tools list. The text is held in memory
// with sections and keys in file order; section and key names are matched regardless of case,
// as the platform's INI files are. Read from a file, every section keeps the bytes it was read
// from, so SaveToFile writes back a section nothing changed exactly as it was (comments, odd
// lines and bytes that are no UTF-8 included) and only rewrites the sections that changed.
// Qt Core only; not thread-safe (one owner at a time).
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(EIniFileError, Exception);

class TIniData {
public:
    // Parses the text: a line that starts with "[" and holds a "]" starts a section named by what
    // lies between the "[" and the line's last "]" (a repeated name continues the earlier one),
    // "key=value" adds a key to the current section (a repeated key replaces its value), blank
    // lines, lines starting with ";", lines without "=" and keys before the first section are
    // skipped. Key names are trimmed; values are kept as written.
    void SetText(const QString& text);
    // Reads a UTF-8 file. A file that does not exist gives an empty text; one that exists but
    // cannot be read (a folder, no rights) raises EIniFileError naming the file. Bytes that are
    // no UTF-8 read as replacement characters; the section keeps its bytes as they were.
    void LoadFromFile(const QString& fileName);
    // Parses file contents as LoadFromFile does
    void SetBytes(const QByteArray& bytes);
    // The file contents: the lines before the first section and every unchanged section as they
    // were read, changed and new sections written out (CR LF, a blank line after each)
    QByteArray Bytes() const;
    // Writes Bytes() atomically (a failed write leaves the old file whole); raises EIniFileError
    // naming the file when it cannot be written
    void SaveToFile(const QString& fileName) const;
    // Lines ending in CR LF
    QString Text() const;
    bool SectionExists(const QString& section) const;
    // The section names, in file order
    QStringList ReadSections() const;
    // The key names of a section, in file order
    QStringList ReadSection(const QString& section) const;
    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void DeleteKey(const QString& section, const QString& key);
    // Removes the section with all its keys (nothing when there is none)
    void EraseSection(const QString& section);

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> keys;
        QByteArray raw;      // the bytes read for it (header line included)
        bool changed = true; // written out from its keys rather than from raw
    };
    void Parse(const std::vector<QByteArray>& lines, bool keepBytes);
    Section* Find(const QString& name);
    const Section* Find(const QString& name) const;
    const std::pair<QString, QString>* FindKey(const QString& section, const QString& key) const;
    std::vector<Section> m_sections;
    QByteArray m_preamble;  // the bytes before the first section
};

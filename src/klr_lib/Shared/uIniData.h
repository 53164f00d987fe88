// One reader and writer of INI texts for the whole program: the catalogs' index files, the
// server version tables ("ibtypes.ini") and the external tools list. The text is held in memory
// with sections and keys in file order; section and key names are matched regardless of case,
// as the platform's INI files are. Qt Core only; not thread-safe (one owner at a time).
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(EIniFileError, Exception);

class TIniData {
public:
    // Parses the text: "[name]" starts a section (a repeated name continues the earlier one),
    // "key=value" adds a key to the current section (a repeated key replaces its value), blank
    // lines, lines starting with ";", lines without "=" and keys before the first section are
    // skipped. Key names are trimmed; values are kept as written.
    void SetText(const QString& text);
    // Reads a UTF-8 file. A file that does not exist gives an empty text; one that exists but
    // cannot be read (a folder, no rights) raises EIniFileError naming the file.
    void LoadFromFile(const QString& fileName);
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

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> keys;
    };
    Section* Find(const QString& name);
    const Section* Find(const QString& name) const;
    const std::pair<QString, QString>* FindKey(const QString& section, const QString& key) const;
    std::vector<Section> m_sections;
};

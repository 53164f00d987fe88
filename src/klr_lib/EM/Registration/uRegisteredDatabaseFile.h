// The registered-database files of the server modules ("EM/ibdbs27.klr" and its kin): one XML
// document per server type with a root element (DATABASES) holding one entry element per
// registered database (DATABASE), each with its attributes in a fixed order and one child
// REGOPTIONS whose attributes are the registration options in the order they were set. Every
// module reads and writes its file through this one class, so the layout is the same for all.
//
// Reading goes through TProjectFile: the current file when it exists, else the legacy one; a
// file that exists but cannot be read (or holds no root element of the expected name) leaves
// the file unreadable, and Save refuses from then on, so it is never replaced by what little was
// read. Element and attribute names are matched without regard to case. When the current file is
// unreadable and its copy "<name>.bak" reads, the user is asked (through the prompter) whether to
// use the copy: Yes reads the entries from it, and the next Save first moves the damaged file
// aside as "<name>.damaged-<time>" (so the copy stays as it is); nothing is written before.
// Saving writes the current file whole (the previous one is kept as "<name>.bak") and then
// deletes the legacy file, ignoring a failure to delete it.
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QString>

#include "uKLR_StringList.h"
#include "uProjectFile.h"

class TtvXMLNode;

// One entry element: its attributes in file order and its REGOPTIONS child
struct TRegisteredDatabaseEntry {
    std::vector<std::pair<QString, QString>> Attributes;
    KStringList Options;     // name=value lines in file order
    bool HasOptions = false; // the entry had a REGOPTIONS child

    // The value of an attribute regardless of the name's case; empty when missing
    QString Value(const QString& name) const;
    bool Has(const QString& name) const;
    void Set(const QString& name, const QString& value) { Attributes.emplace_back(name, value); }
};

class TRegisteredDatabaseFile {
public:
    TRegisteredDatabaseFile(const QString& folder, const QString& currentName, const QString& legacyName,
                            const QString& rootTag = QStringLiteral("DATABASES"),
                            const QString& entryTag = QStringLiteral("DATABASE"));

    // Reads the file (or, when the user chooses it, its copy, see above); never raises for file
    // problems (see Unreadable). Answers the entries of the first root element in file order.
    std::vector<TRegisteredDatabaseEntry> Load();
    // True when Load read the legacy file
    bool ReadLegacy() const { return m_readLegacy; }
    // True when Load read the copy of a damaged file, until the next Save
    bool ReadBackup() const { return !m_damagedPath.isEmpty(); }
    bool CurrentExists() const;
    bool Unreadable() const { return m_file.Unreadable(); }
    const QString& Error() const { return m_file.Error(); }

    // Writes the entries as the current file (raises EProjectFileError while the file is
    // unreadable or when writing fails), then deletes the legacy file. Attributes named in
    // hexNames are written in the hexadecimal form.
    void Save(const std::vector<TRegisteredDatabaseEntry>& entries, const QStringList& hexNames = {});
    // Empties attributes of those names in the ".bak" copy (see TProjectFile::EmptyInBackup)
    bool EmptyInBackup(const QStringList& names) { return m_file.EmptyInBackup(names); }

    QString CurrentPath() const { return m_file.CurrentPath(); }
    QString LegacyPath() const { return m_file.LegacyPath(); }

private:
    std::vector<TRegisteredDatabaseEntry> LoadFile();
    void OfferBackup(std::vector<TRegisteredDatabaseEntry>& entries);
    static std::vector<TRegisteredDatabaseEntry> EntriesOf(TtvXMLNode* root);

    TProjectFile m_file;
    QString m_rootTag;
    QString m_entryTag;
    bool m_readLegacy = false;
    QString m_damagedPath;  // the damaged current file while its copy was read
};

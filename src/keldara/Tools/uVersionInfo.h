// Version information of files, as the version label reads it: a list of translations
// (language and code page), string values per translation ("040904E4\FileVersion") and the
// fixed file flags. The running program carries its own block, generated at build time from the
// project's version; other files carry none, unless a block was registered for them (tests).
// Dates and sizes come from the file itself. Main thread only.
#pragma once

#include <optional>
#include <utility>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

struct TVersionInfoBlock {
    // Language and code page of each translation, in order
    QList<std::pair<quint16, quint16>> Translations;
    // Keyed by the translation as eight upper-case hexadecimal digits, "\" and the value name
    QHash<QString, QString> Strings;
    bool HasFixedInfo = true;
    quint32 FileFlags = 0;  // bit 0 debug, 1 pre-release, 2 patched, 3 private, 4 inferred, 5 special

    // The translation as "%4.4X%4.4X"
    static QString TranslationKey(quint16 language, quint16 codePage);
};

// The version block of a file (the program's own for its executable), or none
std::optional<TVersionInfoBlock> KLR_FileVersionInfo(const QString& fileName);
// The program's own block
TVersionInfoBlock KLR_ProgramVersionInfo();
// Gives a file a block (an empty optional takes it away again); for tests
void KLR_SetFileVersionInfo(const QString& fileName, const std::optional<TVersionInfoBlock>& block);

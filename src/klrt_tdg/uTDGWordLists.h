// The word lists of the test data generator's text fillers (first names, last names, streets,
// cities, countries): one zip archive per list in the "Data" folder of the shipped files
// (share/keldara/Data), each holding one text member of one word per line. A member may be
// encrypted (traditional PKWARE); it is then read with the list's password, a configuration
// value whose default is the one the shipped archives would be encrypted with. The archives that
// ship are not encrypted, since nothing in them is secret; the password is then not needed.
// The console program and the generator window read the same archives through this unit.
//
// Threads: a TWordListArchives is used by one thread at a time; reading opens the archive anew
// each time, so two objects may read the same archive at once.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "UTFillProjects.h"
#include "uKLR_Exceptions.h"

class KStringList;

// An archive or member that cannot be read, or a wrong password
KLR_EXCEPTION_CLASS(EWordListError, Exception);

struct TWordListInfo {
    TExternalDataKind Kind;
    const char* Archive;          // relative to the shipped files' folder, '/' separated
    const char* Member;           // the member's name in the archive
    const char* PasswordSetting;  // the name of the password's setting
    const char* DefaultPassword;
};

// The row of the kind
const TWordListInfo& WordListInfo(TExternalDataKind kind);
inline constexpr int WORD_LIST_KIND_COUNT = 5;

// The bytes of one member of a zip archive; an encrypted member is decrypted with the password.
// EWordListError names the archive (and the member) when it cannot be opened or read.
QByteArray KReadZipMember(const QString& archive, const QString& member, const QString& password);

class TWordListArchives {
public:
    // The archives below `folder`; empty: the shipped files' folder (DefaultFolder)
    explicit TWordListArchives(const QString& folder = QString());

    // share/keldara beside the program's bin folder
    static QString DefaultFolder();

    const QString& Folder() const { return m_folder; }
    QString ArchivePath(TExternalDataKind kind) const;
    // The password of a kind: its default until set
    QString Password(TExternalDataKind kind) const { return m_passwords[kind]; }
    void SetPassword(TExternalDataKind kind, const QString& password) { m_passwords[kind] = password; }

    // Replaces the list's lines by the member's words (UTF-8, LF or CR LF ends, empty lines
    // skipped); raises EWordListError when the archive or the member cannot be read
    void Load(TExternalDataKind kind, KStringList& list) const;

private:
    QString m_folder;
    QString m_passwords[WORD_LIST_KIND_COUNT];
};

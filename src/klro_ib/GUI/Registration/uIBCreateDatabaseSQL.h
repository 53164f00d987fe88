// The decisions of the create-database wizard, apart from its widgets: the path prefix of a
// protocol, the CREATE DATABASE statement, the size a length in pages gives, the defaults of
// secondary files and what a server version offers. Headless, pure functions.
//
// The statement carries the password: callers hand it to the connection only, and show or log
// it masked (IBMaskCreateDatabaseText).
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uIBVersion.h"

// The prefix of the primary file for the server text (trimmed here) and the protocol number:
// 0 "(local)" none, 1 NetBEUI "\\server\", 2 TCP/IP "server:", 3 Novell SPX "server@"
QString IBDatabasePathPrefix(const QString& server, int protocol);

struct TIBSecondaryFile {
    QString FileName;
    QString StartPage;  // empty: not given
    QString Length;     // empty: not given
};

struct TIBCreateDatabaseSpec {
    QString Server;
    int Protocol = 2;
    QString PrimaryFile;
    QString UserName;
    QString Password;
    int PageSize = 8192;
    QString Length;  // pages; empty: not given
    bool Unlimited = false;
    QString Charset = QStringLiteral("NONE");
    QList<TIBSecondaryFile> Files;
    bool AdminOption = false;  // only when the option is shown and checked
    // SET NAMES 'UTF8' after the page size: a Firebird server reads the statement in the
    // creating attachment's character set, which is NONE without it, and would turn the
    // non-ASCII letters of secondary file names into "?"
    bool NamesUTF8 = false;
};

// CREATE DATABASE '<prefix><file>' USER '...' PASSWORD '...' PAGE_SIZE n [SET NAMES 'UTF8'] [LENGTH n PAGES]
// DEFAULT CHARACTER SET x [FILE '...' [STARTING AT PAGE n] [LENGTH n PAGES]]... [WITH ADMIN
// OPTION]; quotes inside quoted values doubled; lengths and files only without unlimited length
QString IBBuildCreateDatabaseSQL(const TIBCreateDatabaseSpec& spec);

// The text shown for a failure or a statement: the literal after each PASSWORD masked, and any
// other appearance of the password itself replaced
QString IBMaskCreateDatabaseText(const QString& text, const QString& password);

// The size display of `length` pages at `pageSize` bytes: "<kb>Kb", above 1050 Kb "<kb/1024>Mb";
// "error" when the length is no number; empty for a blank length
QString IBDatabaseSizeText(const QString& length, int pageSize);

// A secondary file's defaults once its name is entered in grid row `row` (0-based): the first
// row starts after the primary file, a later one after the row before it (when that row gives
// both numbers); each gets the primary length
struct TIBSecondaryDefaults {
    QString StartPage;
    QString Length;
};
TIBSecondaryDefaults IBSecondaryFileDefaults(int row, const QString& primaryLength, const TIBSecondaryFile* previous);
// The name an empty file cell of row `row` (0-based) gets when the primary file has no
// extension: the primary name with ".ib" and the row number counted from 1; empty otherwise
QString IBSecondaryFileName(const QString& primaryFile, int row);
// The primary file once left: ".ib" added (for InterBase) when the name has no extension and
// contains a path separator
QString IBCompletePrimaryFile(const QString& file, bool interBase);
// The file name part of a path ("C:\db\test.ib" gives "test.ib")
QString IBFileNamePart(const QString& path);

// What the server's version leaves of the wizard's pages
struct TIBCreateWizardOffer {
    bool WithIB71Charsets = true;   // from v71
    bool FirebirdCharsets = false;  // the version text names Firebird
    bool ShowAdminOption = false;   // from v75, not on Firebird (it refuses WITH ADMIN OPTION)
    bool PageSize16384 = false;     // from v75
    bool ShowUnlimited = false;     // from v6_5, then checked
    QStringList PageSizes;
};
TIBCreateWizardOffer IBCreateWizardOffer(TVersion version, const QString& versionText);

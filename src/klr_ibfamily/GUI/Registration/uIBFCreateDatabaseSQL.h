// The decisions of the family's create-database wizard, apart from its widgets: the path prefix
// of a protocol, the CREATE DATABASE statement, the size a length in pages gives, the defaults of
// secondary files and what the wizard's pages offer (the InterBase module answers that from the
// server's version, uIBCreateDatabaseSQL.h; the Firebird module offers everything but the
// administrator option). Headless, pure functions.
//
// The statement carries the password: callers hand it to the connection only, and show or log
// it masked (IBMaskCreateDatabaseText).
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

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
    QString Charset = QStringLiteral("NONE");  // blank: the database takes the server's default
    QList<TIBSecondaryFile> Files;
    bool AdminOption = false;  // only when the option is shown and checked
    // SET NAMES 'UTF8' after the page size: a Firebird server reads the statement in the
    // creating attachment's character set, which is NONE without it, and would turn the
    // non-ASCII letters of secondary file names into "?"
    bool NamesUTF8 = false;
};

// CREATE DATABASE '<prefix><file>' USER '...' PASSWORD '...' PAGE_SIZE n [SET NAMES 'UTF8'] [LENGTH n PAGES]
// [DEFAULT CHARACTER SET x] [FILE '...' [STARTING AT PAGE n] [LENGTH n PAGES]]... [WITH ADMIN
// OPTION]; quotes inside quoted values doubled; lengths and files only without unlimited length;
// no character-set clause for a blank set
QString IBBuildCreateDatabaseSQL(const TIBCreateDatabaseSpec& spec);

// The text shown for a failure or a statement: its password literals masked (MaskPasswordLiterals)
// and any other appearance of the password itself, as typed or doubled inside a literal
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
// extension: the primary name with the extension (".ib", ".fb") and the row number counted from
// 1; empty otherwise
QString IBSecondaryFileName(const QString& primaryFile, int row, const QString& extension = QStringLiteral(".ib"));
// The primary file once left: the extension (".ib", ".fdb") added, when `add` is set, to a name
// without extension that contains a path separator
QString IBCompletePrimaryFile(const QString& file, bool add, const QString& extension = QStringLiteral(".ib"));
// The file name part of a path ("C:\db\test.ib" gives "test.ib")
QString IBFileNamePart(const QString& path);

// What the wizard's pages offer
struct TIBCreateWizardOffer {
    bool WithIB71Charsets = true;   // from v71
    bool FirebirdCharsets = false;  // a Firebird server (the statement then sets its names)
    bool ShowAdminOption = false;   // from v75, not on Firebird (it refuses WITH ADMIN OPTION)
    bool PageSize16384 = false;     // from v75
    bool ShowUnlimited = false;     // from v6_5
    bool UnlimitedChecked = false;  // checked when the wizard opens
    QStringList PageSizes;
};

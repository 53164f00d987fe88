#include "uIBFCreateDatabaseSQL.h"

#include "uKLR_PasswordMask.h"

namespace {

QString Quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

QString IBDatabasePathPrefix(const QString& server, int protocol) {
    const QString s = server.trimmed();
    switch (protocol) {
    case 1: return QStringLiteral("\\\\") + s + QLatin1Char('\\');
    case 2: return s + QLatin1Char(':');
    case 3: return s + QLatin1Char('@');
    default: return QString();
    }
}

QString IBBuildCreateDatabaseSQL(const TIBCreateDatabaseSpec& spec) {
    QStringList parts;
    parts << QStringLiteral("CREATE DATABASE ") + Quoted(IBDatabasePathPrefix(spec.Server, spec.Protocol) + spec.PrimaryFile);
    parts << QStringLiteral("USER ") + Quoted(spec.UserName);
    parts << QStringLiteral("PASSWORD ") + Quoted(spec.Password);
    parts << QStringLiteral("PAGE_SIZE ") + QString::number(spec.PageSize);
    if (spec.NamesUTF8) parts << QStringLiteral("SET NAMES 'UTF8'");
    if (!Blank(spec.Length) && !spec.Unlimited) parts << QStringLiteral("LENGTH ") + spec.Length.trimmed() + QStringLiteral(" PAGES");
    if (!Blank(spec.Charset)) parts << QStringLiteral("DEFAULT CHARACTER SET ") + spec.Charset.trimmed();
    if (!spec.Unlimited)
        for (const TIBSecondaryFile& f : spec.Files) {
            if (Blank(f.FileName)) continue;
            QString file = QStringLiteral("FILE ") + Quoted(f.FileName);
            if (!Blank(f.StartPage)) file += QStringLiteral(" STARTING AT PAGE ") + f.StartPage.trimmed();
            if (!Blank(f.Length)) file += QStringLiteral(" LENGTH ") + f.Length.trimmed() + QStringLiteral(" PAGES");
            parts << file;
        }
    if (spec.AdminOption) parts << QStringLiteral("WITH ADMIN OPTION");
    return parts.join(QLatin1Char(' '));
}

QString IBMaskCreateDatabaseText(const QString& text, const QString& password) {
    QString doubled = password;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return MaskPasswordValue(MaskPasswordLiterals(text), {doubled, password});
}

QString IBDatabaseSizeText(const QString& length, int pageSize) {
    if (Blank(length)) return QString();
    bool ok = false;
    const qlonglong pages = length.trimmed().toLongLong(&ok);
    if (!ok) return QStringLiteral("error");
    const qlonglong kb = pages * qlonglong(pageSize) / 1024;
    if (kb > 1050) return QString::number(kb / 1024) + QStringLiteral("Mb");
    return QString::number(kb) + QStringLiteral("Kb");
}

TIBSecondaryDefaults IBSecondaryFileDefaults(int row, const QString& primaryLength, const TIBSecondaryFile* previous) {
    TIBSecondaryDefaults d;
    d.Length = primaryLength.trimmed();
    bool ok = false;
    if (row == 0) {
        const qlonglong p = primaryLength.trimmed().toLongLong(&ok);
        if (ok) d.StartPage = QString::number(p + 1);
    } else if (previous && !Blank(previous->StartPage) && !Blank(previous->Length)) {
        bool ok2 = false;
        const qlonglong s = previous->StartPage.trimmed().toLongLong(&ok);
        const qlonglong l = previous->Length.trimmed().toLongLong(&ok2);
        if (ok && ok2) d.StartPage = QString::number(s + l);
    }
    return d;
}

QString IBFileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

namespace {
bool HasExtension(const QString& path) { return IBFileNamePart(path).contains(QLatin1Char('.')); }
}  // namespace

QString IBSecondaryFileName(const QString& primaryFile, int row, const QString& extension) {
    if (Blank(primaryFile) || HasExtension(primaryFile)) return QString();
    return primaryFile + extension + QString::number(row + 1);
}

QString IBCompletePrimaryFile(const QString& file, bool add, const QString& extension) {
    if (!add || HasExtension(file)) return file;
    if (!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\'))) return file;
    return file + extension;
}

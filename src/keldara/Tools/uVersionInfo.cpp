/*
 * Finds the version block for a file name, either in a table of registered blocks or, for the
 * running executable, from build-time constants. Names go through Canonical both when stored and
 * when looked up, so different spellings of an existing path meet in one key. A registered block
 * is looked for first and so overrides the program's own.
 */
#include "uVersionInfo.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include "uVersionBlock.h"

namespace {

QHash<QString, TVersionInfoBlock>& Registered() {
    static QHash<QString, TVersionInfoBlock> blocks;
    return blocks;
}

QString Canonical(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a file that does not exist; the absolute path then serves as
    // key, so such a file can have a block too.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString TVersionInfoBlock::TranslationKey(quint16 language, quint16 codePage) {
    // Language 0x0409 with code page 1252 gives "040904E4". The upper case matters because the
    // keys of Strings are compared case-sensitively.
    return QStringLiteral("%1%2").arg(language, 4, 16, QLatin1Char('0')).arg(codePage, 4, 16, QLatin1Char('0')).toUpper();
}

TVersionInfoBlock KLR_ProgramVersionInfo() {
    TVersionInfoBlock block;
    block.Translations.append({KLR_VERSION_LANGUAGE, KLR_VERSION_CODEPAGE});
    const QString t = TVersionInfoBlock::TranslationKey(KLR_VERSION_LANGUAGE, KLR_VERSION_CODEPAGE) + QLatin1Char('\\');
    for (const auto& [key, value] : KLR_VERSION_STRINGS) block.Strings.insert(t + QLatin1String(key), QString::fromUtf8(value));
    block.FileFlags = KLR_VERSION_FILEFLAGS;
    return block;
}

std::optional<TVersionInfoBlock> KLR_FileVersionInfo(const QString& fileName) {
    if (fileName.isEmpty()) return std::nullopt;
    const QString file = Canonical(fileName);
    if (auto it = Registered().constFind(file); it != Registered().constEnd()) return *it;
    // The executable's path needs an application object; without one, only registered files have a
    // block.
    if (QCoreApplication::instance() && file == Canonical(QCoreApplication::applicationFilePath())) return KLR_ProgramVersionInfo();
    return std::nullopt;
}

void KLR_SetFileVersionInfo(const QString& fileName, const std::optional<TVersionInfoBlock>& block) {
    const QString file = Canonical(fileName);
    if (block) Registered().insert(file, *block);
    else Registered().remove(file);
}

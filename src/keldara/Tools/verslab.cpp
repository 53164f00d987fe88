/*
 * Builds the text of a version label from a file's version resource or from the file system. The
 * setters store their value and call Recompute, which asks ValueText for the value, adds the
 * prefix and hands the result to QLabel. ValueText looks the file up anew on each call, so a form
 * that sets several properties causes several lookups. m_computed records that a text was made,
 * which showEvent checks for a label left at its defaults.
 */
#include "verslab.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

#include "uVersionInfo.h"

namespace {

struct TResourceRow {
    const char* Key;
    const char* Prefix;
};
// Indexed by TVersionResources, so the rows must stay in the enum's order. Row 10,
// vrShortFileVersion, shares the key FileVersion with row 2 and differs in its prefix "v".
const TResourceRow kResources[] = {
    {"CompanyName", "Company Name:"},       {"FileDescription", "File Description:"}, {"FileVersion", "File Version:"},
    {"InternalName", "Internal Name:"},     {"LegalCopyright", "Legal Copyright:"},   {"OriginalFilename", "Original Filename:"},
    {"ProductName", "Product Name:"},       {"ProductVersion", "Product Version:"},   {"Comments", "Comments:"},
    {"Flags", "Flags:"},                    {"FileVersion", "v"},                     {"DateTime", "File Date/Time:"},
    {"Filesize", "File Size:"},
};

}  // namespace

TvznVersionLabel::TvznVersionLabel(QWidget* parent)
    : QLabel(parent), m_dateTimeFormat(QLocale().dateFormat(QLocale::ShortFormat)) {}

void TvznVersionLabel::showEvent(QShowEvent* event) {
    // A label no setter has touched shows its text once it is shown
    if (!m_computed) Recompute();
    QLabel::showEvent(event);
}

QString TvznVersionLabel::ResourceKey(TVersionResources resource) { return QLatin1String(kResources[resource].Key); }
QString TvznVersionLabel::ResourcePrefix(TVersionResources resource) { return QLatin1String(kResources[resource].Prefix); }

void TvznVersionLabel::SetVersionResource(TVersionResources resource) {
    // Stored first, because both setters below may already recompute. The key setter also puts the
    // key in as prefix, so the real prefix has to follow it. On a new label vrFileVersion changes
    // neither key nor prefix, and only the last Recompute builds the text.
    m_resource = resource;
    SetVersionResourceKey(ResourceKey(resource));
    SetInfoPrefix(ResourcePrefix(resource));
    Recompute();
}

void TvznVersionLabel::SetVersionResourceKey(const QString& key) {
    if (key == m_key) return;
    m_key = key;
    SetInfoPrefix(key);
}

void TvznVersionLabel::SetInfoPrefix(const QString& prefix) {
    if (prefix == m_prefix) return;
    m_prefix = prefix;
    Recompute();
}

void TvznVersionLabel::SetShowInfoPrefix(bool show) {
    if (show == m_showPrefix) return;
    m_showPrefix = show;
    Recompute();
}

void TvznVersionLabel::SetLangCharset(const QString& langCharset) {
    if (langCharset == m_langCharset) return;
    m_langCharset = langCharset;
    Recompute();
}

void TvznVersionLabel::SetFilename(const QString& fileName) {
    // An equal name is not skipped here: setting the same file again looks it up again.
    m_fileName = fileName;
    Recompute();
}

void TvznVersionLabel::SetDateTimeFormat(const QString& format) {
    if (format.isEmpty()) return;
    m_dateTimeFormat = format;
    Recompute();
}

void TvznVersionLabel::SetFileSizeFormat(const QString& format) {
    if (format.isEmpty()) return;
    m_fileSizeFormat = format;
    Recompute();
}

// Splits the format into text before the digits, a digit pattern and text after it. "#,#0"
// followed by the quoted " Bytes" gives the pattern "#,#0" and the suffix " Bytes"; 1234567
// becomes "1,234,567 Bytes" where the locale groups with a comma. A quote without its partner
// takes the rest of the format as text.
QString TvznVersionLabel::FormatNumber(const QString& format, qint64 value) {
    QString before, after, pattern;
    bool seenDigits = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const QString literal = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenDigits ? after : before) += literal;
            if (end < 0) break;
            i = end;
        } else if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',')) {
            if (!after.isEmpty()) break;
            seenDigits = true;
            pattern += c;
        } else {
            (seenDigits ? after : before) += c;
        }
    }
    const bool grouped = pattern.contains(QLatin1Char(','));
    const int minimum = int(pattern.count(QLatin1Char('0')));
    // Zeros are filled in before grouping, so the format "0,000" turns 5 into "0005" and then
    // "0,005".
    QString digits = QString::number(qAbs(value)).rightJustified(minimum, QLatin1Char('0'));
    if (grouped) {
        const QString separator = QLocale().groupSeparator();
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, separator);
    }
    if (value < 0) digits.prepend(QLatin1Char('-'));
    return before + digits + after;
}

QString TvznVersionLabel::ValueText() {
    QString file = m_fileName;
    if (file.isEmpty() && QCoreApplication::instance()) file = QCoreApplication::applicationFilePath().left(255);
    const std::optional<TVersionInfoBlock> block = KLR_FileVersionInfo(file);
    // Comes before the switch, so the date and the size too are shown only for a file that has
    // version information.
    if (!block) return QStringLiteral("< No Data Available >");
    switch (m_resource) {
    case vrFlags: {
        if (!block->HasFixedInfo) return QStringLiteral("< Error retrieving fixed version info >");
        static const char* const names[] = {", Debug Build", ", Pre-Release Build", ", Patched Build",
                                            ", Private Build", ", InfoInferred",       ", Special Build"};
        QString text;
        for (int bit = 0; bit < 6; ++bit)
            if (block->FileFlags & (1u << bit)) text += QLatin1String(names[bit]);
        // Each name brings its own ", " and the first one is cut off: flags 3 give "Debug Build,
        // Pre-Release Build", flags 0 an empty text.
        if (text.startsWith(QLatin1Char(','))) text.remove(0, 2);
        return text;
    }
    case vrDateTime:
    case vrFileSize: {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<Error getting file handle>");
        const QFileInfo info(file);
        if (m_resource == vrDateTime) return info.lastModified().toString(m_dateTimeFormat);
        return FormatNumber(m_fileSizeFormat, info.size());
    }
    default: break;
    }
    // "-1" stands for the first translation. The key found replaces it in m_langCharset, so
    // LangCharset returns that key afterwards and later lookups use it directly.
    if (m_langCharset == QLatin1String("-1")) {
        if (block->Translations.isEmpty()) return QStringLiteral("< Error retrieving translation info >");
        m_langCharset = TVersionInfoBlock::TranslationKey(block->Translations[0].first, block->Translations[0].second);
    }
    const auto it = block->Strings.constFind(m_langCharset + QLatin1Char('\\') + m_key);
    if (it == block->Strings.constEnd()) return QStringLiteral("< Error retrieving string version info >");
    const QString value = *it;
    if (value.isEmpty()) return QStringLiteral("< No Version Info >");
    if (m_resource != vrShortFileVersion) return value;
    const QStringList parts = value.split(QLatin1Char('.'));
    const int major = parts.value(0).trimmed().toInt();
    const int minor = parts.value(1).trimmed().toInt();
    return QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

void TvznVersionLabel::Recompute() {
    QString text = ValueText();
    if (m_showPrefix) text = m_prefix + QLatin1Char(' ') + text;
    setText(text);
    m_infoString = text;
    m_computed = true;
}

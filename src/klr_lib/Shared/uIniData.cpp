/*
 * Turns INI text or file bytes into sections of ordered key and value pairs and writes them back.
 * SetText and SetBytes both end in Parse, which replaces everything held before; LoadFromFile goes
 * through SetBytes. Key lookups and writes go through Find, a linear search that ignores case. A
 * section's changed flag, set by WriteString and DeleteKey, makes Bytes choose between the bytes
 * the section was read from and a fresh listing of its keys.
 */
#include "uIniData.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

const QString kIniCRLF = QStringLiteral("\r\n");

// Lines ending in CR LF (a lone LF is taken as a line end too); the empty piece after the last
// line end is no line
QStringList IniSplitLines(const QString& text) {
    // CR LF is folded to LF first so that one split handles both: "a\r\nb\n" gives "a", "b" and an
    // empty last piece, which is dropped.
    QString t = text;
    t.replace(kIniCRLF, QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The lines of a byte text, each with its line end
std::vector<QByteArray> SplitByteLines(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', from);
        // A last line without a line end runs to the end of the bytes: for "ab\ncd" the second
        // pass has from = 3 and nl = 4, so it cuts the 2 bytes "cd" and the loop ends at 5.
        if (nl < 0) nl = bytes.size() - 1;
        lines.push_back(bytes.mid(from, nl - from + 1));
        from = nl + 1;
    }
    return lines;
}

}  // namespace

void TIniData::SetText(const QString& text) {
    std::vector<QByteArray> lines;
    for (const QString& line : IniSplitLines(text)) lines.push_back(line.toUtf8());
    Parse(lines, false);
}

void TIniData::SetBytes(const QByteArray& bytes) { Parse(SplitByteLines(bytes), true); }

void TIniData::Parse(const std::vector<QByteArray>& lines, bool keepBytes) {
    m_sections.clear();
    m_preamble.clear();
    Section* current = nullptr;
    for (const QByteArray& bytes : lines) {
        QByteArray bare = bytes;
        while (bare.endsWith('\n') || bare.endsWith('\r')) bare.chop(1);
        const QString raw = QString::fromUtf8(bare);
        const QString line = raw.trimmed();
        // The last "]" closes the name, so "[a]b] x" opens the section "a]b" and the rest of the
        // line is ignored.
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        if (line.startsWith(QLatin1Char('[')) && close > 0) {
            const QString name = line.mid(1, close - 1).trimmed();
            current = Find(name);
            if (!current) {
                // Sections parsed from a text have no bytes to fall back on, so they start as
                // changed and Bytes lists their keys.
                m_sections.push_back(Section{name, {}, {}, !keepBytes});
                // push_back may move the sections in memory, so the pointer is taken again after
                // it.
                current = &m_sections.back();
            }
            // The header of a repeated section joins the raw bytes of the first one with that
            // name, so an unchanged section comes out with both parts at the first one's place.
            if (keepBytes) current->raw += bytes;
            continue;
        }
        // The bytes are stored before the line is judged, so that comments, blank lines and lines
        // without "=" stay in the raw bytes although they give no key.
        if (keepBytes) (current ? current->raw : m_preamble) += bytes;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (!current) continue;
        // Only the first "=" splits: "a = b=c" gives the key "a" and the value " b=c" with its
        // leading blank.
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = raw.left(eq).trimmed();
        const QString value = raw.mid(eq + 1);
        auto it = std::find_if(current->keys.begin(), current->keys.end(),
                               [&](const auto& kv) { return SameName(kv.first, key); });
        if (it == current->keys.end()) current->keys.emplace_back(key, value);
        else it->second = value;
    }
}

void TIniData::LoadFromFile(const QString& fileName) {
    // Absence is settled before opening, since open would fail on a missing file and raise the
    // error meant for unreadable ones.
    if (!QFileInfo::exists(fileName)) {
        m_sections.clear();
        m_preamble.clear();
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so the error state is checked
    // before a partial text can be parsed.
    if (file.error() != QFileDevice::NoError)
        throw EIniFileError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    SetBytes(bytes);
}

QByteArray TIniData::Bytes() const {
    QByteArray out = m_preamble;
    for (const Section& s : m_sections) {
        // The bytes so far may end without a line end, when the file's last line had none; without
        // this the next header would be glued to that line.
        if (!out.isEmpty() && !out.endsWith('\n')) out += "\r\n";
        if (!s.changed) {
            out += s.raw;
            continue;
        }
        out += (QLatin1Char('[') + s.name + QLatin1Char(']') + kIniCRLF).toUtf8();
        for (const auto& kv : s.keys) out += (kv.first + QLatin1Char('=') + kv.second + kIniCRLF).toUtf8();
        out += "\r\n";
    }
    return out;
}

void TIniData::SaveToFile(const QString& fileName) const {
    QSaveFile file(fileName);
    const QByteArray bytes = Bytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EIniFileError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
}

QString TIniData::Text() const {
    QString out;
    bool first = true;
    for (const Section& s : m_sections) {
        // The blank line goes between sections, not after the last; unlike Bytes, this never gives
        // the preamble or comment lines.
        if (!first) out += kIniCRLF;
        first = false;
        out += QLatin1Char('[') + s.name + QLatin1Char(']') + kIniCRLF;
        for (const auto& kv : s.keys) out += kv.first + QLatin1Char('=') + kv.second + kIniCRLF;
    }
    return out;
}

TIniData::Section* TIniData::Find(const QString& name) {
    for (Section& s : m_sections)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

// The cast lets both overloads share one search; it holds because the other Find changes nothing.
const TIniData::Section* TIniData::Find(const QString& name) const { return const_cast<TIniData*>(this)->Find(name); }

const std::pair<QString, QString>* TIniData::FindKey(const QString& section, const QString& key) const {
    if (const Section* s = Find(section))
        for (const auto& kv : s->keys)
            if (SameName(kv.first, key)) return &kv;
    return nullptr;
}

bool TIniData::SectionExists(const QString& section) const { return Find(section) != nullptr; }

QStringList TIniData::ReadSections() const {
    QStringList names;
    for (const Section& s : m_sections) names << s.name;
    return names;
}

QStringList TIniData::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = Find(section))
        for (const auto& kv : s->keys) keys << kv.first;
    return keys;
}

QString TIniData::ReadString(const QString& section, const QString& key, const QString& def) const {
    const auto* kv = FindKey(section, key);
    return kv ? kv->second : def;
}

int TIniData::ReadInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // A missing key reads as the empty text, which is no number, so it gives the default just as
    // "12abc" does; blanks around the number are allowed.
    const int v = ReadString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool TIniData::ValueExists(const QString& section, const QString& key) const { return FindKey(section, key) != nullptr; }

void TIniData::WriteString(const QString& section, const QString& key, const QString& value) {
    Section* s = Find(section);
    if (!s) {
        m_sections.push_back(Section{section, {}, {}, true});
        s = &m_sections.back();
    }
    // From here on Bytes builds the section from its keys, so its comment lines are no longer
    // written.
    s->changed = true;
    for (auto& kv : s->keys)
        if (SameName(kv.first, key)) {
            kv.second = value;
            return;
        }
    s->keys.emplace_back(key, value);
}

void TIniData::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniData::DeleteKey(const QString& section, const QString& key) {
    if (Section* s = Find(section)) {
        s->changed = true;
        s->keys.erase(std::remove_if(s->keys.begin(), s->keys.end(), [&](const auto& kv) { return SameName(kv.first, key); }),
                      s->keys.end());
    }
}

void TIniData::EraseSection(const QString& section) {
    m_sections.erase(std::remove_if(m_sections.begin(), m_sections.end(), [&](const Section& s) { return SameName(s.name, section); }),
                     m_sections.end());
}

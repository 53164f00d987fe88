/*
 * Builds an XML data packet as text and sends it to a Latin-1 file or, for the clipboard, to a
 * string kept until the export ends. Opening a packet resolves the fields and writes the head and
 * metadata; rows follow, then the closing tags. Text reaches the output through Write, which fails
 * unless a stream is open, so the open flag decides whether closing tags are still due. Field
 * names are fixed once per packet, in a list that runs parallel to the field list, and the
 * metadata and the rows read it by the same position.
 */
#include "uExportDataXML.h"

#include <QtCore/QSet>

#include "uEximEncoding.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Decides two things that have to agree: the "bin.hex" type in TypeText and the hexadecimal value
// in ValueText. A type added here changes both, provided neither switch has a case of its own for
// it.
bool IsBinary(TFieldType t) {
    switch (t) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
    case ftOraBlob: return true;
    default: return false;
    }
}

// Latin-1 letters as XML names take them
bool IsNameStart(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF);
}
// The middle dot (0xB7), digits, "-" and "." may follow but not begin a name, which is why
// PacketNames tests the first character separately.
bool IsNameChar(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7; }

// Takes a whole code point, not a UTF-16 unit: a surrogate on its own lies between 0xD7FF and
// 0xE000 and so fails the test.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

TExportDataXML::~TExportDataXML() = default;

// Cleans each name in three steps whose order matters: drop the unwanted characters, replace what
// is still not a name character, then mend the start. "1ST NAME" loses its blank and becomes
// "F1STNAME"; "(X" becomes "_X", which already starts validly.
std::vector<QString> TExportDataXML::PacketNames(const std::vector<TWrittenField>& fields) {
    static const QString removed = QStringLiteral(" !#$&+-./@\\^_");
    std::vector<QString> names;
    QSet<QString> taken;
    for (const TWrittenField& f : fields) {
        QString name;
        for (QChar c : f.Name.trimmed())
            if (!removed.contains(c)) name += c;
        // A valid name: other characters become "_", an empty name or one that starts with a
        // digit gets a letter first
        for (QChar& c : name)
            if (!IsNameChar(c.unicode())) c = QLatin1Char('_');
        if (name.isEmpty()) name = QStringLiteral("FIELD");
        else if (!IsNameStart(name.front().unicode())) name.prepend(QLatin1Char('F'));
        // Dropping characters can make different fields equal: "AB", "A B" and "A_B" all reduce to
        // "AB" and come out as "AB", "AB_2" and "AB_3". Each candidate is checked against the
        // names taken so far, so a field whose own name reduces to "AB_2" cannot collide either.
        // The comparison is case-sensitive, as XML names are.
        QString unique = name;
        for (int n = 2; taken.contains(unique); ++n) unique = name + QLatin1Char('_') + QString::number(n);
        taken.insert(unique);
        names.push_back(unique);
    }
    return names;
}

QString TExportDataXML::Escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Joins a surrogate pair into one code point, so U+1F600 gives the single reference
        // "&#128512;" instead of two invalid ones. The extra ++i steps over the low half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        // Comes before the switch so that the replacement, being above 0xFF, is itself written as
        // a reference: "&#65533;".
        if (!IsXmlChar(c)) c = 0xFFFD;
        switch (c) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        // Line breaks and tabs must be references, because an XML reader turns the raw characters
        // into blanks inside an attribute value.
        case '\n': out += QStringLiteral("&#010;"); break;
        case '\r': out += QStringLiteral("&#013;"); break;
        case '\t': out += QStringLiteral("&#009;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        default:
            if (c > 0xFF) out += QStringLiteral("&#%1;").arg(uint(c));
            else out += QChar(char16_t(c));
        }
    }
    return out;
}

// The quotes are part of the result because some types carry a further attribute after the closing
// quote: a string field of size 20 yields "string" WIDTH="20", quotes included.
QString TExportDataXML::TypeText(const TWrittenField& f) {
    switch (f.Type) {
    case ftString: case ftFixedChar: case ftWideString:
        return QStringLiteral("\"string\" WIDTH=\"%1\"").arg(Cursor->GetFieldSize(f.Index));
    case ftSmallint: case ftInteger: case ftWord: return QStringLiteral("\"i4\"");
    case ftBoolean: return QStringLiteral("\"boolean\"");
    case ftFloat: case ftBCD: case ftFMTBcd: return QStringLiteral("\"r8\"");
    case ftCurrency: return QStringLiteral("\"r8\" SUBTYPE=\"Money\"");
    case ftDate: return QStringLiteral("\"date\"");
    case ftTime: return QStringLiteral("\"time\"");
    case ftDateTime: case ftTimeStamp: return QStringLiteral("\"datetime\"");
    case ftAutoInc: return QStringLiteral("\"i4\" SUBTYPE=\"Autoinc\"");
    case ftLargeint: return QStringLiteral("\"i8\"");
    default: return IsBinary(f.Type) ? QStringLiteral("\"bin.hex\" SUBTYPE=\"Binary\"") : QStringLiteral("\"string\"");
    }
}

QString TExportDataXML::ValueText(const TWrittenField& f) {
    const int i = f.Index;
    switch (f.Type) {
    case ftBoolean: return Escaped(Cursor->GetFieldAsString(i).toUpper());
    case ftDate: {
        const QDate d = Cursor->GetFieldAsDateTime(i).date();
        return QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day());
    }
    case ftTime: {
        // The seconds' fraction follows the seconds as in a date-time, when there is one
        const QTime t = Cursor->GetFieldAsDateTime(i).time();
        const int sub = EximSubMilliseconds(Cursor, f);
        // No separator stands before the fraction: 14:05:09 with 120 ms gives "140509120". The
        // milliseconds are padded to three digits even when they are 0 and just the finer part is
        // set, otherwise those finer digits would move up into the millisecond places.
        QString out = QString::asprintf("%02d%02d%02d", t.hour(), t.minute(), t.second());
        if (t.msec() || sub) out += QString::asprintf("%03d", t.msec()) + EximSubMillisecondDigits(sub);
        return out;
    }
    case ftDateTime: case ftTimeStamp: {
        const QDateTime v = Cursor->GetFieldAsDateTime(i);
        const QDate d = v.date();
        const QTime t = v.time();
        const int sub = EximSubMilliseconds(Cursor, f);
        QString out = QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day());
        if (t.hour() || t.minute() || t.second() || t.msec() || sub)
            out += QString::asprintf("T%02d:%02d:%02d%03d", t.hour(), t.minute(), t.second(), t.msec()) + EximSubMillisecondDigits(sub);
        return out;
    }
    case ftWideString: return Escaped(Cursor->GetFieldAsWideString(i));
    default:
        if (IsBinary(f.Type)) {
            // Bytes are taken from the variant when it holds a byte array; any other variant falls
            // back to the field's text, encoded as UTF-8 before the hexadecimal conversion.
            const QVariant v = Cursor->GetFieldAsVariant(i);
            return EximHexText(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : Cursor->GetFieldAsString(i).toUtf8());
        }
        return Escaped(Cursor->GetFieldAsString(i));
    }
}

// Callers must pass text that is already Latin-1, since toLatin1 cannot keep other characters.
// Escaped and PacketNames see to that for values and names.
void TExportDataXML::Write(const QString& fragment) {
    if (!m_open) throw Exception(QStringLiteral("%1 has no open output").arg(ClassName()));
    if (m_toText) m_text += fragment;
    else m_file.Write(fragment.toLatin1());  // only Latin-1 characters are ever written
}

// m_toText must be set before the call, as it selects the target. For a file m_open is set after
// Open has returned, so a failed Open leaves the stream marked closed and no closing tags are
// attempted.
void TExportDataXML::OpenStream(const QString& fileName) {
    CloseStream();
    m_text.clear();
    if (m_toText) {
        m_open = true;
    } else {
        m_file.Open(fileName);
        m_open = true;
    }
}

void TExportDataXML::CloseStream() {
    if (!m_open) return;
    // Cleared before Close, so that an error from Close does not lead to a second attempt. m_text
    // is left alone here, because FinishExport still needs it after closing.
    m_open = false;
    if (!m_toText) m_file.Close();
}

void TExportDataXML::WriteMetadata() {
    m_names = PacketNames(m_fields);
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>"
                                  "<DATAPACKET Version=\"2.0\">") + kCRLF + QStringLiteral("<METADATA><FIELDS>") + kCRLF;
    for (size_t k = 0; k < m_fields.size(); ++k)
        text += QStringLiteral("<FIELD attrname=\"") + m_names[k] + QStringLiteral("\" fieldtype=") + TypeText(m_fields[k]) +
                QStringLiteral("/>");
    text += QStringLiteral("</FIELDS>") + kCRLF + QStringLiteral("<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1033\"/>") +
            kCRLF + QStringLiteral("</METADATA>") + kCRLF + QStringLiteral("<ROWDATA>") + kCRLF;
    Write(text);
}

void TExportDataXML::Prepare() {
    // Calls TExportData directly, past TExportDataPlainText, because this writer has its own file
    // and text in place of the inherited line output.
    TExportData::Prepare();
    if (Mode == emMultipleRelations) {
        if (OutputTarget != otFolder)
            throw Exception(QStringLiteral("An XML export of several relations writes one file per relation: choose a folder as the target."));
        return;
    }
    m_fields = EximWrittenFields(*this);
    if (OutputTarget == otFolder) return;
    m_toText = OutputTarget == otClipboard;
    OpenStream(OutputFilename);
    WriteMetadata();
}

void TExportDataXML::PrepareForRelation() {
    TExportData::PrepareForRelation();
    m_fields = EximWrittenFields(*this);
    m_toText = false;
    OpenStream(EximRelationFileName(*this, GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString()));
    WriteMetadata();
}

void TExportDataXML::ExportRecord() {
    QString row = QStringLiteral("  <ROW");
    for (size_t k = 0; k < m_fields.size(); ++k) {
        // The raw field index addresses the cursor while k addresses m_names; the two differ when
        // not every field is written.
        if (Cursor->FieldIsNull(m_fields[k].Index)) continue;
        row += QLatin1Char(' ') + m_names[k] + QStringLiteral("=\"") + ValueText(m_fields[k]) + QLatin1Char('"');
    }
    row += QStringLiteral("/>") + kCRLF;
    Write(row);
}

void TExportDataXML::FinalizeAfterRelation() {
    TExportData::FinalizeAfterRelation();
    if (m_open) Write(QStringLiteral("</ROWDATA>") + kCRLF + QStringLiteral("</DATAPACKET>"));
    CloseStream();
}

void TExportDataXML::FinishExport() {
    if (Mode == emMultipleRelations) {
        CloseStream();
        return;
    }
    if (m_open) Write(QStringLiteral("</ROWDATA>") + kCRLF + QStringLiteral("</DATAPACKET>"));
    // Read before CloseStream, which clears m_open. Without an open packet the clipboard is left
    // as it was.
    const bool toText = m_toText && m_open;
    CloseStream();
    if (toText) EximSetClipboardText(m_text);
}

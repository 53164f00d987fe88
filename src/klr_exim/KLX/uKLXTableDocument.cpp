/*
 * Reads a table document from an archive member and gives out its rows one at a time. Bytes from
 * the stream gather in a buffer and are cut into lines; each line becomes a list of start and end
 * events, and applying them moves a stack of roles that tells from its parent what an element
 * means. The constructor runs this up to the first row, so the columns written ahead of it are
 * known by then. When the first line that is not blank lacks the expected version, the document is
 * loaded whole as a tree instead. Both ways fill the same row arrays.
 */
#include "uKLXTableDocument.h"

#include "tvXMLLine.h"
#include "tvXMLParser.h"
#include "uKLXArchive.h"

namespace {

constexpr qint64 kChunkBytes = 256 * 1024;
const QLatin1String kVersionMarker("<?xml version=");

// Blanks and control characters off both ends, as the line reader trims
QStringView Trimmed(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.sliced(b, e - b);
}

const QString kNotUtf8 = QStringLiteral("its text is not valid UTF-8");

// The first line (from 1) of the text that is not valid UTF-8, 0 when all of it is; lines end at
// CR LF, LF or CR, as the line reader splits them, and a byte order mark at the start is skipped
qint64 LineNotUtf8(QByteArrayView text) {
    if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
    qint64 line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text.at(i) != '\r' && text.at(i) != '\n') continue;
        if (!text.sliced(start, i - start).isValidUtf8()) return line;
        if (end) break;
        if (text.at(i) == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') ++i;
        start = i + 1;
        ++line;
    }
    return 0;
}

bool SameAscii(QStringView a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// "12" is column 12 and "12ISNULL" its NULL mark; the number written as the writer writes it
bool ColumnOf(QStringView name, int* column, bool* nullMark) {
    qsizetype digits = 0;
    while (digits < name.size() && name.at(digits) >= QLatin1Char('0') && name.at(digits) <= QLatin1Char('9')) ++digits;
    // At most nine digits keep toInt within an int. "0" passes and "012" does not; after a refusal
    // neither output has been set.
    if (digits == 0 || digits > 9 || (digits > 1 && name.at(0) == QLatin1Char('0'))) return false;
    const QStringView rest = name.sliced(digits);
    if (rest.isEmpty())
        *nullMark = false;
    else if (SameAscii(rest, QLatin1String("ISNULL")))
        *nullMark = true;
    else
        return false;
    *column = name.first(digits).toInt();
    return true;
}

}  // namespace

TKLXTableDocument::TKLXTableDocument(const TKLXArchiveReader& archive, const QString& member)
    : m_stream(std::make_unique<TKLXMemberStream>(archive, member)) {
    // This entry is never popped, so back() is always valid and m_stack.size() - 1 is the number
    // of open elements.
    m_stack.push_back(rDocument);
    // The head ends at the first row, which NextRow then answers first
    m_rowReady = Advance();
}

TKLXTableDocument::~TKLXTableDocument() = default;

// m_line counts the lines ReadLine has returned, so a fault met while fetching the next one
// carries the number of the line before it.
void TKLXTableDocument::Fail(const QString& message) const { throw EKLXDocumentError(message, m_line); }

// m_pos is the start of the first line not yet returned. The buffer grows until it holds that line
// whole, so the longest line decides the memory needed.
bool TKLXTableDocument::ReadLine(QString& line) {
    // where the search for the line's end goes on (a long line is not searched again from its start)
    qsizetype from = m_pos;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = from; i < m_buffer.size(); ++i) {
            const char c = m_buffer.at(i);
            if (c == '\r' || c == '\n') {
                end = i;
                break;
            }
        }
        // A CR at the end of the buffer may be followed by the LF of the same line end
        if ((end < 0 || end + 1 == m_buffer.size()) && !m_atEnd) {
            // When the buffer ends in "ab" and a CR, `from` stays on the CR; if the next chunk
            // starts with the LF, both are taken as one line end and no empty line is counted.
            from = end >= 0 ? end : m_buffer.size();
            // Lines already returned are dropped only when they fill over half the buffer or the
            // current line has no end yet; `from` and m_pos shift with the bytes.
            if (m_pos > 0 && (m_pos > m_buffer.size() / 2 || end < 0)) {
                m_buffer.remove(0, m_pos);
                from -= m_pos;
                m_pos = 0;
            }
            const qsizetype old = m_buffer.size();
            m_buffer.resize(old + kChunkBytes);
            qint64 got = 0;
            try {
                got = m_stream->Read(m_buffer.data() + old, kChunkBytes);
            } catch (const EKLXDocumentError&) {
                throw;
            } catch (const Exception& e) {
                Fail(e.Message());
            }
            // Cut back to the bytes really read. A read of 0 sets m_atEnd, which lets a last line
            // without a line end through on the next turn.
            m_buffer.resize(old + qsizetype(got));
            if (got == 0) m_atEnd = true;
            if (!m_bomSkipped && m_buffer.size() >= 3) {
                m_bomSkipped = true;
                if (m_buffer.startsWith("\xEF\xBB\xBF")) from = m_pos = 3;
            }
            continue;
        }
        // A line end at the very end of the text yields no extra empty line, while a rest without
        // one still counts as a line.
        if (end < 0 && m_pos >= m_buffer.size()) return false;
        const qsizetype stop = end < 0 ? m_buffer.size() : end;
        const QByteArrayView bytes(m_buffer.constData() + m_pos, stop - m_pos);
        // The documents are UTF-8; a line that is not is a fault of the document, never read
        // in another encoding
        if (!bytes.isValidUtf8()) throw EKLXDocumentError(kNotUtf8, m_line + 1);
        line = QString::fromUtf8(bytes);
        m_pos = stop;
        if (end >= 0) {
            ++m_pos;
            if (m_buffer.at(end) == '\r' && m_pos < m_buffer.size() && m_buffer.at(m_pos) == '\n') ++m_pos;
        }
        ++m_line;
        return true;
    }
}

// Takes the bytes buffered so far by value, as m_buffer is cleared below, and appends the rest of
// the member. Afterwards m_stream is gone and ReadLine must not be called; NextRow sees to that by
// testing m_whole first.
void TKLXTableDocument::LoadWhole(QByteArray bytes) {
    char buf[65536];
    try {
        while (const qint64 got = m_stream->Read(buf, sizeof buf)) bytes.append(buf, qsizetype(got));
    } catch (const Exception& e) {
        Fail(e.Message());
    }
    m_stream.reset();
    m_buffer.clear();
    // The document reader would take what is not UTF-8 as Latin-1
    if (const qint64 bad = LineNotUtf8(bytes)) throw EKLXDocumentError(kNotUtf8, bad);
    m_whole = std::make_unique<TtvXMLFile>();
    try {
        m_whole->LoadFromBytes(bytes);
    } catch (const EtvXMLError& e) {
        // No line is taken over from the tree loader's error, so 0 stands for it.
        throw EKLXDocumentError(e.Message(), 0);
    }
    TtvXMLNode* root = m_whole->NodeByTagname(QStringLiteral("EXPORT"));
    m_hasExport = root != nullptr;
    if (!root) return;
    TtvXMLNode* meta = root->NodeByTagname(QStringLiteral("TABLE_METADATA"));
    TtvXMLNode* columns = meta ? meta->NodeByTagname(QStringLiteral("COLUMNS")) : nullptr;
    if (meta) m_tableName = TtvXMLAttribute::GetAsString(meta->AttributeByName(QStringLiteral("NAME")));
    if (columns) {
        m_hasColumns = true;
        for (int i = 0; i < columns->GetNodeCount(); ++i) {
            TtvXMLNode* column = columns->GetNode(i);
            // Only COLUMN children count, so the row attribute "2" means the third COLUMN even
            // when other elements stand between them.
            if (column->TagName().compare(QLatin1String("COLUMN"), Qt::CaseInsensitive) != 0) continue;
            m_columnNames << TtvXMLAttribute::GetAsString(column->AttributeByName(QStringLiteral("NAME")));
            m_columnTypes << TtvXMLAttribute::GetAsString(column->AttributeByName(QStringLiteral("TYPE")));
        }
    }
    TtvXMLNode* data = root->NodeByTagname(QStringLiteral("TABLE_DATA"));
    m_hasData = data != nullptr;
    m_wholeRows = data ? data->NodeByTagname(QStringLiteral("ROWS")) : nullptr;
}

// Needs a line that is trimmed and not empty, and the events of the line before all applied, since
// they are cleared here. A fault anywhere in the line raises before its first event is applied, so
// none of its rows is handed out.
void TKLXTableDocument::ParseLine(QStringView line) {
    m_events.clear();
    m_nextEvent = 0;
    if (!m_elementRead && line.at(0) != QLatin1Char('<'))
        Fail(QStringLiteral("First line is not a tagged line. Insert a tag before inserting attributes."));
    // The line's tags as events, applied one by one as the rows are asked for
    struct Sink : TtvXMLTagSink {
        std::vector<TEvent>& Events;
        // The elements open as if the line's earlier events had been applied, which happens only
        // later. It starts without the rDocument entry, and EndTag answers false when nothing is
        // left to close.
        size_t Open;
        Sink(std::vector<TEvent>& events, size_t open) : Events(events), Open(open) {}
        void StartTag(QStringView name) override {
            Events.push_back(TEvent{true, name.toString(), {}});
            ++Open;
        }
        void Attribute(QStringView name, const QString& value) override {
            Events.back().attributes.emplace_back(name.toString(), value);
        }
        bool EndTag() override {
            if (Open == 0) return false;
            --Open;
            Events.push_back(TEvent{false, {}, {}});
            return true;
        }
    } sink(m_events, m_stack.size() - 1);
    try {
        tvReadTagLine(line, sink);
    } catch (const EtvXMLError& e) {
        Fail(e.Message());
    }
    for (const TEvent& event : m_events)
        if (event.start) m_elementRead = true;
}

// Returns true when the event starts a row, whose values are then in place. The containers get
// their role only under the right parent and only the first time: a second ROWS becomes rOther,
// and so do its children, which are passed over.
bool TKLXTableDocument::Apply(TEvent& event) {
    if (!event.start) {
        if (m_stack.size() <= 1) Fail(QStringLiteral("Line %1 closes an element that is not open.").arg(m_line));
        m_stack.pop_back();
        return false;
    }
    const TRole parent = m_stack.back();
    const QString& name = event.name;
    TRole role = rOther;
    if (parent == rDocument && !m_hasExport && SameAscii(name, QLatin1String("EXPORT"))) {
        role = rExport;
        m_hasExport = true;
    } else if (parent == rExport && !m_hasMeta && SameAscii(name, QLatin1String("TABLE_METADATA"))) {
        role = rMeta;
        m_hasMeta = true;
        for (const auto& [key, value] : event.attributes)
            if (SameAscii(key, QLatin1String("NAME"))) {
                m_tableName = value;
                break;
            }
    } else if (parent == rMeta && !m_hasColumns && SameAscii(name, QLatin1String("COLUMNS"))) {
        role = rColumns;
        m_hasColumns = true;
    } else if (parent == rColumns && SameAscii(name, QLatin1String("COLUMN"))) {
        role = rColumn;
        QString columnName, type;
        bool nameSeen = false, typeSeen = false;
        for (const auto& [key, value] : event.attributes) {
            if (!nameSeen && SameAscii(key, QLatin1String("NAME"))) {
                columnName = value;
                nameSeen = true;
            } else if (!typeSeen && SameAscii(key, QLatin1String("TYPE"))) {
                type = value;
                typeSeen = true;
            }
        }
        // Name and type are appended together even when an attribute is missing, so both lists
        // keep the same indexes.
        m_columnNames << columnName;
        m_columnTypes << type;
    } else if (parent == rExport && !m_hasData && SameAscii(name, QLatin1String("TABLE_DATA"))) {
        role = rData;
        m_hasData = true;
    } else if (parent == rData && !m_hasRows && SameAscii(name, QLatin1String("ROWS"))) {
        role = rRows;
        m_hasRows = true;
    } else if (parent == rRows) {
        // A child of ROWS is a row whatever its name. Its arrays are sized by the columns known
        // now, so in this mode COLUMNS has to come before ROWS.
        role = rRow;
        SetRow(event.attributes);
    }
    // Elements without a meaning are pushed too, because each end event pops one entry.
    m_stack.push_back(role);
    return role == rRow;
}

// With two columns, the attributes 0="a" and 1ISNULL="1" give the values "a" and "", present 1 and
// 0, null 0 and 1. An attribute "7" would be ignored, as there is no such column.
void TKLXTableDocument::SetRow(const TAttributes& attributes) {
    const size_t n = size_t(m_columnNames.size());
    m_values.assign(n, QString());
    m_present.assign(n, 0);
    m_null.assign(n, 0);
    std::vector<char> markSeen(n, 0);
    for (const auto& [key, value] : attributes) {
        int column = -1;
        bool nullMark = false;
        if (!ColumnOf(key, &column, &nullMark) || size_t(column) >= n) continue;
        // the first attribute of a name counts
        if (nullMark) {
            // A mark other than "1" means not null, and a later duplicate does not change that.
            if (!markSeen[size_t(column)]) m_null[size_t(column)] = value == QLatin1String("1");
            markSeen[size_t(column)] = 1;
        } else if (!m_present[size_t(column)]) {
            m_values[size_t(column)] = value;
            m_present[size_t(column)] = 1;
        }
    }
}

bool TKLXTableDocument::Advance() {
    for (;;) {
        // One line can hold several rows, so events left over come before any new line. For a row
        // opened and closed on one line, its start returns true here and its end waits for the
        // next call.
        while (m_nextEvent < m_events.size())
            if (Apply(m_events[m_nextEvent++])) return true;
        QString raw;
        if (!ReadLine(raw)) break;
        const QStringView line = Trimmed(raw);
        if (line.isEmpty()) continue;
        if (m_first) {
            // The first line decides the format; only the current one is read line by line
            m_first = false;
            // The version runs up to the next blank and is compared with its quotes: version="1.0"
            // followed by a blank matches, but followed directly by ?> it does not, and the
            // document is loaded whole.
            const qsizetype m = line.indexOf(kVersionMarker);
            QStringView version;
            if (m >= 0) {
                version = line.sliced(m + kVersionMarker.size());
                const qsizetype blank = version.indexOf(QLatin1Char(' '));
                if (blank >= 0) version.truncate(blank);
            }
            if (m < 0 || Trimmed(version) != QLatin1String("\"1.0\"")) {
                // ReadLine has moved m_pos past the first line, but drops bytes only when it reads
                // again, so m_buffer still holds that line.
                LoadWhole(m_buffer);
                m_wholeNext = 0;
                // Tells only whether there are rows; none is loaded yet, and NextRow starts with
                // node 0.
                return m_wholeRows && m_wholeRows->GetNodeCount() > 0;
            }
            continue;
        }
        ParseLine(line);
    }
    // Elements still open here mean the text was cut off. Rows may have been handed out before
    // this raises, so a caller must be able to undo them.
    if (m_stack.size() > 1) Fail(QStringLiteral("The file ends before its closing tags."));
    return false;
}

bool TKLXTableDocument::NextRow() {
    // Tested before m_rowReady, which the constructor can set for a tree too although none of its
    // rows is loaded yet.
    if (m_whole) {
        if (!m_wholeRows || m_wholeNext >= m_wholeRows->GetNodeCount()) return false;
        TtvXMLNode* row = m_wholeRows->GetNode(m_wholeNext++);
        TAttributes attributes;
        for (int i = 0; i < row->GetAttributeCount(); ++i)
            attributes.emplace_back(row->GetAttribute(i)->Name(), row->GetAttribute(i)->Value());
        SetRow(attributes);
        return true;
    }
    if (m_rowReady) {
        m_rowReady = false;
        return true;
    }
    return Advance();
}

// `column` is not checked: it must be at least 0 and below the number of columns, with a row
// taken. The reference is good until the next row, when SetRow refills m_values.
const QString& TKLXTableDocument::Value(int column) const { return m_values[size_t(column)]; }

// Tells of the ISNULL mark alone; a column with neither value nor mark is an empty string and not
// null.
bool TKLXTableDocument::IsNull(int column) const { return m_null[size_t(column)] != 0; }

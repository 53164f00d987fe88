/*
 * Reads the statistics text line by line with a small state machine: one state for the section of
 * the text, a second for the place within the database pages. NewTable and NewIndex open an entry
 * and make it the current one, and the detail and fill lines that follow go to it. The figures are
 * cut from their lines by keyword and kept as text in name=value lists. The page size from the
 * header is held apart from the tables, so CalcTableSize can use it after ClearData.
 */
#include "uIBStatsParser.h"

namespace {

const QString kPageSize = QStringLiteral("PAGE SIZE");

// The text from a 1-based position to the end
QString StatsFrom(const QString& s, qsizetype pos) {
    if (pos < 1) pos = 1;
    return pos > s.size() ? QString() : s.mid(pos - 1);
}

// The offset is the keyword's length plus two for the colon and blank: "NODES" has 5 letters, so
// its offset is 7.
struct TCut {
    const char* Keyword;
    int Offset;  // from the keyword's position to its value
};

// Cuts the values of a line from the right: each keyword's value runs from its position plus
// the offset to the end of the line, then the line is cut off two characters before the
// keyword. The first keyword's value is the rest from a fixed position. A keyword that is not
// in the line gets an empty value and leaves the line as it is.
void CutValues(TStatValues& values, QString line, std::initializer_list<TCut> cuts, const char* first, int firstPos) {
    // The cuts must be listed from the rightmost keyword to the leftmost, or a value would take in
    // the fields after it. "DEPTH: 1, LEAF BUCKETS: 1, NODES: 0" gives NODES "0" and shrinks to
    // "DEPTH: 1, LEAF BUCKETS: 1", then gives LEAF BUCKETS "1" and shrinks to "DEPTH: 1". The rest
    // from position 7 is " 1", with its blank.
    for (const TCut& c : cuts) {
        const QString kw = QLatin1String(c.Keyword);
        const qsizetype at = line.indexOf(kw);
        if (at < 0) {
            values.SetValue(kw, QString());
            continue;
        }
        const qsizetype pos = at + 1;
        values.SetValue(kw, StatsFrom(line, pos + c.Offset));
        // Cuts off the ", " before the keyword too. The lower bound matters because left() with a
        // negative length returns the whole string.
        line = line.left(qMax<qsizetype>(0, pos - 3));
    }
    values.SetValue(QLatin1String(first), StatsFrom(line, firstPos));
}

// Needs the untrimmed line, since the indent is what tells detail lines from table names.
bool Indented(const QString& line) { return !line.isEmpty() && (line.at(0) == u'\t' || line.at(0) == u' '); }

// A band such as "0 - 19% = 3" gives 3. A line without "=" yields an empty text, which is no
// integer either and so throws when strict.
int FillCount(const QString& line, bool strict) {
    const qsizetype eq = line.indexOf(u'=');
    const QString text = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok && strict) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return ok ? n : 0;
}

// The trimmed line before its first "(", trimmed again
QString NameBeforeParenthesis(const QString& trimmed) {
    const qsizetype p = trimmed.indexOf(u'(');
    return p < 0 ? QString() : trimmed.left(p).trimmed();
}

}  // namespace

// An absent name and an empty value both come back as an empty string; Has tells them apart.
QString TStatValues::Value(const QString& name) const {
    const QString key = name + u'=';
    for (const QString& l : m_lines)
        if (l.startsWith(key)) return l.mid(key.size());
    return QString();
}

bool TStatValues::Has(const QString& name) const {
    const QString key = name + u'=';
    for (const QString& l : m_lines)
        if (l.startsWith(key)) return true;
    return false;
}

// The "=" is part of the key, so a name cannot match a longer one that merely begins with it. An
// existing entry is replaced in place and keeps its position.
void TStatValues::SetValue(const QString& name, const QString& value) {
    const QString key = name + u'=';
    for (QString& l : m_lines) {
        if (l.startsWith(key)) {
            l = key + value;
            return;
        }
    }
    m_lines << key + value;
}

void TStatFill::Add(int count) {
    // A sixth or later band is counted in Read but not stored.
    if (Read < int(Counts.size())) Counts[size_t(Read)] = count;
    ++Read;
}

// The line is put in upper case first, so keywords match in any case and the stored values are
// upper case as well. A line that begins with none of the three keywords is ignored.
void TStatTable::AddTableInfo(const QString& line) {
    const QString l = line.trimmed().toUpper();
    if (l.startsWith(QLatin1String("PRIMARY POINTER PAGE"))) {
        CutValues(Values, l, {{"INDEX ROOT PAGE", 17}}, "PRIMARY POINTER PAGE", 22);
    } else if (l.startsWith(QLatin1String("DATA PAGES"))) {
        // Firebird 3 gives the slots a line before, with the pointer pages: keep them
        const QString keptSlots = Values.Value(QStringLiteral("DATA PAGE SLOTS"));
        CutValues(Values, l, {{"AVERAGE FILL", 14}, {"DATA PAGE SLOTS", 17}}, "DATA PAGES", 12);
        // CutValues has just emptied the slots if this line does not give them, so the earlier
        // value is put back.
        if (!l.contains(QLatin1String("DATA PAGE SLOTS"))) Values.SetValue(QStringLiteral("DATA PAGE SLOTS"), keptSlots);
    } else if (l.startsWith(QLatin1String("POINTER PAGES"))) {
        // Cut into a scratch list, because only the slots are wanted and "POINTER PAGES" must not
        // enter the table's values.
        TStatValues cut;
        CutValues(cut, l, {{"DATA PAGE SLOTS", 17}}, "POINTER PAGES", 15);
        if (l.contains(QLatin1String("DATA PAGE SLOTS")))
            Values.SetValue(QStringLiteral("DATA PAGE SLOTS"), cut.Value(QStringLiteral("DATA PAGE SLOTS")));
    }
}

// Both servers' line forms end up under the same six names. In the "Root page" form the text
// before "DEPTH" is removed first, because CutValues reads its first value from a fixed position.
void TStatIndex::AddIndexInfo(const QString& line) {
    const QString l = line.trimmed().toUpper();
    // Firebird 3's forms carry the same figures on lines of their own
    auto take = [this](const TStatValues& cut, std::initializer_list<const char*> keys) {
        // Copies only the named figures, so the node and prefix lengths of the scratch list are
        // left behind.
        for (const char* key : keys) Values.SetValue(QLatin1String(key), cut.Value(QLatin1String(key)));
    };
    if (l.startsWith(QLatin1String("DEPTH"))) {
        CutValues(Values, l, {{"NODES", 7}, {"LEAF BUCKETS", 14}}, "DEPTH", 7);
    } else if (l.startsWith(QLatin1String("AVERAGE DATA LENGTH"))) {
        CutValues(Values, l, {{"MAX DUP", 9}, {"TOTAL DUP", 11}}, "AVERAGE DATA LENGTH", 21);
    } else if (l.startsWith(QLatin1String("ROOT PAGE")) && l.contains(QLatin1String(", DEPTH"))) {
        // "Root page: 185, depth: 1, leaf buckets: 1, nodes: 0"
        CutValues(Values, l.mid(l.indexOf(QLatin1String("DEPTH"))), {{"NODES", 7}, {"LEAF BUCKETS", 14}}, "DEPTH", 7);
    } else if (l.startsWith(QLatin1String("AVERAGE NODE LENGTH")) && l.contains(QLatin1String("TOTAL DUP"))) {
        // "Average node length: 11.35, total dup: 0, max dup: 0"
        TStatValues cut;
        CutValues(cut, l, {{"MAX DUP", 9}, {"TOTAL DUP", 11}}, "AVERAGE NODE LENGTH", 21);
        take(cut, {"TOTAL DUP", "MAX DUP"});
    } else if (l.startsWith(QLatin1String("AVERAGE PREFIX LENGTH")) && l.contains(QLatin1String("AVERAGE DATA LENGTH"))) {
        // "Average prefix length: 5.60, average data length: 4.42"
        TStatValues cut;
        CutValues(cut, l, {{"AVERAGE DATA LENGTH", 21}}, "AVERAGE PREFIX LENGTH", 23);
        take(cut, {"AVERAGE DATA LENGTH"});
    }
}

TIBStatsParser::~TIBStatsParser() { ClearData(); }

// The current pointers and each table's Indices point into these lists without owning anything, so
// all of them are dropped together. The header values are not touched.
void TIBStatsParser::ClearData() {
    m_table = nullptr;
    m_index = nullptr;
    m_tables.clear();
    m_indices.clear();
}

void TIBStatsParser::AddHeaderInfo(const QString& line) {
    const QString l = line.trimmed().toUpper();
    // "PAGE SIZE" is 9 characters long; what follows, without blanks at the ends, is the size.
    if (l.startsWith(kPageSize)) m_header.SetValue(kPageSize, l.mid(9).trimmed());
}

// A size of 4096 and " 10" pages give "40960"; the blank is trimmed. A page count that is no
// number counts as 0 and gives "0", not "?".
QString TIBStatsParser::CalcTableSize(const QString& pages) const {
    if (!m_header.Has(kPageSize)) return QStringLiteral("?");
    auto number = [](const QString& s) {
        bool ok = false;
        const qlonglong n = s.trimmed().toLongLong(&ok);
        return ok ? n : 0;
    };
    return QString::number(number(m_header.Value(kPageSize)) * number(pages));
}

// The entries are held by unique_ptr, so their addresses stay the same when the vector grows and
// m_table remains valid.
void TIBStatsParser::NewTable(const QString& trimmed) {
    m_tables.push_back(std::make_unique<TStatTable>());
    m_table = m_tables.back().get();
    m_table->TableName = NameBeforeParenthesis(trimmed);
}

void TIBStatsParser::NewIndex(const QString& trimmed) {
    m_indices.push_back(std::make_unique<TStatIndex>());
    m_index = m_indices.back().get();
    // "Index EMP_IDX (0)" is first cut to "Index EMP_IDX", then loses the 6 characters of "Index
    // ". Without a parenthesis the name is empty.
    m_index->IndexName = NameBeforeParenthesis(trimmed).mid(6);
    // The index is listed with the table opened last, and only in m_indices if there is none yet.
    if (m_table) m_table->Indices.push_back(m_index);
}

void TIBStatsParser::Parse() {
    ClearData();
    TStatSection section = ssIntro;
    TTableStatSection place = tstNone;
    const QString kIndex = QStringLiteral("Index ");
    const QString kFill = QStringLiteral("Fill distribution");
    const QString kAnalyzing = QStringLiteral("Analyzing database pages");
    const QString kEnded = QStringLiteral("Service ended at");
    const QString kCompletion = QStringLiteral("Gstat completion time");
    const QString kLogPage = QStringLiteral("Database log page information");
    for (const QString& line : std::as_const(m_lines)) {
        const QString t = line.trimmed();
        // Blank lines are skipped in every state, so they never end a block.
        if (t.isEmpty()) continue;
        switch (section) {
        case ssIntro:
            if (Indented(line)) break;
            if (t.startsWith(QLatin1String("Database header page information"))) {
                section = ssHeaderPage;
            } else if (t.startsWith(QLatin1String("Database file sequence"))) {
                section = ssFileSequence;
            } else if (t.startsWith(kLogPage)) {
                section = ssLogPage;
            } else if (t.startsWith(kAnalyzing)) {
                section = ssDBPages;
                place = tstNone;
            } else if (t.startsWith(kEnded)) {
                section = ssEnd;
            }
            break;
        case ssHeaderPage:
            // The end mark leads back to the intro state, which looks for the next section title.
            if (t == QLatin1String("*END*"))
                section = ssIntro;
            else
                AddHeaderInfo(line);
            break;
        case ssFileSequence:
            // Tested on the untrimmed line, so an indented title does not count here.
            if (line.startsWith(kLogPage)) {
                section = ssLogPage;
            } else if (line.startsWith(kAnalyzing)) {  // Firebird 3 has no log page section
                section = ssDBPages;
                place = tstNone;
            }
            break;
        case ssLogPage:
            if (t == QLatin1String("*END*")) section = ssIntro;
            break;
        case ssDBPages: {
            if (line.startsWith(kEnded) || line.startsWith(kCompletion)) {
                section = ssEnd;
                break;
            }
            const bool indented = Indented(line);
            const bool isIndex = t.startsWith(kIndex);
            switch (place) {
            case tstNone:
                // Before the first table only an indented "Index " line opens an index, and any
                // unindented line is taken as a table name.
                if (indented && isIndex) {
                    NewIndex(t);
                    place = tstIndexInfo;
                } else if (!indented) {
                    NewTable(t);
                    place = tstTableInfo;
                }
                break;
            case tstTableInfo:
                // Within the table details an unindented line does not open a new table; that
                // happens only after a fill distribution has begun.
                if (isIndex) {
                    NewIndex(t);
                    place = tstIndexInfo;
                } else if (t.startsWith(kFill)) {
                    place = tstTablePages;
                } else if (m_table) {
                    m_table->AddTableInfo(line);
                }
                break;
            case tstTablePages:
                if (isIndex) {
                    NewIndex(t);
                    place = tstIndexInfo;
                } else if (indented) {
                    // Each indented line counts as a band, in order; the block ends at an index or
                    // at an unindented line, which names the next table.
                    if (m_table) m_table->Fill.Add(FillCount(line, m_strictFill));
                } else {
                    NewTable(t);
                    place = tstTableInfo;
                }
                break;
            case tstIndexInfo:
                // An index may follow another without a fill distribution between them; the place
                // then stays the same.
                if (isIndex) {
                    NewIndex(t);
                } else if (t.startsWith(kFill)) {
                    place = tstIndexPages;
                } else if (m_index) {
                    m_index->AddIndexInfo(line);
                }
                break;
            case tstIndexPages:
                if (isIndex) {
                    NewIndex(t);
                    place = tstIndexInfo;
                } else if (indented) {
                    if (m_index) m_index->Fill.Add(FillCount(line, m_strictFill));
                } else {
                    // An unindented line after an index's bands is the next table, and the indices
                    // that follow belong to it.
                    NewTable(t);
                    place = tstTableInfo;
                }
                break;
            }
            break;
        }
        case ssEnd:
            break;
        default:
            // Every section has its own case above, so this is reached only if a new one is added
            // to the enum without a case.
            throw EIBStatsParserError(QStringLiteral("Unhandled Statistics Section"));
        }
        // The breaks above leave only the switch, so the loop itself is left here.
        if (section == ssEnd) break;
    }
}

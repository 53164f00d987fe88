/*
 * Turns the cursor's rows into SQL text and hands it line by line to the plain-text base, which
 * owns the output. Prepare settles the source and target server types, and from then on Literal
 * and its helpers choose a form by target and field type. The opening part of the statement is
 * built at the first row and kept in m_head until the next relation clears it. Base calls come
 * first when preparing, since they open the output and list the fields, and last when finishing,
 * since they close it.
 */
#include "uExportDataInsert.h"

#include "uEximEncoding.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Statement.h"

namespace {

// Month first with zero padding: 7 March 2024 becomes 03/07/2024. asprintf takes no account of the
// locale, so digits and separators stay fixed.
QString UsDate(const QDate& d) { return QString::asprintf("%02d/%02d/%04d", d.month(), d.day(), d.year()); }
QString IsoDate(const QDate& d) { return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day()); }
// With the digits below the millisecond the server gives (`sub` microseconds)
QString TimeText(const QTime& t, int sub) {
    // Milliseconds are padded to three digits, so 7 ms reads .007 and the microsecond digits can
    // follow directly without changing the value of the fraction.
    return QString::asprintf("%02d:%02d:%02d.%03d", t.hour(), t.minute(), t.second(), t.msec()) + EximSubMillisecondDigits(sub);
}

QString Quoted(const QString& text) { return QLatin1Char('\'') + EximDoubled(text, QLatin1Char('\'')) + QLatin1Char('\''); }

// A text literal the target's script client reads back whole. The clients read a script line by
// line and take a carriage return before a line feed for part of the line break, so a CR of
// the value is written in a form that holds no raw CR: MySQL's escapes (its default mode reads a
// backslash as an escape, so the backslash itself is escaped too), Firebird's ASCII_CHAR(13)
// joined to the pieces. Other targets get the text as it is.
QString TextLiteral(const QString& text, TKLR_ConnectionType target) {
    // The text is scanned once, character by character, so an escape just written is not escaped
    // again. For it's the result is 'it''s', and a single backslash comes out as two.
    if (target == ctMySQL) {
        QString out;
        out.reserve(text.size() + 8);
        out += QLatin1Char('\'');
        for (QChar c : text) {
            switch (c.unicode()) {
            case '\'': out += QStringLiteral("''"); break;
            case '\\': out += QStringLiteral("\\\\"); break;
            case 0: out += QStringLiteral("\\0"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case 0x1A: out += QStringLiteral("\\Z"); break;
            default: out += c;
            }
        }
        return out + QLatin1Char('\'');
    }
    if ((target == ctFirebird || target == ctInterBase) && text.contains(QLatin1Char('\r'))) {
        QStringList pieces;
        // Each piece is quoted on its own, so quotes are doubled inside the values but not in the
        // joining operators. A CR between a and b gives 'a' || ASCII_CHAR(13) || 'b', and a CR at
        // either end leaves an empty '' piece there, which keeps the expression complete.
        for (const QString& piece : text.split(QLatin1Char('\r'))) pieces << Quoted(piece);
        return pieces.join(QStringLiteral(" || ASCII_CHAR(13) || "));
    }
    return Quoted(text);
}

// A comment's text never closes the comment it stands in, nor opens one inside it (some servers
// nest comments)
QString CommentText(const QString& text) {
    // The closing mark is split first. The blank this adds cannot form an opening mark, and the
    // overlapping sequence slash, star, slash ends with both pairs split.
    return QString(text).replace(QStringLiteral("*/"), QStringLiteral("* /")).replace(QStringLiteral("/*"), QStringLiteral("/ *"));
}

}  // namespace

void TExportDataInsert::Prepare() {
    TExportDataPlainText::Prepare();
    // The rows come from the cursor, so its connection decides the source type; Connection serves
    // only when the cursor has none.
    TKLR_Connection* source = Cursor && Cursor->GetConnection() ? Cursor->GetConnection() : Connection;
    m_source = source ? source->GetConnectionType() : ctUndefined;
    bool ok = false;
    const int target = Options.Values(QStringLiteral("TARGET_CONNECTION_TYPE")).trimmed().toInt(&ok);
    // An absent or non-numeric option leaves ok false and a number out of range fails the check,
    // so in these cases the script is written for the source's own type.
    m_target = ok && target >= 0 && target < KLR_CONNECTION_TYPE_COUNT ? TKLR_ConnectionType(target) : m_source;
    m_head.clear();
    // In relation mode the comment waits for PrepareForRelation, where the relation's name is
    // known and, for a folder, its file is open.
    if (Mode != emMultipleRelations) WriteComment(Options.Values(QStringLiteral("TABLE_NAME")));
}

void TExportDataInsert::PrepareForRelation() {
    TExportDataPlainText::PrepareForRelation();
    // Table and column names change with the relation, so a head kept from the previous one would
    // send these rows to the wrong table.
    m_head.clear();
    WriteComment(GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString());
}

void TExportDataInsert::WriteComment(const QString& tableName) {
    const QString name = CommentText(tableName);
    WriteLine(QStringLiteral("/*"));
    WriteLine(QStringLiteral("  ") + name);
    // Measured on the name after CommentText, so a blank added there lengthens the line of dashes
    // too.
    WriteLine(QStringLiteral("  ") + QString(name.size(), QLatin1Char('-')));
    WriteLine(MaxRows != 0 ? QStringLiteral("  Exporting a maximum of %1 rows").arg(MaxRows) : QStringLiteral("  Exporting all rows"));
    WriteLine(QStringLiteral("*/"));
}

void TExportDataInsert::WriteFooter() {
    try {
        WriteLine(QStringLiteral("/* %1 row(s) exported */").arg(CurrentRow));
        WriteLine(QString());
    } catch (...) {
    }
}

bool TExportDataInsert::TargetSupports(int feature) {
    // With equal types the connection itself answers for its server, and without a connection the
    // answer is no. For a different target there is no connection to ask, so the fixed choices
    // below decide.
    if (m_target == m_source) {
        TKLR_Connection* c = Cursor && Cursor->GetConnection() ? Cursor->GetConnection() : Connection;
        return c && c->SupportsFeature(feature);
    }
    switch (feature) {
    case 2: return m_target == ctMySQL || m_target == ctNexusDB;
    case 1: return m_target == ctMSSQL;
    case -1: return m_target == ctOracle;
    default: return false;
    }
}

QString TExportDataInsert::BinaryLiteral(const TWrittenField& f, bool oracleForm) {
    const QVariant v = Cursor->GetFieldAsVariant(f.Index);
    // Only a byte array is taken as raw bytes; a value of another variant type goes through the
    // field's text in UTF-8. The bytes 01 and 20 thus give X'0120' or 0x0120, depending on the
    // target.
    const QString hex = EximHexText(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : Cursor->GetFieldAsString(f.Index).toUtf8());
    if (oracleForm) return QStringLiteral("HEXTORAW('") + hex + QStringLiteral("')");
    if (TargetSupports(2)) return QStringLiteral("X'") + hex + QLatin1Char('\'');
    if (TargetSupports(1)) return QStringLiteral("0x") + hex;
    if (TargetSupports(-1) || m_source == ctOracle) return QStringLiteral("HEXTORAW('") + hex + QStringLiteral("')");
    // No form named by the target: the standard hexadecimal literal, which Firebird and MySQL read
    return QStringLiteral("X'") + hex + QLatin1Char('\'');
}

QString TExportDataInsert::Literal(const TWrittenField& f) {
    // Tested before the type, so a NULL gets the bare keyword and never a quoted or prefixed
    // literal.
    if (Cursor->FieldIsNull(f.Index)) return QStringLiteral("NULL");
    switch (f.Type) {
    case ftString: case ftMemo: case ftFixedChar: case ftFmtMemo: return TextLiteral(Cursor->GetFieldAsString(f.Index), m_target);
    case ftWideString: {
        const QString q = TextLiteral(Cursor->GetFieldAsWideString(f.Index), m_target);
        // The prefix can simply be put in front because TextLiteral joins several pieces only for
        // Firebird and InterBase; for these two targets q is one quoted literal.
        return m_target == ctMSSQL || m_target == ctNexusDB ? QLatin1Char('N') + q : q;
    }
    case ftGuid: {
        const QString q = TextLiteral(Cursor->GetFieldAsString(f.Index), m_target);
        return m_target == ctNexusDB ? QStringLiteral("GUID") + q : q;
    }
    case ftDateTime: case ftTimeStamp: {
        const QDateTime v = Cursor->GetFieldAsDateTime(f.Index);
        const int sub = EximSubMilliseconds(Cursor, f);
        switch (m_target) {
        case ctOracle:
            // The format mask must fit the digits TimeText wrote: without microseconds the
            // fraction has exactly three, matched by FF3, while a longer fraction needs the
            // open-ended FF.
            return QStringLiteral("TO_TIMESTAMP('%1 %2', 'MM/DD/YYYY HH24:MI:SS.%3')")
                .arg(UsDate(v.date()), TimeText(v.time(), sub), sub ? QStringLiteral("FF") : QStringLiteral("FF3"));
        case ctNexusDB: return QStringLiteral("TIMESTAMP '%1 %2'").arg(IsoDate(v.date()), TimeText(v.time(), sub));
        case ctMySQL: return QStringLiteral("'%1 %2'").arg(IsoDate(v.date()), TimeText(v.time(), sub));
        // Targets not named above, an undefined one included, get the US order, as in '03/07/2024
        // 09:05:03.007'.
        default: return QStringLiteral("'%1 %2'").arg(UsDate(v.date()), TimeText(v.time(), sub));
        }
    }
    case ftTime: {
        const QString t = TimeText(Cursor->GetFieldAsDateTime(f.Index).time(), EximSubMilliseconds(Cursor, f));
        switch (m_target) {
        case ctOracle: return QStringLiteral("TO_DATE('%1', 'HH24:MI:SS.FF3')").arg(t);
        case ctNexusDB: return QStringLiteral("TIME '%1'").arg(t);
        default: return QLatin1Char('\'') + t + QLatin1Char('\'');
        }
    }
    case ftDate: {
        const QDate d = Cursor->GetFieldAsDateTime(f.Index).date();
        switch (m_target) {
        case ctOracle: return QStringLiteral("TO_DATE('%1', 'MM/DD/YYYY')").arg(UsDate(d));
        case ctNexusDB: return QStringLiteral("DATE '%1'").arg(IsoDate(d));
        case ctMySQL: return QLatin1Char('\'') + IsoDate(d) + QLatin1Char('\'');
        default: return QLatin1Char('\'') + UsDate(d) + QLatin1Char('\'');
        }
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
        return BinaryLiteral(f, false);
    case ftOraBlob: return BinaryLiteral(f, TargetSupports(-1) || m_source == ctOracle);
    case ftOraClob:
        if (TargetSupports(-1) || m_source == ctOracle) return BinaryLiteral(f, true);
        return TextLiteral(Cursor->GetFieldAsString(f.Index), m_target);
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency: case ftBCD:
    // Written without quotes, so the cursor's text has to stand as an SQL value by itself.
    case ftAutoInc: case ftLargeint: case ftFMTBcd: return Cursor->GetFieldAsString(f.Index);
    // A field type not listed above is quoted as text, so its content cannot run into the rest of
    // the statement.
    default: return TextLiteral(Cursor->GetFieldAsString(f.Index), m_target);
    }
}

void TExportDataInsert::ExportRecord() {
    // For a table T with fields ID and NAME the head is INSERT INTO T(ID, NAME with the
    // parenthesis left open; the line built for each row closes it. Without a schema the field
    // names go in undelimited.
    if (m_head.isEmpty()) {
        const QString table = Mode == emMultipleRelations && GetCurrentRelation() ? GetCurrentRelation()->GetQualifiedDelimitedName()
                                                                                  : Options.Values(QStringLiteral("TABLE_NAME"));
        QStringList names;
        for (const TWrittenField& f : m_fields) names << (GetSchema() ? GetSchema()->GetObjectDelimitedName(f.Name, false) : f.Name);
        m_head = QStringLiteral("INSERT INTO ") + table + QLatin1Char('(') + names.join(QStringLiteral(", "));
    }
    QString line = m_head + QStringLiteral(") VALUES (");
    // Values follow the order of m_fields, the same order the head's names were taken in, which is
    // what pairs them with their columns.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) line += QStringLiteral(", ");
        line += Literal(m_fields[i]);
    }
    line += QStringLiteral(");");
    WriteLine(line);
}

void TExportDataInsert::FinalizeAfterRelation() {
    // The footer goes first, because for a folder the base closes the relation's file and the line
    // would have nowhere to go.
    WriteFooter();
    TExportDataPlainText::FinalizeAfterRelation();
}

void TExportDataInsert::FinishExport() {
    // In relation mode FinalizeAfterRelation has already written the footers.
    if (Mode != emMultipleRelations) WriteFooter();
    TExportDataPlainText::FinishExport();
}

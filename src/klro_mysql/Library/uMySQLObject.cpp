/*
 * Holds the MySQL quoting rules and the base classes that apply them. Names go through
 * MySQLDelimitedName or MySQLBackquotedName; string values go through MySQLStringLiteral or
 * MySQLCatalogueString, depending on whether the grammar allows an expression. The two
 * SaveMessages methods run the base check first and then check the names of new objects against
 * the shared dialect. TMySQLDBObject adds a cursor that is made on demand.
 */
#include "uMySQLObject.h"

#include "uKLR_DDLList.h"

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Statement.h"
#include "uSQLKeywords.h"
#include "uSQLNameMessages.h"

const TSQLTextDialect& MySQLTextDialect() {
    static const TSQLTextDialect dialect{QStringLiteral("#@"), true, true};
    return dialect;
}

bool MySQLHasExtraOrdinaryCharacters(const QString& name) { return HasExtraOrdinaryCharacters(name, MySQLTextDialect()); }

namespace {

// A name the server reads alike without backquotes in every sql_mode: an ASCII letter or "_"
// first, then only ASCII letters, digits, "_" and "$". "#" (a comment), "@" (a variable), "-"
// ("--" a comment) and everything else are not plain
bool IsPlainMySQLName(const QString& name) {
    if (name.isEmpty()) return false;
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    // A leading digit is refused because text such as 1e5 would be read as a number; a leading "$"
    // is refused too.
    if (!letter(name.front())) return false;
    for (QChar c : name)
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'$') return false;
    return true;
}

}  // namespace

// The name orders stays bare, while order, a reserved word, and "a b" come back in backquotes.
QString MySQLDelimitedName(const QString& name) {
    if (name.isEmpty()) return QString();
    if (IsPlainMySQLName(name) && !IsReservedKeyword(stMySQL, name)) return name;
    return MySQLBackquotedName(name);
}

QString MySQLBackquotedName(const QString& name) {
    QString inner = name;
    // Doubling keeps a backquote from ending the name early: a`b becomes `a``b`.
    inner.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + inner + QLatin1Char('`');
}

QString MySQLStringLiteral(const QString& text) {
    QString inner;
    inner.reserve(text.size() + 2);
    for (QChar c : text) {
        // Writes the character an extra time, so it's becomes 'it''s' and C:\x becomes 'C:\\x'.
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'')) inner += c;
        inner += c;
    }
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// For a\b the result is concat('a', char(92 using utf8), 'b').
QString MySQLCatalogueString(const QString& text) {
    const auto quoted = [](QStringView piece) {
        return QLatin1Char('\'') + piece.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    if (!text.contains(QLatin1Char('\\'))) return quoted(text);
    // The backslashes as characters by their code, between the pieces of text around them
    QStringList parts;
    qsizetype from = 0;
    // Runs one step past the last character so that the text after the final backslash is added
    // too. Adjacent, leading or trailing backslashes leave no empty piece, because a piece is
    // added only when it has characters.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\\')) continue;
        if (i > from) parts << quoted(QStringView(text).mid(from, i - from));
        if (i < text.size()) parts << QStringLiteral("char(92 using utf8)");
        from = i + 1;
    }
    return QStringLiteral("concat(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

TKLR_RoutineSQLIndication GetSQLDataAccess(const QString& text) {
    // information_schema writes the words apart ("CONTAINS SQL"), mysql.proc with underscores
    const QString u = text.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
    if (u == QLatin1String("CONTAINS_SQL")) return rsqlContainsSQL;
    if (u == QLatin1String("READS_SQL_DATA")) return rsqlReadsSQL;
    if (u == QLatin1String("MODIFIES_SQL_DATA")) return rsqlWritesSQL;
    return rsqlNoSQL;
}

TKLR_RoutineSQLSecurity GetSQLSecurity(const QString& text) {
    return text.compare(QLatin1String("INVOKER"), Qt::CaseInsensitive) == 0 ? rsecInvoker : rsecDefiner;
}

// Entries must stay in the order of the enum values that index them. In the second array the first
// two values both write DEFINER.
const std::array<const char*, 4> SQLINDICATOR_STR = {"NO SQL", "CONTAINS SQL", "READS SQL DATA", "MODIFIES SQL DATA"};
const std::array<const char*, 3> SQLSECURITY_STR = {"SQL SECURITY DEFINER", "SQL SECURITY DEFINER", "SQL SECURITY INVOKER"};

namespace {

QString Named(const char* text, const QString& name) { return QString::fromLatin1(text).arg(name); }

}  // namespace

TMessageList* TMySQLObject::SaveMessages() {
    TKLR_BaseObject::SaveMessages();
    const QString name = GetName();
    // An existing object keeps its name unquestioned; just a new one is checked.
    if (name.isEmpty() || !IsNew()) return Messages();
    AddNameCheckMessages(*this, name, stMySQL, MySQLTextDialect());
    return Messages();
}

TMessageList* TMySQLSchemaObject::SaveMessages() {
    TKLR_SchemaObject::SaveMessages();
    QString name = GetName();
    if (name.isEmpty() || !IsNew() || Supports<IKLR_Constraint>(static_cast<IKLR_SchemaObject*>(this))) return Messages();
    const TKLR_ObjectType kind = GetObjectType();
    if ((kind == otTable || kind == otView) && name != name.toLower()) {
        IKLR_Schema* schema = GetSchema();
        IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
        // With this feature the object itself is renamed, and the lowered name is also what the
        // checks below see. Without a schema or options the name stays as typed and the user is
        // warned.
        if (options && options->SupportsFeature(6)) {
            name = name.toLower();
            SetName(name);
            AddMessage(mlMessage, Named("Name \"%1\" changed to lowercase according to server settings.", name));
        } else {
            AddMessage(mlWarning, Named("Name \"%1\" will result in a case sensitive table name on some platforms.", name));
        }
    }
    AddNameCheckMessages(*this, name, stMySQL, MySQLTextDialect());
    return Messages();
}

TMySQLDBObject::TMySQLDBObject() = default;

// Defined here because the header only forward-declares TKLR_Cursor, and unique_ptr needs the
// complete type to delete it.
TMySQLDBObject::~TMySQLDBObject() = default;

// The object keeps ownership, so callers must not free the cursor. It stays on the connection
// found at the first call; without a schema a null connection is passed.
TKLR_Cursor* TMySQLDBObject::Getq() {
    if (!m_q) {
        IKLR_Schema* schema = GetCurrentSchema();
        m_q.reset(KLR_GetCursor(schema ? schema->GetConnection() : nullptr, QString()));
    }
    return m_q.get();
}

// The order inside the SET matters: assignments run left to right, so the old mode is saved before
// it is replaced. There is one saved variable per session, so each use needs its restore before
// the next, or the first mode is lost.
QString MySQLSetSqlModeSQL(const QString& sqlMode) {
    return QStringLiteral("SET @KLR_SAVED_SQL_MODE = @@SQL_MODE, SQL_MODE = ") + MySQLStringLiteral(sqlMode) + QStringLiteral(";\r\n");
}

QString MySQLRestoreSqlModeSQL() { return QStringLiteral("SET SQL_MODE = @KLR_SAVED_SQL_MODE;\r\n"); }

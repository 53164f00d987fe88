#include "uMySQLFKLine.h"

#include "uMySQLTokenizer.h"

namespace {

// Walks the tokens of one line; every read past the end answers an empty word
class TLineWalk {
public:
    explicit TLineWalk(std::vector<TMyCodeToken> tokens) : m_t(std::move(tokens)) {}
    bool AtEnd() const { return m_i >= m_t.size(); }
    bool Is(const char* word, size_t ahead = 0) const {
        return m_i + ahead < m_t.size() && m_t[m_i + ahead].Is(QLatin1String(word));
    }
    bool Take(const char* word) {
        if (!Is(word)) return false;
        ++m_i;
        return true;
    }
    // A name: a quoted name, or a plain word that is no symbol. An empty name (`` or "") is
    // none: the server refuses it for a constraint, an index, a database, a table and a column
    bool TakeName(QString& name) {
        if (AtEnd()) return false;
        const TMyCodeToken& t = m_t[m_i];
        if (t.Value.isEmpty()) return false;
        if (!t.Ident && (t.Value.isEmpty() || !(t.Value.front().isLetterOrNumber() || t.Value.front() == QLatin1Char('_') ||
                                                 t.Value.front() == QLatin1Char('$') || t.Value.front() == QLatin1Char('#') ||
                                                 t.Value.front() == QLatin1Char('@'))))
            return false;
        name = t.Value;
        ++m_i;
        return true;
    }
    // "(" name, ... ")"; a column may carry a length, as "(a(10))" never does here but costs
    // nothing to pass over
    bool TakeNameList(QStringList& names) {
        if (!Take("(")) return false;
        for (;;) {
            QString name;
            if (!TakeName(name)) return false;
            names << name;
            if (Take("(")) {
                while (!AtEnd() && !Is(")")) ++m_i;
                if (!Take(")")) return false;
            }
            if (Take(")")) return true;
            if (!Take(",")) return false;
        }
    }
    TKLR_ReferentialRule TakeRule(bool& noAction) {
        noAction = Is("NO") && Is("ACTION", 1);
        if (Take("CASCADE")) return rrCascade;
        if (Is("SET") && Is("NULL", 1)) {
            m_i += 2;
            return rrSetNULL;
        }
        // RESTRICT, NO ACTION, SET DEFAULT: each is restricted here
        if (Take("NO") || Take("SET")) {
            ++m_i;
            return rrRestricted;
        }
        if (!AtEnd()) ++m_i;
        return rrRestricted;
    }
    void Skip() { ++m_i; }

private:
    std::vector<TMyCodeToken> m_t;
    size_t m_i = 0;
};

}  // namespace

bool MySQLParseForeignKeyLine(const QString& line, TMySQLForeignKeyLine& out) {
    // Most lines of a definition are columns and keys: only a line naming FOREIGN is tokenized
    if (!line.contains(QLatin1String("FOREIGN"), Qt::CaseInsensitive)) return false;
    TLineWalk w(MySQLCodeTokens(line));
    TMySQLForeignKeyLine fk;
    if (w.Take("CONSTRAINT") && !w.Is("FOREIGN")) {
        if (!w.TakeName(fk.Name)) return false;
    }
    if (!w.Take("FOREIGN") || !w.Take("KEY")) return false;
    QString indexName;
    if (!w.Is("(")) w.TakeName(indexName);
    if (!w.TakeNameList(fk.ReferringColumns)) return false;
    if (!w.Take("REFERENCES") || !w.TakeName(fk.ReferencedTable)) return false;
    if (w.Take(".")) {
        fk.ReferencedSchema = fk.ReferencedTable;
        if (!w.TakeName(fk.ReferencedTable)) return false;
    }
    if (!w.TakeNameList(fk.ReferredColumns)) return false;
    while (!w.AtEnd()) {
        if (w.Is("ON") && w.Is("DELETE", 1)) {
            w.Skip();
            w.Skip();
            fk.DeleteRule = w.TakeRule(fk.DeleteNoAction);
        } else if (w.Is("ON") && w.Is("UPDATE", 1)) {
            w.Skip();
            w.Skip();
            fk.UpdateRule = w.TakeRule(fk.UpdateNoAction);
        } else {
            w.Skip();
        }
    }
    out = fk;
    return true;
}

QList<TMySQLForeignKeyLine> MySQLForeignKeyLines(const QString& createTable) {
    QList<TMySQLForeignKeyLine> keys;
    for (const QString& line : createTable.split(QLatin1Char('\n'))) {
        TMySQLForeignKeyLine fk;
        if (MySQLParseForeignKeyLine(line, fk)) keys << fk;
    }
    return keys;
}

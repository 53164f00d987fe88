// The SQL Server module's code completion: from the tokens around the caret and the words before
// it, decides which kind of name is wanted (columns of the statement's tables with the routine's
// parameters, joins along foreign keys, tables, views and table-valued functions after FROM,
// the table of INSERT, DELETE and UPDATE, procedures after EXEC, the objects of DROP and ALTER)
// and fills the list from the whole database; in a trigger's editor its table's columns come
// first in every place.
//
// On SQL Server 2005 (several schemas in a database) a name being typed with a point in it
// ("sales.Or") narrows the candidates to that schema's objects; a schema the database does not
// have gives none, except after DROP and ALTER, which then offer the objects of every schema.
// Names may be written in double quotes or square brackets, a doubled end character standing
// for one; a dotted name is unquoted part by part.
//
// One object per program run, kept by the completion front end; its tokenizer is made on the
// first request and kept. Each request reads a fresh token list and fresh object lists.
#pragma once

#include <memory>

#include "uKLR_DBTypes.h"
#include "uKLR_IInterfaceList.h"
#include "uSQLInsight.h"

class TMSSQLSQLTokenizer;

namespace klrms {

// A dotted name unquoted part by part (MSUnquoteName of each, a point inside brackets or double
// quotes belonging to its part) and joined again with "."
QString MSInsightUnquoteName(const QString& name);

class TMSSQLSQLInsight : public TSQLInsight {
public:
    TMSSQLSQLInsight();
    ~TMSSQLSQLInsight() override;

    void CreateTokenizer();
    // All tokens of the text but white space and comments; the caller frees the list
    TTokenString* GetTokens(const QString& text);

    void DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items, QPoint caret,
                               bool& allowPopup, bool& listKind, QString& preFilter, QPoint& preFilterPos,
                               IKLR_BaseInterface* object) override;
    // The base's removal of double quotes, then a leading "[" and a trailing "]"
    QString RemovePrefilterQuotes(const QString& text) override;

protected:
    // The relation of the database whose search name, else whose name, is the unquoted table
    IKLR_Relation* AliasRelation(IKLR_Schema* schema, const QString& table) override;
    // The alias after its first point
    QString AliasQualifier(const QString& alias, const QString& quotes) override;
    // The standard words and the words of the dialect's blocks (END, ELSE, GO ...), which follow a
    // statement without a ";" and are never a table's alias
    const TAliasScanWords& AliasScanWords() override;
    // Before 2005 the referenced name without its owner
    QString JoinReferencedName(IKLR_ForeignKeyConstraint* foreignKey) override;

private:
    struct TRequest;
    void ColumnList(TRequest& r);
    void TableList(TRequest& r);
    void TargetList(TRequest& r);
    void ExecList(TRequest& r);
    void DropAlterList(TRequest& r, const TToken* kindToken);
    IInterfaceList AllObjects(TKLR_ObjectType type) const;

    std::unique_ptr<TMSSQLSQLTokenizer> m_tokenizer;
    // while a request runs
    IKLR_Database* m_database = nullptr;
    IInterfaceList m_relations;
};

}  // namespace klrms

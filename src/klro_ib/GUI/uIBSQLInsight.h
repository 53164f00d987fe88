// The InterBase module's code completion: from the tokens around the caret and the words before
// it, decides which kind of name is wanted (columns of the statement's tables, tables and
// selectable procedures, generators, exceptions, procedures, the objects of DROP and ALTER,
// procedure variables and parameters, a trigger's NEW and OLD columns, joins along foreign keys)
// and fills the list from the database's default schema.
#pragma once

#include <memory>

#include "uSQLInsight.h"

class IKLR_Relation;
class IKLR_StoredProcedure;
class TIBSQLTokenizer;
class TKLR_InterfaceList;

class TIBSQLInsight : public TSQLInsight {
public:
    TIBSQLInsight();
    ~TIBSQLInsight() override;

    void CreateTokenizer();
    // All tokens of the text but white space and comments; the caller frees the list
    TTokenString* GetTokens(const QString& text);

    void DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items, QPoint caret,
                               bool& allowPopup, bool& listKind, QString& preFilter, QPoint& preFilterPos,
                               IKLR_BaseInterface* object) override;
    // A routine parameter inserts its name with the colon (the part between the first two "~")
    bool InsertHint(QString& text, IInterface* object) override;

private:
    struct TRequest;
    void ColumnList(TRequest& r);
    void AliasScan(TRequest& r, int start);
    void AddDeclaredVariables(TRequest& r, const QString& prefix);
    void AddProcedureParameters(TRequest& r, IKLR_StoredProcedure* procedure);

    std::unique_ptr<TIBSQLTokenizer> m_tokenizer;
};

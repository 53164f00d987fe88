// The MySQL module's code completion: from the tokens around the caret and the words before it,
// decides which kind of name is wanted (columns of the statement's tables, joins along foreign
// keys, tables and views after FROM, INTO and UPDATE, procedures after CALL, the objects of DROP
// and ALTER, a trigger's NEW and OLD columns) and fills the list from the database's default
// schema. Names may be backquoted or double-quoted, a doubled quote standing for one.
//
// One object per program run, kept by the completion front end; its tokenizer is made on the
// first request and kept. Each request reads a fresh token list.
#pragma once

#include <memory>

#include "uSQLInsight.h"

class TMySQLTokenizer;

class TMySQLInsight : public TSQLInsight {
public:
    TMySQLInsight();
    ~TMySQLInsight() override;

    // All tokens of the text but white space and comments; the caller frees the list
    TTokenString* GetTokens(const QString& text);

    void DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items, QPoint caret,
                               bool& allowPopup, bool& listKind, QString& preFilter, QPoint& preFilterPos,
                               IKLR_BaseInterface* object) override;
    // A stored procedure inserts its delimited name, followed by "()" without input parameters
    // and by " (" with them; after DROP or ALTER the bare name
    bool InsertHint(QString& text, IInterface* object) override;
    // Double quotes and backquotes removed
    QString RemovePrefilterQuotes(const QString& text) override;

private:
    struct TRequest;
    void ColumnList(TRequest& r);

    std::unique_ptr<TMySQLTokenizer> m_tokenizer;
};

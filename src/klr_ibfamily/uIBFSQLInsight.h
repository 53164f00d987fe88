// The code completion of the InterBase family's modules: from the tokens around the caret and the
// words before it, decides which kind of name is wanted (columns of the statement's tables,
// tables and selectable procedures, generators, exceptions, procedures, the objects of DROP and
// ALTER, procedure variables and parameters, a trigger's NEW and OLD columns, joins along foreign
// keys) and fills the list from the database's default schema.
//
// The modules differ in a few rules (TIBFInsightRules) and in their tokenizer: the InterBase
// module is TIBSQLInsight (uIBSQLInsight.h), the Firebird module TFbSQLInsight (uFBSQLInsight.h).
// One object per schema type lives as long as the completion front end keeps it; its tokenizer
// is made on the first request and kept. Each request reads a fresh token list.
#pragma once

#include <memory>

#include "uSQLInsight.h"

class IKLR_StoredProcedure;
class TTokenizer;

struct TIBFInsightRules {
    // The InterBase module's bounds: procedure variables after INTO only before "DO", join
    // conditions and FROM lists only before the next WHERE, GROUP, ORDER or HAVING
    bool ClauseBounds = true;
    // "SEQUENCE" is a kind after DROP and ALTER where the schema reports sequences (feature 12)
    bool SequenceKind = false;
};

class TIBFSQLInsight : public TSQLInsight {
public:
    explicit TIBFSQLInsight(TIBFInsightRules rules);
    ~TIBFSQLInsight() override;

    void CreateTokenizer();
    // All tokens of the text but white space and comments; the caller frees the list
    TTokenString* GetTokens(const QString& text);

    void DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items, QPoint caret,
                               bool& allowPopup, bool& listKind, QString& preFilter, QPoint& preFilterPos,
                               IKLR_BaseInterface* object) override;
    // A routine parameter inserts its name with the colon (the part between the first two "~")
    bool InsertHint(QString& text, IInterface* object) override;

protected:
    // The module's tokenizer, made over no text
    virtual std::unique_ptr<TTokenizer> NewTokenizer() const = 0;

private:
    struct TRequest;
    void ColumnList(TRequest& r);
    void AddDeclaredVariables(TRequest& r, const QString& prefix);
    void AddProcedureParameters(TRequest& r, IKLR_StoredProcedure* procedure);

    TIBFInsightRules m_rules;
    std::unique_ptr<TTokenizer> m_tokenizer;
};

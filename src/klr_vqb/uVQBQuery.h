// The query model of the visual query builder: one SELECT statement as the diagram and the
// grids show it. TVQBSelect is the plain value (copyable; nested queries are shared values),
// TVQBQuery the object the generator and the diagram listen to.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct TVQBSelect;

// One token of an expression. Identifiers hold the real name (unquoted, case as the server
// keeps it); keywords are upper case; strings and numbers keep their text as typed (a string
// with its quotes); a sub-query token is a nested SELECT written in parentheses.
enum class TVQBTokenKind { Keyword, Ident, Symbol, String, Number, Param, SubQuery };

struct TVQBToken {
    TVQBTokenKind Kind = TVQBTokenKind::Symbol;
    QString Text;
    std::shared_ptr<TVQBSelect> Sub;
};

struct TVQBExpression {
    std::vector<TVQBToken> Tokens;
    bool IsEmpty() const { return Tokens.empty(); }
};

enum class TVQBSourceKind { Table, View, Procedure, Derived };
// How a data source joins the ones before it; the first source has none (Comma)
enum class TVQBJoinType { Comma, Inner, Left, Right, Full };

struct TVQBDataSource {
    TVQBSourceKind Kind = TVQBSourceKind::Table;
    QStringList Name;                       // schema or owner parts first, then the object name
    QString Alias;
    std::vector<TVQBExpression> Arguments;  // a selectable procedure's input
    std::shared_ptr<TVQBSelect> Derived;    // a derived table's query
    TVQBJoinType Join = TVQBJoinType::Comma;
    QPoint Position;                        // place on the diagram; not part of the text
};

// A column-to-column link; it belongs to the join of the later of its two sources
struct TVQBLink {
    int LeftSource = 0;
    QString LeftColumn;
    int RightSource = 0;
    QString RightColumn;
};

struct TVQBSelectItem {
    TVQBExpression Expression;  // the argument when Aggregate is set
    QString Alias;
    QString Aggregate;          // COUNT, SUM, AVG, MIN, MAX or empty
    bool Shown = true;          // hidden rows of the grid serve criteria and sorting only
};

// A condition tree: a predicate, or AND / OR over items, or NOT over one item
enum class TVQBConditionKind { Predicate, And, Or, Not };

struct TVQBCondition {
    TVQBConditionKind Kind = TVQBConditionKind::Predicate;
    TVQBExpression Predicate;
    std::vector<TVQBCondition> Items;
    bool IsEmpty() const { return Kind == TVQBConditionKind::Predicate && Predicate.IsEmpty(); }
};

struct TVQBOrderItem {
    TVQBExpression Expression;
    bool Descending = false;
};

struct TVQBSelect {
    bool Distinct = false;
    std::vector<TVQBSelectItem> Items;  // none: "*"
    std::vector<TVQBDataSource> Sources;
    std::vector<TVQBLink> Links;
    TVQBCondition Where;
    std::vector<TVQBExpression> GroupBy;
    TVQBCondition Having;
    std::vector<TVQBOrderItem> OrderBy;
    qint64 Limit = -1;   // rows to return; -1 for all
    qint64 Offset = 0;   // rows to skip first

    // A readable, stable text of the whole model (nested queries indented); two models with the
    // same dump are the same query
    QString Dump() const;
};

// Helpers to build expressions in code
TVQBToken VQBIdent(const QString& name);
TVQBToken VQBKeyword(const QString& word);
TVQBToken VQBSymbol(const QString& symbol);
TVQBToken VQBNumber(const QString& number);
TVQBToken VQBString(const QString& quotedText);
TVQBToken VQBSubQuery(const TVQBSelect& select);
// "a" or "a.b" (each part an identifier)
TVQBExpression VQBColumn(const QString& qualifier, const QString& column);
TVQBExpression VQBExpr(std::initializer_list<TVQBToken> tokens);

// The model object: holds a TVQBSelect and says when it changed. Changes made between
// BeginUpdate and EndUpdate give one signal at the end.
class TVQBQuery : public QObject {
    Q_OBJECT
public:
    explicit TVQBQuery(QObject* parent = nullptr);

    const TVQBSelect& Select() const { return m_select; }
    void SetSelect(const TVQBSelect& select);

    void BeginUpdate();
    void EndUpdate();

    // Each returns the index of what it added
    int AddSource(const TVQBDataSource& source);
    int AddLink(const TVQBLink& link);
    int AddItem(const TVQBSelectItem& item);
    void RemoveSource(int index);  // with its links; later links are renumbered
    void SetPosition(int source, const QPoint& position);
    void SetDistinct(bool distinct);
    void SetWhere(const TVQBCondition& where);
    void SetHaving(const TVQBCondition& having);
    void SetGroupBy(const std::vector<TVQBExpression>& groupBy);
    void SetOrderBy(const std::vector<TVQBOrderItem>& orderBy);
    void SetLimit(qint64 limit, qint64 offset);
    void Clear();

signals:
    void Changed();

private:
    void Touch();

    TVQBSelect m_select;
    int m_updates = 0;
    bool m_pending = false;
};

// What the SQL editing tests of both family modules share: a database that hands out one schema,
// the code completion asked for a text with the caret at its "|", and the plan the server gives
// for a prepared statement.
#pragma once

#include <memory>

#include <QtCore/QPoint>
#include <QtCore/QStringList>

#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uKLR_Database.h"
#include "uSQLInsight.h"

namespace klrtest {

// A database whose default schema is the one the test sets
class TSchemaDatabase : public TKLR_Database {
public:
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetDefaultSchema() override { return Schema; }
};

struct TInsightResult {
    QStringList Items;
    QString PreFilter;
    TKLR_StatementType Type = stUnknown;
};

// The items for the text, the caret where its "|" stands (at the start when there is none)
inline TInsightResult CompleteAtBar(TSQLInsight& insight, IKLR_Database* database, const QString& text,
                                    IKLR_BaseInterface* object = nullptr) {
    QStringList lines = text.split(u'\n');
    QPoint caret(1, 1);
    for (int l = 0; l < lines.size(); ++l)
        if (int c = int(lines[l].indexOf(u'|')); c >= 0) {
            lines[l].remove(c, 1);
            caret = QPoint(c + 1, l + 1);
        }
    insight.CaretPos = QPoint(caret.x() - 1, caret.y() - 1);
    TSQLInsightItems items;
    bool allow = true, list = true;
    TInsightResult r;
    QPoint filterPos;
    insight.DoGetCodeInsightItems(database, lines, items, caret, allow, list, r.PreFilter, filterPos, object);
    r.Items = items.Texts();
    r.Type = insight.StatementType;
    return r;
}

// The plan the server gives for the statement, prepared in a read-only transaction of its own
inline QString PreparedPlan(TKLR_Connection* conn, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn));
    st->SetTransaction(tr.get());
    st->GetSQL().SetText(sql);
    tr->StartTransaction();
    st->Prepare();
    const QString plan = st->GetPlan();
    tr->Commit();
    return plan;
}

}  // namespace klrtest

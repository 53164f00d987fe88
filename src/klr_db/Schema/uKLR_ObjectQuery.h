// An object's own catalogue query: a cursor and a transaction of the object's, apart from its
// schema's, made on first use on the connection the object names when asked (its current
// schema's), and a read of one query row by row that closes and commits in every case (on an
// error it closes, rolls back and raises the error again). The cursor and the transaction are
// the query's and freed with it. Main thread of the connection only.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Transaction;

// The lines as the cursor's SQL (one line each), the cursor opened and every row handed to
// `row` up to the end; the caller closes and ends the transaction
void KLR_ForEachRow(TKLR_Cursor* q, const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row);

class TKLR_ObjectQuery {
public:
    // `connection` is asked each time a cursor or transaction is made; `caller` names the
    // cursor for the connectivity's traces
    TKLR_ObjectQuery(std::function<TKLR_Connection*()> connection, QString caller);
    ~TKLR_ObjectQuery();
    TKLR_ObjectQuery(const TKLR_ObjectQuery&) = delete;
    TKLR_ObjectQuery& operator=(const TKLR_ObjectQuery&) = delete;

    // The cursor with no SQL text, bound to Gettrans
    TKLR_Cursor* Getq();
    // Not a separate transaction
    TKLR_Transaction* Gettrans();
    void CloseAndCommit();
    void CloseAndRollback();
    // The lines as the cursor's SQL (one line each), opened, every row to `row` up to the end
    void ForEachRow(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row);

private:
    std::function<TKLR_Connection*()> m_connection;
    QString m_caller;
    TKLR_Cursor* m_q = nullptr;
    TKLR_Transaction* m_trans = nullptr;
};

#include "uKLR_ObjectQuery.h"

#include <utility>

#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

TKLR_ObjectQuery::TKLR_ObjectQuery(std::function<TKLR_Connection*()> connection, QString caller)
    : m_connection(std::move(connection)), m_caller(std::move(caller)) {}

TKLR_ObjectQuery::~TKLR_ObjectQuery() {
    delete std::exchange(m_q, nullptr);
    delete std::exchange(m_trans, nullptr);
}

TKLR_Transaction* TKLR_ObjectQuery::Gettrans() {
    if (!m_trans) m_trans = KLR_GetTransaction(m_connection(), false);
    return m_trans;
}

TKLR_Cursor* TKLR_ObjectQuery::Getq() {
    if (!m_q) {
        TKLR_Transaction* t = Gettrans();
        m_q = KLR_GetCursor(m_connection(), m_caller);
        m_q->SetTransaction(t);
    }
    return m_q;
}

void TKLR_ObjectQuery::CloseAndCommit() {
    if (m_q && m_q->GetActive()) m_q->Close();
    if (m_trans && m_trans->GetInTransaction()) m_trans->Commit();
}

void TKLR_ObjectQuery::CloseAndRollback() {
    if (m_q && m_q->GetActive()) m_q->Close();
    if (m_trans && m_trans->GetInTransaction()) m_trans->Rollback();
}

void KLR_ForEachRow(TKLR_Cursor* q, const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) {
    q->GetSQL().Clear();
    for (const QString& line : lines) q->GetSQL().Add(line);
    q->Open();
    for (; !q->GetEof(); q->Next()) row(q);
}

void TKLR_ObjectQuery::ForEachRow(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) {
    TKLR_Cursor* q = Getq();
    KLR_ReadCommitted([&] { KLR_ForEachRow(q, lines, row); }, [this] { CloseAndCommit(); }, [this] { CloseAndRollback(); });
}

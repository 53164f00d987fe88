// The plug-in file klrc_mssql.so through the connectivity factory
#include <gtest/gtest.h>

#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace {

// Asks the factory for each kind of access object on an unopened connection, showing that none of
// them needs a server to be created.
TEST(MSSQLPlugin, ServesEveryAccessObjectOfItsType) {
    auto* f = ConnectivityFactory();
    f->ResetSlot(ctMSSQL);
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    EXPECT_TRUE(f->IsLoaded(ctMSSQL));
    EXPECT_EQ(c->GetConnectionType(), ctMSSQL);
    EXPECT_FALSE(c->GetConnected());
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c.get()));
    std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(c.get()));
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c.get()));
    EXPECT_TRUE(t && s && cur && d && p && script);
    // Of the six objects made on the connection, three enter its statement count.
    EXPECT_EQ(c->GetStatementCount(), 3);
    std::unique_ptr<TKLR_SQLMonitor> m(KLR_GetSQLMonitor(ctMSSQL));
    ASSERT_TRUE(m);
    // The refused second monitor must not disturb the first; once that is freed, a new one can be
    // made.
    EXPECT_THROW(KLR_GetSQLMonitor(ctMSSQL), Exception);
    m.reset();
    std::unique_ptr<TKLR_SQLMonitor> again(KLR_GetSQLMonitor(ctMSSQL));
    EXPECT_TRUE(again);
    // freeing the connection first leaves the access objects unbound
    c.reset();
    // The objects outlive their connection, so it has to clear their reference to it. Execute then
    // raises instead of following a dangling pointer.
    EXPECT_EQ(s->GetConnection(), nullptr);
    EXPECT_THROW(s->Execute(), Exception);
}

}  // namespace

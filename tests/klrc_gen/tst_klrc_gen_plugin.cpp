// The plug-in file klrc_gen.so through the connectivity factory: both types from one library,
// ADO registered first, and what the records leave out.
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>

#include "KlrTestSupport.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace {

TEST(GenPlugin, ServesAdoAndOdbc) {
    auto* f = ConnectivityFactory();
    // Both slots are reset first, so the result does not depend on what earlier tests in the same
    // process loaded.
    f->ResetSlot(ctADO);
    f->ResetSlot(ctODBC);
    klrtest::TempDir dir;
    const QString db = dir.File("p.sqlite");

    std::unique_ptr<TKLR_Connection> a(KLR_GetConnection(ctADO));
    EXPECT_EQ(a->GetConnectionType(), ctADO);
    EXPECT_TRUE(f->IsLoaded(ctADO));
    a->SetDatabaseName(QStringLiteral("Driver=SQLite3;Database=%1").arg(db));
    a->Connect();
    a->ExecuteDirect("create table t (n integer)");
    a->ExecuteDirect("insert into t values (7)");
    std::unique_ptr<TKLR_Cursor> c(KLR_GetCursor(a.get()));
    c->GetSQL().SetText("select n from t");
    c->Open();
    EXPECT_EQ(c->GetFieldAsInteger(0), 7);

    std::unique_ptr<TKLR_Connection> o(KLR_GetConnection(ctODBC));
    EXPECT_EQ(o->GetConnectionType(), ctODBC);
    EXPECT_EQ(o->GetSQLDialect(), -1);

    // no script executor, no SQL monitor, no stored-procedure runner
    EXPECT_EQ(KLR_GetScript(a.get()), nullptr);
    EXPECT_EQ(KLR_GetScript(o.get()), nullptr);
    EXPECT_EQ(KLR_GetSQLMonitor(ctADO), nullptr);
    EXPECT_EQ(KLR_GetSQLMonitor(ctODBC), nullptr);
    // Absent features answer in two ways: script and monitor give a null pointer, while a stored
    // procedure throws. Callers need a null check for the first two and a handler for the last.
    EXPECT_THROW(KLR_GetStoredProcedure(a.get()), Exception);
    EXPECT_THROW(KLR_GetStoredProcedure(o.get()), Exception);
}

TEST(GenPlugin, OneLoadFillsBothRecords) {
    auto* f = ConnectivityFactory();
    f->ResetSlot(ctADO);
    f->ResetSlot(ctODBC);
    // Only ODBC is asked for here, yet the ADO record must be filled as well. Calling
    // KLR_GetConnection(ctADO) in this test would hide a load that fills just one record.
    std::unique_ptr<TKLR_Connection> o(KLR_GetConnection(ctODBC));
    EXPECT_TRUE(f->GetEntryPoints(ctADO).CreateConnection != nullptr);
    const TKLR_ConnectivityDLLEntryPoints ado = f->GetEntryPoints(ctADO);
    const TKLR_ConnectivityDLLEntryPoints odbc = f->GetEntryPoints(ctODBC);
    EXPECT_EQ(ado.ConnectionType, ctADO);
    EXPECT_EQ(odbc.ConnectionType, ctODBC);
    // A null entry is how a record says that it lacks a feature. The test above sees the same gap
    // as an exception from KLR_GetStoredProcedure().
    EXPECT_EQ(ado.CreateStoredProcedure, nullptr);
    EXPECT_EQ(ado.CreateServerNamesThread, nullptr);
    EXPECT_EQ(odbc.CreateServerNamesThread, nullptr);
}

}  // namespace

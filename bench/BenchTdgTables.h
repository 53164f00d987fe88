// What the test data generator's benchmarks share: the Firebird test server's address, a
// statement run in a transaction of its own, a table's row count, and the table of six common
// types with the fake object module's columns kept in step with its DDL, and its fills.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "BenchEnv.h"
#include "FakeModule.h"
#include "UTFillObject.h"
#include "UTFillProjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace klrbench {

inline QString FbServer() { return Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"); }

inline void ExecCommitted(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

inline int RowCount(TKLR_Connection* c, const QString& table) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    q->GetSQL().SetText(QStringLiteral("select count(*) from %1").arg(table));
    q->Open();
    const int n = q->GetFieldAsInteger(0);
    q->Close();
    t->Commit();
    return n;
}

inline constexpr const char* kFillColumnsDDL =
    "(ID integer not null primary key, NAME varchar(40), AMOUNT double precision, CREATED timestamp, "
    "FLAG boolean, CODE char(8))";

inline fake::TCatalog::Column FillColumn(const char* name, TKLR_Datatype type, const char* length = "") {
    fake::TCatalog::Column c;
    c.name = QLatin1String(name);
    c.type = type;
    c.length = QLatin1String(length);
    c.notNull = QLatin1String(name) == QLatin1String("ID");
    return c;
}

// The columns of kFillColumnsDDL as the fake object module lists them
inline std::vector<fake::TCatalog::Column> FillColumns() {
    return {FillColumn("ID", dtInt32),         FillColumn("NAME", dtVarChar, "40"), FillColumn("AMOUNT", dtDouble),
            FillColumn("CREATED", dtDateTime), FillColumn("FLAG", dtBoolean),       FillColumn("CODE", dtChar, "8")};
}

// The fills of the six-type table both benchmarks run: an increasing integer, masked text,
// a real and a date-time in a range, a random boolean and a random string of eight
inline void SetSixTypeFills(TFillProject* p) {
    for (const auto& f : p->FillFields()) {
        if (auto* i = dynamic_cast<TIntegerFillField*>(f.get())) {
            i->FillType = 21;
            i->RangeFrom = 1;
            i->StaticValue = 1;
        } else if (auto* t = dynamic_cast<TTextFillField*>(f.get())) {
            if (t->ColumnName == QLatin1String("NAME")) {
                t->FillType = 20;
                t->Mask = QStringLiteral("[name ]#S:7;[ ]AAA");
            } else {
                t->FillType = 18;
                t->MinLength = t->MaxLength = 8;
            }
        } else if (auto* d = dynamic_cast<TFloatFillField*>(f.get())) {
            d->FillType = 2;
            d->RangeFrom = 0;
            d->RangeTo = 100000;
        } else if (auto* dt = dynamic_cast<TDateFillField*>(f.get())) {
            dt->FillType = 2;
            dt->DateFrom = 43831;  // 2020-01-01
            dt->DateTo = 45657;
            dt->TimeFrom = 0;
            dt->TimeTo = 0.999;
        } else if (auto* b = dynamic_cast<TBoolBitFillField*>(f.get())) {
            b->FillType = 2;
        }
    }
}

}  // namespace klrbench

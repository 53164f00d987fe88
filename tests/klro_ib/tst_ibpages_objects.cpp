// The table page's cell rules on module objects: the facts read from new and loaded tables and
// columns (plain, BLOB, domain-based with the domain's NOT NULL, computed, in the primary key,
// of a system table) under an InterBase 7.5 and an InterBase 5 schema, and the name mask that
// each kind of database gets.
#include <gtest/gtest.h>

#include "IBTablesSupport.h"
#include "IBTestSupport.h"
#include "IBTypesSupport.h"
#include "uIBSDomain.h"
#include "uIBSField.h"
#include "uIBSTable.h"
#include "uIBTableColumnFacts.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace ibtypes;
using namespace IBTableGrid;

namespace {

QString Editable(TIBSTable* table, TIBSField* column, TIBSDatabase* schema) {
    const TIBColumnFacts f = IBColumnFactsOf(table, column, schema);
    QStringList out;
    for (int c = colNumber; c <= colComputedBy; ++c)
        if (IBCellCanEdit(f, c))
            out << QString::number(c);
    return out.join(u' ');
}

class IBTablePageRules : public ::testing::Test {
protected:
    // A table with, in this order: VARCHAR(20) V, BLOB B, I on the NOT NULL domain D_NN,
    // INTEGER K in the primary key, INTEGER X computed; new, or loaded as after its creation
    std::unique_ptr<TIBSTable> MakeTable(TIBSDatabase* schema, bool existing) {
        auto t = std::make_unique<TIBSTable>();
        t->SetSchema(schema);
        t->New();
        t->SetName(QStringLiteral("T"));
        auto add = [&](const QString& name, auto&& shape) {
            auto* f = new TIBSField;
            if (existing)
                f->Loading();
            else
                f->New();
            f->SetRelation(t.get());
            f->SetName(name);
            shape(f);
            f->SetPosition(t->GetColumns()->Count());
            if (existing)
                f->Loaded();
            t->AddColumn(f);
        };
        add("V", [](TIBSField* f) {
            f->SetDatatype(dtVarChar);
            f->SetLength("20");
        });
        add("B", [](TIBSField* f) { f->SetDatatype(dtBLOB); });
        add("I", [&](TIBSField* f) { f->AssignDomain(domain.get()); });
        add("K", [](TIBSField* f) {
            f->SetDatatype(dtInt32);
            f->SetNotNULL(true);
            f->SetPrimaryKey(true);
        });
        add("X", [](TIBSField* f) {
            f->SetDatatype(dtInt32);
            f->SetComputedBy("(K * 2)");
        });
        if (existing)
            t->Loaded();
        return t;
    }
    TIBSField* Col(TIBSTable* t, int i) { return dynamic_cast<TIBSField*>(t->GetColumns()->Get(i)->GetImplementor()); }
    void MakeDomain(IKLR_Schema* schema) {
        domain = Domain(schema, "D_NN", dtInt32);
        domain->Loading();
        domain->SetNotNULL(true);
        domain->Loaded();
    }

    ibtables::TemplateSettings settings;
    std::unique_ptr<TIBSDomain> domain;
};

TEST_F(IBTablePageRules, NewTableColumnsOnEveryServer) {
    for (TVersion version : {v75, v5}) {
        SCOPED_TRACE(int(version));
        auto s = Schema(version, d3, version == v75 ? ods112 : ods10);
        MakeDomain(s.get());
        auto t = MakeTable(s.get(), false);
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), s.get()), "3 4 5 7 9 10 11 12 13 15");
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 1), s.get()), "3 4 5 8 9 11 12 15");  // a BLOB takes a segment length
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 2), s.get()), "3 4 10 11");  // the domain's NOT NULL holds
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 3), s.get()), "3 4 7 10 11 15");
        EXPECT_EQ(Editable(t.get(), Col(t.get(), 4), s.get()), "3 4 15");
        EXPECT_TRUE(IBColumnFactsOf(t.get(), Col(t.get(), 2), s.get()).DomainNotNull);
    }
}

TEST_F(IBTablePageRules, LoadedTableColumnsByServerVersion) {
    auto s = Schema(v75);
    MakeDomain(s.get());
    auto t = MakeTable(s.get(), true);
    ASSERT_FALSE(t->IsNew());
    ASSERT_NE(t->GetPrimaryKey(), nullptr);
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), s.get()), "3 4 5 9 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 1), s.get()), "3 4 5 9 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 2), s.get()), "3 4 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 3), s.get()), "3 4 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 4), s.get()), "3");

    // Before InterBase 6 only the NOT NULL, key and default cells follow rules of their own
    auto old = Schema(v5, d3, ods10);
    MakeDomain(old.get());
    auto o = MakeTable(old.get(), true);
    EXPECT_EQ(Editable(o.get(), Col(o.get(), 0), old.get()), "9 11");
    EXPECT_EQ(Editable(o.get(), Col(o.get(), 2), old.get()), "11");
    EXPECT_EQ(Editable(o.get(), Col(o.get(), 3), old.get()), "11");
    // an undetermined server counts as the older one
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), nullptr), "9 11");

    t->SetSystemRelation(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Editable(t.get(), Col(t.get(), i), s.get()), "") << i;
}

TEST_F(IBTablePageRules, KeyCellOfALoadedTableWithoutKey) {
    auto s = Schema(v75);
    auto t = std::make_unique<TIBSTable>();
    t->SetSchema(s.get());
    t->New();
    t->SetName("T");
    for (bool notNull : {true, false}) {
        auto* f = new TIBSField;
        f->Loading();
        f->SetRelation(t.get());
        f->SetName(notNull ? "NN" : "N");
        f->SetDatatype(dtInt32);
        f->SetNotNULL(notNull);
        f->SetPosition(t->GetColumns()->Count());
        f->Loaded();
        t->AddColumn(f);
    }
    t->Loaded();
    ASSERT_EQ(t->GetPrimaryKey(), nullptr);
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 0), s.get()), "3 4 9 10 11");
    EXPECT_EQ(Editable(t.get(), Col(t.get(), 1), s.get()), "3 4 9 11");
    // a NOT NULL column without default being made nullable, and the other way round
    EXPECT_EQ(IBNotNullNotice(IBColumnFactsOf(t.get(), Col(t.get(), 0), s.get())), TIBNotNullNotice::Disconnect);
    EXPECT_EQ(IBNotNullNotice(IBColumnFactsOf(t.get(), Col(t.get(), 1), s.get())), TIBNotNullNotice::NullRows);
    Col(t.get(), 1)->SetDefault("0");
    EXPECT_EQ(IBNotNullNotice(IBColumnFactsOf(t.get(), Col(t.get(), 1), s.get())), TIBNotNullNotice::None);
}

TEST_F(IBTablePageRules, NameMaskOfEachKindOfDatabase) {
    struct Case {
        TVersion version;
        TDialect dialect;
        TODS ods;
        bool firebird;
        bool upperOption;
        const char* mask;
    } cases[] = {
        {v75, d3, ods112, false, false, "maskIB7Identifier63"},
        {v75, d3, ods112, false, true, "maskIB7Identifier63Upper"},
        {v75, d1, ods112, false, false, "maskIB7Identifier63Upper"},
        {v6, d3, ods10, false, false, "maskIB6Identifier31"},
        {v6, d1, ods10, false, false, "maskIB6Identifier31Upper"},
        {v75, d3, ods112, true, false, "maskIB6Identifier31"},
        {v75, d1, ods112, true, false, "maskIB6Identifier31Upper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto s = Schema(c.version, c.dialect, c.ods, c.firebird);
        EXPECT_EQ(IBChooseNameMask(IBNameMaskInputsOf(s.get(), c.upperOption)), QString(c.mask));
    }
    EXPECT_EQ(IBChooseNameMask(IBNameMaskInputsOf(nullptr, false)), "maskIB6Identifier31");
}

}  // namespace

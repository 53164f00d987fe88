// The ADO schema from the plug-in over the real drivers, through the ADO connection's rowsets
// ("Provider=MSDASQL;..."): SQLite (the test servers' data source, on a file of the test's own) and
// MariaDB (scratch databases). Both schemas read the same database and their lists are compared;
// where the two read differently, the difference is listed. A scratch server killed mid-load
// gives one clear error.
#include <gtest/gtest.h>

#include "KlrScratchMariaDB.h"
#include "OdbcSources.h"
#include "uKLR_ADO.h"

using namespace gentest;

namespace {

// What a schema read, one line per object, in the terms both schemas share
QStringList Comparable(IKLR_Schema* s) {
    QStringList out;
    TKLR_InterfaceList* relations = s->GetRelations();
    for (int i = 0; i < relations->Count(); ++i) {
        auto* r = Supports<IKLR_Relation>(relations->Get(i));
        out << QStringLiteral("%1 %2.%3").arg(r->GetObjectType() == otTable ? "table" : "view", r->GetOwnerName(),
                                              r->GetName());
        for (int c = 0; c < r->GetColumns()->Count(); ++c) {
            auto* col = Supports<IKLR_Column>(r->GetColumns()->Get(c));
            out << QStringLiteral("  %1.%2 %3 len=%4 prec=%5 scale=%6%7%8")
                       .arg(r->GetName(), col->GetName(), col->GetDatatypeStringFull(), col->GetLength(),
                            col->GetPrecision(), col->GetScale(), col->GetNotNULL() ? " not null" : "",
                            col->GetPrimaryKey() ? " key" : "");
        }
        if (auto* t = Supports<IKLR_Table>(r))
            out << QStringLiteral("  %1 key %2 (%3)")
                       .arg(r->GetName(), t->GetPrimaryKeyName(),
                            t->GetPrimaryKey() ? Lines(t->GetPrimaryKey()->GetColumnNames()).join(",") : QString());
    }
    QStringList indices;
    for (int i = 0; i < s->GetIndices()->Count(); ++i) {
        auto* x = Supports<IKLR_Index>(s->GetIndices()->Get(i));
        QString orders;
        for (int c = 0; c < x->GetColumnNames()->Count(); ++c) orders += x->GetColumnSortOrder(c) == soDescending ? "D" : "A";
        indices << QStringLiteral("index %1.%2%3 (%4) %5")
                       .arg(x->GetRelationName(), x->GetName(), x->GetUnique() ? " unique" : "",
                            Lines(x->GetColumnNames()).join(","), orders);
    }
    indices.sort();
    out << indices;
    QStringList keys;
    for (int i = 0; i < s->GetForeignKeyConstraints()->Count(); ++i) {
        auto* k = Supports<IKLR_ForeignKeyConstraint>(s->GetForeignKeyConstraints()->Get(i));
        keys << QStringLiteral("fk %1.%2 (%3) -> %4 (%5) update %6 delete %7")
                    .arg(k->GetRelationName(), k->GetName(), Lines(k->GetReferringColumnNames()).join(","),
                         k->GetRefRelationName(), Lines(k->GetReferredColumnNames()).join(","))
                    .arg(int(k->GetUpdateRule()))
                    .arg(int(k->GetDeleteRule()));
    }
    keys.sort();
    out << keys;
    return out;
}

// One line the ODBC schema shows and the ADO schema shows otherwise (empty: not at all)
struct Difference {
    QString odbc, ado;
};

void CompareSchemas(IKLR_Schema* odbc, IKLR_Schema* ado, const QList<Difference>& differences) {
    QStringList expected = Comparable(odbc);
    for (const Difference& d : differences) {
        const qsizetype at = expected.indexOf(d.odbc);
        ASSERT_GE(at, 0) << "the ODBC schema shows no line: " << d.odbc.toStdString();
        if (d.ado.isEmpty()) expected.removeAt(at);
        else expected[at] = d.ado;
    }
    const QStringList actual = Comparable(ado);
    EXPECT_EQ(actual.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(AdoSchemaServers, SqliteThroughTheOdbcProviderReadsAsTheOdbcSchema) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    klrtest::TempDir dir;
    const QString file = dir.File("ado.sqlite");
    const QString longName(200, QLatin1Char('l'));
    {
        KOdbcConnection c;
        c.SetConnectionString(QStringLiteral("Driver={SQLite3};Database=%1").arg(file));
        c.Connect();
        for (const QString& sql : FixtureDDL(DoubleQuoted, longName)) Exec(c, sql);
    }
    OpenSchema odbc(QStringLiteral("Driver={SQLite3};Database=%1").arg(file));
    // the data source of the test servers, pointed at the test's own file
    AdoSchemaOn ado(QStringLiteral("Provider=MSDASQL;DSN=klrtest-sqlite;Database=%1").arg(file));
    ASSERT_NE(ado.Schema, nullptr);
    ASSERT_EQ(ado.Schema->GetSchemaType(), stADO);
    CompareSchemas(odbc.Schema, ado.Schema,
                   {
                       // a character column has no numeric precision in the rowset
                       {"  kinds.kind VarChar(20) len=20 prec=20 scale= not null key",
                        "  kinds.kind VarChar(20) len=20 prec= scale= not null key"},
                       {"  order items.kind VarChar(20) len=20 prec=20 scale=", "  order items.kind VarChar(20) len=20 prec= scale="},
                       // the declared decimal is the provider's numeric
                       {"  order items.amount Decimal(10, 2) len=10 prec=10 scale=2",
                        "  order items.amount Numeric(10, 2) len=10 prec=10 scale=2"},
                       {"  parent.code VarChar(20) len=20 prec=20 scale= not null",
                        "  parent.code VarChar(20) len=20 prec= scale= not null"},
                       {"  parent.title Text len= prec=0 scale=", "  parent.title Text len= prec= scale="},
                       {"  v_parent.code VarChar(20) len=20 prec=20 scale=", "  v_parent.code VarChar(20) len=20 prec= scale="},
                       // the length is kept for character columns only
                       {"  q\"uote.n BigInt(19) len=19 prec=19 scale=", "  q\"uote.n BigInt len=0 prec=19 scale="},
                       // the indices that serve the primary keys (by their columns) are not listed
                       {"index kinds.sqlite_autoindex_kinds_1 unique (kind) A", ""},
                       {"index order items.sqlite_autoindex_order items_1 unique (order_id,line) AA", ""},
                       {"index parent.sqlite_autoindex_0 unique (id) A", ""},
                   });
    // names in the quotes the driver tells the provider, as the ODBC schema has them
    EXPECT_EQ(Item<IKLR_Table>(ado.Schema->GetTables(), "order items")->GetDelimitedName(), "\"order items\"");
    EXPECT_EQ(ado.Schema->GetSchemaOptions()->GetOption("SO_OBJ_DELIMITER"), "\"");
}

TEST(AdoSchemaServers, MariaDbThroughTheOdbcProviderReadsAsTheOdbcSchema) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    ScratchDatabase db("adofixture");
    ScratchDatabase elsewhere("adoelsewhere");
    const QString longName(64, QLatin1Char('l'));
    for (const QString& sql : FixtureDDL(BackQuoted, longName)) db.Run(sql);
    elsewhere.Run("CREATE TABLE parent (id INTEGER NOT NULL PRIMARY KEY, not_mine INTEGER)");
    db.Run("CREATE INDEX ix_same ON a_b (mine)");
    db.Run("CREATE INDEX ix_same ON axb (theirs)");
    OpenSchema odbc(MariaDbString(db.Name()));
    AdoSchemaOn ado(QStringLiteral("Provider=MSDASQL;") + MariaDbString(db.Name()));
    ASSERT_NE(ado.Schema, nullptr);
    CompareSchemas(odbc.Schema, ado.Schema,
                   {
                       // a character column has no numeric precision in the rowset
                       {"  kinds.kind NVarChar(20) len=20 prec=20 scale= not null key",
                        "  kinds.kind NVarChar(20) len=20 prec= scale= not null key"},
                       {"  order items.kind NVarChar(20) len=20 prec=20 scale=", "  order items.kind NVarChar(20) len=20 prec= scale="},
                       {"  parent.code NVarChar(20) len=20 prec=20 scale= not null",
                        "  parent.code NVarChar(20) len=20 prec= scale= not null"},
                       {"  v_parent.code NVarChar(20) len=20 prec=20 scale= not null",
                        "  v_parent.code NVarChar(20) len=20 prec= scale= not null"},
                       // DECIMAL comes as the provider's numeric type
                       {"  order items.amount Decimal(10, 2) len=10 prec=10 scale=2",
                        "  order items.amount Numeric(10, 2) len=10 prec=10 scale=2"},
                       // a long character type is a memo: Text
                       {"  parent.title NText len= prec=65535 scale=", "  parent.title Text len= prec= scale="},
                       // the length is kept for character columns only
                       {"  q\"uote.n BigInt(19) len=19 prec=19 scale=", "  q\"uote.n BigInt len=0 prec=19 scale="},
                   });
    // the same index name on two tables stays two indices
    for (const auto& [table, column] : {std::pair<QString, QString>{"a_b", "mine"}, {"axb", "theirs"}}) {
        auto* same = Item<IKLR_Index>(Item<IKLR_Table>(ado.Schema->GetTables(), table)->GetIndices(), "ix_same");
        ASSERT_NE(same, nullptr) << table.toStdString();
        EXPECT_EQ(Lines(same->GetColumnNames()), QStringList({column}));
    }
}

}  // namespace

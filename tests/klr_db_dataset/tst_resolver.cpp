/*
 * Checks how KBuildResolverSQL turns one row change into a statement and its parameter list.
 * Values travel as parameters and names as quoted identifiers, while the table name goes in as
 * given. Quoting, placeholders and the clause for an empty insert can be replaced by the caller.
 */
#include <gtest/gtest.h>

#include "DataSetTestSupport.h"
#include "uKLR_DataSetResolver.h"

namespace {

KColumnValue Col(const char* name, const QVariant& v, TFieldType t = ftString) { return {QLatin1String(name), t, v}; }

struct SqlCase {
    const char* what;
    // Holds the kind of change, then the key columns for WHERE, then the columns to write.
    KRowUpdate update;
    QString sql;
    // Order matters: written values come first, then the keys. A null key becomes IS NULL and
    // binds nothing, so C = 3 with keys A = 1 and B null gives {3, 1}.
    QVariantList params;
};

TEST(ResolverSQL, StatementsBindEveryValue) {
    const QString hostile = QStringLiteral("x'); DROP TABLE T; --");
    const SqlCase cases[] = {
        {"modify", {ukModify, {Col("ID", 2, ftInteger)}, {Col("NAME", QStringLiteral("a")), Col("NOTE", QVariant())}},
         QStringLiteral("UPDATE T SET \"NAME\" = ?, \"NOTE\" = ? WHERE \"ID\" = ?"),
         {QStringLiteral("a"), QVariant(), 2}},
        {"NULL key value", {ukModify, {Col("A", 1, ftInteger), Col("B", QVariant())}, {Col("C", 3, ftInteger)}},
         QStringLiteral("UPDATE T SET \"C\" = ? WHERE \"A\" = ? AND \"B\" IS NULL"),
         {3, 1}},
        {"hostile value and name",
         {ukModify, {Col("K", hostile)}, {Col("Na\"me", hostile)}},
         QStringLiteral("UPDATE T SET \"Na\"\"me\" = ? WHERE \"K\" = ?"),
         {hostile, hostile}},
        {"insert", {ukInsert, {}, {Col("ID", 1, ftInteger), Col("PIC", QByteArray("\0\1", 2), ftBlob)}},
         QStringLiteral("INSERT INTO T (\"ID\", \"PIC\") VALUES (?, ?)"),
         {1, QByteArray("\0\1", 2)}},
        {"insert without values", {ukInsert, {}, {}}, QStringLiteral("INSERT INTO T DEFAULT VALUES"), {}},
        {"delete", {ukDelete, {Col("ID", 5, ftInteger), Col("X", QVariant())}, {}},
         QStringLiteral("DELETE FROM T WHERE \"ID\" = ? AND \"X\" IS NULL"),
         {5}},
        {"modify without values", {ukModify, {Col("ID", 5, ftInteger)}, {}}, QString(), {}},
    };
    for (const SqlCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KResolverSQL r = KBuildResolverSQL(c.update, QStringLiteral("T"));
        // A modify with nothing to write gives empty SQL rather than an exception.
        EXPECT_EQ(r.SQL, c.sql);
        EXPECT_EQ(r.Params, c.params);
        EXPECT_FALSE(r.SQL.contains(QStringLiteral("DROP")));
    }
}

TEST(ResolverSQL, NoKeyNeverReachesEveryRow) {
    for (TUpdateKind k : {ukModify, ukDelete}) {
        // The value column doesn't stand in for the missing key: both kinds throw.
        KRowUpdate u{k, {}, {Col("A", 1)}};
        EXPECT_THROW(KBuildResolverSQL(u, QStringLiteral("T")), EDataSetError);
    }
    // A blank table name is refused even for an insert, which needs no key.
    EXPECT_THROW(KBuildResolverSQL(KRowUpdate{ukInsert, {}, {}}, QStringLiteral(" ")), EDataSetError);
}

TEST(ResolverSQL, DialectQuotingAndPlaceholders) {
    KRowUpdate u{ukModify, {Col("id`x", 1)}, {Col("v", 2)}};
    const KResolverSQL r = KBuildResolverSQL(
        u, QStringLiteral("`db`.`t`"), [](const QString& n) { return KQuoteIdentifier(n, QLatin1Char('`'), QLatin1Char('`')); },
        [](int i) { return QStringLiteral(":p%1").arg(i); });
    // Placeholder numbers start at 0 and run on from SET into WHERE.
    EXPECT_EQ(r.SQL, QStringLiteral("UPDATE `db`.`t` SET `v` = :p0 WHERE `id``x` = :p1"));
    EXPECT_EQ(KBuildResolverSQL(KRowUpdate{ukInsert, {}, {}}, QStringLiteral("t"), {}, {}, QStringLiteral("() VALUES ()")).SQL,
              QStringLiteral("INSERT INTO t () VALUES ()"));
    // Only the closing quote character is doubled, so the inner "[" stays single.
    EXPECT_EQ(KQuoteIdentifier(QStringLiteral("[a]"), QLatin1Char('['), QLatin1Char(']')), QStringLiteral("[[a]]]"));
}

}  // namespace

// Dialects by name for the query builder tests
#pragma once

#include <memory>

#include <QtCore/QString>

#include "uVQBGenerator.h"
#include "uVQBSyntaxProvider.h"

namespace vqbtest {

// Gives the caller a new provider to own. Names are matched exactly, including case, and an
// unknown one yields null, so a name used in a test table has to appear here too.
inline std::unique_ptr<TVQBSyntaxProvider> Dialect(const QString& name) {
    if (name == QLatin1String("SQL-92")) return std::make_unique<TVQBSyntaxProvider>();
    if (name == QLatin1String("InterBase")) return std::make_unique<TacIBSyntaxProvider>();
    // The Firebird and Oracle variants differ only in the version passed to the constructor, so
    // one class serves two names.
    if (name == QLatin1String("Firebird")) return std::make_unique<TacFirebirdSyntaxProvider>(svFirebird2);
    if (name == QLatin1String("Firebird1.5")) return std::make_unique<TacFirebirdSyntaxProvider>(svFirebird1_5);
    if (name == QLatin1String("MySQL")) return std::make_unique<TacMYSQLSyntaxProvider>();
    // The version is set after construction here. The pointer keeps its MySQL type until then and
    // becomes a pointer to the base class on return.
    if (name == QLatin1String("MySQL4.0")) {
        auto p = std::make_unique<TacMYSQLSyntaxProvider>();
        p->SetServerVerion(QStringLiteral("4.0"));
        return p;
    }
    if (name == QLatin1String("MSSQL")) return std::make_unique<TacMSSQLSyntaxProvider>();
    if (name == QLatin1String("Oracle")) return std::make_unique<TacOracleSyntaxProvider>();
    if (name == QLatin1String("Oracle8")) return std::make_unique<TacOracleSyntaxProvider>(svOracle8);
    return nullptr;
}

// Dialect must be one of the names that the function above knows, otherwise the lookup gives null.
// Both members point to string literals, so copies are cheap and nothing needs freeing.
struct TStatement {
    const char* Dialect;
    const char* Text;
};

// Every construct of the model, per dialect: names that need quotes, non-ASCII letters,
// qualified names, each dialect's limits
inline const TStatement kCorpus[] = {
    {"Firebird", "select * from customers"},
    {"Firebird", "SELECT DISTINCT c.name, c.city AS town FROM customers c WHERE c.id > 10 ORDER BY c.name DESC, 2"},
    {"Firebird", "SELECT FIRST 10 SKIP 5 \"Größe\", \"a\"\"b\" x FROM \"Mixed Case\" m"},
    {"Firebird", "select o.id, count(*) n, sum(o.total) from orders o inner join customers c on o.cust = c.id "
                 "left outer join regions r on r.id = c.region and r.kind = c.kind group by o.id having count(*) > 1"},
    {"Firebird", "select * from a right join b on a.x = b.y full join c on c.z = b.y, d"},
    {"Firebird", "select * from t where (a = 1 or b = 2) and not c = 3 and d between 1 and 5 or e is not null"},
    {"Firebird", "select * from t where a in (select x from u where u.k = t.k) and exists (select 1 from v)"},
    {"Firebird", "select (select max(y) from u) as m, x || 'it''s' from t where x like 'A%' and p = :param and q = ?"},
    {"Firebird", "select * from (select a, b from t where a > 0) d where d.b < 3"},
    {"Firebird", "select * from proc_orders(1, 'x') p where p.total > 0"},
    {"Firebird", "select case when a = 1 then 'one' else 'other' end kind, cast(b as integer) from t ROWS 3 TO 7"},
    {"Firebird", "select * from t -- comment\n where /* block */ a <> 1 and b >= 2 and c <= 3"},
    {"InterBase", "select a, b from t order by a rows 5"},
    {"InterBase", "select * from get_items(3) g"},
    {"MySQL", "select * from `Order Details` od where od.`group` = 1 limit 10"},
    {"MySQL", "select Name, `größe` from Customers c join Orders o on o.cust_id = c.id limit 5, 10"},
    {"MySQL", "select * from shop.items i where i.name = \"quoted\" and i.x = 'y' limit 3 offset 6"},
    {"MySQL", "select left(name, 3), count(distinct city) from t group by left(name, 3)"},
    {"MySQL", "select * from (select id from t) d"},
    {"MSSQL", "select top 5 [Order ID], o.[x]]y] from dbo.[Orders] o where o.a = @p"},
    {"MSSQL", "select * from dbo.fn_items(1) f"},
    {"Oracle", "select e.ename, d.dname from emp e, dept d where e.deptno = d.deptno"},
    {"Oracle", "select * from scott.emp e left join scott.dept d on d.deptno = e.deptno"},
    {"SQL-92", "select a, b from t where a = 1 group by a, b"},
};

// A generator that writes everything on one line (expected texts fit in a table)
inline TVQBGenerator OneLine() {
    // Returns a fresh generator by value, so a test can change further settings without touching
    // the one another test uses.
    TVQBGenerator g;
    // The loop runs over pointers because a list of the formats themselves would hold copies, and
    // g would keep its line breaks. The main query and both kinds of subquery need the change: one
    // format left out would still break lines as soon as a statement contains such a subquery.
    for (TVQBFormat* f : {&g.MainQueryFormat, &g.ExpressionsSubQueryFormat, &g.FromSubQueryFormat}) {
        // Without line breaks an indent would only show up as stray blanks in the expected text.
        f->IndentGlobal = 0;
        // The assignments run from right to left, so the single false reaches all four switches.
        f->MainPartsFromNewLine = f->NewLineAfterPartKeywords = f->SelectNewLineAfterItems = f->FromNewLineAfterItems = false;
        f->GroupByNewLineAfterItems = false;
        // WHERE and HAVING have a format of their own, where the break is chosen from several
        // values instead of switched on or off; nlNone turns it off.
        f->WhereFormat.NewLineAfter = f->HavingFormat.NewLineAfter = nlNone;
    }
    return g;
}

}  // namespace vqbtest

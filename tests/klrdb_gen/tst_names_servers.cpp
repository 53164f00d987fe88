// Names that need delimiting on the real drivers, through the ODBC and the ADO schema of the
// plug-in: tables and columns with a blank, a dot, both quote characters and non-ASCII letters,
// each beside a decoy its name would reach if it were written bare or split at its dot (a table
// "my" for "my t"; for "t.x" a table x in a database or schema named t). Every name a schema
// hands out (its own delimited name, an object's delimited and qualified delimited name) reads
// exactly that object's rows, and what the schema reads of each relation (columns, key) is that
// relation's own.
#include <gtest/gtest.h>

#include "OdbcSources.h"
#include "uKLR_ADO.h"
#include "uKLR_ODBC.h"

using namespace gentest;

namespace {

// One fixture table: its name, its columns as the catalogue lists them, its one row and its key
struct OwnTable {
    QString table;
    QStringList columns;
    QString row;
    QStringList key;
};

// The fixture in the source's own quoting; `dotted` is the table with a dot in its name, whose
// decoy the caller makes
QStringList NamesDDL(const Quoter& q, const QString& dotted) {
    return {
        QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, what VARCHAR(30))").arg(q("my t")),
        QStringLiteral("INSERT INTO %1 VALUES (1, 'own: my t')").arg(q("my t")),
        QStringLiteral("CREATE TABLE my (id INTEGER, what VARCHAR(30))"),
        QStringLiteral("INSERT INTO my VALUES (1, 'decoy')"),
        QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(30), id INTEGER NOT NULL PRIMARY KEY)").arg(q(dotted), q("a.b")),
        QStringLiteral("INSERT INTO %1 VALUES ('own: dotted', 1)").arg(q(dotted)),
        QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(30))").arg(q("q\"u`o"), q("c\"d`e")),
        QStringLiteral("INSERT INTO %1 VALUES ('own: quoted')").arg(q("q\"u`o")),
        QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(30))").arg(q(kNonAscii), q(QStringLiteral("Maß"))),
        QStringLiteral("INSERT INTO %1 VALUES ('own: non-ASCII')").arg(q(kNonAscii)),
    };
}

// The decoy of the dotted table: x, with the same column and a row of its own
QStringList DecoyDDL(const Quoter& q) {
    return {QStringLiteral("CREATE TABLE x (%1 VARCHAR(30), decoy_only INTEGER)").arg(q("a.b")),
            QStringLiteral("INSERT INTO x VALUES ('decoy', 1)")};
}

// Texts as GoogleTest shows them
std::string Shown(const QString& text) { return text.toStdString(); }
std::string Shown(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// The name in the quote character, the quote doubled inside
QString InQuotes(const QString& quote, const QString& name) {
    return quote + QString(name).replace(quote, quote + quote) + quote;
}

// A SQLite file of the test's own or a scratch MariaDB database with the fixture, its decoys, and
// the schema over it through ODBC or ADO
class NamesSource {
public:
    NamesSource(bool mariaDb, bool ado) {
        QString connection;
        if (mariaDb) {
            m_db = std::make_unique<ScratchDatabase>("names");
            m_elsewhere = std::make_unique<ScratchDatabase>("namesdecoy");
            // "<database>.x" split at its dot is table x of the other database
            Dotted = m_elsewhere->Name() + QStringLiteral(".x");
            Quote = QStringLiteral("`");
            for (const QString& sql : NamesDDL(BackQuoted, Dotted)) m_db->Run(sql);
            for (const QString& sql : DecoyDDL(BackQuoted)) m_elsewhere->Run(sql);
            connection = MariaDbString(m_db->Name());
        } else {
            const QString file = m_dir.File("names.sqlite");
            Dotted = QStringLiteral("t.x");
            Quote = QStringLiteral("\"");
            for (const auto& [path, ddl] : {std::pair{file, NamesDDL(DoubleQuoted, Dotted)},
                                            std::pair{m_dir.File("decoy.sqlite"), DecoyDDL(DoubleQuoted)}}) {
                KOdbcConnection c;
                c.SetConnectionString(QStringLiteral("Driver={SQLite3};Database=%1").arg(path));
                c.Connect();
                for (const QString& sql : ddl) Exec(c, sql);
            }
            connection = ado ? QStringLiteral("DSN=klrtest-sqlite;Database=%1").arg(file)
                             : QStringLiteral("Driver={SQLite3};Database=%1").arg(file);
        }
        if (ado) m_ado = std::make_unique<AdoSchemaOn>(QStringLiteral("Provider=MSDASQL;") + connection);
        else m_odbc = std::make_unique<OpenSchema>(connection);
        // "t.x" split at its dot is table x of the database attached as t
        if (!mariaDb)
            Exec(Odbc(), QStringLiteral("ATTACH DATABASE '%1' AS t").arg(m_dir.File("decoy.sqlite").replace("'", "''")));
    }
    ~NamesSource() {
        m_ado.reset();
        m_odbc.reset();
    }
    IKLR_Schema* Schema() const { return m_ado ? m_ado->Schema : m_odbc->Schema; }
    TKLR_Connection* Connection() const {
        return m_ado ? static_cast<TKLR_Connection*>(m_ado->Connection.get()) : m_odbc->Connection.get();
    }
    KOdbcConnection& Odbc() const { return m_ado ? m_ado->Connection->Ado().Odbc() : m_odbc->Connection->Odbc(); }

    // Every row of a query through the connection's own cursor, values joined by "|"
    QStringList Rows(const QString& sql) const {
        std::unique_ptr<TKLR_Transaction> tr(m_ado ? KLR_CreateADOTransaction() : KLR_CreateODBCTransaction());
        tr->SetConnection(Connection());
        std::unique_ptr<TKLR_Cursor> q(m_ado ? KLR_CreateADOCursor() : KLR_CreateODBCCursor());
        q->SetConnection(Connection());
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList rows;
        for (; !q->GetEof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->GetFieldCount(); ++i) cells << q->GetFieldAsString(i);
            rows << cells.join(QLatin1Char('|'));
        }
        q->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return rows;
    }
    // What a statement that fails answers: its error
    QStringList RowsOrError(const QString& sql) const {
        try {
            return Rows(sql);
        } catch (const Exception& e) {
            return {QStringLiteral("error: ") + e.Message()};
        }
    }

    QString Quote, Dotted;

private:
    klrtest::TempDir m_dir;
    std::unique_ptr<ScratchDatabase> m_db, m_elsewhere;
    std::unique_ptr<OpenSchema> m_odbc;
    std::unique_ptr<AdoSchemaOn> m_ado;
};

void CheckNames(const NamesSource& source) {
    IKLR_Schema* s = source.Schema();
    const QString q = source.Quote;
    const OwnTable tables[] = {
        {"my t", {"id", "what"}, "1|own: my t", {"id"}},
        {source.Dotted, {"a.b", "id"}, "own: dotted|1", {"id"}},
        {"q\"u`o", {"c\"d`e"}, "own: quoted", {}},
        {kNonAscii, {QStringLiteral("Maß")}, "own: non-ASCII", {}},
    };
    for (const OwnTable& own : tables) {
        SCOPED_TRACE(own.table.toStdString());
        auto* relation = Item<IKLR_Relation>(s->GetTables(), own.table);
        ASSERT_NE(relation, nullptr) << Names(s->GetTables()).join(", ").toStdString();
        // the names as the schema hands them out: the whole name in the driver's quotes
        const QString delimited = InQuotes(q, own.table);
        EXPECT_EQ(Shown(s->GetObjectDelimitedName(own.table, false)), Shown(delimited));
        EXPECT_EQ(Shown(relation->GetDelimitedName()), Shown(delimited));
        EXPECT_EQ(Shown(Supports<IKLR_SchemaObject>(relation)->GetQualifiedDelimitedName()), Shown(delimited));
        // what the schema reads of the relation is its own, not the decoy's
        EXPECT_EQ(Shown(Names(relation->GetColumns())), Shown(own.columns));
        auto* table = Supports<IKLR_Table>(relation);
        EXPECT_EQ(Shown(table->GetPrimaryKey() ? Lines(table->GetPrimaryKey()->GetColumnNames()) : QStringList()),
                  Shown(own.key));
        QStringList columns;
        for (int i = 0; i < relation->GetColumns()->Count(); ++i) {
            IKLR_BaseInterface* column = relation->GetColumns()->Get(i);
            EXPECT_EQ(Shown(column->GetDelimitedName()), Shown(InQuotes(q, column->GetName())));
            columns << column->GetDelimitedName();
        }
        // each name reads exactly the relation's own row
        EXPECT_EQ(Shown(source.RowsOrError(QStringLiteral("select * from ") + s->GetObjectDelimitedName(own.table, false))),
                  Shown(own.row));
        EXPECT_EQ(Shown(source.RowsOrError(QStringLiteral("select %1 from %2")
                                               .arg(columns.join(QStringLiteral(", ")),
                                                    Supports<IKLR_SchemaObject>(relation)->GetQualifiedDelimitedName()))),
                  Shown(own.row));
    }
    // the decoys are there: a name written bare or split at its dot would have read them
    EXPECT_EQ(Shown(source.RowsOrError(QStringLiteral("select what from my t"))), "decoy");
    const QString split = InQuotes(q, source.Dotted.section(QLatin1Char('.'), 0, 0)) + QLatin1Char('.') + InQuotes(q, "x");
    EXPECT_EQ(Shown(source.RowsOrError(QStringLiteral("select * from ") + split)), "decoy|1");
}

TEST(NamesServers, SqliteThroughOdbcDelimitsEachNameWhole) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    CheckNames(NamesSource(false, false));
}

TEST(NamesServers, SqliteThroughAdoDelimitsEachNameByTheProvidersRule) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    CheckNames(NamesSource(false, true));
}

TEST(NamesServers, MariaDbThroughOdbcDelimitsEachNameWhole) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    CheckNames(NamesSource(true, false));
}

TEST(NamesServers, MariaDbThroughAdoDelimitsEachNameByTheProvidersRule) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    CheckNames(NamesSource(true, true));
}

}  // namespace

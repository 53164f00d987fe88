// MySQL indices, primary keys and foreign keys: their statements and checks as exact texts, the
// foreign-key lines of table definitions as the servers here write them, and the catalogue fetch
// of the keys on a replayed server (keys to primary and unique keys, a parent of another
// database, the refresh of the index list, the load hooks' messages).
#include <gtest/gtest.h>

#include <memory>

#include "MyReplayedCatalogue.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uMySQLColumn.h"
#include "uMySQLFKConstraint.h"
#include "uMySQLFKLine.h"
#include "uMySQLIndex.h"
#include "uMySQLPKConstraint.h"

using namespace klrmy;

namespace {

// Deleter that releases a test's objects through FreeObject. It takes a TObject pointer, so one
// deleter serves the index, key, table and schema types alike, and std::unique_ptr calls it for a
// non-null pointer only.
struct FreeKeyObject {
    void operator()(TObject* o) const { FreeObject(o); }
};
// Owner for objects a test made with new or got from Copy(). Locals go in reverse order of
// declaration, so an object made from a fixture must be declared after that fixture, or it would
// outlive the table and schema it points to.
template <class T>
using Owned = std::unique_ptr<T, FreeKeyObject>;

// The line break the statement builders write. The texts are compared whole, so a blank before or
// after it counts too: "CREATE INDEX ix " ends in a blank and " ON t(a)" starts with one.
const QString CRLF = QStringLiteral("\r\n");

// A schema without a connection and a table of it, read as from the server (clean), with
// columns of the types given
struct KeysFixture {
    // The schema is declared before the table so that it is destroyed after it; the table holds a
    // pointer to the schema.
    Owned<TMySQLSchema> schema{new TMySQLSchema};
    Owned<TMySQLTable> table{new TMySQLTable};

    // Without a connection there is no server to ask for a version, so one is set by hand. What is
    // set between Loading() and Loaded() counts as read from the server, which leaves the table
    // unchanged for tests that look at IsChanged() or at the modified-only statements.
    explicit KeysFixture(const QString& tableName = QStringLiteral("t"), TMyTableType type = ttInnoDB) {
        schema->Version = v51x;
        table->Loading();
        table->SetSchema(schema.get());
        table->SetName(tableName);
        table->SetMyTableType(type);
        // Only the first entry spells std::pair: it fixes the element type of the list and the
        // bare braces after it convert to that. The types matter to the tests: "b" is a TEXT
        // column for prefixes, "c" a CHAR column that a full-text index refuses, and "a b" a name
        // that must be quoted.
        for (const auto& [name, typeText] : {std::pair{"a", "varchar(10)"}, {"b", "text"}, {"c", "char(4)"}, {"id", "int(11)"}, {"a b", "int(11)"}}) {
            auto* c = new TMySQLColumn;
            c->Loading();
            c->SetRelation(table.get());
            c->SetName(QString::fromUtf8(name));
            c->ParseTypeText(QString::fromLatin1(typeText));
            c->Loaded();
            // The list holds interface pointers, hence the cast. Tests get back to the object
            // behind an entry with GetImplementor().
            table->GetColumns()->Add(static_cast<IKLR_Column*>(c));
        }
        // The table's own bracket closes last, after its columns were added, so that adding them
        // does not count as a change to the table.
        table->Loaded();
    }
    // A clean index of the table over the columns given
    Owned<TMySQLIndex> Index(const QString& name, const QStringList& columns, bool bindRelation = true) {
        // With bindRelation false the index knows its table by name only and has no table object
        // to resolve columns from; the statement must then be built from the names alone. The
        // column names are not checked here: a name the table lacks is accepted and fails later,
        // in GetColumns().
        Owned<TMySQLIndex> index(new TMySQLIndex);
        index->Loading();
        index->SetSchema(schema.get());
        index->SetName(name);
        index->SetRelationName(table->GetName());
        if (bindRelation) index->SetRelation(table.get());
        index->SetColumnNames(KStringList(columns));
        index->Loaded();
        return index;
    }
    // A clean primary key of the table over one column
    Owned<TMySQLPrimaryKeyConstraint> PrimaryKey(const QString& column) {
        // No name is set on purpose: a primary key answers with its table's name and PRIMARY, as
        // "orders.PRIMARY" for the table orders.
        Owned<TMySQLPrimaryKeyConstraint> key(new TMySQLPrimaryKeyConstraint);
        key->Loading();
        key->SetSchema(schema.get());
        key->SetRelation(table.get());
        // The name goes straight into the key's own list inside the bracket, so the key stays
        // clean and no column object is looked up yet. Tests rely on that when they compare the
        // column before and after the first GetColumns().
        key->GetColumnNames()->Add(column);
        key->Loaded();
        return key;
    }
    // A clean foreign key known by names alone: the fixture has no parent table, and the
    // statements must not need one. The rules are set while loading, which lets a test pass
    // rrUnknown; outside the bracket the setters refuse it with an exception.
    Owned<TMySQLForeignKeyConstraint> ForeignKey(const QString& name, const QStringList& referring, const QString& parent,
                                                 const QStringList& referred, TKLR_ReferentialRule onDelete,
                                                 TKLR_ReferentialRule onUpdate) {
        Owned<TMySQLForeignKeyConstraint> fk(new TMySQLForeignKeyConstraint);
        fk->Loading();
        fk->SetSchema(schema.get());
        fk->SetName(name);
        fk->SetRelation(table.get());
        fk->SetRefRelationName(parent);
        fk->SetReferringColumnNames(KStringList(referring));
        fk->SetReferredColumnNames(KStringList(referred));
        fk->SetDeleteRule(onDelete);
        fk->SetUpdateRule(onUpdate);
        fk->Loaded();
        return fk;
    }
};

// One extracted statement reduced to what most tests compare, its title and text. The recovery
// text is not part of it, so a test that cares for RecoverySQL must read the list's entries
// itself.
struct Statement {
    QString title, sql;
    bool operator==(const Statement& o) const { return title == o.title && sql == o.sql; }
};
// Lets a failed comparison print the statements as text. It stands in the namespace of Statement
// so that GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Statement& s) { return os << s.title.toStdString() << ": " << s.sql.toStdString(); }

// Copies the statements out in their order, which the comparisons keep: a drop must come before
// its create. A null list reads as an empty one, so isEmpty() on the result holds in both cases.
QList<Statement> Statements(TDDLList* ddl) {
    QList<Statement> out;
    for (int i = 0; ddl && i < ddl->Count(); ++i) out << Statement{ddl->Get(i)->Title, ddl->Get(i)->SQL};
    return out;
}

// Texts only, in the order they were reported; a null list gives none. The level of a message is
// not in the result and has to be checked on the message list.
QStringList Messages(TMessageList* m) {
    QStringList out;
    for (int i = 0; m && i < m->Count(); ++i) out << m->Strings(i);
    return out;
}

// Runs f and returns the text of the Exception it raised, or an empty string when it raised none.
// Comparing with a non-empty text therefore fails both for a wrong message and for a call that
// went through. Exceptions of other types are not caught and fail the test.
template <class F>
QString RaisedMessage(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Indices

TEST(MySQLIndices, CreateStatementsOfEachKind) {
    // The statement of an index can be built from its column names or from the column objects
    // found for them. Every case runs both ways against one expected text, so the two ways cannot
    // drift apart.
    KeysFixture f;
    struct Case {
        const char* what;
        QString name;
        QStringList columns;
        bool unique, fullText, spatial;
        // Column name and length pairs given to SetColumnPrefixLength, which keeps a length per
        // column name: {"b", 10} turns "(a, b)" into "(a, b(10))".
        QList<std::pair<QString, int>> prefixes;
        QString expected;
    };
    const QList<Case> cases = {
        {"two columns", QStringLiteral("ix"), {QStringLiteral("a"), QStringLiteral("b")}, false, false, false, {},
         QStringLiteral("CREATE INDEX ix ") + CRLF + QStringLiteral(" ON t(a, b)")},
        {"unique and full-text in that order", QStringLiteral("u"), {QStringLiteral("a")}, true, true, false, {},
         QStringLiteral("CREATE UNIQUE FULLTEXT INDEX u ") + CRLF + QStringLiteral(" ON t(a)")},
        {"a prefix of a TEXT column", QStringLiteral("p"), {QStringLiteral("a"), QStringLiteral("b")}, false, false, false,
         {{QStringLiteral("b"), 10}}, QStringLiteral("CREATE INDEX p ") + CRLF + QStringLiteral(" ON t(a, b(10))")},
        {"spatial", QStringLiteral("g"), {QStringLiteral("id")}, false, false, true, {},
         QStringLiteral("CREATE SPATIAL INDEX g ") + CRLF + QStringLiteral(" ON t(id)")},
        {"names that need backquotes", QStringLiteral("my`ix Zürich"), {QStringLiteral("a b")}, false, false, false,
         {{QStringLiteral("a b"), 3}}, QStringLiteral("CREATE INDEX `my``ix Zürich` ") + CRLF + QStringLiteral(" ON t(`a b`(3))")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool columnObjects : {false, true}) {
            Owned<TMySQLIndex> index = f.Index(c.name, c.columns);
            // The flags and prefixes are set in a second loading bracket, so the index stays as if
            // it had been read with them.
            index->Loading();
            index->SetUnique(c.unique);
            index->SetFullTextIndex(c.fullText);
            index->SetSpatial(c.spatial);
            for (const auto& [column, length] : c.prefixes) index->SetColumnPrefixLength(column, length);
            index->Loaded();
            if (columnObjects) {
                // GetColumns() is called here for its effect as well: it finds the column objects,
                // so that the statement below is built with them present. Without this line both
                // rounds would test the same path.
                ASSERT_EQ(index->GetColumns()->Count(), c.columns.size());
            }
            EXPECT_EQ(index->GetCreateSQL(), c.expected) << (columnObjects ? "from the column objects" : "from the names");
        }
    }
    // Without a bound relation the relation name stands in the schema's delimited form
    KeysFixture z(QStringLiteral("Zürich order"));
    // Only the relation name was set on this one, so the quoting of the table in the statement
    // comes from the schema. The search name, in contrast, joins table and index undelimited, as
    // "Zürich order.ix".
    Owned<TMySQLIndex> unbound = z.Index(QStringLiteral("ix"), {QStringLiteral("a")}, false);
    EXPECT_EQ(unbound->GetCreateSQL(), QStringLiteral("CREATE INDEX ix ") + CRLF + QStringLiteral(" ON `Zürich order`(a)"));
    EXPECT_EQ(unbound->GetSearchName(), QStringLiteral("Zürich order.ix"));
    Owned<TMySQLIndex> bound = z.Index(QStringLiteral("ix"), {QStringLiteral("a")});
    EXPECT_EQ(bound->GetDropSQL(), QStringLiteral("DROP INDEX ix ON `Zürich order`"));
}

// What ExtractDDL gives depends on the options and on the state of the index. No options give the
// create statement, meoScript ends a statement with ";" and a line break, and meoModified gives
// only what the state calls for: nothing when clean, drop and create when changed, the drop alone
// when marked for deletion.
TEST(MySQLIndices, ExtractedStatementsByStateAndOptions) {
    KeysFixture f;
    const QString create = QStringLiteral("CREATE INDEX ix ") + CRLF + QStringLiteral(" ON t(a)");
    const QString drop = QStringLiteral("DROP INDEX ix ON t");
    Owned<TMySQLIndex> index = f.Index(QStringLiteral("ix"), {QStringLiteral("a")});
    EXPECT_EQ(Statements(index->ExtractDDL({})), (QList<Statement>{{QStringLiteral("Create Index"), create}}));
    EXPECT_EQ(Statements(index->ExtractDDL({meoScript})), (QList<Statement>{{QStringLiteral("Create Index"), create + ";" + CRLF}}));
    // Unchanged: nothing to alter
    EXPECT_TRUE(Statements(index->ExtractDDL({meoModified})).isEmpty());
    // Set outside a loading bracket, so it marks the index changed. The sort order does not appear
    // in the statement, which makes the create text below the same as before: it is the state that
    // brings the drop, not a difference in the text.
    index->SetSortOrder(soAscending);
    ASSERT_TRUE(index->IsChanged());
    EXPECT_EQ(Statements(index->ExtractDDL({meoModified})),
              (QList<Statement>{{QStringLiteral("Drop Index"), drop}, {QStringLiteral("Create Index"), create}}));
    // Deletion outranks the change still pending from above: only the drop remains, and even the
    // empty options, which gave the create statement before, now give the drop.
    index->MarkDelete();
    for (TMetadataExtractOptions options : {TMetadataExtractOptions{}, TMetadataExtractOptions{meoModified}})
        EXPECT_EQ(Statements(index->ExtractDDL(options)), (QList<Statement>{{QStringLiteral("Drop Index"), drop}}));
}

TEST(MySQLIndices, ChecksBeforeSaving) {
    KeysFixture innodb;
    // The column check needs no particular engine: an index without columns is refused on its own,
    // with its name in the message.
    Owned<TMySQLIndex> empty = innodb.Index(QStringLiteral("ix"), {});
    EXPECT_EQ(Messages(empty->SaveMessages()), QStringList{QStringLiteral("Index ix has no columns assigned.")});
    // Column a is varchar(10) and passes, column c is char(4) and does not, so the list must hold
    // one message about a column type besides the one about the engine.
    Owned<TMySQLIndex> ft = innodb.Index(QStringLiteral("ft"), {QStringLiteral("a"), QStringLiteral("c")});
    ft->SetFullTextIndex(true);
    // The type name in the message is asked of the schema rather than written out here, so the
    // expectation follows whatever name the schema uses for dtChar.
    const QString charType = KLR_DatatypeToString(dtChar, innodb.schema.get(), 0);
    EXPECT_EQ(Messages(ft->SaveMessages()),
              (QStringList{QStringLiteral("FULLTEXT index only supported for tables of type MyISAM."),
                           QStringLiteral("Cannot create a FULLTEXT index for columns of type \"%1\".").arg(charType)}));
    // Entry 0 is the message about the engine; Messages() drops the level, so it is checked here.
    // An error is what has to stop the save.
    ASSERT_EQ(ft->SaveMessages()->Level(0), mlError);
    KeysFixture myisam(QStringLiteral("t"), ttMyISAM);
    // The counter-check: the same flag on a MyISAM table over a varchar and a TEXT column gives no
    // message at all.
    Owned<TMySQLIndex> fine = myisam.Index(QStringLiteral("ft"), {QStringLiteral("a"), QStringLiteral("b")});
    fine->SetFullTextIndex(true);
    EXPECT_TRUE(Messages(fine->SaveMessages()).isEmpty());
    // A column the table lacks fails when the columns are first needed
    Owned<TMySQLIndex> lost = myisam.Index(QStringLiteral("x"), {QStringLiteral("gone")});
    // startsWith compares only the opening of the message and leaves what may follow it open.
    EXPECT_TRUE(RaisedMessage([&] { lost->GetColumns(); }).startsWith(QStringLiteral("Column \"gone\" not found.")));
}

TEST(MySQLIndices, FixedAnswersCopiesAndTakeOver) {
    KeysFixture f;
    // The index is given a prefix on b while loading, so that the copy, the column list and New()
    // below each have something to keep, to leave out or to clear.
    Owned<TMySQLIndex> index = f.Index(QStringLiteral("p"), {QStringLiteral("a"), QStringLiteral("b")});
    index->Loading();
    index->SetColumnPrefixLength(QStringLiteral("b"), 10);
    index->Loaded();
    // Position 3 lies beyond the two columns, yet the call raises nothing and leaves the index
    // unchanged: the sort order of a column is a fixed answer, soAscending.
    index->SetColumnSortOrder(3, soAscending);
    EXPECT_EQ(index->GetColumnSortOrder(0), soAscending);
    EXPECT_FALSE(index->IsChanged());
    // A non-empty expression is refused. The expected text is built with the exception class
    // itself, from the attribute and the index name, so its wording is not repeated here.
    EXPECT_EQ(RaisedMessage([&] { index->SetExpression(QStringLiteral("a+1")); }),
              EAttributeCannotBeModified(QStringLiteral("Expression"), QStringLiteral("p")).Message());
    // An empty expression must pass. The call is not wrapped in RaisedMessage, so an exception
    // here would fail the test.
    index->SetExpression(QString());
    // The column list is for reading and leaves the prefix out: b stands without its length
    // although 10 is set. Only the create statement writes "b(10)".
    EXPECT_EQ(index->GetColumnList(), QStringLiteral("a, b"));

    // The edited copy keeps the prefix; its take-over brings a new column and the unique flag back
    Owned<TMySQLTable> tableCopy(dynamic_cast<TMySQLTable*>(f.table->Copy()->GetImplementor()));
    // Copy() returns an interface; GetImplementor() leads to the object behind it, which the cast
    // brings back to its type before Owned takes it over. The copy is edited apart from the index
    // and gives its values back through ModifyFromChangedCopy().
    Owned<TMySQLIndex> copy(dynamic_cast<TMySQLIndex*>(index->Copy()->GetImplementor()));
    EXPECT_TRUE(copy->IsCopy());
    EXPECT_EQ(copy->GetColumnPrefixLength(QStringLiteral("b")), 10);
    // The copied index has to be bound to the copied table. Binding a copy to the original table
    // raises an assertion, as the end of this test checks.
    copy->SetRelation(tableCopy.get());
    copy->SetUnique(true);
    copy->AddColumn(tableCopy->ColumnByName(QStringLiteral("id")));
    copy->SetColumnPrefixLength(QStringLiteral("b"), 12);
    EXPECT_EQ(copy->GetCreateSQL(), QStringLiteral("CREATE UNIQUE INDEX p ") + CRLF + QStringLiteral(" ON t(a, b(12), id)"));
    // Makes the index find its two column objects before the take-over. The count of 3 afterwards
    // then shows that this older list was dropped and not merely filled for the first time.
    ASSERT_EQ(index->GetColumns()->Count(), 2);
    // Brings over the unique flag, the names a, b, id and the new prefix of 12. The names travel,
    // not the column objects, since those belong to the table copy.
    index->ModifyFromChangedCopy(copy.get());
    EXPECT_TRUE(index->GetUnique());
    EXPECT_EQ(index->GetColumnNames()->Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("id")}));
    // The index holds the real table's columns, never those of the copy, which goes
    ASSERT_EQ(index->GetColumns()->Count(), 3);
    // Compares identities, not names: the entry must be the very column object of the original
    // table. A pointer to the copy's column would have the same name and would dangle once the
    // table copy is freed.
    EXPECT_EQ(index->GetColumns()->Get(2)->GetImplementor(), f.table->ColumnByName(QStringLiteral("id")));
    EXPECT_EQ(index->GetCreateSQL(), QStringLiteral("CREATE UNIQUE INDEX p ") + CRLF + QStringLiteral(" ON t(a, b(12), id)"));
    // The index copy goes before the table copy it is bound to. The index is used again after both
    // are gone, so it must hold nothing of either.
    copy.reset();
    tableCopy.reset();
    // A copy goes with a copied relation only
    Owned<TMySQLIndex> second(dynamic_cast<TMySQLIndex*>(index->Copy()->GetImplementor()));
    EXPECT_TRUE(RaisedMessage([&] { second->SetRelation(f.table.get()); }).startsWith(QStringLiteral("Assertion failure")));
    // New clears the columns and prefixes
    index->New();
    // New() returns the index to the state of a fresh one. A prefix length reads 0 where none is
    // set, so 0 for b means the 12 taken over above was cleared with the columns.
    EXPECT_TRUE(index->GetColumnNames()->IsEmpty());
    EXPECT_EQ(index->GetColumnPrefixLength(QStringLiteral("b")), 0);
}

// ---------------------------------------------------------------------------------------------
// Primary keys

TEST(MySQLPrimaryKeys, StatementsNameColumnsAndSearch) {
    // Covers the key's derived name, its statements, the flag it puts on its columns, the search
    // and the messages of a key that cannot find its columns. The order counts where the flag is
    // concerned, because the first GetColumns() sets it.
    KeysFixture f(QStringLiteral("orders"));
    Owned<TMySQLPrimaryKeyConstraint> key = f.PrimaryKey(QStringLiteral("id"));
    EXPECT_EQ(key->GetName(), QStringLiteral("orders.PRIMARY"));
    const QString add = QStringLiteral("ALTER TABLE orders ADD PRIMARY KEY ") + CRLF + QStringLiteral("    (id)");
    EXPECT_EQ(Statements(key->ExtractDDL({meoScript})), (QList<Statement>{{QStringLiteral("Create Constraint"), add + ";" + CRLF}}));
    // Unlike an index, a primary key that was not changed still answers meoModified with its drop
    // and create. The drop names no key, since a table has only one primary key.
    EXPECT_EQ(Statements(key->ExtractDDL({meoModified})),
              (QList<Statement>{{QStringLiteral("Drop Constraint"), QStringLiteral("ALTER TABLE orders DROP PRIMARY KEY")},
                                {QStringLiteral("Create Constraint"), add}}));
    EXPECT_EQ(key->GetCreateSQL(), add);
    // The key's columns carry the flag, set without marking the column changed
    auto* id = f.table->ColumnByName(QStringLiteral("id"));
    // Has to be read before GetColumns(): the column does not know yet that it is part of the key,
    // and it is the lookup in the next line that tells it.
    ASSERT_FALSE(id->GetPrimaryKey());
    ASSERT_EQ(key->GetColumns()->Count(), 1);
    EXPECT_TRUE(id->GetPrimaryKey());
    // The flag is derived from the key and is no edit, so the column must stay clean; otherwise
    // merely looking at a key would make its table appear to need saving.
    EXPECT_TRUE(id->IsClean());
    // Upper case finds the column unless the search is case-sensitive
    TSearchResults* hits = key->Search(QStringLiteral("ID"), {});
    ASSERT_EQ(hits->Count(), 1);
    // The hit is on the column id and not on the key: without options a search compares whole
    // names, and "ID" is not the whole of "orders.PRIMARY".
    EXPECT_EQ(hits->Get(0)->ResultType, srField);
    EXPECT_EQ(key->Search(QStringLiteral("ID"), {foCaseSensitive})->Count(), 0);
    // "PRIMARY" is only a part of "orders.PRIMARY", so it takes the partial match to find it.
    EXPECT_EQ(key->Search(QStringLiteral("PRIMARY"), {foPartialMatch})->Count(), 1);
    // With foNoName the search finds nothing even though the key has a column called id: the
    // option leaves out the column names as well.
    EXPECT_EQ(key->Search(QStringLiteral("id"), {foNoName})->Count(), 0);

    // A key with neither schema nor table. GetColumns() first needs a table, then needs to find
    // each name in it, and the two failures have messages of their own.
    Owned<TMySQLPrimaryKeyConstraint> loose(new TMySQLPrimaryKeyConstraint);
    loose->SetName(QStringLiteral("k"));
    EXPECT_TRUE(RaisedMessage([&] { loose->GetColumns(); }).startsWith(QStringLiteral("Constraint k has no table assigned.")));
    loose->SetRelation(f.table.get());
    loose->GetColumnNames()->Add(QStringLiteral("nope"));
    // The message names TMySQLUniqueConstraint although the object is a primary key. The text is
    // compared whole, so the expectation has to keep that class name.
    EXPECT_EQ(RaisedMessage([&] { loose->GetColumns(); }), QStringLiteral("Field name not found in TMySQLUniqueConstraint.GetColumns: nope"));
}

// A key edited in a copy takes the copy's columns and descending parts; a new column list drops
// the column objects found for the old one
TEST(MySQLPrimaryKeys, AKeyTakesItsChangedCopysColumns) {
    KeysFixture f(QStringLiteral("orders"));
    Owned<TMySQLPrimaryKeyConstraint> key = f.PrimaryKey(QStringLiteral("id"));
    // Fills the list of column objects with the one for id, so that the later counts show the list
    // being built anew and not being built for the first time.
    ASSERT_EQ(key->GetColumns()->Count(), 1);
    Owned<TMySQLPrimaryKeyConstraint> copy(dynamic_cast<TMySQLPrimaryKeyConstraint*>(key->Copy()->GetImplementor()));
    copy->AddColumn(f.table->ColumnByName(QStringLiteral("a")));
    // The descending part is kept per column name and shows in the delimited columns as "a DESC";
    // the plain list of names stays "id", "a".
    copy->SetColumnDescending(QStringLiteral("a"), true);
    key->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(key->GetColumnNames()->Lines(), (QStringList{QStringLiteral("id"), QStringLiteral("a")}));
    EXPECT_EQ(key->DelimitedColumns(), (QStringList{QStringLiteral("id"), QStringLiteral("a DESC")}));
    EXPECT_EQ(key->GetColumns()->Count(), 2);
    // The list for id and a has been built by now. Replacing the names must discard it, or
    // GetColumns() would still answer with the two old objects instead of the one for c.
    key->SetColumnNames(KStringList(QStringList{QStringLiteral("c")}));
    ASSERT_EQ(key->GetColumns()->Count(), 1);
    EXPECT_EQ(key->GetColumns()->Get(0)->GetName(), QStringLiteral("c"));
}

// ---------------------------------------------------------------------------------------------
// Foreign keys

TEST(MySQLForeignKeys, RuleWords) {
    // Each rule goes both ways: to its word, and back from the word in lower case, which shows
    // that reading ignores case. rrRestricted is written as NO ACTION.
    for (const auto& [rule, words] : {std::pair{rrRestricted, "NO ACTION"}, {rrCascade, "CASCADE"}, {rrSetNULL, "SET NULL"}}) {
        EXPECT_EQ(GetStringFromReferentialRule(rule), QLatin1String(words));
        EXPECT_EQ(GetReferentialRuleFromString(QString::fromLatin1(words).toLower()), rule);
    }
    // SET DEFAULT has no word here, so asking for it raises instead of writing a rule into the
    // statement.
    EXPECT_EQ(RaisedMessage([] { GetStringFromReferentialRule(rrSetDefault); }), QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    // This function knows only the words that the one above writes and refuses RESTRICT. The
    // reader of definition lines is wider: it takes RESTRICT and gives rrRestricted, as its own
    // test shows.
    EXPECT_EQ(RaisedMessage([] { GetReferentialRuleFromString(QStringLiteral("RESTRICT")); }),
              QStringLiteral("Unknown value for referentialrule (RESTRICT)"));
}

TEST(MySQLForeignKeys, StatementsOfEachCase) {
    KeysFixture f(QStringLiteral("child"));
    // Two columns on either side, so that the order within both lists is checked, and two
    // different rules, so that delete and update cannot be mixed up unnoticed.
    Owned<TMySQLForeignKeyConstraint> fk =
        f.ForeignKey(QStringLiteral("name"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("parent"),
                     {QStringLiteral("x"), QStringLiteral("y")}, rrCascade, rrRestricted);
    // A line break follows the delete rule, with a blank before it, while the text ends right
    // after the update rule. Both are part of the comparison.
    const QString create = QStringLiteral("ALTER TABLE child ADD CONSTRAINT name FOREIGN KEY (a, b)") + CRLF +
                           QStringLiteral("  REFERENCES parent (x, y)") + CRLF + QStringLiteral("  ON DELETE CASCADE ") + CRLF +
                           QStringLiteral("  ON UPDATE NO ACTION");
    const QString drop = QStringLiteral("ALTER TABLE child DROP FOREIGN KEY name");
    EXPECT_EQ(Statements(fk->ExtractDDL({})), (QList<Statement>{{QStringLiteral("Create Constraint"), create}}));
    // The key is clean, yet meoModified gives its drop and create, as for a primary key. With
    // meoScript added, both statements carry the ending and not just the last one.
    EXPECT_EQ(Statements(fk->ExtractDDL({meoModified, meoScript})),
              (QList<Statement>{{QStringLiteral("Drop Constraint"), drop + ";" + CRLF}, {QStringLiteral("Create Constraint"), create + ";" + CRLF}}));
    // The columns come from the names where the referring columns are volatile
    EXPECT_EQ(Statements(fk->ExtractDDL({meoVolatile})), (QList<Statement>{{QStringLiteral("Create Constraint"), create}}));
    // Once marked for deletion the same option gives the drop alone.
    fk->MarkDelete();
    EXPECT_EQ(Statements(fk->ExtractDDL({meoModified})), (QList<Statement>{{QStringLiteral("Drop Constraint"), drop}}));

    // Quoted names, a parent of another database, an unknown rule left out
    KeysFixture z(QStringLiteral("Zürich order"));
    // rrUnknown passes because the fixture sets it while loading. In the statement it means that
    // no ON UPDATE part is written at all, so the text ends after "ON DELETE SET NULL ".
    Owned<TMySQLForeignKeyConstraint> other =
        z.ForeignKey(QStringLiteral("fk`1"), {QStringLiteral("a b")}, QStringLiteral("Zürich order"), {QStringLiteral("id")}, rrSetNULL, rrUnknown);
    other->Loading();
    // The parent's database is set through this name. SetRefRelationSchemaName refuses to be
    // called, while GetRefRelationSchemaName answers with the value set here.
    other->SetRefDatabaseName(QStringLiteral("other db"));
    other->Loaded();
    // Database and table of the parent are quoted separately, with the dot between the two quoted
    // names. The backquote inside fk`1 is doubled.
    EXPECT_EQ(other->GetCreateSQL(), QStringLiteral("ALTER TABLE `Zürich order` ADD CONSTRAINT `fk``1` FOREIGN KEY (`a b`)") + CRLF +
                                         QStringLiteral("  REFERENCES `other db`.`Zürich order` (id)") + CRLF +
                                         QStringLiteral("  ON DELETE SET NULL "));
    EXPECT_EQ(other->GetRefRelationSchemaName(), QStringLiteral("other db"));
    // The extended text is meant for reading: it names the referring column as it is, without the
    // backquotes that the statement gives it.
    EXPECT_EQ(other->GetExtendedText(), QStringLiteral("a b"));
}

TEST(MySQLForeignKeys, RulesChecksCopiesAndSearch) {
    // The table is MyISAM so that the engine check of a foreign key has something to report; the
    // key itself is complete.
    KeysFixture f(QStringLiteral("child"), ttMyISAM);
    Owned<TMySQLForeignKeyConstraint> fk =
        f.ForeignKey(QStringLiteral("fk"), {QStringLiteral("a")}, QStringLiteral("parent"), {QStringLiteral("x")}, rrRestricted, rrRestricted);
    // Outside of loading, a rule that the key cannot carry is refused with an exception naming the
    // attribute and the key. The delete rule is tried with rrSetDefault and the update rule with
    // rrUnknown.
    EXPECT_EQ(RaisedMessage([&] { fk->SetDeleteRule(rrSetDefault); }),
              EAttributeCannotBeModified(QStringLiteral("Delete rule"), QStringLiteral("fk")).Message());
    EXPECT_EQ(RaisedMessage([&] { fk->SetUpdateRule(rrUnknown); }),
              EAttributeCannotBeModified(QStringLiteral("Update rule"), QStringLiteral("fk")).Message());
    fk->Loading();
    // While loading, the same value raises nothing and the rule reads rrRestricted afterwards.
    // Reading a catalogue must not fail where a user's edit would.
    fk->SetDeleteRule(rrSetDefault);
    fk->Loaded();
    EXPECT_EQ(fk->GetDeleteRule(), rrRestricted);
    // A rule the key can carry, set outside the bracket: this is the edit that marks the key
    // changed, and the value the copy below has to show.
    fk->SetDeleteRule(rrCascade);
    EXPECT_TRUE(fk->IsChanged());
    EXPECT_EQ(RaisedMessage([&] { fk->SetRefRelationSchemaName(QStringLiteral("x")); }),
              EAttributeCannotBeModified(QStringLiteral("Ref Relation Schema Name"), QStringLiteral("fk")).Message());

    // Complete columns on a MyISAM table: only the engine message
    EXPECT_EQ(Messages(fk->SaveMessages()), QStringList{QStringLiteral("Foreign Key Constraints only possible for InnoDB type tables.")});
    // Made with New() instead of the loading bracket and given only a name and a table, so both
    // column lists are empty. The delete rule starts as rrRestricted.
    Owned<TMySQLForeignKeyConstraint> bare(new TMySQLForeignKeyConstraint);
    bare->New();
    bare->SetName(QStringLiteral("n"));
    bare->SetRelation(f.table.get());
    EXPECT_EQ(bare->GetDeleteRule(), rrRestricted);
    // The list is searched for the two messages instead of being compared whole, because the table
    // is MyISAM here too and other checks may report as well.
    const QStringList bareMessages = Messages(bare->SaveMessages());
    EXPECT_TRUE(bareMessages.contains(QStringLiteral("No columns to refer to.")));
    EXPECT_TRUE(bareMessages.contains(QStringLiteral("No columns referring to a parent table.")));
    // Adding the name does not fail; the lookup that follows does. The message speaks of
    // GetColumns although GetReferringColumns was called.
    EXPECT_EQ(RaisedMessage([&] {
                  bare->GetReferringColumnNames()->Add(QStringLiteral("gone"));
                  bare->GetReferringColumns();
              }),
              QStringLiteral("Field name not found in TMySQLForeignKeyConstraint.GetColumns: gone"));

    // The copy carries everything back
    Owned<TMySQLForeignKeyConstraint> copy(dynamic_cast<TMySQLForeignKeyConstraint*>(fk->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetDeleteRule(), rrCascade);
    EXPECT_EQ(copy->GetReferredColumnNames()->Lines(), QStringList{QStringLiteral("x")});
    copy->SetUpdateRule(rrSetNULL);
    // The referred names are replaced whole, so after the take-over the key must hold y alone and
    // no longer x.
    copy->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("y")}));
    fk->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(fk->GetUpdateRule(), rrSetNULL);
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), QStringList{QStringLiteral("y")});

    // Search: the name, then referring and referred columns
    EXPECT_EQ(fk->Search(QStringLiteral("FK"), {})->Count(), 1);
    // Finds the referred column y, which came with the take-over just above; before it the column
    // was x and this search would have found nothing.
    EXPECT_EQ(fk->Search(QStringLiteral("Y"), {})->Count(), 1);
    EXPECT_EQ(fk->Search(QStringLiteral("Y"), {foCaseSensitive})->Count(), 0);
    // One hit, for the name fk. The columns a and y hold no "f", so the count also shows that they
    // are not reported by mistake.
    EXPECT_EQ(fk->Search(QStringLiteral("f"), {foPartialMatch})->Count(), 1);
}

TEST(MySQLForeignKeys, DefinitionLinesAsTheServersWriteThem) {
    // The expected line is filled by position: name, parent's database, parent table, referring
    // columns, referred columns, delete rule, update rule. The comparisons below go through the
    // fields in the same order.
    struct Case {
        const char* what;
        QString line;
        TMySQLForeignKeyLine expected;
    };
    // Where a line says nothing, the expected value shows what is assumed: no CONSTRAINT gives an
    // empty name, no database an empty one, and a missing rule rrRestricted. RESTRICT and NO
    // ACTION give rrRestricted as well, so the three spellings cannot be told apart afterwards. A
    // doubled quote character stands for one: `y``z` reads as y`z and "q""1" as q"1.
    const QList<Case> cases = {
        {"names, two columns, SET NULL and a trailing comma",
         QStringLiteral("  CONSTRAINT `fk1` FOREIGN KEY (`a`, `b`) REFERENCES `parent` (`x`, `y`) ON DELETE SET NULL,"),
         {QStringLiteral("fk1"), {}, QStringLiteral("parent"), {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x"), QStringLiteral("y")}, rrSetNULL, rrRestricted}},
        {"a doubled backquote, blanks and Zürich",
         QStringLiteral("  CONSTRAINT `fk``1 x` FOREIGN KEY (`a b`, `Zürich`) REFERENCES `Zürich order` (`x`, `y``z`)"),
         {QStringLiteral("fk`1 x"), {}, QStringLiteral("Zürich order"), {QStringLiteral("a b"), QStringLiteral("Zürich")}, {QStringLiteral("x"), QStringLiteral("y`z")}, rrRestricted, rrRestricted}},
        {"a parent in another database",
         QStringLiteral("  CONSTRAINT `o` FOREIGN KEY (`oid`) REFERENCES `other`.`Zürich order` (`id`) ON DELETE NO ACTION"),
         {QStringLiteral("o"), QStringLiteral("other"), QStringLiteral("Zürich order"), {QStringLiteral("oid")}, {QStringLiteral("id")}, rrRestricted, rrRestricted}},
        {"SET NULL with CASCADE",
         QStringLiteral("  CONSTRAINT `s` FOREIGN KEY (`a`) REFERENCES `p` (`id`) ON DELETE SET NULL ON UPDATE CASCADE"),
         {QStringLiteral("s"), {}, QStringLiteral("p"), {QStringLiteral("a")}, {QStringLiteral("id")}, rrSetNULL, rrCascade}},
        {"RESTRICT and NO ACTION", QStringLiteral("CONSTRAINT `r` FOREIGN KEY (`a`) REFERENCES `p` (`id`) ON DELETE RESTRICT ON UPDATE NO ACTION"),
         {QStringLiteral("r"), {}, QStringLiteral("p"), {QStringLiteral("a")}, {QStringLiteral("id")}, rrRestricted, rrRestricted}},
        {"no leading CONSTRAINT", QStringLiteral("  FOREIGN KEY (`a`) REFERENCES `p` (`id`) ON UPDATE CASCADE"),
         {QString(), {}, QStringLiteral("p"), {QStringLiteral("a")}, {QStringLiteral("id")}, rrRestricted, rrCascade}},
        {"double quotes (ANSI_QUOTES)", QStringLiteral("  CONSTRAINT \"q\"\"1\" FOREIGN KEY (\"a\") REFERENCES \"p\" (\"id\") ON DELETE CASCADE"),
         {QStringLiteral("q\"1"), {}, QStringLiteral("p"), {QStringLiteral("a")}, {QStringLiteral("id")}, rrCascade, rrRestricted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh result for each line, so that no value of the line before can stand in for one
        // the parser failed to set.
        TMySQLForeignKeyLine fk;
        ASSERT_TRUE(MySQLParseForeignKeyLine(c.line, fk));
        EXPECT_EQ(fk.Name, c.expected.Name);
        EXPECT_EQ(fk.ReferencedSchema, c.expected.ReferencedSchema);
        EXPECT_EQ(fk.ReferencedTable, c.expected.ReferencedTable);
        EXPECT_EQ(fk.ReferringColumns, c.expected.ReferringColumns);
        EXPECT_EQ(fk.ReferredColumns, c.expected.ReferredColumns);
        EXPECT_EQ(fk.DeleteRule, c.expected.DeleteRule);
        EXPECT_EQ(fk.UpdateRule, c.expected.UpdateRule);
    }
    // Lines that are no foreign key, or one cut short
    for (const QString& line : {QStringLiteral("  `a` int(11) DEFAULT NULL COMMENT 'CONSTRAINT x FOREIGN KEY (a) REFERENCES p (b)',"),
                                QStringLiteral("  `FOREIGN KEY` int(11) NOT NULL,"), QStringLiteral("  PRIMARY KEY (`id`),"),
                                QStringLiteral("  KEY `fk1` (`a`,`b`),"), QStringLiteral("  CONSTRAINT `c` CHECK (`a` > 0)"),
                                QStringLiteral("  CONSTRAINT `fk1` FOREIGN KEY (`a`, `b`) REFERENCES `parent"),
                                QStringLiteral("  CONSTRAINT `fk1` FOREIGN KEY (`a` REFERENCES `p` (`id`)"), QString()}) {
        // The first two lines hold the words of a foreign key inside a column's comment and as a
        // column's name, so finding them somewhere in a line is not enough. The last ones end
        // within a quoted name, lack the closing bracket of a list, or are empty; all must give
        // false without raising.
        TMySQLForeignKeyLine fk;
        EXPECT_FALSE(MySQLParseForeignKeyLine(line, fk)) << line.toStdString();
    }
    // The definition as a whole, with "\n" between its lines. The opening line, the column, the
    // KEY line and the closing line are passed over, and the two keys come out in the order in
    // which they are written.
    const QString create = QStringLiteral("CREATE TABLE `c` (\n  `a` int(11),\n  KEY `k` (`a`),\n"
                                          "  CONSTRAINT `f1` FOREIGN KEY (`a`) REFERENCES `p` (`id`),\n"
                                          "  CONSTRAINT `f2` FOREIGN KEY (`a`) REFERENCES `q` (`id`) ON DELETE CASCADE\n) ENGINE=InnoDB");
    const QList<TMySQLForeignKeyLine> keys = MySQLForeignKeyLines(create);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].Name, QStringLiteral("f1"));
    EXPECT_EQ(keys[1].ReferencedTable, QStringLiteral("q"));
}

// An empty name, which the server refuses wherever a foreign key names something ("Incorrect
// table name ''" and its kin), makes the line no foreign key
TEST(MySQLForeignKeys, ALineWithAnEmptyNameIsRefused) {
    struct Case {
        const char* what;
        QString line;
    };
    // One line for each place where a name can stand. Two quote characters side by side could be
    // taken for the start of a doubled quote; here they are an empty name. An empty entry after a
    // good one is tried too, so checking only the first name of a list would not do.
    const QList<Case> cases = {
        {"an empty parent", QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (`a`) REFERENCES `` (`id`)")},
        {"an empty parent in double quotes", QStringLiteral("  CONSTRAINT \"f\" FOREIGN KEY (\"a\") REFERENCES \"\" (\"id\")")},
        {"an empty parent after its database", QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (`a`) REFERENCES `other`.`` (`id`)")},
        {"an empty parent database", QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (`a`) REFERENCES ``.`p` (`id`)")},
        {"an empty referring column", QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (``) REFERENCES `p` (`id`)")},
        {"an empty referring column after another", QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (`a`, ``) REFERENCES `p` (`x`, `y`)")},
        {"an empty referred column", QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (`a`) REFERENCES `p` (``)")},
        {"an empty referred column after another", QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (`a`, `b`) REFERENCES `p` (`x`, ``)")},
        {"an empty constraint name", QStringLiteral("  CONSTRAINT `` FOREIGN KEY (`a`) REFERENCES `p` (`id`)")},
        {"an empty index name", QStringLiteral("  FOREIGN KEY `` (`a`) REFERENCES `p` (`id`)")},
    };
    for (const Case& c : cases) {
        TMySQLForeignKeyLine fk;
        EXPECT_FALSE(MySQLParseForeignKeyLine(c.line, fk)) << c.what;
        // The collector for whole definitions has to leave the line out as well, not hand it on
        // with an empty name.
        EXPECT_TRUE(MySQLForeignKeyLines(c.line).isEmpty()) << c.what;
    }
    // The same lines with their names are foreign keys
    TMySQLForeignKeyLine fk;
    // Shows that the refusals above come from the empty names and not from the shape of the lines:
    // two columns and a parent with its database are read here.
    EXPECT_TRUE(MySQLParseForeignKeyLine(QStringLiteral("  CONSTRAINT `f` FOREIGN KEY (`a`, `b`) REFERENCES `o`.`p` (`x`, `y`)"), fk));
    // An index name between FOREIGN KEY and the bracket is accepted when it is not empty. The line
    // has no CONSTRAINT, so the index name is the only one in front of the columns.
    EXPECT_TRUE(MySQLParseForeignKeyLine(QStringLiteral("  FOREIGN KEY `i` (`a`) REFERENCES `p` (`id`)"), fk));
}

// ---------------------------------------------------------------------------------------------
// The catalogue fetch of the keys, replayed

namespace {

// Builds the reply to "show index from". A row needs its seven values in the order of these
// columns: a Non_unique of 0 makes a unique index, Sub_part is the prefix length or null, and a
// key over several columns takes one row for each column, in their order.
klrreplay::ResultSet IndexRows(const QList<QList<QVariant>>& rows) {
    klrreplay::ResultSet r;
    r.Columns = {{QStringLiteral("Table")},       {QStringLiteral("Non_unique"), ftInteger}, {QStringLiteral("Key_name")},
                 {QStringLiteral("Column_name")}, {QStringLiteral("Collation")},          {QStringLiteral("Sub_part"), ftInteger},
                 {QStringLiteral("Index_type")}};
    r.Rows = rows;
    return r;
}

// Builds the one-row reply to SHOW CREATE TABLE. The foreign keys are read from its text, while
// primary keys and indices come from the index rows.
klrreplay::ResultSet CreateTableRow(const QString& table, const QString& text) {
    klrreplay::ResultSet r;
    r.Columns = {{QStringLiteral("Table")}, {QStringLiteral("Create Table"), ftMemo}};
    r.Rows = {{table, text}};
    return r;
}

// The table's bare name, as the server gives it in rows and as the objects answer it. In the
// statements sent to the server the same name stands in backquotes.
const QString kZurichOrder = QStringLiteral("Zürich order");

// parent (key id, unique code), child (composite key, prefix index, five foreign keys),
// `Zürich order` (key id), my (MyISAM, full-text)
struct ReplayedKeys : ReplayedCatalogue {
    // changed: after the keys were read, the server's third answer for child has idx_b in place of
    // idx_note, and for `Zürich order` an index "i~2" more
    explicit ReplayedKeys(bool changed = false)
        : ReplayedCatalogue(QStringLiteral("5.0.45"),
                            QStringLiteral("> show table status\ncolumns: Name string(64), Engine string(64), Row_format string(10), "
                                           "Create_options string(255), Collation string(64)\n"
                                           "row: 'parent', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
                                           "row: 'child', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
                                           "row: 'Zürich order', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
                                           "row: 'my', 'MyISAM', 'Dynamic', '', 'latin1_swedish_ci'\n")) {
        // A default QVariant stands for SQL NULL in the rows: no prefix under Sub_part and no
        // order under Collation.
        const QVariant null;
        // The replay looks a reply up by the statement's text, so the text here has to be just
        // what the schema sends: plain names bare, `Zürich order` in backquotes.
        replay->OnSql(QStringLiteral("show index from parent"),
                      IndexRows({{QStringLiteral("parent"), 0, QStringLiteral("PRIMARY"), QStringLiteral("id"), QStringLiteral("A"), null, QStringLiteral("BTREE")},
                                 {QStringLiteral("parent"), 0, QStringLiteral("u_code"), QStringLiteral("code"), QStringLiteral("A"), null, QStringLiteral("BTREE")}}));
        // Two PRIMARY rows make one key over a and b, in that order. idx_note covers note with a
        // prefix of 10 and then a without one, and must come out as "(note(10), a)".
        replay->OnSql(QStringLiteral("show index from child"),
                      IndexRows({{QStringLiteral("child"), 0, QStringLiteral("PRIMARY"), QStringLiteral("a"), QStringLiteral("A"), null, QStringLiteral("BTREE")},
                                 {QStringLiteral("child"), 0, QStringLiteral("PRIMARY"), QStringLiteral("b"), QStringLiteral("A"), null, QStringLiteral("BTREE")},
                                 {QStringLiteral("child"), 1, QStringLiteral("idx_note"), QStringLiteral("note"), QStringLiteral("A"), 10, QStringLiteral("BTREE")},
                                 {QStringLiteral("child"), 1, QStringLiteral("idx_note"), QStringLiteral("a"), null, null, QStringLiteral("BTREE")}}));
        replay->OnSql(QStringLiteral("show index from `Zürich order`"),
                      IndexRows({{kZurichOrder, 0, QStringLiteral("PRIMARY"), QStringLiteral("id"), QStringLiteral("A"), null, QStringLiteral("BTREE")}}));
        if (changed) {
            for (const auto& [table, rows] :
                 {std::pair{QStringLiteral("child"), QList<QList<QVariant>>{{QStringLiteral("child"), 0, QStringLiteral("PRIMARY"), QStringLiteral("a"), QStringLiteral("A"), null, QStringLiteral("BTREE")},
                                                                            {QStringLiteral("child"), 1, QStringLiteral("idx_b"), QStringLiteral("b"), QStringLiteral("A"), null, QStringLiteral("BTREE")}}},
                  std::pair{QStringLiteral("`Zürich order`"), QList<QList<QVariant>>{{kZurichOrder, 0, QStringLiteral("PRIMARY"), QStringLiteral("id"), QStringLiteral("A"), null, QStringLiteral("BTREE")},
                                                                                     {kZurichOrder, 1, QStringLiteral("i~2"), QStringLiteral("id"), QStringLiteral("A"), null, QStringLiteral("BTREE")}}}}) {
                // The first two answers (keys, indices) are the first reply
                replay->OnSql(QStringLiteral("show index from ") + table, Peeked(QStringLiteral("show index from ") + table));
                // Queued as the third reply. The repeated first reply before it is needed because
                // loading asks twice, once for the keys and once for the indices; without it the
                // index list would already show the changed rows before any refresh.
                replay->OnSql(QStringLiteral("show index from ") + table, IndexRows(rows));
            }
        }
        // Holds the referring columns of the five foreign keys. There is no column note among
        // them, so idx_note is to be looked at through its column names and not through column
        // objects.
        replay->OnSql(QStringLiteral("SHOW FULL COLUMNS FROM child"),
                      Columns({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("pid"), QStringLiteral("p code"), QStringLiteral("zid"),
                               QStringLiteral("oid"), QStringLiteral("nid")}));
        // The parent has id and code but no column called nope, the one that fk_none refers to.
        // That key therefore finds neither a key nor a column on the other side.
        replay->OnSql(QStringLiteral("SHOW FULL COLUMNS FROM parent"), Columns({QStringLiteral("id"), QStringLiteral("code")}));
        // A full-text index: its null Collation has to read as no sort order, and its Index_type
        // sets the full-text flag.
        replay->OnSql(QStringLiteral("show index from my"),
                      IndexRows({{QStringLiteral("my"), 1, QStringLiteral("ft"), QStringLiteral("txt"), null, null, QStringLiteral("FULLTEXT")}}));
        replay->OnSql(QStringLiteral("SHOW CREATE TABLE parent"),
                      CreateTableRow(QStringLiteral("parent"), QStringLiteral("CREATE TABLE `parent` (\n  `id` int(11) NOT NULL,\n  PRIMARY KEY (`id`)\n)")));
        // Five keys, one for each way of finding the other side: a primary key, a unique key under
        // a name with a doubled backquote, a parent whose name is quoted, a parent in another
        // database, and a parent column that does not exist.
        replay->OnSql(QStringLiteral("SHOW CREATE TABLE child"),
                      CreateTableRow(QStringLiteral("child"),
                                     QStringLiteral("CREATE TABLE `child` (\n  `a` int(11) NOT NULL,\n  PRIMARY KEY (`a`,`b`),\n"
                                                    "  CONSTRAINT `fk_pk` FOREIGN KEY (`pid`) REFERENCES `parent` (`id`) ON DELETE CASCADE,\n"
                                                    "  CONSTRAINT `fk``uq` FOREIGN KEY (`p code`) REFERENCES `parent` (`code`) ON DELETE SET NULL ON UPDATE CASCADE,\n"
                                                    "  CONSTRAINT `fk_z` FOREIGN KEY (`zid`) REFERENCES `Zürich order` (`id`) ON DELETE NO ACTION,\n"
                                                    "  CONSTRAINT `fk_other` FOREIGN KEY (`oid`) REFERENCES `other`.`Zürich order` (`id`),\n"
                                                    "  CONSTRAINT `fk_none` FOREIGN KEY (`nid`) REFERENCES `parent` (`nope`)\n) ENGINE=InnoDB")));
        replay->OnSql(QStringLiteral("SHOW CREATE TABLE `Zürich order`"),
                      CreateTableRow(kZurichOrder, QStringLiteral("CREATE TABLE `Zürich order` (\n  `id` int(11) NOT NULL\n)")));
        replay->OnSql(QStringLiteral("SHOW CREATE TABLE my"), CreateTableRow(QStringLiteral("my"), QStringLiteral("CREATE TABLE `my` (\n  `txt` text\n)")));
    }
    // The server answers `sql` from now on with `reply` (the replay answers a statement with its
    // replies in turn: the one answered last is passed over once)
    void AnswerFromNowOn(const QString& sql, const klrreplay::Reply& reply) {
        // The new reply is queued first, and then the statement is run once so that the earlier
        // reply has had its turn.
        replay->OnSql(sql, reply);
        try {
            // Run only to move the replay on. What comes back does not matter, so an answer that
            // is itself an error is swallowed here instead of ending the test.
            connection->ExecuteDirect(sql);
        } catch (const Exception&) {
        }
    }
    // Looks at the reply through Peek, without running the statement, and takes its first result
    // set; value(0) gives an empty one if the reply has none.
    klrreplay::ResultSet Peeked(const QString& sql) { return replay->Peek(sql, {}).Results.value(0); }
    // Builds the reply to SHOW FULL COLUMNS for the names given. The type is the same for all, a
    // nullable int(11), because only the names matter to the keys. The seven values of a row
    // follow the order of the headings.
    static klrreplay::ResultSet Columns(const QStringList& names) {
        klrreplay::ResultSet r;
        for (const char* c : {"Field", "Type", "Collation", "Null", "Key", "Default", "Extra"}) r.Columns << klrreplay::Column{QString::fromLatin1(c)};
        for (const QString& n : names) r.Rows << QList<QVariant>{n, QStringLiteral("int(11)"), QVariant(), QStringLiteral("YES"), QString(), QVariant(), QString()};
        return r;
    }
    // Looks a key up in the schema's list by its bare name, so the one with a backquote is asked
    // for as fk`uq, undoubled. The name is read as UTF-8.
    IKLR_ForeignKeyConstraint* ForeignKey(const char* name) {
        return Supports<IKLR_ForeignKeyConstraint>(schema->GetForeignKeyConstraints()->ByName(QString::fromUtf8(name), QString(), false));
    }
};

}  // namespace

// Three primary keys for four tables, since the table my has none.
TEST(MySQLReplayedKeys, EveryKeyOfEveryTable) {
    ReplayedKeys server;
    TMySQLSchema* s = server.schema.get();
    // The primary keys come with the tables
    ASSERT_EQ(s->GetPrimaryKeyConstraints()->Count(), 3);
    TMySQLTable* child = server.Table("child");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->GetPrimaryKey(), nullptr);
    EXPECT_EQ(child->GetPrimaryKey()->GetName(), QStringLiteral("child.PRIMARY"));
    EXPECT_EQ(child->GetPrimaryKeyName(), QStringLiteral("child.PRIMARY"));
    EXPECT_EQ(child->GetPrimaryKey()->GetColumnNames()->Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The key was filled from the server's answers, so it must count as unchanged, or the next
    // save would write it again.
    EXPECT_TRUE(Supports<IKLR_BaseInterface>(child->GetPrimaryKey())->IsClean());

    // Indices: no PRIMARY among them, the prefix kept, the full-text flag
    EXPECT_EQ(s->GetIndices()->Count(), 3);
    EXPECT_EQ(child->GetIndices()->Count(), 1);
    // Cast to the class itself, because GetCreateSQL and IsClean are wanted on the same object and
    // the list hands out interfaces.
    auto* note = dynamic_cast<TMySQLIndex*>(child->GetIndices()->Get(0)->GetImplementor());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetName(), QStringLiteral("idx_note"));
    EXPECT_FALSE(note->GetUnique());
    EXPECT_EQ(note->GetColumnNames()->Lines(), (QStringList{QStringLiteral("note"), QStringLiteral("a")}));
    EXPECT_EQ(note->GetCreateSQL(), QStringLiteral("CREATE INDEX idx_note ") + CRLF + QStringLiteral(" ON child(note(10), a)"));
    EXPECT_TRUE(note->IsClean());
    auto* ft = Supports<IKLR_Index>(server.Table("my")->GetIndices()->Get(0));
    EXPECT_TRUE(ft->GetFullTextIndex());
    EXPECT_EQ(ft->GetSortOrder(), soNone);
    // The row of u_code has Non_unique 0, which has to be turned round into a unique index.
    EXPECT_TRUE(Supports<IKLR_Index>(server.Table("parent")->GetIndices()->Get(0))->GetUnique());

    // Foreign keys: to a primary key, to a unique key, across databases, to no key; none lost
    ASSERT_EQ(s->GetForeignKeyConstraints()->Count(), 5);
    // The 3 primary keys and the 5 foreign keys together; the unique index u_code is not counted
    // as a constraint. For child alone it is 1 and 5.
    EXPECT_EQ(s->GetConstraints()->Count(), 8);
    EXPECT_EQ(child->GetForeignKeyConstraints()->Count(), 5);
    EXPECT_EQ(child->GetConstraints()->Count(), 6);
    struct Expected {
        const char* name;
        QString parent, refKey, refSchema;
        TKLR_ReferentialRule onDelete, onUpdate;
    };
    // The parent's key is found through the referred columns: id leads to parent.PRIMARY, code to
    // u_code. It stays empty where the parent is in another database or no key covers the column,
    // and the foreign key is still listed. Without a database in the definition the parent's
    // schema is shop.
    for (const Expected& e : {Expected{"fk_pk", QStringLiteral("parent"), QStringLiteral("parent.PRIMARY"), QStringLiteral("shop"), rrCascade, rrRestricted},
                              Expected{"fk`uq", QStringLiteral("parent"), QStringLiteral("u_code"), QStringLiteral("shop"), rrSetNULL, rrCascade},
                              Expected{"fk_z", kZurichOrder, kZurichOrder + QStringLiteral(".PRIMARY"), QStringLiteral("shop"), rrRestricted, rrRestricted},
                              Expected{"fk_other", kZurichOrder, QString(), QStringLiteral("other"), rrRestricted, rrRestricted},
                              Expected{"fk_none", QStringLiteral("parent"), QString(), QStringLiteral("shop"), rrRestricted, rrRestricted}}) {
        SCOPED_TRACE(e.name);
        IKLR_ForeignKeyConstraint* fk = server.ForeignKey(e.name);
        ASSERT_NE(fk, nullptr);
        EXPECT_EQ(fk->GetRelationName(), QStringLiteral("child"));
        EXPECT_EQ(fk->GetRefRelationName(), e.parent);
        EXPECT_EQ(fk->GetRefConstraintName(), e.refKey);
        EXPECT_EQ(fk->GetRefRelationSchemaName(), e.refSchema);
        EXPECT_EQ(fk->GetDeleteRule(), e.onDelete);
        EXPECT_EQ(fk->GetUpdateRule(), e.onUpdate);
        EXPECT_TRUE(Supports<IKLR_BaseInterface>(fk)->IsClean());
    }
    // The blank in the column name survives the reading of the definition line, and the backquotes
    // around it are gone.
    EXPECT_EQ(server.ForeignKey("fk`uq")->GetReferringColumnNames()->Lines(), QStringList{QStringLiteral("p code")});
    // The parent's columns that are there: a missing column or a parent elsewhere gives none
    ASSERT_EQ(server.ForeignKey("fk_pk")->GetReferredColumns()->Count(), 1);
    EXPECT_EQ(server.ForeignKey("fk_pk")->GetReferredColumns()->Get(0)->GetName(), QStringLiteral("id"));
    // An unknown column gives an empty list here and no exception, unlike a referring column that
    // is missing, for which GetReferringColumns raises.
    EXPECT_EQ(server.ForeignKey("fk_none")->GetReferredColumns()->Count(), 0);
    EXPECT_EQ(server.ForeignKey("fk_other")->GetReferredColumns()->Count(), 0);
    // The statement is written from the names, so it is complete even though no referred column
    // object was found above. Only the names that need it are quoted: other is bare, `Zürich
    // order` is not.
    EXPECT_EQ(Supports<IKLR_SchemaObject>(server.ForeignKey("fk_other"))->GetCreateSQL(),
              QStringLiteral("ALTER TABLE child ADD CONSTRAINT fk_other FOREIGN KEY (oid)") + CRLF +
                  QStringLiteral("  REFERENCES other.`Zürich order` (id)"));
    // The keys' catalogue statements: one "show index from" per table for the keys and one for
    // the indices, one SHOW CREATE TABLE per table
    EXPECT_EQ(server.replay->Count(QStringLiteral("show index from child")), 2);
    EXPECT_EQ(server.replay->Count(QStringLiteral("SHOW CREATE TABLE child")), 1);
}

TEST(MySQLReplayedKeys, RefreshOfTheIndexListAndTheLoadHooks) {
    // The changed server: its first two answers are still the old ones, so the three indices below
    // are those from before the change.
    ReplayedKeys server(true);
    TMySQLSchema* s = server.schema.get();
    ASSERT_EQ(s->GetIndices()->Count(), 3);
    // Kept as a bare pointer across the refresh on purpose: it is read again afterwards to show
    // that the object still exists.
    IKLR_BaseInterface* dropped = server.Table("child")->GetIndices()->Get(0);
    // On the server idx_note went, idx_b came, and an index whose name holds "~"
    s->RefreshObjectList(otIndex);
    QStringList names;
    // The search name holds the table as well, so an index that ended up under the wrong table
    // would show. The names are sorted because the order in the list is not what is tested.
    for (int i = 0; i < s->GetIndices()->Count(); ++i) names << Supports<IKLR_SchemaObject>(s->GetIndices()->Get(i))->GetSearchName();
    names.sort();
    QStringList expected{QStringLiteral("child.idx_b"), QStringLiteral("my.ft"), QStringLiteral("parent.u_code"), kZurichOrder + QStringLiteral(".i~2")};
    expected.sort();
    EXPECT_EQ(names, expected);
    // The table's own list has to follow the schema's: idx_note is out of it and idx_b in, not
    // just added beside it.
    ASSERT_EQ(server.Table("child")->GetIndices()->Count(), 1);
    EXPECT_EQ(server.Table("child")->GetIndices()->Get(0)->GetName(), QStringLiteral("idx_b"));
    // The index gone is kept alive until the schema ends
    EXPECT_EQ(s->ObsoleteObjectCount(), 1);
    // Other code may still point to an index that vanished from the server, as this test does, so
    // a refresh must not free it.
    EXPECT_EQ(dropped->GetName(), QStringLiteral("idx_note"));

    // Reloading an index reads its columns again
    auto* b = Supports<IKLR_SchemaObject>(server.Table("child")->GetIndices()->Get(0));
    // The reload works on the object itself: the same pointer is read afterwards, and must be
    // clean and hold b once, not its old columns with the new ones added.
    s->ReloadSchemaObject(b);
    EXPECT_EQ(Supports<IKLR_Index>(b)->GetColumnNames()->Lines(), QStringList{QStringLiteral("b")});
    EXPECT_TRUE(b->IsClean());

    // The load hooks' forms
    EXPECT_TRUE(RaisedMessage([&] { s->LoadSchemaObject(QStringLiteral("child"), otIndex); })
                    .startsWith(QStringLiteral("TMySQLSchema.DoLoadIndex: name must be in TABLENAME~INDEXNAME format.")));
    // The using-declaration makes the hook callable from here, since the test has to reach it
    // directly to pass it a name without "~".
    struct Exposed : TMySQLSchema {
        using TMySQLSchema::DoLoadConstraint;
    };
    EXPECT_TRUE(RaisedMessage([&] { static_cast<Exposed*>(s)->DoLoadConstraint(QStringLiteral("child"), ctForeignKeyConstraint); })
                    .startsWith(QStringLiteral("TMySQLSchema.DoLoadConstraint: name must be in TABLENAME~CONSTRAINTNAME format.")));
}

TEST(MySQLReplayedKeys, SavedForeignKeysTakeTheNameTheServerGave) {
    ReplayedKeys server;
    TMySQLSchema* s = server.schema.get();
    // The five keys have to be in the schema's list before the definition changes. The check for a
    // name already taken, and the renaming of a listed key further down, both work on that list.
    ASSERT_EQ(s->GetForeignKeyConstraints()->Count(), 5);
    TMySQLTable* child = server.Table("child");
    // Builds a key as a user would: made by the schema, filled without Loading(), so it counts as
    // new. It always refers to parent (id); name, referring column and delete rule are what the
    // cases vary. The test owns it, and it is not added to the schema's list.
    const auto newKey = [&](const QString& name, const QString& column, TKLR_ReferentialRule onDelete) {
        Owned<TMySQLForeignKeyConstraint> fk(dynamic_cast<TMySQLForeignKeyConstraint*>(
            s->CreateConstraintObject(ctForeignKeyConstraint)->GetImplementor()));
        fk->SetName(name);
        fk->SetRelation(child);
        fk->GetReferringColumnNames()->Add(column);
        fk->SetRefRelationName(QStringLiteral("parent"));
        fk->GetReferredColumnNames()->Add(QStringLiteral("id"));
        fk->SetDeleteRule(onDelete);
        return fk;
    };
    // The definition after the save: the new key as the server named it, and one whose name
    // another key of the schema holds already
    const QString definition = QStringLiteral(
        "CREATE TABLE `child` (\n"
        "  CONSTRAINT `fk_pk` FOREIGN KEY (`pid`) REFERENCES `parent` (`id`) ON DELETE CASCADE,\n"
        "  CONSTRAINT `child_ibfk_1` FOREIGN KEY (`x`) REFERENCES `parent` (`id`) ON DELETE NO ACTION ON UPDATE NO ACTION,\n"
        "  CONSTRAINT `fk_z` FOREIGN KEY (`y`) REFERENCES `parent` (`id`) ON DELETE SET NULL\n) ENGINE=InnoDB");
    server.AnswerFromNowOn(QStringLiteral("SHOW CREATE TABLE child"), {{CreateTableRow(QStringLiteral("child"), definition)}});
    // Saved without a name. Loaded() reads the table's definition again and looks for the line
    // with the same column, parent and rules: x to parent (id) with NO ACTION on both is
    // child_ibfk_1, because NO ACTION reads as rrRestricted.
    Owned<TMySQLForeignKeyConstraint> unnamed = newKey(QString(), QStringLiteral("x"), rrRestricted);
    unnamed->Loaded();
    EXPECT_EQ(unnamed->GetName(), QStringLiteral("child_ibfk_1"));
    // The rules must match too: the line with SET NULL is no match for a key with CASCADE
    Owned<TMySQLForeignKeyConstraint> otherRule = newKey(QStringLiteral("mine"), QStringLiteral("y"), rrCascade);
    otherRule->Loaded();
    EXPECT_EQ(otherRule->GetName(), QStringLiteral("mine"));
    // fk_z is the name of another key of the schema: the key keeps its own
    Owned<TMySQLForeignKeyConstraint> taken = newKey(QStringLiteral("mine"), QStringLiteral("y"), rrSetNULL);
    taken->Loaded();
    EXPECT_EQ(taken->GetName(), QStringLiteral("mine"));

    // A changed key renamed by the server: the schema's entry of its name is renamed first
    auto* listed = dynamic_cast<TMySQLForeignKeyConstraint*>(s->GetForeignKeyConstraints()->ByName(QStringLiteral("fk`uq"), QString(), false)->GetImplementor());
    Owned<TMySQLForeignKeyConstraint> copy(dynamic_cast<TMySQLForeignKeyConstraint*>(listed->Copy()->GetImplementor()));
    copy->SetDeleteRule(rrCascade);
    // Loaded() has to meet a changed copy here, so the test stops if the edit of the rule did not
    // mark it.
    ASSERT_TRUE(copy->IsChanged());
    server.AnswerFromNowOn(QStringLiteral("SHOW CREATE TABLE child"),
                           {{CreateTableRow(QStringLiteral("child"), QStringLiteral("CREATE TABLE `child` (\n  CONSTRAINT `fk_renamed` FOREIGN KEY (`p code`) "
                                                                                    "REFERENCES `parent` (`code`) ON DELETE CASCADE ON UPDATE CASCADE\n)"))}});
    copy->Loaded();
    EXPECT_EQ(copy->GetName(), QStringLiteral("fk_renamed"));
    // Had the listed key kept its old name, it could no longer be found under the one the copy now
    // has. The renaming follows the server, so it must not mark the listed key changed.
    EXPECT_EQ(listed->GetName(), QStringLiteral("fk_renamed"));
    EXPECT_TRUE(listed->IsClean());

    // A definition that cannot be read leaves the name as it was, and raises nothing
    klrreplay::Reply failing;
    failing.Errors << QStringLiteral("Table 'shop.child' doesn't exist");
    server.AnswerFromNowOn(QStringLiteral("SHOW CREATE TABLE child"), failing);
    Owned<TMySQLForeignKeyConstraint> unread = newKey(QStringLiteral("kept"), QStringLiteral("x"), rrRestricted);
    EXPECT_NO_THROW(unread->Loaded());
    EXPECT_EQ(unread->GetName(), QStringLiteral("kept"));
}

TEST(MySQLReplayedKeys, AnIndexRowOfATableNotListedFailsTheFetchAndFreesTheList) {
    ReplayedCatalogue server(QStringLiteral("5.0.45"),
                             QStringLiteral("> show table status\ncolumns: Name string(64), Engine string(64), Row_format string(10), "
                                            "Create_options string(255), Collation string(64)\n"
                                            "row: 'a', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"));
    const QVariant null;
    // The keys' read sees the table as it is, the indices' read a row of a table not listed
    server.replay->OnSql(QStringLiteral("show index from a"), IndexRows({}));
    server.replay->OnSql(QStringLiteral("show index from a"),
                         IndexRows({{QStringLiteral("ghost"), 1, QStringLiteral("ix"), QStringLiteral("id"), QStringLiteral("A"), null, QStringLiteral("BTREE")}}));
    server.replay->OnSql(QStringLiteral("show index from a"),
                         IndexRows({{QStringLiteral("a"), 1, QStringLiteral("ix"), QStringLiteral("id"), QStringLiteral("A"), null, QStringLiteral("BTREE")}}));
    TMySQLSchema* s = server.schema.get();
    // Loading the tables also reads the keys and so uses up the first reply. Only after that does
    // GetIndices() meet the row of ghost.
    ASSERT_EQ(s->GetTables()->Count(), 1);
    EXPECT_EQ(RaisedMessage([&] { s->GetIndices(); }), QStringLiteral("Table \"ghost\" not found."));
    // List() shows what the schema holds at the moment. Null means that the failed fetch left no
    // half-filled list behind, which a later GetIndices() would otherwise take for the finished
    // one.
    EXPECT_EQ(s->List(TKLR_Schema::lkIndices), nullptr);
    // The next request reads the list again, whole
    ASSERT_EQ(s->GetIndices()->Count(), 1);
    EXPECT_EQ(server.Table("a")->GetIndices()->Count(), 1);
}

// A changed index or foreign key is dropped first; the drop carries the statement that creates
// the one copied again, for when the new one fails on the server
TEST(MySQLKeyRecovery, TheDropOfAChangedCopyCarriesTheOriginal) {
    KeysFixture f;
    Owned<TMySQLIndex> index = f.Index(QStringLiteral("i"), {QStringLiteral("a")});
    // Taken before the copy is made and edited, so it is the text of the index as the server has
    // it, which the drop has to carry.
    const QString indexAsLoaded = index->GetCreateSQL();
    // Held as a plain TObject, the type GetImplementor() returns; the pointer beside it is only a
    // view of the same object and owns nothing.
    Owned<TObject> indexCopyObject(index->Copy()->GetImplementor());
    auto* indexCopy = dynamic_cast<TMySQLIndex*>(indexCopyObject.get());
    indexCopy->SetUnique(true);
    TDDLList* ddl = indexCopy->ExtractDDL({meoModified});
    ASSERT_EQ(ddl->Count(), 2);
    // The changed copy must carry the text of the original, not its own: putting back the unique
    // index would repeat the statement that has just failed. Only the drop carries it, the create
    // that follows has none.
    EXPECT_EQ(ddl->Get(0)->RecoverySQL, indexAsLoaded);
    EXPECT_NE(ddl->Get(1)->SQL, indexAsLoaded);
    EXPECT_TRUE(ddl->Get(1)->RecoverySQL.isEmpty());

    Owned<TMySQLForeignKeyConstraint> fk =
        f.ForeignKey(QStringLiteral("fk"), {QStringLiteral("a")}, QStringLiteral("parent"), {QStringLiteral("x")}, rrCascade, rrCascade);
    const QString fkAsLoaded = fk->GetCreateSQL();
    Owned<TObject> fkCopyObject(fk->Copy()->GetImplementor());
    auto* fkCopy = dynamic_cast<TMySQLForeignKeyConstraint*>(fkCopyObject.get());
    fkCopy->SetDeleteRule(rrSetNULL);
    ddl = fkCopy->ExtractDDL({meoModified});
    ASSERT_EQ(ddl->Count(), 2);
    // The same for a foreign key, where the edit is a rule: the recovery text still says ON DELETE
    // CASCADE, the new statement SET NULL.
    EXPECT_EQ(ddl->Get(0)->RecoverySQL, fkAsLoaded);
    EXPECT_TRUE(ddl->Get(1)->SQL.contains(QLatin1String("SET NULL")));

    // A new key has nothing to put back
    Owned<TMySQLIndex> fresh(new TMySQLIndex);
    // New() makes an index that the server has never had, so there is no earlier statement that
    // its copy could carry.
    fresh->New();
    Owned<TObject> freshCopy(fresh->Copy()->GetImplementor());
    EXPECT_TRUE(dynamic_cast<TMySQLIndex*>(freshCopy.get())->ExtractDDL({})->Get(0)->RecoverySQL.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Names that are no plain names in every statement the table's builders write

TEST(MySQLStatementNames, EveryBuilderQuotesNamesThatAreNoPlainNames) {
    struct Case {
        QString name, quoted;
    };
    // Unquoted, "#" and "--" would begin a comment in MySQL and "@" a user variable, so part of
    // the statement would be lost or misread. The last name is the counter-check: a plain one must
    // stay without backquotes.
    const Case cases[] = {
        {QStringLiteral("#orders"), QStringLiteral("`#orders`")}, {QStringLiteral("a b"), QStringLiteral("`a b`")},
        {QStringLiteral("q`uote"), QStringLiteral("`q``uote`")},  {QStringLiteral("--dash"), QStringLiteral("`--dash`")},
        {QStringLiteral("Größe"), QStringLiteral("`Größe`")},     {QStringLiteral("@v"), QStringLiteral("`@v`")},
        {QStringLiteral("plain_1"), QStringLiteral("plain_1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // One name serves for the table, the index, the foreign key and the parent alike, so a
        // builder that forgets to quote at any one of these places shows up in the comparison.
        KeysFixture f(c.name);
        EXPECT_EQ(f.table->GetDropSQL(), QStringLiteral("DROP TABLE ") + c.quoted);
        // Only the opening is compared, up to the bracket before the columns; what follows depends
        // on the columns of the fixture and not on the name.
        EXPECT_TRUE(f.table->GetCreateSQL().startsWith(QStringLiteral("CREATE TABLE ") + c.quoted + QStringLiteral(" ("))) << f.table->GetCreateSQL().toStdString();

        Owned<TMySQLIndex> index = f.Index(c.name, {QStringLiteral("a")});
        EXPECT_EQ(index->GetCreateSQL(), QStringLiteral("CREATE INDEX ") + c.quoted + QStringLiteral(" ") + CRLF + QStringLiteral(" ON ") + c.quoted +
                                             QStringLiteral("(a)"));
        EXPECT_EQ(index->GetDropSQL(), QStringLiteral("DROP INDEX ") + c.quoted + QStringLiteral(" ON ") + c.quoted);

        Owned<TMySQLForeignKeyConstraint> fk =
            f.ForeignKey(c.name, {QStringLiteral("id")}, c.name, {QStringLiteral("id")}, rrCascade, rrRestricted);
        // Compared up to the referred columns; the rules that follow hold no names. The quoted
        // name has to appear three times, for the table, the constraint and the parent.
        EXPECT_TRUE(fk->GetCreateSQL().startsWith(QStringLiteral("ALTER TABLE ") + c.quoted + QStringLiteral(" ADD CONSTRAINT ") + c.quoted +
                                                  QStringLiteral(" FOREIGN KEY (id)") + CRLF + QStringLiteral("  REFERENCES ") + c.quoted +
                                                  QStringLiteral(" (id)")))
            << fk->GetCreateSQL().toStdString();
        EXPECT_EQ(fk->GetDropSQL(), QStringLiteral("ALTER TABLE ") + c.quoted + QStringLiteral(" DROP FOREIGN KEY ") + c.quoted);

        Owned<TMySQLPrimaryKeyConstraint> key(new TMySQLPrimaryKeyConstraint);
        key->Loading();
        key->SetSchema(f.schema.get());
        key->SetRelation(f.table.get());
        key->GetColumnNames()->Add(QStringLiteral("id"));
        key->Loaded();
        // The drop of a primary key holds the table's name only. The key's own name, made of the
        // table's name and PRIMARY, must not appear in it.
        EXPECT_EQ(key->GetDropSQL(), QStringLiteral("ALTER TABLE ") + c.quoted + QStringLiteral(" DROP PRIMARY KEY"));
    }
}

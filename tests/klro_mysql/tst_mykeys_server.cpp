// MySQL keys read from the MariaDB test server by the schema the plug-in makes: indices (unique,
// full-text on MyISAM, a prefix of a TEXT column), a composite primary key, foreign keys to a
// primary and to a unique key and to a table of another database, with names holding a
// backquote, blanks and non-ASCII letters. Every key's statement is run into a second database
// and SHOW CREATE TABLE of both compared; a changed prefix index is dropped and created again; a
// foreign key added without a name takes the server's. A server of the test's own dies while the
// constraint fetch walks the tables.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <functional>
#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "MyServerDatabases.h"
#include "KlrScratchMariaDB.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

namespace {

using klrtest::Server;

QString KeyQuoted(const QString& name) { return KMyServerDatabases::Quoted(name); }

const QString kZurichOrder = QStringLiteral("Zürich order");
const QString kChild = QStringLiteral("child` x");

QString ShowCreateTable(TKLR_Connection* c, const QString& table) { return KMyServerDatabases::ShowCreate(c, table); }

QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

QStringList Names(TKLR_InterfaceList* list) {
    QStringList names;
    for (int i = 0; list && i < list->Count(); ++i) names << list->Get(i)->GetName();
    names.sort();
    return names;
}

// Three databases of the test's own: the fixture in the first, the statements the module writes
// run into the second, the parent of the cross-database foreign key in the third
class MySQLServerKeys : public KMyServerDatabases {
protected:
    MySQLServerKeys() : KMyServerDatabases("klrtest_klromyk", {QStringLiteral("_a"), QStringLiteral("_b"), QStringLiteral("_ö")}) {}
    void SetUp() override {
        KMyServerDatabases::SetUp();
        other = databases.value(2);
    }
    QString other;
};

// The rules are stated as the module writes them: RESTRICT, the server's default, is never
// printed by the server and is the same rule as NO ACTION for InnoDB, which the module writes
void MakeKeysFixture(const std::function<void(const QString&)>& exec, const QString& otherDb) {
    exec(QStringLiteral("CREATE TABLE ") + KeyQuoted(otherDb) + QStringLiteral(".") + KeyQuoted(kZurichOrder) +
         QStringLiteral(" (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB"));
    exec(QStringLiteral("CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, code VARCHAR(10) NOT NULL, UNIQUE KEY u_code (code)) ENGINE=InnoDB"));
    exec(QStringLiteral("CREATE TABLE ") + KeyQuoted(kZurichOrder) +
         QStringLiteral(" (`a b` INT NOT NULL, `Zürich` INT NOT NULL, PRIMARY KEY (`a b`, `Zürich`)) ENGINE=InnoDB"));
    exec(QStringLiteral("CREATE TABLE ") + KeyQuoted(kChild) +
         QStringLiteral(" (id INT NOT NULL PRIMARY KEY, pid INT, pcode VARCHAR(10), za INT, zz INT, oid INT, note TEXT, "
                        "KEY `idx note` (note(10)), "
                        "CONSTRAINT `fk``pk` FOREIGN KEY (pid) REFERENCES parent (id) ON DELETE CASCADE ON UPDATE NO ACTION, "
                        "CONSTRAINT fk_uq FOREIGN KEY (pcode) REFERENCES parent (code) ON DELETE SET NULL ON UPDATE CASCADE, "
                        "CONSTRAINT `fk Zürich` FOREIGN KEY (za, zz) REFERENCES `Zürich order` (`a b`, `Zürich`) "
                        "ON DELETE NO ACTION ON UPDATE NO ACTION, "
                        "CONSTRAINT fk_other FOREIGN KEY (oid) REFERENCES ") +
         KeyQuoted(otherDb) + QStringLiteral(".") + KeyQuoted(kZurichOrder) +
         QStringLiteral(" (id) ON DELETE NO ACTION ON UPDATE NO ACTION) ENGINE=InnoDB"));
    exec(QStringLiteral("CREATE TABLE ft_t (id INT NOT NULL PRIMARY KEY, txt TEXT, FULLTEXT KEY ft (txt)) ENGINE=MyISAM"));
}

QStringList AllStatements(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) {
        TDDLList* ddl = Supports<IKLR_DDLExtractable>(list->Get(i))->ExtractDDL({});
        for (int j = 0; j < ddl->Count(); ++j) out << ddl->Get(j)->SQL;
    }
    return out;
}

}  // namespace

TEST_F(MySQLServerKeys, EveryKeyIsListedAndCreatedAgainAlike) {
    MakeKeysFixture([&](const QString& sql) { Exec(sql); }, other);
    IKLR_Schema* s = NewSchema();
    const QStringList tables{kChild, kZurichOrder, QStringLiteral("ft_t"), QStringLiteral("parent")};
    ASSERT_EQ(Names(s->GetTables()), Sorted(tables));

    // Every key of every table
    EXPECT_EQ(Names(s->GetPrimaryKeyConstraints()), Sorted({kChild + QStringLiteral(".PRIMARY"), kZurichOrder + QStringLiteral(".PRIMARY"),
                                                            QStringLiteral("ft_t.PRIMARY"), QStringLiteral("parent.PRIMARY")}));
    EXPECT_EQ(Table(kZurichOrder)->GetPrimaryKey()->GetColumnNames()->Lines(), (QStringList{QStringLiteral("a b"), QStringLiteral("Zürich")}));
    EXPECT_EQ(Names(Table(kChild)->GetForeignKeyConstraints()),
              Sorted({QStringLiteral("fk Zürich"), QStringLiteral("fk_other"), QStringLiteral("fk_uq"), QStringLiteral("fk`pk")}));
    EXPECT_EQ(Table(kChild)->GetConstraints()->Count(), 5);
    const auto fk = [&](const char* name) {
        return Supports<IKLR_ForeignKeyConstraint>(s->GetForeignKeyConstraints()->ByName(QString::fromUtf8(name), QString(), false));
    };
    EXPECT_EQ(fk("fk`pk")->GetRefConstraintName(), QStringLiteral("parent.PRIMARY"));
    EXPECT_EQ(fk("fk`pk")->GetDeleteRule(), rrCascade);
    EXPECT_EQ(fk("fk_uq")->GetRefConstraintName(), QStringLiteral("u_code"));
    EXPECT_EQ(fk("fk_uq")->GetDeleteRule(), rrSetNULL);
    EXPECT_EQ(fk("fk_uq")->GetUpdateRule(), rrCascade);
    EXPECT_EQ(fk("fk Zürich")->GetRefConstraintName(), kZurichOrder + QStringLiteral(".PRIMARY"));
    EXPECT_EQ(fk("fk Zürich")->GetReferredColumnNames()->Lines(), (QStringList{QStringLiteral("a b"), QStringLiteral("Zürich")}));
    EXPECT_EQ(fk("fk_other")->GetRefRelationSchemaName(), other);
    EXPECT_EQ(fk("fk_other")->GetRefConstraintName(), QString());
    QStringList childIndices = Names(Table(kChild)->GetIndices());
    EXPECT_TRUE(childIndices.contains(QStringLiteral("idx note"))) << childIndices.join(QLatin1Char('|')).toStdString();
    auto* ft = Supports<IKLR_Index>(Table(QStringLiteral("ft_t"))->GetIndices()->Get(0));
    EXPECT_TRUE(ft->GetFullTextIndex());
    auto* unique = Supports<IKLR_Index>(Table(QStringLiteral("parent"))->GetIndices()->ByName(QStringLiteral("u_code"), QString(), false));
    ASSERT_NE(unique, nullptr);
    EXPECT_TRUE(unique->GetUnique());

    // The tables, then the indices, then the foreign keys, into the second database
    QStringList statements;
    for (const QString& t : tables) statements << Supports<IKLR_DDLExtractable>(Table(t))->ExtractDDL({})->Get(0)->SQL;
    statements << AllStatements(s->GetIndices()) << AllStatements(s->GetForeignKeyConstraints());
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        ASSERT_NO_THROW(second->ExecuteDirect(sql));
    }
    for (const QString& t : tables) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(ShowCreateTable(second.get(), t).toStdString(), ShowCreateTable(connection.get(), t).toStdString());
    }
}

TEST_F(MySQLServerKeys, ChangedPrefixIndexAndForeignKeyWithoutAName) {
    Exec(QStringLiteral("CREATE TABLE p (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE TABLE ") + KeyQuoted(kZurichOrder) +
         QStringLiteral(" (id INT NOT NULL PRIMARY KEY, body TEXT, pid INT, KEY `p body` (body(10))) ENGINE=InnoDB"));
    IKLR_Schema* s = NewSchema();
    // The constraints are listed before the save, as an editor shows them
    ASSERT_EQ(s->GetForeignKeyConstraints()->Count(), 0);
    IKLR_Table* z = Table(kZurichOrder);
    auto* index = Supports<IKLR_Index>(z->GetIndices()->ByName(QStringLiteral("p body"), QString(), false));
    ASSERT_NE(index, nullptr);

    // A changed index is dropped and created again, with its prefix
    auto* copy = Supports<IKLR_Index>(index->Copy());
    copy->SetUnique(true);
    TDDLList* ddl = Supports<IKLR_DDLExtractable>(copy)->ExtractDDL({meoModified});
    ASSERT_EQ(ddl->Count(), 2);
    EXPECT_EQ(ddl->Get(0)->Title, QStringLiteral("Drop Index"));
    for (int i = 0; i < ddl->Count(); ++i) ASSERT_NO_THROW(Exec(ddl->Get(i)->SQL)) << ddl->Get(i)->SQL.toStdString();
    index->ModifyFromChangedCopy(copy);
    FreeObject(copy->GetImplementor());
    s->ReloadSchemaObject(Supports<IKLR_SchemaObject>(index));
    EXPECT_TRUE(index->GetUnique());
    EXPECT_TRUE(ShowCreateTable(connection.get(), kZurichOrder).contains(QStringLiteral("UNIQUE KEY `p body` (`body`(10))")));
    EXPECT_TRUE(Supports<IKLR_SchemaObject>(index)->GetCreateSQL().endsWith(QStringLiteral("(body(10))")));

    // A new foreign key without a name: the server names it, and the key takes that name
    IKLR_Constraint* made = s->GetSchemaObjectFactory()->CreateConstraintObject(ctForeignKeyConstraint);
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(made);
    made->SetRelation(z);
    fk->SetReferringColumnNames(KStringList(QStringList{QStringLiteral("pid")}));
    fk->SetRefRelationName(QStringLiteral("p"));
    fk->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("id")}));
    const QString create = Supports<IKLR_DDLExtractable>(made)->ExtractDDL({})->Get(0)->SQL;
    ASSERT_NO_THROW(Exec(create)) << create.toStdString();
    // The server writes NO ACTION for the rules written, and they compare equal
    EXPECT_TRUE(ShowCreateTable(connection.get(), kZurichOrder).contains(QStringLiteral("ON DELETE NO ACTION ON UPDATE NO ACTION")));
    made->Loaded();
    EXPECT_FALSE(made->GetName().isEmpty());
    EXPECT_TRUE(ShowCreateTable(connection.get(), kZurichOrder).contains(QStringLiteral("CONSTRAINT ") + KeyQuoted(made->GetName())))
        << made->GetName().toStdString();
    FreeObject(made->GetImplementor());
}

// A server of the test's own dies while the constraint fetch walks the tables: the database
// layer's error, the constraint lists freed; after the server is back and the schema cleared,
// everything loads whole
namespace {

class TKillOnFirstForeignKey : public TNonCountedObject, public virtual IKLR_ListListener {
public:
    explicit TKillOnFirstForeignKey(klrtest::ScratchMariaDB& server) : m_server(server) {}
    void ListEvent(IKLR_ListEvent* event) override {
        if (Armed && event->GetEventType() == leItemAdded && Supports<IKLR_ForeignKeyConstraint>(event->GetItem())) {
            Armed = false;
            m_server.Kill();
        }
    }
    bool Armed = false;

private:
    klrtest::ScratchMariaDB& m_server;
};

}  // namespace

TEST(MySQLServerKeysGone, ServerKilledWhileTheConstraintFetchWalksTheTables) {
    klrtest::ScratchMariaDB server;
    if (!server.Start()) {
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << server.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << server.Error().toStdString();
    }
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
    c->SetServerName(server.Host());
    c->SetUserName(server.User());
    c->SetPassword(server.Password());
    c->SetDatabaseName(server.Database());
    c->GetParams().SetValue(QStringLiteral("PORT"), QString::number(server.Port()));
    c->Connect();
    c->ExecuteDirect(QStringLiteral("CREATE TABLE parent (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB"));
    for (const char* name : {"c1", "c2", "c3"})
        c->ExecuteDirect(QStringLiteral("CREATE TABLE %1 (id INT NOT NULL PRIMARY KEY, pid INT, CONSTRAINT fk_%1 FOREIGN KEY (pid) REFERENCES parent (id)) "
                                        "ENGINE=InnoDB")
                             .arg(QLatin1String(name)));
    TKillOnFirstForeignKey killer(server);
    std::unique_ptr<IKLR_Schema, KMyServerDatabases::FreeSchema> s(KLR_GetSchema(stMySQL));
    s->SetConnection(c.get());
    // Heard by the constraint list of every later fetch too
    s->GetConstraints()->RegisterListener(&killer);
    ASSERT_EQ(s->GetForeignKeyConstraints()->Count(), 3);
    s->Clear();
    ASSERT_EQ(s->GetTables()->Count(), 4);
    killer.Armed = true;
    QString error;
    try {
        s->GetConstraints();
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_FALSE(killer.Armed) << "the server was not killed during the fetch";
    // The connectivity library's own text for the link lost
    EXPECT_TRUE(error.contains(QLatin1String("server"), Qt::CaseInsensitive)) << error.toStdString();
    // The tables keep no foreign key of the fetch that failed, and their keys
    for (int i = 0; i < s->GetTables()->Count(); ++i) {
        auto* t = Supports<IKLR_Table>(s->GetTables()->Get(i));
        EXPECT_NE(t->GetPrimaryKey(), nullptr);
        EXPECT_EQ(t->GetForeignKeyConstraints()->Count(), 0);
    }

    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    c->Disconnect();
    c->GetParams().SetValue(QStringLiteral("PORT"), QString::number(server.Port()));
    c->Connect();
    s->Clear();
    EXPECT_EQ(s->GetTables()->Count(), 4);
    EXPECT_EQ(s->GetPrimaryKeyConstraints()->Count(), 4);
    EXPECT_EQ(Names(s->GetForeignKeyConstraints()), (QStringList{QStringLiteral("fk_c1"), QStringLiteral("fk_c2"), QStringLiteral("fk_c3")}));
    EXPECT_EQ(Supports<IKLR_Table>(s->GetTables()->ByName(QStringLiteral("c2"), QString(), false))->GetForeignKeyConstraints()->Count(), 1);
    s->GetConstraints()->UnRegisterListener(&killer);
    s->UnregisterListListener(&killer);
    s.reset();
    c.reset();
}

// MySQL triggers and routines read from the MariaDB test server by the schema the plug-in makes,
// with the test account, which may not read mysql.proc or mysql.func: the routines come from
// information_schema. Triggers before and after, a body holding "Zürich", a trigger on an Aria
// table (a table the module does not list), procedures and functions with IN, OUT and INOUT
// parameters, types with UNSIGNED and a character set, and comments. Every object's statement
// is run into a second database and read back alike; a changed procedure and a changed trigger
// whose new text does not compile are back on the server afterwards. With the administrator
// account the routines come from mysql.proc and give the same statements.
#include <gtest/gtest.h>

#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MyServerDatabases.h"
#include "uKLR_DDLList.h"
#include "uKLR_MessageList.h"

namespace {

struct FreeSchemaObject {
    void operator()(IKLR_BaseInterface* o) const { FreeObject(o->GetImplementor()); }
};

template <class I>
I* Named(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list ? list->ByName(name, QString(), false) : nullptr;
    return o ? Supports<I>(o) : nullptr;
}

QStringList RoutineNames(TKLR_InterfaceList* list) {
    QStringList names;
    for (int i = 0; list && i < list->Count(); ++i) names << list->Get(i)->GetName();
    names.sort();
    return names;
}

// The create statement of every trigger and routine of the schema, by name
QMap<QString, QString> Statements(IKLR_Schema* s) {
    QMap<QString, QString> statements;
    for (TKLR_InterfaceList* list : {s->GetTriggers(), s->GetStoredProcedures(), s->GetStoredFunctions()})
        for (int i = 0; i < list->Count(); ++i) {
            auto* x = Supports<IKLR_DDLExtractable>(list->Get(i));
            TDDLList* ddl = x->ExtractDDL({});
            statements[list->Get(i)->GetName()] = ddl->Count() ? ddl->Get(0)->SQL : QString();
        }
    return statements;
}

class MySQLServerRoutines : public KMyServerDatabases {
protected:
    MySQLServerRoutines() : KMyServerDatabases("klrtest_mysql_routines", {QStringLiteral("_a"), QStringLiteral("_b")}) {}
    void SetUp() override {
        KMyServerDatabases::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (TKLR_Connection* c : {connection.get(), second.get()}) {
            c->ExecuteDirect(QStringLiteral("CREATE TABLE orders (id INT PRIMARY KEY, city VARCHAR(40), n INT UNSIGNED) ENGINE=InnoDB"));
            c->ExecuteDirect(QStringLiteral("CREATE TABLE aria_log (id INT, x INT) ENGINE=Aria"));
        }
        Exec(QStringLiteral("CREATE TRIGGER t_before BEFORE INSERT ON orders FOR EACH ROW SET NEW.city = 'Zürich'"));
        Exec(QStringLiteral("CREATE TRIGGER t_after AFTER DELETE ON orders FOR EACH ROW\nBEGIN\n  SET @deleted = OLD.id;\nEND"));
        Exec(QStringLiteral("CREATE TRIGGER t_aria BEFORE INSERT ON aria_log FOR EACH ROW SET NEW.x = 1"));
        Exec(QStringLiteral("CREATE PROCEDURE p_all(IN a INT UNSIGNED, OUT s VARCHAR(10) CHARSET utf8mb4, INOUT `n x` DECIMAL(10,2))\n"
                            "  COMMENT 'it''s p'\nBEGIN\n  SET s = 'Zürich';\n  SET `n x` = `n x` + a;\nEND"));
        Exec(QStringLiteral("CREATE FUNCTION f_twice(v INT) RETURNS INT\n  DETERMINISTIC\n  COMMENT 'doubles'\nRETURN v * 2"));
    }
    // The value of `select` on the connection given
    static QString Value(TKLR_Connection* c, const QString& select) {
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
        q->GetSQL().Add(select);
        q->Open();
        const QString value = q->GetFieldAsString(0);
        q->Close();
        return value;
    }
    QString CallAll(TKLR_Connection* c) {
        c->ExecuteDirect(QStringLiteral("SET @n = 1.5"));
        c->ExecuteDirect(QStringLiteral("CALL p_all(2, @s, @n)"));
        return Value(c, QStringLiteral("SELECT CONCAT(@s, ' ', @n)"));
    }
};

}  // namespace

TEST_F(MySQLServerRoutines, EveryTriggerAndRoutineIsReadAndCreatedAgainAlike) {
    IKLR_Schema* s = NewSchema();
    EXPECT_EQ(RoutineNames(s->GetTriggers()), (QStringList{"t_after", "t_before"})) << "the Aria table's trigger is passed over";
    EXPECT_EQ(RoutineNames(s->GetStoredProcedures()), QStringList{"p_all"});
    EXPECT_EQ(RoutineNames(s->GetStoredFunctions()), QStringList{"f_twice"});
    EXPECT_EQ(s->GetExternalFunctions()->Count(), 0) << "mysql.func is refused to this account";

    auto* before = Named<IKLR_Trigger>(s->GetTriggers(), QStringLiteral("t_before"));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetSource(), QStringLiteral("SET NEW.city = 'Zürich'\r\n"));
    EXPECT_EQ(before->GetFireTiming(), TKLR_TriggerFireTiming{tftBefore});
    EXPECT_EQ(before->GetFireOperations(), TKLR_TriggerFireOperations{tfoInsert});
    EXPECT_EQ(before->GetRelationName(), QStringLiteral("orders"));
    EXPECT_EQ(Supports<IKLR_Table>(s->GetTables()->ByName(QStringLiteral("orders"), QString(), false))->GetTriggers()->Count(), 2);

    auto* p = Named<IKLR_StoredProcedure>(s->GetStoredProcedures(), QStringLiteral("p_all"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetParamCount(), 3);
    EXPECT_EQ(p->GetInputCount(), 2);
    EXPECT_EQ(p->GetOutputCount(), 2);
    EXPECT_EQ(p->GetParameter(2)->GetName(), QStringLiteral("n x"));
    EXPECT_EQ(p->GetParameter(2)->GetParameterType(), rptInOut);
    EXPECT_TRUE(p->GetParameter(0)->GetDatatypeStringFull().contains(QLatin1String("unsigned"), Qt::CaseInsensitive))
        << p->GetParameter(0)->GetDatatypeStringFull().toStdString();
    EXPECT_TRUE(p->GetSource().contains(QStringLiteral("SET s = 'Zürich';")));
    EXPECT_EQ(Supports<IKLR_Describable>(p)->GetDescription(), QStringLiteral("it's p"));
    EXPECT_EQ(p->GetSQLIndication(), rsqlContainsSQL) << "information_schema's \"CONTAINS SQL\"";
    EXPECT_FALSE(Supports<IKLR_DDLExtractable>(p)->ExtractDDL({})->Get(0)->SQL.contains(QLatin1String("NO SQL")));

    auto* f = Named<IKLR_StoredFunction>(s->GetStoredFunctions(), QStringLiteral("f_twice"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->GetDeterministic());
    EXPECT_EQ(f->GetInputCount(), 1);
    ASSERT_NE(f->GetResult(), nullptr);
    EXPECT_EQ(f->GetResult()->GetDatatype(), dtInt32);

    // Every statement into the second database: read back, they are the same statements
    const QMap<QString, QString> written = Statements(s);
    for (auto it = written.begin(); it != written.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_NO_THROW(second->ExecuteDirect(it.value())) << it.value().toStdString();
    }
    std::unique_ptr<IKLR_Schema, FreeSchema> copy(KLR_GetSchema(stMySQL));
    copy->SetConnection(second.get());
    EXPECT_EQ(Statements(copy.get()), written);
    EXPECT_EQ(CallAll(second.get()), CallAll(connection.get())) << "the procedure behaves as the original";
    EXPECT_EQ(CallAll(second.get()), QStringLiteral("Zürich 3.50"));
    EXPECT_EQ(Value(second.get(), QStringLiteral("SELECT f_twice(21)")), QStringLiteral("42"));
    copy.reset();

    // A trigger's source file saved and loaded into a new trigger, which the server takes
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("t_after.xml"));
    auto* after = Named<IKLR_SchemaObject>(s->GetTriggers(), QStringLiteral("t_after"));
    after->SaveToXMLFile(file);
    std::unique_ptr<IKLR_SchemaObject, FreeSchemaObject> loaded(s->GetSchemaObjectFactory()->CreateSchemaObject(otTrigger));
    loaded->LoadFromXMLFile(file);
    auto* t = Supports<IKLR_Trigger>(loaded.get());
    EXPECT_EQ(loaded->GetName(), QStringLiteral("t_after"));
    EXPECT_EQ(t->GetSource(), Supports<IKLR_Trigger>(after)->GetSource());
    EXPECT_EQ(t->GetFireTiming(), TKLR_TriggerFireTiming{tftAfter});
    EXPECT_EQ(t->GetFireOperations(), TKLR_TriggerFireOperations{tfoDelete});
    loaded->SetName(QStringLiteral("t_after_2"));
    t->SetRelationName(QStringLiteral("orders"));
    EXPECT_NO_THROW(Exec(Supports<IKLR_DDLExtractable>(loaded.get())->ExtractDDL({})->Get(0)->SQL));
    EXPECT_EQ(Value(connection.get(), QStringLiteral("SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = '") + db +
                                          QStringLiteral("' AND trigger_name = 't_after_2'")),
              QStringLiteral("1"));
}

TEST_F(MySQLServerRoutines, ChangedObjectsWhoseNewTextFailsAreBackOnTheServer) {
    IKLR_Schema* s = NewSchema();
    const QString oldCall = CallAll(connection.get());
    const auto save = [&](IKLR_BaseInterface* copy) {
        QString error;
        try {
            DDLRunWithRecovery(*Supports<IKLR_DDLExtractable>(copy)->ExtractDDL({meoModified}),
                               [&](const QString& sql) { connection->ExecuteDirect(sql); });
        } catch (const Exception& e) {
            error = e.Message();
        }
        return error;
    };

    // A procedure whose new body has a typing error: the server's error, and the old one back
    auto* p = Named<IKLR_StoredProcedure>(s->GetStoredProcedures(), QStringLiteral("p_all"));
    ASSERT_NE(p, nullptr);
    const QString oldSource = p->GetSource();
    std::unique_ptr<IKLR_BaseInterface, FreeSchemaObject> copy(p->Copy());
    KStringList broken;
    broken.SetText(QStringLiteral("BEGIN\n  SELEC 1;\nEND"));
    Supports<IKLR_StoredProcedure>(copy.get())->SetProcedureSource(broken);
    const QString error = save(copy.get());
    EXPECT_TRUE(error.contains(QLatin1String("SQL syntax"))) << error.toStdString();
    EXPECT_EQ(CallAll(connection.get()), oldCall) << "the procedure is back";
    {
        std::unique_ptr<IKLR_Schema, FreeSchema> fresh(KLR_GetSchema(stMySQL));
        fresh->SetConnection(connection.get());
        auto* back = Named<IKLR_StoredProcedure>(fresh->GetStoredProcedures(), QStringLiteral("p_all"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetSource(), oldSource);
        EXPECT_EQ(Supports<IKLR_Describable>(back)->GetDescription(), QStringLiteral("it's p"));
        EXPECT_EQ(back->GetParamCount(), 3);
    }

    // A trigger likewise
    auto* trigger = Named<IKLR_Trigger>(s->GetTriggers(), QStringLiteral("t_before"));
    ASSERT_NE(trigger, nullptr);
    std::unique_ptr<IKLR_BaseInterface, FreeSchemaObject> triggerCopy(trigger->Copy());
    Supports<IKLR_Trigger>(triggerCopy.get())->SetSource(QStringLiteral("SET NEW.nosuchcolumn = 1"));
    EXPECT_FALSE(save(triggerCopy.get()).isEmpty());
    Exec(QStringLiteral("INSERT INTO orders (id) VALUES (1)"));
    EXPECT_EQ(Value(connection.get(), QStringLiteral("SELECT city FROM orders WHERE id = 1")), QStringLiteral("Zürich")) << "the trigger is back";

    // A new text that compiles replaces the old one
    KStringList good;
    good.SetText(QStringLiteral("BEGIN\n  SET s = 'Genève';\nEND"));
    Supports<IKLR_StoredProcedure>(copy.get())->SetProcedureSource(good);
    EXPECT_EQ(save(copy.get()), QString());
    EXPECT_TRUE(CallAll(connection.get()).startsWith(QStringLiteral("Genève")));
}

// The administrator may read mysql.proc, whose body and parameter columns are binary: the same
// routines read that way give the same statements as through information_schema (but for the
// case of type words, which information_schema writes in lower case). A routine the
// administrator made is listed to the test account without its body, and its save is refused.
TEST_F(MySQLServerRoutines, ThroughMySQLProcTheSameAndAnotherDefinersRoutineIsRefused) {
    if (klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty()) GTEST_SKIP() << "no administrator account in the test servers' settings";
    const auto administrator = [](const QString& database) {
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(database);
        c->SetUserName(klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER"));
        c->SetPassword(klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
        c->Connect();
        return c;
    };
    std::unique_ptr<TKLR_Connection> a = administrator(db), a2 = administrator(db2);
    std::unique_ptr<IKLR_Schema, FreeSchema> viaProc(KLR_GetSchema(stMySQL));
    viaProc->SetConnection(a.get());
    auto* p = Named<IKLR_StoredProcedure>(viaProc->GetStoredProcedures(), QStringLiteral("p_all"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->GetSource().contains(QStringLiteral("SET s = 'Zürich';"))) << p->GetSource().toStdString();
    EXPECT_EQ(Supports<IKLR_Describable>(p)->GetDescription(), QStringLiteral("it's p"));
    ASSERT_EQ(p->GetParamCount(), 3);
    EXPECT_EQ(p->GetParameter(2)->GetName(), QStringLiteral("n x"));
    EXPECT_TRUE(p->GetParameter(0)->GetDatatypeStringFull().contains(QLatin1String("unsigned"), Qt::CaseInsensitive));
    const QMap<QString, QString> throughProc = Statements(viaProc.get());
    const QMap<QString, QString> throughInformationSchema = Statements(NewSchema());
    for (auto it = throughProc.begin(); it != throughProc.end(); ++it)
        EXPECT_EQ(it.value().toLower(), throughInformationSchema.value(it.key()).toLower()) << "mysql.proc and information_schema agree: " << it.value().toStdString()
                                                                       << "\n---\n" << throughInformationSchema.value(it.key()).toStdString();

    // Into the second database and read back
    for (auto it = throughProc.begin(); it != throughProc.end(); ++it) ASSERT_NO_THROW(a2->ExecuteDirect(it.value())) << it.value().toStdString();
    std::unique_ptr<IKLR_Schema, FreeSchema> copy(KLR_GetSchema(stMySQL));
    copy->SetConnection(a2.get());
    EXPECT_EQ(Statements(copy.get()), throughProc);
    EXPECT_EQ(CallAll(a2.get()), QStringLiteral("Zürich 3.50"));
    copy.reset();
    viaProc.reset();

    a->ExecuteDirect(QStringLiteral("CREATE PROCEDURE p_theirs() SELECT 1"));
    IKLR_Schema* mine = NewSchema();
    auto* theirs = Named<IKLR_SchemaObject>(mine->GetStoredProcedures(), QStringLiteral("p_theirs"));
    ASSERT_NE(theirs, nullptr) << "listed without its body";
    EXPECT_TRUE(Supports<IKLR_StoredProcedure>(theirs)->GetSource().trimmed().isEmpty());
    TMessageList* messages = theirs->SaveMessages();
    QStringList texts;
    for (int i = 0; messages && i < messages->Count(); ++i) texts << messages->Strings(i);
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QLatin1String("not visible to this user"))) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Value(a.get(), QStringLiteral("SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = '") + db +
                                 QStringLiteral("' AND routine_name = 'p_theirs'")),
              QStringLiteral("1"));
}

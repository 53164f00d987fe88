// The index and constraint editor windows offscreen: the generic fake schema of a server type on
// the replay connectivity library of a connection type, with three tables (CUSTOMERS with a
// primary key from the catalog, EMPTY, ORDERS), scripted indices and constraints whose
// statements the test writes, the test GUI factory's pages, a recorder, and the texts of every
// messages window shown.
#pragma once

#include <functional>

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>

#include "EditorFakes.h"
#include "uObjectEditors.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "fMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uRecorder.h"

namespace tobtest {

// A scripted object of a table: its copies keep the table, as a module's copies do
template <class Base>
class TScriptedTableObject : public edtest::TScripted<Base> {
public:
    // A scripted create text stands for the object's create statement
    QString GetCreateSQL() override {
        // Without a scripted text the base class builds the statement, so a test scripts only
        // those it wants to control.
        return this->Script.Create.isEmpty() ? Base::GetCreateSQL() : this->Fill(this->Script.Create.join(QLatin1Char('\n')));
    }

protected:
    // The cast is unchecked: the target must be a TScriptedTableObject on the same Base. What a
    // single kind adds goes into CopyMore, so that the relation is copied in one place for all
    // kinds.
    void CopyKind(edtest::TScripted<Base>* target) override {
        target->SetRelation(this->GetRelation());
        target->SetRelationName(this->GetRelationName());
        CopyMore(static_cast<TScriptedTableObject*>(target));
    }
    virtual void CopyMore(TScriptedTableObject* target) { Q_UNUSED(target); }
};

class TScriptedIndex : public TScriptedTableObject<fake::TFakeIndex> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedIndex)
protected:
    // The list is dereferenced, so the source must have a column name list, even if an empty one.
    void CopyMore(TScriptedTableObject* target) override { target->SetColumnNames(*this->GetColumnNames()); }
};
class TScriptedUniqueKey : public TScriptedTableObject<fake::TFakeUnique> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedUniqueKey)
protected:
    void CopyMore(TScriptedTableObject* target) override { target->SetColumnNames(*this->GetColumnNames()); }
};
class TScriptedCheck : public TScriptedTableObject<fake::TFakeCheck> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedCheck)
protected:
    // A check is defined by its condition text, so that is copied in place of column names.
    void CopyMore(TScriptedTableObject* target) override { target->SetCheckSource(this->GetCheckSource()); }
};
class TScriptedForeignKey : public TScriptedTableObject<fake::TFakeForeignKey> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedForeignKey)
protected:
    void CopyMore(TScriptedTableObject* target) override {
        target->SetRefRelationName(this->GetRefRelationName());
        target->SetReferringColumnNames(*this->GetReferringColumnNames());
    }
};
class TScriptedPrimaryKey : public TScriptedTableObject<fake::TFakePrimaryKey> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedPrimaryKey)
};

// Makes the scripted kinds the two editors ask for; every new one is scripted by OnCreate
class TObjectFactory : public TNonCountedObject, public virtual IKLR_SchemaObjectFactory {
public:
    IKLR_Schema* Schema = nullptr;
    // Called last, after the name, the schema and New(), so that nothing here overwrites what the
    // test sets. It may be left empty.
    std::function<void(IKLR_BaseInterface*)> OnCreate;
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        // The index is the one schema object made here; constraints come from
        // CreateConstraintObject, and any other type gives null.
        if (type != otIndex) return nullptr;
        auto* o = new TScriptedIndex;
        o->SetSchema(Schema);
        o->SetName(QStringLiteral("NEW_INDEX"));
        o->New();
        if (OnCreate) OnCreate(o);
        return o;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override { return CreateSchemaObject(type); }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType type) override {
        // The common base of the four kinds lets the steps after the switch serve them all; an
        // unknown type returns before them.
        fake::TFakeConstraint* c = nullptr;
        switch (type) {
        case ctCheckConstraint: c = new TScriptedCheck; break;
        case ctUniqueConstraint: c = new TScriptedUniqueKey; break;
        case ctForeignKeyConstraint: c = new TScriptedForeignKey; break;
        case ctPrimaryKeyConstraint: c = new TScriptedPrimaryKey; break;
        default: return nullptr;
        }
        c->SetSchema(Schema);
        c->SetName(QStringLiteral("NEW_CONSTRAINT"));
        c->New();
        if (OnCreate) OnCreate(c);
        return c;
    }
};

// SetUp leaves replay, connection and schema null, so a test calls MakeSchema before it uses
// Listed, AddListed, Refuse, Recorded or Executed. Scripts for new objects go into
// factory.OnCreate, and the results are read back from shown, Keys, Recorded and Executed.
class TableObjectEditorTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        KLR_InstallObjectEditors();
        // Confirmations and windows nobody scripted: a failure, answered Cancel; the messages
        // windows' texts are kept
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            // Comes before the test for plain messages, because a messages window may carry its
            // text in its rows and leave the request's text empty.
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                shown << (r.text.isEmpty() ? m->RowsText() : r.text);
                a.result = mrOk;
                return a;
            }
            if (r.kind == KPromptRequest::Message) {
                shown << r.text;
                a.result = mrOk;
                return a;
            }
            // ADD_FAILURE doesn't stop the test, and Cancel lets the code that asked return
            // instead of waiting for an answer.
            ADD_FAILURE() << "unscripted: " << r.text.toStdString();
            a.result = mrCancel;
            return a;
        });
    }
    void TearDown() override {
        // Windows go first, while the session and connection they may use still exist. The
        // recorder is looked up by the connection's pointer, so it's destroyed before the
        // connection. A window that is already gone has a null QPointer, and deleting null does
        // nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        TfrmMain::ProcessMessages();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        if (connection) RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    // The schema of a server type on the replay library of a connection type
    void MakeSchema(TKLR_SchemaType type, TKLR_ConnectionType connectionType,
                    const std::function<void(fake::TFakeSchema*)>& setup = {}, bool secondSchema = false) {
        // The same order as in TearDown, so that a test can call MakeSchema again for another
        // server type.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        if (connection) RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        // Installed before the connection is asked for, so that KLR_GetConnection finds the replay
        // library for this type.
        replay = klrreplay::KReplay::Install(connectionType);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(connectionType));
        connection->Connect();
        // Registered only when the type has no creator yet, since MakeSchema may run many times
        // for one type in a test program.
        if (!SchemaFactory()->HasCreator(type)) RegisterSchemaClass(type, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        schema = new fake::TFakeSchema;
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = type;
        schema->Factory = &factory;
        factory.Schema = schema;
        schema->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers, feSingleLineComments};
        // EMPTY has no columns, for the case where an editor has nothing to offer; ORDERS has
        // CUST_ID as a column that can refer to CUSTOMERS.
        schema->Catalog.tables = {{QStringLiteral("CUSTOMERS"), false, {QStringLiteral("ID"), QStringLiteral("NAME")}},
                                  {QStringLiteral("EMPTY"), false, {}},
                                  {QStringLiteral("ORDERS"), false, {QStringLiteral("ID"), QStringLiteral("CUST_ID")}}};
        schema->Catalog.constraints = {{QStringLiteral("PK_CUST"), QStringLiteral("CUSTOMERS"), ctPrimaryKeyConstraint, {}}};
        // Runs after the defaults and before the lists are read, so a test can add to or replace
        // features, tables and constraints.
        if (setup) setup(schema);
        schema->SetConnection(connection.get());
        schema->GetPrimaryKeyConstraints();
        schema->GetIndices();
        schema->GetConstraints();
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // The lambda captures this local and not the member, so it stays bound to the schema of
        // this call even when a later call changes the member.
        fake::TFakeSchema* s = schema;
        session->Fill = [s, secondSchema](TKLR_InterfaceList* list) {
            list->Add(s);
            if (!secondSchema) return;
            auto* other = new fake::TFakeSchema;
            other->SetName(QStringLiteral("OTHER"));
            other->Type = s->Type;
            other->Factory = s->Factory;
            other->SetConnection(s->GetConnection());
            other->Catalog.tables = {{QStringLiteral("ELSEWHERE"), false, {QStringLiteral("ID")}}};
            list->Add(other);
        };
        session->GetSchemas();
        schema->SetSession(session.get());
        gui = std::make_unique<klrtest::TTestGUIFactory>(type);
        // A recorder the connection may already have is dropped, so that Recorded starts from an
        // empty one.
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get(), session.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
        // Comes last, so that Executed leaves out whatever connecting and filling the lists sent.
        replay->ClearLog();
    }
    IKLR_Table* Listed(const QString& name) { return Supports<IKLR_Table>(schema->GetTables()->ByName(name, QString(), false)); }
    // A saved object of a table, in the schema's lists
    template <class T>
    T* AddListed(const QString& table, const QString& name, const edtest::TScript& script = {}) {
        // Ends with Loaded(), where the factory calls New(), so the object counts as existing and
        // not as being created. The table must be in the schema's catalog, as it's looked up by
        // name, and the object joins the lists only once it's complete.
        auto* o = new T;
        o->SetName(name);
        o->SetSchema(schema);
        o->SetRelation(Listed(table));
        o->SetRelationName(table);
        o->Script = script;
        o->Loaded();
        schema->AddSchemaObject(o);
        return o;
    }
    template <class T>
    T* Keep(T* w) {
        // The guarded pointer lets a test close or delete the window itself without a second
        // delete in TearDown.
        windows << QPointer<QWidget>(w);
        return w;
    }
    // The identifiers of the confirmations asked, in order
    QStringList Keys() const {
        QStringList r;
        for (const auto& a : prompter.Requests())
            if (a.kind == KPromptRequest::Confirmation) r << a.value;
        return r;
    }
    // The statements the recorder holds, without their terminators
    QStringList Recorded() const {
        QStringList r;
        // Matched line by line: of a statement over several lines only those that begin with one
        // of these words are kept, normally just the first.
        const QRegularExpression statement(QStringLiteral("^\\s*(CREATE|ALTER|DROP|SET STATISTICS|UPDATE STATISTICS)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QStringList lines = RecorderManager()->StatementList(connection.get()).Lines();
        for (QString line : lines) {
            if (!statement.match(line).hasMatch()) continue;
            line = line.trimmed();
            // One terminator is cut, then blanks before it: "DROP INDEX I1 ;" becomes "DROP INDEX
            // I1".
            if (line.endsWith(QLatin1String("^^"))) line.chop(2);
            else if (line.endsWith(QLatin1Char(';'))) line.chop(1);
            r << line.trimmed();
        }
        return r;
    }
    // Scripts an error reply for this statement, with a text that names it, so that a test can
    // find it among the shown messages.
    void Refuse(const QString& sql) {
        klrreplay::Reply r;
        r.Errors = {QStringLiteral("refused: ") + sql};
        replay->OnSql(sql, r);
    }
    QStringList Executed() const {
        QStringList r;
        for (const klrreplay::Call& c : replay->Log())
            if (c.Kind == QLatin1String("execute")) r << c.Sql;
        return r;
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    // The schema holds this object's address. OnCreate survives a new MakeSchema, which replaces
    // only the factory's Schema.
    TObjectFactory factory;
    fake::TFakeSchema* schema = nullptr;
    IPtr<klrtest::TTestDatabaseSession> session;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    QList<QPointer<QWidget>> windows;
    QStringList shown;
};

}  // namespace tobtest

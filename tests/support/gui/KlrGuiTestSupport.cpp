#include "KlrGuiTestSupport.h"

#include <memory>

#include <QtCore/QFile>

#include "uKLR_DB.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

namespace klrtest {

TStrictPrompter::TStrictPrompter() {
    SetHandler([](const KPromptRequest& r) {
        ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
        KPromptAnswer a;
        a.result = mrCancel;
        return a;
    });
}

void TTestDatabaseSession::DoGetSchemas() {
    if (!FailOnSchemas.isEmpty()) throw Exception(FailOnSchemas);
    if (Fill) Fill(m_schemas);
    else AddFactorySchema(m_schemas, stInterBase);
}

IPtr<IKLR_Database> TTestDatabaseSession::DoGetDatabase() {
    if (WithoutDatabase) return IPtr<IKLR_Database>();
    return IPtr<IKLR_Database>(new TTestDatabase);
}

IPtr<TKLR_DatabaseSession> TTestRegisteredDatabase::GetDatabaseSession(TKLR_Connection* connection) {
    if (MakeSession) return MakeSession(connection);
    auto* session = new TTestDatabaseSession(connection);
    IPtr<TKLR_DatabaseSession> held(session);
    if (OnSession) OnSession(session);
    return held;
}

void TTestRegisteredDatabase::SetOption(const QString& name, const QString& value) {
    KStringList& options = RegistrationOptions();
    const QString prefix = name + QLatin1Char('=');
    for (int i = options.Count() - 1; i >= 0; --i)
        if (options.Lines()[i].startsWith(prefix, Qt::CaseInsensitive)) options.Lines().removeAt(i);
    options.Add(prefix + value);
}

TKLR_InterfaceList* AddFactorySchema(TKLR_InterfaceList* list, TKLR_SchemaType type) {
    IKLR_Schema* schema = KLR_GetSchema(type);
    if (!schema) throw Exception(QStringLiteral("No schema of type %1").arg(int(type)));
    list->Add(schema);
    return list;
}

QString FirebirdFixtureScript() {
    QFile f(QStringLiteral(KLR_GUI_FIXTURE_SCRIPT));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read the fixture script ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

void RunScript(TKLR_Connection* connection, const QString& script) {
    std::unique_ptr<TKLR_Script> runner(KLR_GetScript(connection));
    if (!runner) throw Exception(QStringLiteral("The connectivity library has no script executor"));
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(connection, true));
    runner->SetTransaction(t.get());
    runner->GetScript().SetText(script);
    t->StartTransaction();
    try {
        runner->Execute();
        if (t->GetInTransaction()) t->Commit();
    } catch (...) {
        if (t->GetInTransaction()) t->Rollback();
        throw;
    }
}

}  // namespace klrtest

// What the SQL Server registration tests share: a home folder, registry and secret store of the
// test's own, the SQL Server schema class and GUI factory registered, the module's
// registered-database list read from the test's folder, the replay library answering SQL Server
// connections, and the Enterprise Manager tree of the family tests.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "KlrFormEnvironment.h"
#include "KlrIBFamilyRegistrationSupport.h"
#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uMSQLGUIFactory.h"
#include "uMSQLServerRegistration.h"
#include "uMSSQLNodeActions.h"
#include "uMSSQLSchema.h"
#include "uServerProjectManager.h"

namespace msreg {

using klrtest::ErrorOf;

using klrms::TAvailableDatabase;
using klrms::TDatabaseRegistrationList;
using klrms::TMSQLServerRegistration;

class MSRegistrationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        secrets = std::make_shared<TMemorySecretStore>();
        SetSecretStore(secrets);
        manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
        RegisterSchemaClass(stMSSQL, &MS_CreateSchema);
        KLR_RegisterGUIFactory(stMSSQL, &factory);
        replay = klrreplay::KReplay::Install(ctMSSQL);
        LoadList();
    }
    void TearDown() override {
        KLR_UnregisterGUIFactory(stMSSQL, &factory);
        manager.reset();
        klrms::FreeDmodMSSQL();
        klrms::SetDBRegList(nullptr);
        list.reset();
        SetSecretStore(nullptr);
    }

    QString EMFolder() const { return klrtest::EMFolderPath(); }
    void WriteFile(const char* name, const QByteArray& text) { klrtest::WriteEMFile(name, text); }
    QByteArray ReadFile(const char* name) const { return klrtest::ReadEMFile(name); }
    TDatabaseRegistrationList* LoadList() {
        klrms::SetDBRegList(nullptr);
        list.reset();
        list = std::make_unique<TDatabaseRegistrationList>(EMFolder());
        klrms::SetDBRegList(list.get());
        return list.get();
    }
    // A server registered under `alias` answered by the scenario below tests/klro_mssql/fixtures
    // ("reg_ms2000.replay"); SQL Server authentication unless `windows`
    TMSQLServerRegistration* Server(const char* scenario, const QString& alias = QStringLiteral("Shop server"), bool windows = false,
                                    const QString& host = QStringLiteral("db.example")) {
        replay->Reset();
        replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(scenario));
        replay->ClearLog();
        KStringList attributes;
        attributes.SetValue(QStringLiteral("AUTHENTICATION"), windows ? QStringLiteral("MSWINDOWS") : QStringLiteral("MSSQLSERVER"));
        return dynamic_cast<TMSQLServerRegistration*>(
            manager->CreateNewServerProject(host, alias, QStringLiteral("sa"), QStringLiteral("pw"), ctMSSQL, attributes));
    }
    QString Secret(const QString& key) { return secrets->Read(key).Secret; }
    // The calls of kinds connect, disconnect, execute and open, as "kind: text"
    QStringList Calls() const {
        QStringList lines;
        for (const klrreplay::Call& c : replay->Log()) lines << (c.Sql.isEmpty() ? c.Kind : c.Kind + QStringLiteral(": ") + c.Sql.left(40));
        return lines;
    }

    klrtest::TempDir home{true};
    klrtest::TFormEnvironment forms;
    std::shared_ptr<TMemorySecretStore> secrets;
    KScriptedPrompter prompter;
    std::unique_ptr<TServerProjectManager> manager;
    std::unique_ptr<TDatabaseRegistrationList> list;
    std::shared_ptr<klrreplay::KReplay> replay;
    klrms::TMSQLGUIFactory factory;
    klrtest::TEMTree tree;
};

}  // namespace msreg

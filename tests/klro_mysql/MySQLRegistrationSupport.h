// What the MySQL registration tests share: a home folder, registry and secret store of the test's
// own, the MySQL schema class and GUI factory registered, the module's registered-database list
// read from the test's folder, the Enterprise Manager tree of the family tests, and what the
// module's frames need to be made (a form registry and a language).
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "KPaths.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "KlrIBFamilyRegistrationSupport.h"
#include "KlrFormEnvironment.h"
#include "KlrTestSupport.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "tvLFactory.h"
#include "uFormRegistry.h"
#include "uKLR_SchemaFactory.h"
#include "dmMySQL.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLSchema.h"
#include "uMySQLServerRegistration.h"
#include "uServerProjectManager.h"

namespace myreg {

// The messages of what the call raised, the database layer's messages joined; "<no error>"
using klrtest::ErrorOf;

// What the module's frames and dialogs need to be made
using klrtest::TFormEnvironment;

class MySQLRegistrationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        secrets = std::make_shared<TMemorySecretStore>();
        SetSecretStore(secrets);
        manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
        RegisterSchemaClass(stMySQL, &MY_CreateSchema);
        KLR_RegisterGUIFactory(stMySQL, &factory);
        forms = std::make_unique<TFormEnvironment>();
        LoadList();
    }
    void TearDown() override {
        KLR_UnregisterGUIFactory(stMySQL, &factory);
        FreeDmodMySQL();
        forms.reset();
        manager.reset();
        list.reset();
        SetDBRegList(nullptr);
        SetSecretStore(nullptr);
    }

    QString EMFolder() const { return klrtest::EMFolderPath(); }
    QString FilePath(const char* name) const { return klrtest::EMFilePath(name); }
    void WriteFile(const char* name, const QByteArray& text) { klrtest::WriteEMFile(name, text); }
    QByteArray ReadFile(const char* name) const { return klrtest::ReadEMFile(name); }
    TDatabaseRegistrationList* LoadList() {
        SetDBRegList(nullptr);
        list.reset();
        list = std::make_unique<TDatabaseRegistrationList>(EMFolder());
        SetDBRegList(list.get());
        return list.get();
    }
    TMySQLServerRegistration* Server(const QString& host, const QString& alias, const QString& port = QStringLiteral("3306"),
                                     const QString& user = QStringLiteral("root"), const QString& password = QStringLiteral("pw")) {
        KStringList attributes;
        attributes.SetValue(QStringLiteral("PORT"), port);
        return dynamic_cast<TMySQLServerRegistration*>(
            manager->CreateNewServerProject(host, alias, user, password, ctMySQL, attributes));
    }
    QString Secret(const QString& key) { return secrets->Read(key).Secret; }

    klrtest::TempDir home{true};
    std::shared_ptr<TMemorySecretStore> secrets;
    KScriptedPrompter prompter;
    std::unique_ptr<TServerProjectManager> manager;
    std::unique_ptr<TDatabaseRegistrationList> list;
    TMySQLGUIFactory factory;
    klrtest::TEMTree tree;
    std::unique_ptr<TFormEnvironment> forms;
};

}  // namespace myreg

// What the Firebird page tests on the server share: a database of the test's own over TCP or on
// the embedded engine with the catalogue fixture run in it, a schema connected to it, and the
// surroundings a page needs (an in-memory registry, settings with the name templates and the
// test's own page settings, a language factory without texts, a scripted prompter).
#pragma once

#include <memory>

#include <QtCore/QBuffer>

#include "FBServerSupport.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFormRegistry.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace fbtest {

class FBPagesServerTest : public FBServerSchema, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        FBServerSchema::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn = NewDatabaseOn(GetParam());
        klrfbtest::RunCatalogueFixture(conn);
        schema = Connect(conn);
        registry = KRegistryStore::InMemory();
        KLR_SetFormRegistryStore(registry);
        settings = std::make_unique<TtvSettings>();
        settings->SetRegistryStore(registry);
        settings->Declare(ObjectTemplateSettings(1000));
        DeclarePageSettings(*settings);
        SetSettings(settings.get());
        factory = std::make_unique<TtvLanguageFactory>();
        factory->SetLanguages({QStringLiteral("EN=eng.lng ")});
        factory->SetCurrentLanguage(QStringLiteral("EN"));
        factory->SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    }
    void TearDown() override {
        factory.reset();
        FBServerSchema::TearDown();
        SetSettings(nullptr);
        settings.reset();
        KLR_SetFormRegistryStore(nullptr);
    }
    // The settings the test's pages read
    virtual void DeclarePageSettings(TtvSettings& store) = 0;

    QStringList Rows(const QString& sql) { return klrfbtest::FirstColumn(conn, sql); }
    QString Value(const QString& sql) {
        const QStringList r = Rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }

    TKLR_Connection* conn = nullptr;
    TFBSchema* schema = nullptr;
    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvSettings> settings;
    std::unique_ptr<TtvLanguageFactory> factory;
    KScriptedPrompter prompter;
};

}  // namespace fbtest

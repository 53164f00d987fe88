// The surroundings every widget test needs: a language factory whose texts come from memory, a
// registry of its own, a settings store with the message window's setting, and a scripted
// prompter.
#pragma once

#include <memory>

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "KRegistry.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFormRegistry.h"
#include "uSettings.h"

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry = KRegistryStore::InMemory();
        KLR_SetFormRegistryStore(registry);
        settings = std::make_unique<TtvSettings>();
        settings->SetRegistryStore(registry);
        settings->Declare({SettingKey("Root", 0, 1), SettingValue("OnlyWarnIfNoMessages", 1, 2, "0")});
        SetSettings(settings.get());
        factory = std::make_unique<TtvLanguageFactory>();
        factory->SetLanguages({QStringLiteral("EN=eng.lng ")});
        factory->SetCurrentLanguage(QStringLiteral("EN"));
        factory->SetOnLoadLanguageData([this](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) {
            auto* b = new QBuffer;
            b->setData(languageText.toUtf8());
            s.reset(b);
        });
    }
    void TearDown() override {
        factory.reset();
        SetSettings(nullptr);
        settings.reset();
        KLR_SetFormRegistryStore(nullptr);
    }
    // Lines of the language file (read on the first lookup)
    void Language(const QString& text) { languageText = text; }

    QString languageText;
    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvSettings> settings;
    std::unique_ptr<TtvLanguageFactory> factory;
    KScriptedPrompter prompter;
};

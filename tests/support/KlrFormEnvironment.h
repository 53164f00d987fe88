// What the modules' frames and dialogs need to be made in a test: a form registry (their layout)
// of the test's own, in memory, and an English language without texts.
#pragma once

#include <memory>

#include <QtCore/QBuffer>

#include "KRegistry.h"
#include "tvLFactory.h"
#include "uFormRegistry.h"

namespace klrtest {

struct TFormEnvironment {
    TFormEnvironment() {
        KLR_SetFormRegistryStore(KRegistryStore::InMemory());
        language.SetLanguages({QStringLiteral("EN=eng.lng ")});
        language.SetCurrentLanguage(QStringLiteral("EN"));
        language.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    }
    ~TFormEnvironment() { KLR_SetFormRegistryStore(nullptr); }
    TFormEnvironment(const TFormEnvironment&) = delete;
    TFormEnvironment& operator=(const TFormEnvironment&) = delete;
    TtvLanguageFactory language;
};

}  // namespace klrtest

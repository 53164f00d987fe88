// For a gallery scene that runs the program's own modules on the Firebird test server: while the
// scope lives, modules load from the gallery's folder (not the empty folder of the other
// scenes), the InterBase schema class is the module's, and every question is answered Yes.
// At its end the earlier prompter and module folder come back.
#pragma once

#include <optional>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "uKLR_SchemaFactory.h"

class TGalleryModuleScope {
public:
    TGalleryModuleScope() : m_modules(qgetenv("KELDARA_PLUGIN_DIR")), m_before(&Prompter()) {
        KLR_InstallDatabaseNavigator();
        qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
        RegisterSchemaClass(stInterBase, nullptr);
        m_yes.emplace();
        m_yes->SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = (r.buttons & mbYes) ? mrYes : mrOk;
            return a;
        });
    }
    ~TGalleryModuleScope() {
        m_yes.reset();
        SetPrompter(m_before);
        qputenv("KELDARA_PLUGIN_DIR", m_modules);
    }
    TGalleryModuleScope(const TGalleryModuleScope&) = delete;
    TGalleryModuleScope& operator=(const TGalleryModuleScope&) = delete;

private:
    QByteArray m_modules;
    KPrompter* m_before;
    std::optional<KScriptedPrompter> m_yes;
};

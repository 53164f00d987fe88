// An object module for the shell's tests (InterBase): a schema creator, a GUI factory that hands
// out a code-completion object, and a finalisation that logs whether the GUI factories were
// already unloaded when it ran
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "KlrInterfaceStubs.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_SchemaFactory.h"
#include "uSQLInsight.h"

namespace {

// Appends to a copy of the property's list and stores it again; without an application object
// nothing is logged.
void Log(const QString& line) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QStringList log = app->property("klrtest_log").toStringList();
        log << line;
        app->setProperty("klrtest_log", log);
    }
}

class TShellTestSchema : public klrstub::Stub_IKLR_Schema {
public:
    // Withdraws itself as the current schema, so that no pointer to a destroyed object stays
    // behind there.
    ~TShellTestSchema() override { KLR_ForgetCurrentSchema(this); }
    TKLR_SchemaType GetSchemaType() override { return stInterBase; }
};

class TShellTestInsight : public TSQLInsight {
public:
    ~TShellTestInsight() override { Log(QStringLiteral("insight freed")); }
    void DoGetCodeInsightItems(IKLR_Database*, const QStringList&, TSQLInsightItems&, QPoint, bool&, bool&, QString&,
                               QPoint&, IKLR_BaseInterface*) override {}
};

class TShellTestGUIFactory : public TSchemaGUIFactory {
public:
    // Makes a new object at each call and keeps no reference to it, so the caller has to delete
    // it. Any other category or identifier gives null.
    TObject* GetGUIFunctionality(int category, int identifier) override {
        if (category == GUICategory::Functionality && identifier == GUIFunctionality::CodeCompletion)
            return new TShellTestInsight;
        return nullptr;
    }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, int, int) override { return nullptr; }
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return nullptr; }
};

// Kept so that the finalisation can unregister and delete the same instance that was registered.
TShellTestGUIFactory* g_factory = nullptr;

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    RegisterSchemaClass(stInterBase, []() -> IKLR_Schema* { return new TShellTestSchema; });
    g_factory = new TShellTestGUIFactory;
    KLR_RegisterGUIFactory(stInterBase, g_factory);
}

// Probes the registry by asking for a code-completion object. An exception is taken to mean that
// the factory has been unloaded. If the call succeeds, the object is deleted at once, so "insight
// freed" is logged before the "fini" line.
KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {
    bool guiFactoryRegistered = true;
    try {
        delete KLR_GetGUIFunctionality(stInterBase, GUICategory::Functionality, GUIFunctionality::CodeCompletion);
    } catch (...) {
        guiFactoryRegistered = false;
    }
    Log(guiFactoryRegistered ? QStringLiteral("fini: gui factory registered") : QStringLiteral("fini: gui factory unloaded"));
    // Runs in both cases and before the delete, so the registry isn't left with a pointer to a
    // freed factory.
    KLR_UnregisterGUIFactory(stInterBase, g_factory);
    delete g_factory;
    g_factory = nullptr;
}

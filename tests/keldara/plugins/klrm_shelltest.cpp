// A tool module for the shell's tests: adds an action and a menu below "Tools" and logs what
// happens to it (into the application's "klrtest_log" property)
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "uKLR_Exceptions.h"
#include "uModuleManager.h"

namespace {

// Reads the list from the application's property, appends and writes it back, since property()
// returns a copy. Without an application object, as may be the case late in shutdown, the line is
// dropped.
void Log(const QString& line) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QStringList log = app->property("klrtest_log").toStringList();
        log << line;
        app->setProperty("klrtest_log", log);
    }
}

class TShellTestModule : public TInterfacedObject, public virtual IKLR_Module {
public:
    ~TShellTestModule() override { Log(QStringLiteral("module destroyed")); }
    void AcceptApplicationData(const TApplicationData& data) override {
        auto* action = new QAction(QStringLiteral("Shell test tool"));
        action->setObjectName(QStringLiteral("actShellTest"));
        // The lambda captures nothing, so the action doesn't depend on the module object's
        // lifetime, though its code is still the module's.
        QObject::connect(action, &QAction::triggered, [] { Log(QStringLiteral("triggered")); });
        // The action has no parent; it is offered to the application's list only when there is
        // one.
        if (data.ActionList) data.ActionList->Add(action);
        // Without this menu the module adds no submenu but still logs "accepted", so that entry
        // alone doesn't prove that the menu is there.
        if (QMenu* tools = MM_GetMenu(100)) {
            // The Tools menu is given as the parent because addMenu() doesn't take ownership; the
            // submenu is deleted with it.
            auto* menu = new QMenu(QStringLiteral("Shell test"), tools);
            menu->setObjectName(QStringLiteral("mnuShellTest"));
            menu->addAction(action);
            tools->addMenu(menu);
        }
        Log(QStringLiteral("accepted"));
    }
    TModuleInfo GetModuleInfo() override { return TModuleInfo(); }
    void InitializeDBnavigatorPopupMenu(TKLR_SchemaType, TKLR_ObjectType, QMenu*, bool) override {}
    void EnableConnectionSensitiveModule(bool) override {}
};

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { MM_RegisterModule(new TShellTestModule); }
KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { Log(QStringLiteral("module fini")); }

// A tool module for the command tests: takes the four toolbar places of the main window by name
// (shown, bound to an action of its own) and puts its items before the Tools menu's anchors, as
// the tool modules do; it logs what it found (into the application's "klrtest_log" property)
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include "uKLR_Exceptions.h"
#include "uModuleManager.h"

namespace {

void Log(const QString& line) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QStringList log = app->property("klrtest_log").toStringList();
        log << line;
        app->setProperty("klrtest_log", log);
    }
}

class TToolbarTestModule : public TInterfacedObject, public virtual IKLR_Module {
public:
    void AcceptApplicationData(const TApplicationData& data) override {
        QWidget* main = data.MainMenu ? data.MainMenu->window() : nullptr;
        QMenu* tools = MM_GetMenu(100);
        const char* const places[] = {"btnDatapump", "btnSchemaMigration", "btnSchemaCompare", "btnTDG"};
        for (const char* name : places) {
            auto* button = main ? main->findChild<QToolButton*>(QLatin1String(name)) : nullptr;
            if (!button) {
                Log(QStringLiteral("missing ") + QLatin1String(name));
                continue;
            }
            auto* action = new QAction(QStringLiteral("Test ") + QLatin1String(name));
            action->setObjectName(QStringLiteral("actTest_") + QLatin1String(name));
            if (data.ActionList) data.ActionList->Add(action);
            button->setDefaultAction(action);
            button->setVisible(true);
            // the data pump and the migration before the import items, the others before the misc ones
            const bool beforeImport = QLatin1String(name) == QLatin1String("btnDatapump") ||
                                      QLatin1String(name) == QLatin1String("btnSchemaMigration");
            const QString anchorName = beforeImport ? QStringLiteral("miBeforeImport") : QStringLiteral("miBeforeMisc");
            QAction* anchor = main ? main->findChild<QAction*>(anchorName) : nullptr;
            if (tools) {
                if (anchor) tools->insertAction(anchor, action);
                else tools->addAction(action);
            }
            Log(QStringLiteral("found ") + QLatin1String(name));
        }
    }
    TModuleInfo GetModuleInfo() override { return TModuleInfo(); }
    void InitializeDBnavigatorPopupMenu(TKLR_SchemaType, TKLR_ObjectType, QMenu*, bool) override {}
    void EnableConnectionSensitiveModule(bool) override {}
};

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { MM_RegisterModule(new TToolbarTestModule); }
KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {}

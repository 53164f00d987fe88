// A test tool module, built three times: connection sensitive (KLR_TEST_SENSITIVE), insensitive,
// and throwing from AcceptApplicationData after adding an action and a menu (KLR_TEST_THROWING).
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "klrtest_log.h"
#include "uKLR_Exceptions.h"
#include "uModuleManager.h"

namespace {

// QPointer resets itself when Qt destroys the object, so EnableConnectionSensitiveModule and
// KLR_FinalizeModule can test these two after the action or the menu has been deleted elsewhere.
QPointer<QAction> g_action;
QPointer<QMenu> g_menu;

class TTestModule : public TInterfacedObject, public virtual IKLR_Module {
public:
    // The line marks the moment the module object itself dies, so its place relative to the
    // "fini:" line can be read from the log.
    ~TTestModule() override { KlrTestLog(QStringLiteral("destroyed:" KLR_TEST_NAME)); }

    void AcceptApplicationData(const TApplicationData& data) override {
        KlrTestLog(QStringLiteral("accept:" KLR_TEST_NAME));
        auto* action = new QAction(QStringLiteral(KLR_TEST_NAME "..."));
        action->setObjectName(QStringLiteral("act_" KLR_TEST_NAME));
        QObject::connect(action, &QAction::triggered, [] { KlrTestLog(QStringLiteral("triggered:" KLR_TEST_NAME)); });
        if (data.ActionList) data.ActionList->Add(action);
        g_action = action;
        // Without this menu no submenu is made and g_menu stays null, which the finalisation
        // reports as "gone". With it, the submenu is a child of the tools menu and is destroyed
        // along with it.
        if (QMenu* tools = MM_GetMenu(100)) {
            auto* menu = new QMenu(QStringLiteral(KLR_TEST_NAME), tools);
            menu->setObjectName(QStringLiteral("mnu_" KLR_TEST_NAME));
            menu->addAction(action);
            tools->addMenu(menu);
            g_menu = menu;
        }
        if (data.ImageList) data.ImageList->Add(QIcon());
#ifdef KLR_TEST_THROWING
        // By now the action, the menu and the image have been handed out, so the failure leaves
        // real objects behind; g_action and g_menu still track them for the "fini:" line.
        throw Exception(QStringLiteral("the " KLR_TEST_NAME " module refuses to start"));
#endif
    }
    TModuleInfo GetModuleInfo() override {
        TModuleInfo info;
#ifdef KLR_TEST_SENSITIVE
        info.ConnectionSensitive = true;
#endif
        info.Value = 10;
        return info;
    }
    void InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType, QMenu* popupMenu,
                                        bool multipleSelection) override {
        // The enums and the flag are written as numbers: schema type 1, object type 2 and a
        // multiple selection end in ":1:2:1".
        KlrTestLog(QStringLiteral("popup:" KLR_TEST_NAME ":%1:%2:%3")
                       .arg(int(schemaType)).arg(int(objectType)).arg(multipleSelection));
        if (popupMenu) popupMenu->addAction(QStringLiteral(KLR_TEST_NAME));
    }
    void EnableConnectionSensitiveModule(bool enable) override {
        KlrTestLog(QStringLiteral("enable:" KLR_TEST_NAME ":%1").arg(enable));
        if (g_action) g_action->setEnabled(enable);
    }
};

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    KlrTestLog(QStringLiteral("init:" KLR_TEST_NAME));
    MM_RegisterModule(new TTestModule);
}

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {
    // Both pointers are read at this moment: if the action was freed earlier and the menu was not,
    // the line ends in "action gone:menu alive".
    KlrTestLog(QStringLiteral("fini:" KLR_TEST_NAME ":action %1:menu %2")
                   .arg(g_action ? QStringLiteral("alive") : QStringLiteral("gone"),
                        g_menu ? QStringLiteral("alive") : QStringLiteral("gone")));
}

// The test data generator's tool module: one "Test Data Generator..." command in the Tools menu
// (directly before "miBeforeMisc", else before the external tools' section) and on the main window's button btnTDG, enabled only while a
// connection is active; each use opens another generator window on the current session, owned
// by the session's window.
//
// Lifetime: the module object is counted (held by the module manager, and by the library's own
// reference until its finalisation); its action belongs to the host's action list.
// Threads: main thread only.
#pragma once

#include <QtCore/QPointer>
#include <QtGui/QAction>

#include "uKLR_Exceptions.h"
#include "uModuleManager.h"

class QAction;
class TfrmTestDataGenerator;

class TTestDataGeneratorModule : public TInterfacedObject, public virtual IKLR_Module {
public:
    TTestDataGeneratorModule() = default;
    // Registers the module with the module manager (the inherited step first)
    void AfterConstruction();

    void AcceptApplicationData(const TApplicationData& data) override;
    TModuleInfo GetModuleInfo() override;
    void InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType, QMenu* popupMenu,
                                        bool multipleSelection) override {}
    void EnableConnectionSensitiveModule(bool enable) override;

    // The command: a new window on the current session (nothing without a current schema or
    // connection); answers it
    TfrmTestDataGenerator* TDGOnClick();
    QAction* Action() const { return m_action; }

    QMenuBar* MainMenu = nullptr;
    TImageList* ImageList = nullptr;

private:
    QPointer<QAction> m_action;
};

// The library's module (nil before its initialisation and after its finalisation)
TTestDataGeneratorModule* TestDataGeneratorModule();
// The library's initialisation and finalisation
void TDG_InitializeModule();
void TDG_FinalizeModule();

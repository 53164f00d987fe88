// The data pump tool module: one TDataPumpModule per loaded klrm_dp.so. Registered with the
// module manager from the library's initialisation, it adds the "Dudidoru..." command to the main
// window's Tools menu (directly before the "miBeforeImport" item; without it, before the
// external-tools separator "miToolsLastItem", else appended) and to its toolbar button
// btnDatapump; each run of the command opens a new data pump window.
//
// Ownership: the action and the menu item belong to the main window's action list and menu; the
// module holds plain pointers to the host's menu and images. The library keeps one counted
// reference from initialisation to finalisation.
#pragma once

#include <QtCore/QPointer>

#include "uModuleManager.h"

class QAction;
class QMenuBar;
class TImageList;

class TDataPumpModule : public TInterfacedObject, public virtual IKLR_Module {
public:
    TDataPumpModule() = default;
    // Registers the module (MM_RegisterModule), which hands it the application data at once
    void AfterConstruction();

    void AcceptApplicationData(const TApplicationData& data) override;
    TModuleInfo GetModuleInfo() override;
    void InitializeDBnavigatorPopupMenu(TKLR_SchemaType, TKLR_ObjectType, QMenu*, bool) override {}
    void EnableConnectionSensitiveModule(bool) override {}

    // The command: a new data pump window, as an MDI child of the main window
    void DataPumpOnClick();

    QMenuBar* MainMenu = nullptr;
    TImageList* ImageList = nullptr;
    QPointer<QAction> Action;
};

// The library's entry points (the plug-in calls them)
void DP_InitializeModule();
void DP_FinalizeModule();

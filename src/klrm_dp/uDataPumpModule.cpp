/*
 * Puts the data pump command into the host's action list, toolbar and Tools menu and opens a new
 * window whenever it is triggered. Initialisation creates the module and registers it,
 * registration hands over the application data, and AcceptApplicationData builds the action from
 * it. The menu bar and image list stored there are what the click handler later needs to find the
 * main window and its pictures.
 */
#include "uDataPumpModule.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include "fDatapump.h"
#include "uKLR_GUI.h"

namespace {

IPtr<IKLR_Module> g_module;

}  // namespace

void TDataPumpModule::AfterConstruction() { MM_RegisterModule(this); }

TModuleInfo TDataPumpModule::GetModuleInfo() {
    TModuleInfo info;
    info.ConnectionSensitive = true;
    info.Flag = false;
    info.Value = 30;
    return info;
}

void TDataPumpModule::AcceptApplicationData(const TApplicationData& data) {
    MainMenu = data.MainMenu;
    ImageList = data.ImageList;
    auto* action = new QAction(QStringLiteral("Dudidoru..."));
    action->setObjectName(QStringLiteral("actDatapump"));
    action->setToolTip(QStringLiteral("Dudidoru"));
    action->setStatusTip(QStringLiteral("Dudidoru"));
    action->setProperty("ImageIndex", 149);
    // Image 149 exists only when the list holds at least 150 pictures; with a shorter or absent
    // list the action stays without an icon.
    if (TImageList* std = KLR_StdImgList(); std && std->Count() > 149) action->setIcon(std->Icon(149));
    // The module lives as long as the host holds it; the action goes with the host's list
    QObject::connect(action, &QAction::triggered, [this] { DataPumpOnClick(); });
    if (data.ActionList) data.ActionList->Add(action);
    Action = action;

    // The toolbar button, found by name below the main window
    if (QWidget* main = MM_MainWindowOf(data))
        if (auto* button = main->findChild<QToolButton*>(QStringLiteral("btnDatapump"))) {
            button->setVisible(true);
            button->setDefaultAction(action);
        }
    MM_InsertToolsMenuAction(action);
}

void TDataPumpModule::DataPumpOnClick() {
    QWidget* main = MainMenu ? MainMenu->window() : nullptr;
    auto* window = KLR_CreateForm<TfrmDatapump>(main, ImageList);
    QWidget* holder = KLR_ShowAsMDIChild(window);
    // An MDI child no larger than the area that holds it
    if (holder && holder != window && holder->parentWidget()) {
        // Shrinks but never enlarges: a 1200 x 700 holder in a 1000 x 800 area becomes 1000 x 700.
        const QSize area = holder->parentWidget()->size();
        holder->resize(std::min(holder->width(), area.width()), std::min(holder->height(), area.height()));
        holder->move(0, 0);
    }
}

void DP_InitializeModule() {
    auto* module = new TDataPumpModule;
    // The counted reference is taken before registration, so the module is already held when the
    // manager starts calling it.
    g_module = module;
    module->AfterConstruction();
}

void DP_FinalizeModule() { g_module = nullptr; }

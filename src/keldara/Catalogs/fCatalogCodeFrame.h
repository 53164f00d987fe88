// The "Code Catalog" pane: the code catalog's tree, preview and commands. Main thread only.
#pragma once

#include "fCatalogFrame.h"

class TfrmCatalogCodeFrame : public TfrmCatalogFrame {
    Q_OBJECT
public:
    explicit TfrmCatalogCodeFrame(QWidget* owner = nullptr) : TfrmCatalogFrame(owner, cctCode) {
        setObjectName(QStringLiteral("frmCatalogCodeFrame"));
        setProperty("HelpContext", 4100);
    }
    QString GetTitle() override { return tr("Code Catalog"); }
};

// Installs both catalog panes' creators into the main window's toggles
void KLR_InstallCatalogPanes();

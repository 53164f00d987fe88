/*
 * Registers the SQL pane as the current one and fills the shell's two catalog slots with the
 * functions that supply the panes.
 */
#include "fCatalogSQLFrame.h"

#include <QtCore/QPointer>

#include "fCatalogCodeFrame.h"
#include "uShellServices.h"

namespace {
QPointer<TfrmCatalogSQLFrame> g_sqlPane;
}

TfrmCatalogSQLFrame::TfrmCatalogSQLFrame(QWidget* owner) : TfrmCatalogFrame(owner, cctSQL) {
    setObjectName(QStringLiteral("frmCatalogSQLFrame"));
    setProperty("HelpContext", 4100);
    g_sqlPane = this;
}

TfrmCatalogSQLFrame::~TfrmCatalogSQLFrame() {
    // A newer pane may have registered meanwhile; its entry must survive the end of this one.
    if (g_sqlPane == this) g_sqlPane = nullptr;
}

TfrmCatalogSQLFrame* fCatalogSQLFrame::CatalogSQLFrame() {
    if (!g_sqlPane) {
        // The constructor sets g_sqlPane, so the result needs no storing here.
        KLR_CreateForm<TfrmCatalogSQLFrame>(nullptr)->hide();
    }
    return g_sqlPane;
}

void KLR_InstallCatalogPanes() {
    ShellSlots().CreateSQLCatalogPane = [](QWidget* owner) -> TDockableFrame* {
        // The one made earlier for the SQL editor is the one shown
        if (g_sqlPane && !g_sqlPane->parentWidget()) return g_sqlPane.data();
        return KLR_CreateForm<TfrmCatalogSQLFrame>(owner);
    };
    ShellSlots().CreateCodeCatalogPane = [](QWidget* owner) -> TDockableFrame* {
        return KLR_CreateForm<TfrmCatalogCodeFrame>(owner);
    };
}

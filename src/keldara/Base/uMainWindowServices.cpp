/*
 * Gives access to the main window's services, either the installed ones or a default object made
 * on first use, and builds a few shortcuts on them.
 */
#include "uMainWindowServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include "fNavigator.h"

namespace {
IKLR_MainWindowServices* g_installed = nullptr;
}  // namespace

IKLR_MainWindowServices& MainWindowServices() {
    static TMainWindowServices mainWindow;
    return g_installed ? *g_installed : mainWindow;
}

void SetMainWindowServices(IKLR_MainWindowServices* services) { g_installed = services; }

QMainWindow* KLR_MainWindow() { return MainWindowServices().MainWindow(); }

void KLR_ProcessMessages() {
    QCoreApplication::processEvents();
    // Processing events can leave deleteLater objects waiting for an outer event loop; this frees
    // them now, so callers must not keep plain pointers to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString KLR_ObjectWindowText(const QString& objectName) {
    QString session;
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator()) session = navigator->GetSessionIdentifier();
    return QLatin1Char('[') + objectName + QStringLiteral("] @ ") + session;
}

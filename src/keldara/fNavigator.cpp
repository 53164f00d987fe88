/*
 * Creates navigators through a replaceable factory and ties their lifetime to the main window's
 * lists. Create needs a factory stored in Creator() first and throws otherwise. Closing asks
 * CloseQuery, then detaches; the destructor detaches too, for windows destroyed without a close.
 */
#include "fNavigator.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QMdiSubWindow>

#include "fMain.h"
#include "uKLR_Exceptions.h"

TfrmNavigator::TCreator& TfrmNavigator::Creator() {
    static TCreator creator;
    return creator;
}

TfrmNavigator* TfrmNavigator::Create(QWidget* owner, TKLR_Connection* connection,
                                     TKLR_AvailableDatabaseConnection* database) {
    if (!Creator()) throw Exception(QStringLiteral("No database navigator available."));
    return Creator()(owner, connection, database);
}

TfrmNavigator::TfrmNavigator(QWidget* owner) : QWidget(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (frmMain && (!owner || owner == frmMain)) frmMain->NavigatorInserted(this);
}

TfrmNavigator::~TfrmNavigator() { Detach(); }

// Runs from both closeEvent and the destructor; the flag makes the second call do nothing.
void TfrmNavigator::Detach() {
    if (m_detached) return;
    m_detached = true;
    if (frmMain) {
        frmMain->NavigatorRemoved(this);
        frmMain->RemoveActiveSession(this);
    }
}

void TfrmNavigator::CloseNavigator() {
    m_closing = true;
    // Queued so the caller finishes before the window, deleted on close, goes away.
    QMetaObject::invokeMethod(
        this, [this] { KLR_ContainerOf(this)->close(); }, Qt::QueuedConnection);
}

void TfrmNavigator::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        m_closing = false;
        event->ignore();
        return;
    }
    event->accept();
    Detach();
}

QWidget* KLR_ContainerOf(QWidget* window) {
    if (!window) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

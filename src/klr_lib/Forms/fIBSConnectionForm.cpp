/*
 * Keeps a connection window's entry in the open-windows pane in step with the window: added with
 * the connection, updated on caption and activation, removed on destruction. m_listed tells
 * whether there is an entry.
 */
#include "fIBSConnectionForm.h"

#include <QtCore/QEvent>

#include "uKLR_Exceptions.h"

TfrmIBSConnectionForm::TfrmIBSConnectionForm(QWidget* parent, Qt::WindowFlags flags) : TfrmIBSForm(parent, flags) {}

TfrmIBSConnectionForm::~TfrmIBSConnectionForm() {
    if (m_listed)
        if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->RemoveForm(this);
}

void TfrmIBSConnectionForm::SetConnection(TKLR_Connection* connection) {
    m_connection = connection;
    // A later call changes only the connection. If there was no pane, m_listed is still false and
    // the next call tries again.
    if (m_listed) return;
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) {
        pane->AddForm(this);
        m_listed = true;
    }
}

void TfrmIBSConnectionForm::SetCaption(const QString& text) {
    setWindowTitle(text);
    if (m_listed)
        if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->UpdateForm(this);
}

void TfrmIBSConnectionForm::PrintForm() { KLR_ABSTRACT(TfrmIBSConnectionForm, PrintForm); }

bool TfrmIBSConnectionForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && m_listed)
        if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->ActivateForm(this);
    return TfrmIBSForm::event(e);
}

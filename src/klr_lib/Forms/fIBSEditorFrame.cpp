#include "fIBSEditorFrame.h"

#include "uKLR_Exceptions.h"

TfrmIBSEditorFrame::TfrmIBSEditorFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSFrame(owner), m_schema(schema) {}

TfrmIBSEditorFrame::TfrmIBSEditorFrame(QWidget* owner, IKLR_Database* database)
    : TfrmIBSFrame(owner), m_database(database) {}

TfrmIBSEditorFrame::~TfrmIBSEditorFrame() {
    m_schema = nullptr;
    m_database = nullptr;
}

void TfrmIBSEditorFrame::AttachObject(IKLR_BaseInterface*) { KLR_ABSTRACT(TfrmIBSEditorFrame, AttachObject); }
void TfrmIBSEditorFrame::ObjectToGUI() { KLR_ABSTRACT(TfrmIBSEditorFrame, ObjectToGUI); }
void TfrmIBSEditorFrame::DisableGUI() { KLR_ABSTRACT(TfrmIBSEditorFrame, DisableGUI); }
void TfrmIBSEditorFrame::EnableGUI() { KLR_ABSTRACT(TfrmIBSEditorFrame, EnableGUI); }
QToolBar* TfrmIBSEditorFrame::GetToolbar() { KLR_ABSTRACT(TfrmIBSEditorFrame, GetToolbar); }

/*
 * Adds optional parts to a schema-object editor: a comment action, a status bar and a privileges
 * tab. The two functions attach their widgets to the editor and pass work on to its current page.
 * TPrivilegesPage is filled by Create, and its other methods do nothing while there is no page, so
 * an editor can call them without asking first.
 */
#include "uObjectEditorAdditions.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "fIBSEditorFrame.h"
#include "fIBSSchemaObjectEditorForm.h"
#include "uGeneralGUI.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uKLR_GUIFactory.h"

QAction* KLR_AddCommentAction(TfrmIBSSchemaObjectEditorForm* editor, const QString& caption, bool separator) {
    auto* a = new QAction(caption, editor);
    a->setObjectName(QStringLiteral("aComment"));
    a->setToolTip(QStringLiteral("Comment Selected Block or Line"));
    if (TImageList* images = KLR_StdImgList()) a->setIcon(images->Icon(119));
    a->setEnabled(false);
    if (separator) editor->tbButtons->addSeparator();
    editor->tbButtons->addAction(a);
    editor->aDefaultActions()->Add(a);
    editor->addAction(a);
    // The page is looked up at each trigger and not captured, so the action works on the page the
    // editor has at that moment and does nothing without one.
    QObject::connect(a, &QAction::triggered, editor, [editor] {
        if (TfrmIBSEditorFrame* page = editor->EditorFrame()) page->CommentSourceText();
    });
    return a;
}

QStatusBar* KLR_AddEditorStatusBar(TfrmIBSSchemaObjectEditorForm* editor) {
    auto* bar = new QStatusBar(editor->InnerWindow());
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int width : {60, 60, 50}) {
        auto* panel = new QLabel(bar);
        panel->setMinimumWidth(width);
        bar->addWidget(panel);
    }
    editor->InnerWindow()->setStatusBar(bar);
    if (TfrmIBSEditorFrame* page = editor->EditorFrame()) page->SetStatusBar(bar);
    return bar;
}

// The editor's tab widget has to exist already. The tab is added before the page is requested,
// because the sheet serves as the page's parent.
void TPrivilegesPage::Create(TfrmIBSSchemaObjectEditorForm* editor, int frameID) {
    m_sheet = new QWidget(editor->pcObject);
    m_sheet->setObjectName(QStringLiteral("tsPrivileges"));
    auto* layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    const int index = editor->pcObject->addTab(m_sheet, QStringLiteral("Privileges"));
    if (TImageList* images = KLR_StdImgList()) editor->pcObject->setTabIcon(index, images->Icon(4));
    QWidget* widget = KLR_GetGUIComponent(m_sheet, editor->Schema(), GUICategory::EditorPages, frameID);
    m_page = qobject_cast<TfrmIBSEditorFrame*>(widget);
    // A component that is no editor frame is deleted, and deleting null does nothing. The hidden
    // tab keeps its place, so the indices of the other tabs do not shift.
    if (!m_page) {
        delete widget;
        editor->pcObject->setTabVisible(index, false);
        return;
    }
    layout->addWidget(m_page);
    m_page->AttachObject(editor->CurrentObject());
    if (editor->CurrentObject()) {
        m_page->ObjectToGUI();
        m_page->EnableGUI();
    }
}

// The object is attached before ObjectToGUI, which has to fill the controls from the new object. A
// null object is attached as well, so the page does not keep the previous one.
void TPrivilegesPage::Show(IKLR_BaseInterface* object) {
    if (!m_page) return;
    m_page->AttachObject(object);
    if (object) {
        m_page->ObjectToGUI();
        m_page->EnableGUI();
    } else {
        m_page->DisableGUI();
    }
}

void TPrivilegesPage::Detach() {
    if (m_page) m_page->AttachObject(nullptr);
}

void TPrivilegesPage::SetEnabled(bool on) {
    if (m_page) m_page->setEnabled(on);
}

void TPrivilegesPage::BeforeSave() {
    if (m_page) m_page->BeforeSave();
}

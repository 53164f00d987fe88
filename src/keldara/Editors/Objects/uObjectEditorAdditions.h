// What several small editors add to the generic schema-object editor: the comment action
// (domain, Java source, module), a status bar handed to the page (Java source, module) and the
// privileges page of users and groups (ids 121 and 151). Each is a helper the editors call at the
// points where they extend the generic operations. Main thread only.
#pragma once

#include <QtCore/QObject>

class IKLR_BaseInterface;
class QAction;
class QStatusBar;
class QWidget;
class TfrmIBSEditorFrame;
class TfrmIBSSchemaObjectEditorForm;

// "Comment Selected Block or Line" (image 119, off at first) after the four standard buttons,
// optionally after a separator; it asks the page to comment the selection
QAction* KLR_AddCommentAction(TfrmIBSSchemaObjectEditorForm* editor, const QString& caption, bool separator);
// A status bar of three panels (60, 60, 50) at the window's foot, handed to the page
QStatusBar* KLR_AddEditorStatusBar(TfrmIBSSchemaObjectEditorForm* editor);

// The privileges page of a user or group editor: the server's page for `frameID`, placed on an
// extra tab "Privileges"; without one the tab is not shown
class TPrivilegesPage {
public:
    void Create(TfrmIBSSchemaObjectEditorForm* editor, int frameID);
    TfrmIBSEditorFrame* Page() const { return m_page; }
    QWidget* Sheet() const { return m_sheet; }
    void Show(IKLR_BaseInterface* object);
    void Detach();
    void SetEnabled(bool on);
    void BeforeSave();

private:
    TfrmIBSEditorFrame* m_page = nullptr;
    QWidget* m_sheet = nullptr;
};

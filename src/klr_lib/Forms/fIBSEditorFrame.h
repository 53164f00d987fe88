// The base of the pages of an object editor. The schema, or for database-level objects the
// database, is held without a reference count and cleared when the page goes.
#pragma once

#include "fIBSFrame.h"

class IKLR_BaseInterface;
class IKLR_Database;
class IKLR_Schema;
class IKLR_SyntaxChecker;
class QStatusBar;
class QToolBar;

class TfrmIBSEditorFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmIBSEditorFrame(QWidget* owner, IKLR_Schema* schema);
    TfrmIBSEditorFrame(QWidget* owner, IKLR_Database* database);
    ~TfrmIBSEditorFrame() override;

    IKLR_Schema* GetSchema() const { return m_schema; }
    void SetSchema(IKLR_Schema* schema) { m_schema = schema; }
    IKLR_Database* GetDatabase() const { return m_database; }
    void SetDatabase(IKLR_Database* database) { m_database = database; }

    // Operations a page must implement raise the abstract-call error in the base
    virtual void AttachObject(IKLR_BaseInterface* object);
    virtual void AttachSubObject(IKLR_BaseInterface* object) {}
    virtual void RefreshInfo() {}
    virtual void ObjectToGUI();
    virtual void DisableGUI();
    virtual void EnableGUI();
    virtual void FocusForNewObject() {}
    virtual void CommentSourceText() {}
    virtual void InsertSQLBuilderText(const QString& text) {}
    virtual void BeforeSave() {}
    virtual QToolBar* GetToolbar();
    virtual QWidget* GetSourceMemo() { return nullptr; }
    virtual int GetLineOffset() { return 0; }
    virtual IKLR_SyntaxChecker* GetSyntaxChecker() { return nullptr; }
    // The status bar of the editor window the page sits in (not owned), for pages that report
    // the caret's position there
    virtual void SetStatusBar(QStatusBar* statusBar) { m_statusBar = statusBar; }
    QStatusBar* GetStatusBar() const { return m_statusBar; }

private:
    IKLR_Schema* m_schema = nullptr;
    IKLR_Database* m_database = nullptr;
    QStatusBar* m_statusBar = nullptr;
};

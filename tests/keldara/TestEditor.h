// A test editor for the navigator and editor tests
#pragma once

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

#include "fIBSEditorForm.h"

namespace navtest {

// An editor as the later editors will be: a kind, an object name, a toolbar in its inner main
// window; it can refuse to close and counts its first activations and its destructions
class TTestEditor : public TfrmIBSEditorForm {
    Q_OBJECT
public:
    explicit TTestEditor(QWidget* owner, int kind = ekTable, const QString& name = QStringLiteral("DEPT"))
        : TfrmIBSEditorForm(owner), m_kind(kind), m_name(name) {
        tbEditor = new QToolBar(QStringLiteral("Editor"), InnerWindow());
        tbEditor->setObjectName(QStringLiteral("tbEditor"));
        tbEditor->addAction(aCloseEditor);
        InnerWindow()->addToolBar(Qt::TopToolBarArea, tbEditor);
    }
    ~TTestEditor() override { ++Destroyed(); }
    static int& Destroyed() { static int n = 0; return n; }
    int GetEditorKind() override { return m_kind; }
    QString GetObjectName() override { return m_name; }
    void OpenAnotherEditor() override { ++OtherEditors; }
    void FirstActivate() override { ++FirstActivations; }
    bool CloseQuery() override {
        ++CloseQueries;
        return !Refuse;
    }
    bool Refuse = false;
    int CloseQueries = 0;
    int FirstActivations = 0;
    int OtherEditors = 0;
    QToolBar* tbEditor;

private:
    int m_kind;
    QString m_name;
};

}  // namespace navtest

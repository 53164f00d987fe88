#pragma once
// TfrmMySQLEditorTriggerFrame: the page that edits a MySQL trigger: "Timing" (before, after),
// "Operation" (Insert, Delete, Update) and the body in " Trigger Source". Every choice is written
// into the trigger at once, the body on every change and when the memo is left; showing a
// trigger writes nothing back. A new trigger (not a copy) whose timing is still empty becomes
// "after" "Insert" and active. The memo's services (caret text with the line offset 2, drops as
// names or as "DECLARE <name> <type>;" lines after the body's first BEGIN, completion with the
// trigger) come from the shared source-memo link; the memo's template "select" gives "select *"
// and "from " with the caret at the end. Main thread only.

#include "fIBSEditorFrame.h"

class IKLR_Relation;
class IKLR_Trigger;
class QButtonGroup;
class QGroupBox;
class TSourceMemoLink;
class TSyntaxMemo;

class TfrmMySQLEditorTriggerFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void AttachSubObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    void FocusForNewObject() override;
    void CommentSourceText() override;
    void InsertSQLBuilderText(const QString& text) override;
    void BeforeSave() override;
    QToolBar* GetToolbar() override { return nullptr; }
    QWidget* GetSourceMemo() override;
    int GetLineOffset() override { return 2; }

    IKLR_Trigger* Trigger() const { return m_trigger; }
    IKLR_Relation* Relation() const { return m_relation; }
    TSourceMemoLink* SourceLink() const { return m_link; }

    QGroupBox* rgTiming;
    QButtonGroup* TimingButtons;     // 0 before, 1 after
    QGroupBox* rgOperation;
    QButtonGroup* OperationButtons;  // 0 Insert, 1 Delete, 2 Update
    TSyntaxMemo* memTrigger;

protected:
    void AfterCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();

    IKLR_Relation* m_relation = nullptr;
    IKLR_Trigger* m_trigger = nullptr;
    TSourceMemoLink* m_link = nullptr;
};

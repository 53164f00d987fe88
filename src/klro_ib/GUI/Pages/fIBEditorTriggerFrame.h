// The InterBase page of the trigger editor window: active flag, position, timing (before or
// after), the one statement kind the trigger fires for (delete, insert or update) and its source
// of one trigger (IKLR_IBTrigger) of a table or view. Every change is written into the trigger
// at once; the source also when the memo is left and before a save. A new trigger (not a copy)
// without timing or operations starts as "before" "insert".
//
// The source memo keeps the source-page behaviours of uIBSourcePage (caret text with the line
// plus 1, comments, query-builder text, completion with the trigger, drops as names or as
// variable declarations). Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_IBTrigger;
class IKLR_Relation;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class TIBSourceMemoLink;
class TSyntaxMemo;

class TfrmIBEditorTriggerFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema);

    // The table or view; the trigger is then empty until AttachSubObject
    void AttachObject(IKLR_BaseInterface* object) override;
    void AttachSubObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    void FocusForNewObject() override;
    void CommentSourceText() override;
    void InsertSQLBuilderText(const QString& text) override;
    // The memo's text into the trigger
    void BeforeSave() override;
    QToolBar* GetToolbar() override { return nullptr; }
    QWidget* GetSourceMemo() override;

    IKLR_IBTrigger* Trigger() const { return m_trigger; }
    IKLR_Relation* Relation() const { return m_relation; }
    TIBSourceMemoLink* SourceLink() const { return m_link; }

    QCheckBox* cbActive;
    QSpinBox* sePosition;
    QGroupBox* rgTiming;
    QButtonGroup* TimingButtons;  // 0 before, 1 after
    QGroupBox* rgType;
    QButtonGroup* TypeButtons;    // 0 delete, 1 insert, 2 update
    TSyntaxMemo* memTrigger;

protected:
    void AfterCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();

    IKLR_Relation* m_relation = nullptr;
    IKLR_IBTrigger* m_trigger = nullptr;
    TIBSourceMemoLink* m_link = nullptr;
    bool m_loading = false;
};

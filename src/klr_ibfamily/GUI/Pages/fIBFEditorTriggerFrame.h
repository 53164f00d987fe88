// The trigger page of the InterBase family's trigger editor window: active flag, position,
// timing (before or after), the statements the trigger fires for and the source of one trigger
// of a table or view. Every change is written into the trigger at once; the source also when
// the memo is left and before a save. A new trigger (not a copy) without timing or operations
// starts as "before" "insert".
//
// Where the module answers MultiActionBoxes (servers whose triggers fire for several
// statements), the operations are three check boxes, each flipping its member of the set;
// otherwise one choice among delete, insert and update replaces the whole set. The module's
// page names its own trigger interface (AttachTrigger).
//
// The source memo keeps the source-page behaviours of uSourceMemoLink (caret text with the line
// plus 1, comments, query-builder text, completion with the trigger, drops as names or as
// variable declarations). Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_Relation;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class TIBFTriggerMethods;
class TSourceMemoLink;
class TSyntaxMemo;

class TfrmIBFEditorTriggerFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBFEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema);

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

    TIBFTriggerMethods* AttachedTrigger() const { return m_trigger; }
    IKLR_Relation* Relation() const { return m_relation; }
    TSourceMemoLink* SourceLink() const { return m_link; }
    // Whether the operations show as check boxes (decided in AfterCreate)
    bool MultiActionShown() const { return m_multiAction; }

    QCheckBox* cbActive;
    QSpinBox* sePosition;
    QGroupBox* rgTiming;
    QButtonGroup* TimingButtons;  // 0 before, 1 after
    QGroupBox* rgType;
    QButtonGroup* TypeButtons;    // 0 delete, 1 insert, 2 update
    QGroupBox* gbMultiTriggers;
    QCheckBox* cbFireDelete;
    QCheckBox* cbFireInsert;
    QCheckBox* cbFireUpdate;
    TSyntaxMemo* memTrigger;

protected:
    void AfterCreate() override;
    // The module's trigger behind the object (EIntfCastError for another object), or nullptr
    virtual TIBFTriggerMethods* AttachTrigger(IKLR_BaseInterface* object) = 0;
    // Whether the schema's triggers fire for several statements
    virtual bool MultiActionBoxes() const { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();
    void FlipOperation(int operation);

    IKLR_Relation* m_relation = nullptr;
    TIBFTriggerMethods* m_trigger = nullptr;
    TSourceMemoLink* m_link = nullptr;
    bool m_loading = false;
    bool m_multiAction = false;
};

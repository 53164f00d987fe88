// The SQL Server page of the rule editor window: the rule's condition text in a source editor
// and, before SQL Server 2005, its owner (TMSQLOwnerBox: the schema's possible owners, "dbo"
// for a new rule, changed only while the rule is new). The text goes into the rule (IKLR_Rule)
// at every edit, trimmed of leading and trailing blanks and line breaks; a text shown that
// differs from the rule's only in those is not written, so showing a rule leaves it unchanged.
// Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_Rule;
class QLabel;
class TMSQLOwnerBox;
class TSyntaxMemo;

namespace klrms {

class TfrmMSQLEditorRuleFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorRuleFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }
    QWidget* GetSourceMemo() override;

    IKLR_Rule* Rule() const { return m_rule; }

    TMSQLOwnerBox* OwnerBox;
    QLabel* lblRule;
    TSyntaxMemo* memRule;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    void StoreRule();

    IKLR_Rule* m_rule = nullptr;
    bool m_loading = false;
};

}  // namespace klrms

// The domain page of the InterBase family's domain editor window: type, length or precision,
// scale, BLOB subtype, array dimensions, NOT NULL, default, character set, collation and check
// constraint of one domain (the module's domain, reached through its TIBFDomainAccess), each
// change written into the domain at once.
//
// A new domain may set everything. An existing one keeps its character set, collation, subtype,
// array dimensions and NOT NULL (shown read-only); its type, length and scale change where the
// module's access allows it, and never for a BLOB domain or one with array dimensions. Showing a
// domain writes nothing into it.
//
// Main thread only.
#pragma once

#include "fIBSEditorFrame.h"
#include "uIBFDomainAccess.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TIBFDomainMethods;
class TSyntaxMemo;
class TTVCheckBox;

class TfrmIBFEditorDomainFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBFEditorDomainFrame(QWidget* owner, IKLR_Schema* schema, const TIBFDomainAccess& access);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    // Toggles a block comment around the check constraint's selection (or the caret's line)
    void CommentSourceText() override;
    QToolBar* GetToolbar() override { return nullptr; }
    QWidget* GetSourceMemo() override;

    TIBFDomainMethods* AttachedDomain() const { return m_domain; }
    // The subtype list's entries and what each sets
    static QString SubtypeOfText(const QString& text);

    QComboBox* cbDataType;
    QComboBox* cbSubtype;
    QSpinBox* seLength;
    QSpinBox* seScale;
    QLineEdit* edArray;
    TTVCheckBox* cbNotNULL;
    QComboBox* cbDefault;
    QComboBox* cbCharacterSet;
    QComboBox* cbCollation;
    QLabel* lblCheck;
    TSyntaxMemo* mwCheck;

protected:
    void AfterCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGUIEnabled(bool enabled);
    // The check memo's text into the domain, when it differs
    void StoreCheck();
    // After a type change: which size, subtype, character set, collation and array fields apply
    void ApplyTypeRules();
    void FillCollations(const QString& characterSet);
    void SetDefaultMaxLength(int length);
    bool TypeChangeAllowed() const;

    const TIBFDomainAccess& m_access;
    TIBFDomainMethods* m_domain = nullptr;
    bool m_loading = false;
};
